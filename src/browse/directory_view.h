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
// listing costs no more than its names.
//
// Threads: lives on the GUI thread and is touched only there. What a move
// reads (a disc image's first reading, the table, both listings, the tables
// up the path) is read through the long-work runner it is given, which may
// hand it to another thread: that reading touches only its own copies of the
// view's source, encoding, drive roots and long path, and its result takes
// the view's place in one step on the GUI thread, when the runner says it is
// done. Until then the view shows the directory it showed, whole; a move
// asked for meanwhile wins over the one still being read.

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
    // Runs work that may take long, then done on the GUI thread; by default
    // both at once, in place.
    using LongWork = std::function<void(std::function<void()> work, std::function<void()> done)>;
    // What to tell the user once a move has been shown (see show()).
    using Shown = std::function<void(const QString& message)>;

    // file_system reads every directory outside a disc image.
    explicit DirectoryView(LongWork long_work = {}, QObject* parent = nullptr,
                           std::shared_ptr<const DirectorySource> file_system = file_system_source());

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
    // before the first listing). Once shown, shown gets the text of what to
    // tell the user: why an image could not be read, or that it could be read
    // only in part; empty otherwise.
    void show(const QString& dir, Shown shown = {});
    // Lists the directory shown again, as it is now.
    void rescan(Shown shown = {}) { show(current_dir_, std::move(shown)); }
    // The path a user gives (the command line, File > Open...): a file that is
    // no disc image stands for the directory that holds it; inside an image,
    // directories may be named by their long names as well.
    void open_path(const QString& path, Shown shown = {});
    // Lets go of the directory: its source (and so an image's index, once no
    // other view holds it), table and rows, and of a move still being read.
    // A hidden window keeps nothing.
    void release();
    // Whether a move is being read, its rows still to come.
    bool reading() const { return reading_ != shown_reading_; }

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
    void set_table_encoding(TableEncoding encoding, Shown shown = {});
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
    // Gets what choosing a row did, once it is shown.
    using Chosen = std::function<void(const Outcome& outcome)>;
    // A directory row chosen: entered (".." goes up, "." lists again, a drive
    // root is gone to); an entry gone since the listing, in a directory with
    // a table, is not entered.
    void enter_directory(int index, Chosen chosen);
    // To the parent directory, with the directory or image left the current row.
    void go_up(Chosen chosen);
    // A file row chosen: a disc image is entered; any other file gives its
    // details; nothing behind the row (gone since the listing) beeps.
    void choose_file(int index, Chosen chosen);

    // The name of the existing entry behind a name shown in the list of that
    // kind, or empty; the name itself when the directory has no table. For a
    // name that comes from elsewhere than a row, which knows its own entry.
    QString disk_name(const QString& shown, EntryKind kind) const;
    // The files of these rows, as Copy lists them: each row's own file, under
    // its shown name, in the rows' order; in a directory with a table only
    // those still there.
    // Taken to be read later, on any thread.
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
    // Where a move's reading starts from: copies of the view's own, so that
    // it may run on any thread.
    struct Place {
        std::shared_ptr<const DirectorySource> file_system;
        std::shared_ptr<const DirectorySource> source;
        QString listed_dir;
        TableEncoding encoding;
        QStringList drive_roots;
        // The long path of where the move goes, when the move knows it.
        LongPath long_dir;
    };
    // What a move read: everything the view shows, read on any thread.
    struct Reading {
        QString message;
        std::shared_ptr<const DirectorySource> source;
        QString dir;
        std::optional<TransTable> table;
        NameIndex iso_index;
        Rows directories;
        Rows files;
        LongPath long_dir;
    };
    static Reading read(const QString& dir, const Place& from);
    static Reading read_path(const QString& path, const Place& from);
    Place place(LongPath long_dir) const;
    // The reading given to the runner; its result shown, and then told, unless
    // a later move or a release came first.
    void move(std::function<Reading()> reading, std::function<void(const QString& message)> then);
    void take(Reading reading);
    // Tells chosen of a move that lands on the new directory's "..".
    Shown landing_on_parent(Chosen chosen);
    const NameIndex& long_names_index() const;
    const Rows& rows(EntryKind kind) const { return kind == EntryKind::directory ? directories_ : files_; }

    LongWork long_work_;
    std::shared_ptr<const DirectorySource> file_system_;
    std::shared_ptr<const DirectorySource> source_;
    // The moves asked for and the last one shown, counted: a reading whose
    // number is no longer the last asked for is dropped.
    quint64 reading_ = 0;
    quint64 shown_reading_ = 0;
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
    QStringList drive_roots_;
    LongPath long_dir_;
    Rows directories_;
    Rows files_;
    // The file rows whose size and date were asked for: those shown on
    // screen, or all of them once a list is sorted by one of the two.
    mutable QHash<int, std::optional<FileInfo>> file_infos_;
};

} // namespace korvel
