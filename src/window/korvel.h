#pragma once

#include "browse/directory_source.h"
#include "browse/listing.h"
#include "browse/listing_translation.h"
#include "browse/long_path.h"
#include "browse/name_index.h"
#include "browse/table_file.h"
#include "korvel_data.h"
#include "services.h"

#include <QStringList>
#include <memory>
#include <optional>

class QAction;
class QClipboard;
class QMenu;

namespace korvel {

class PasteRun;

// A browser window: one directory, its sub-directories on the left and its
// files on the right, every name the directory's translation table knows shown
// as its long name. It reaches outside the program only through its services.
class Korvel : public KorvelData {
    Q_OBJECT

public:
    explicit Korvel(const Services& services, QWidget* parent = nullptr, const QString& name = QString());
    Korvel(const Services& services, QString dir);

    void scan_drives();
    void open_path(QString path);

    void read_trans_table();
    // The listing of dir's sub-directories or files, every name the table knows
    // as its long name (looked up among entries of that kind first), each row
    // beside the on-disc name it was listed under.
    TranslatedListing translate_list(const QString& dir, EntryKind kind) const;
    // In place: the name of the existing entry behind a name shown in the list
    // of that kind, or empty. Unchanged when the directory has no table. For a
    // name that comes from elsewhere than a row, which knows its own entry.
    void disk_name(QString& name, EntryKind kind) const;
    // The names of every entry of dir, read from where the window reads its
    // directories: inside the window's slots it stands for the listing's
    // entry_names(), so that a directory inside a disc image answers too.
    QStringList entry_names(const QString& dir) const;

public Q_SLOTS:
    void new_window();
    // Overrides QDialog::open(): this window's open is File > Open...
    void open() override;
    void rescan();
    void close_win();
    void exit();
    void about();
    void copy_selected_files();
    void copy_directory();
    void paste();
    void select_all();
    void invert_select();
    void dir_selected(int index) override;
    void file_selected(int index) override;
    void clip_changed();
    // Backspace and Alt+Up: to the parent directory, as choosing ".." goes.
    void go_up();
    // View > Sort by Long Name turned on or off: the lists shown again in the
    // other order, the same entries chosen.
    void sort_changed();
    // View > Table Encoding: this window's tables read in that encoding from now on.
    void choose_table_encoding(TableEncoding encoding);

Q_SIGNALS:
    void quit();
    // A paste has ended, done, failed or aborted, and the window is rescanned.
    void paste_finished();

public:
    // The window's state, read by the tests as the slots leave it.
    QString current_dir;
    int have_trans_table = 0;
    QStringList iso_names;
    QStringList long_names;
    QList<EntryKind> entry_kinds;
    // The name the table was found under, and the encoding its names are read in.
    QString table_file;
    TableEncoding table_encoding = TableEncoding::Automatic;
    QMenu* edit_menu = nullptr;
    QAction* paste_id = nullptr;
    QClipboard* clipboard = nullptr;
    QStringList drive_list;
    // View > Sort by Long Name: checked, the lists are sorted by long name;
    // unchecked, every entry keeps the place of its on-disc name.
    QAction* long_name_sort = nullptr;
    // The long form of current_dir, the directory list's tooltip.
    LongPath long_dir;

    // Whether a paste of this window is copying.
    bool paste_running() const;

    ListBox* directory_list() const { return dir_list; }
    ListBox* files() const { return file_list; }
    QMenuBar* menus() const { return menu_bar; }

private:
    void init(QString dir);
    // The long names' lookup, built when it is first needed.
    const NameIndex& long_names_index() const;
    // A transfer list as Copy's commands leave it; a beep when nothing was listed.
    void put_on_clipboard(const std::optional<QString>& list);
    // The end of this window's paste: its failure told, the window rescanned.
    void paste_ended();
    // A finished listing in the order View > Sort by Long Name asks for.
    TranslatedListing in_shown_order(TranslatedListing listing) const;

    Services services;
    // The paste under way, a child of the window; null when none is.
    PasteRun* paste_run = nullptr;

    // Where current_dir is read from: the file system, or the disc image it lies in.
    std::shared_ptr<const DirectorySource> source_ = file_system_source();
    // The directory the lists show, where a failed move leaves the window.
    QString listed_dir_;

    // Lookups over the table's names, rebuilt with every table read. The long
    // names' one is only needed once an entry is acted on, so a directory that is
    // only looked at never pays for it.
    NameIndex iso_index;
    mutable std::optional<NameIndex> long_index;
};

} // namespace korvel
