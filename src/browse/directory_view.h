#pragma once
// The directory a browser window shows, with no widgets: where it is read
// from (the file system, or the disc image it lies in), its translation table
// and the lookups over it, the table encoding chosen, the long form of its
// path, and the rows of its two lists, each row its shown name beside its own
// on-disc entry. Every caller that acts on a row (entering, details, Copy,
// Copy Directory) asks it which entry the row stands for.
//
// A Qt table model over the rows, directories first, then files, in columns
// of the shown name, a file's size and date, and the name on disc; a listing
// resets it. A file's size and date are read when first asked for, so that a
// listing costs no more than its names. Lives on the GUI thread and is touched only there; the one slow
// step, the first reading of a disc image, runs through the long-work runner
// it is given, which may hand it to another thread and wait.

#include "directory_source.h"
#include "file_selection.h"
#include "listing_translation.h"
#include "long_path.h"
#include "name_index.h"
#include "table_file.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace korvel {

class DirectoryView : public QAbstractTableModel {
    Q_OBJECT

public:
    // The data roles beside Qt::DisplayRole: the row's on-disc name and kind
    // (in every column), and what a column sorts by (size and date as
    // numbers, -1 for a directory's).
    enum Role { on_disc_role = Qt::UserRole, kind_role, sort_role };
    enum Column { name_column, size_column, date_column, on_disc_column, column_count };
    // Runs work that may take long and returns once it is done.
    using LongWork = std::function<void(const std::function<void()>& work)>;

    explicit DirectoryView(LongWork long_work = {}, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The size and date of a file row, read on the first asking and kept until
    // the next listing; none for a directory row or a file gone.
    std::optional<FileInfo> file_info(int index) const;

    // Lists dir, spelled any way, relative ones from the working directory. A
    // path that names no directory shows the working directory; a disc image
    // that cannot be read leaves the view where it was (the working directory
    // before the first listing). The text of what to tell the user: why an
    // image could not be read, or that it could be read only in part; empty
    // otherwise.
    QString show(const QString& dir);
    // Lists the directory shown again, as it is now.
    QString rescan() { return show(current_dir_); }
    // The path a user gives (the command line, File > Open...): a file that is
    // no disc image stands for the directory that holds it; inside an image,
    // directories may be named by their long names as well.
    QString open_path(const QString& path);
    // Lets go of the directory: its source (and so an image's index, once no
    // other view holds it), table and rows. A hidden window keeps nothing.
    void release();

    // Always absolute and clean once something was listed.
    const QString& current_dir() const { return current_dir_; }
    // 1 when the directory shown has a table, else 0.
    int have_trans_table() const { return table_ ? 1 : 0; }
    const QStringList& iso_names() const;
    const QStringList& long_names() const;
    const QList<EntryKind>& entry_kinds() const;
    // The name the table was read under; empty without one.
    QString table_file() const;
    const DirectorySource& source() const { return *source_; }
    const std::shared_ptr<const DirectorySource>& shared_source() const { return source_; }
    const LongPath& long_dir() const { return long_dir_; }

    TableEncoding table_encoding() const { return table_encoding_; }
    // This view's tables read in that encoding from now on; lists again.
    QString set_table_encoding(TableEncoding encoding);
    // Sorted by long name, or every row in the place of its on-disc name.
    bool sorted_by_long_name() const { return sorted_by_long_name_; }
    QString set_sorted_by_long_name(bool sorted);
    // The roots a root directory's list offers beside its own entries, from
    // the next listing on.
    void set_drive_roots(QStringList roots) { drive_roots_ = std::move(roots); }
    const QStringList& drive_roots() const { return drive_roots_; }

    // The rows of one list: kind is EntryKind::directory or EntryKind::file.
    int count(EntryKind kind) const;
    const QStringList& shown(EntryKind kind) const;
    QString shown(EntryKind kind, int index) const;
    // The on-disc name of the entry the row stands for; null for no row.
    QString entry(EntryKind kind, int index) const;
    // The first row standing for the on-disc name, or -1.
    int index_of_entry(EntryKind kind, const QString& name) const;
    // The first row showing the name, or -1.
    int index_of_shown(EntryKind kind, const QString& shown) const;
    // The model's row of a list's row.
    int model_row(EntryKind kind, int index) const;

    // Where a move leaves the lists: the row of which list to make current.
    struct Landing {
        EntryKind list = EntryKind::directory;
        int index = -1;
    };
    // What choosing a row of a list did.
    struct Outcome {
        enum class Kind { nothing, moved, beep, details } kind = Kind::nothing;
        Landing landing;
        // For details: the file's size and date, and its shown name in text.
        std::optional<FileInfo> info;
        // For a move: what to tell the user (see show()), often empty.
        QString text;
    };
    // A directory row chosen: entered (".." goes up, "." lists again, a drive
    // root is gone to); an entry gone since the listing, in a directory with
    // a table, is not entered.
    Outcome enter_directory(int index);
    // To the parent directory, with the directory or image left the current row.
    Outcome go_up();
    // A file row chosen: a disc image is entered; any other file gives its
    // details; nothing behind the row (gone since the listing) beeps.
    Outcome choose_file(int index);

    // The name of the existing entry behind a name shown in the list of that
    // kind, or empty; the name itself when the directory has no table. For a
    // name that comes from elsewhere than a row, which knows its own entry.
    QString disk_name(const QString& shown, EntryKind kind) const;
    // The files of these rows, as Copy lists them: each row's own file, under
    // its shown name, in the rows' order; in a directory with a table only
    // those still there.
    using File = FileSelection::File;
    QList<File> files_to_copy(const QList<int>& rows) const;
    // The same rows taken to be read later, on any thread.
    FileSelection file_selection(const QList<int>& rows) const;
    // The directory a directory row stands for, as Copy Directory takes it:
    // "." for the directory shown; none for "..", a drive root or no row.
    struct Tree {
        QString dir;
        QString root_name;
    };
    std::optional<Tree> directory_to_copy(int index) const;

private:
    struct Rows {
        QStringList shown;
        NameColumn on_disc;
    };
    void read_trans_table();
    TranslatedListing translate_list(EntryKind kind) const;
    TranslatedListing in_shown_order(TranslatedListing listing) const;
    // Lists current_dir_ into the rows.
    void list();
    const NameIndex& long_names_index() const;
    const Rows& rows(EntryKind kind) const { return kind == EntryKind::directory ? directories_ : files_; }

    LongWork long_work_;
    std::shared_ptr<const DirectorySource> source_ = file_system_source();
    QString current_dir_;
    // The directory the rows show, where a failed move leaves the view.
    QString listed_dir_;
    std::optional<TransTable> table_;
    // Lookups over the table's names, rebuilt with every table read. The long
    // names' one is only needed once an entry is acted on, so a directory that
    // is only looked at never pays for it.
    NameIndex iso_index_;
    mutable std::optional<NameIndex> long_index_;
    TableEncoding table_encoding_ = TableEncoding::Automatic;
    bool sorted_by_long_name_ = false;
    QStringList drive_roots_;
    LongPath long_dir_;
    Rows directories_;
    Rows files_;
    // The file rows whose size and date were asked for: those shown on
    // screen, or all of them once a list is sorted by one of the two.
    mutable QHash<int, std::optional<FileInfo>> file_infos_;
};

} // namespace korvel
