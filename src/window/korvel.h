#pragma once
// A browser window: one directory, its sub-directories on the left and its
// files on the right, every name the directory's translation table knows
// shown as its long name. The window holds the form, the menus and thin
// slots; what it shows and acts on is its DirectoryView's, and the work of
// each command is done by the units of browse/ and transfer/. It reaches
// outside the program only through its services.
//
// Its members are defined in korvel.cpp (construction and menus),
// korvel_browse.cpp (listing, navigation, details, selection),
// korvel_transfer.cpp (Copy, Copy Directory, Paste) and korvel_windows.cpp
// (File > New, Close, Quit, the about box). Everything runs on the GUI thread
// but the work given to BackgroundWork: the copy jobs of a paste and of Open
// File (PasteRun), the reading of each directory the view moves to (a disc
// image's first reading included, through the services' LongWork), the
// building and reading of a large transfer list and Copy Directory's walk,
// which read only their shared copies of what they need.

#include "browse/directory_view.h"
#include "browse/history.h"
#include "korvel_data.h"
#include "name_search.h"
#include "services.h"
#include "transfer/paste_question.h"
#include "transfer/temporary_copies.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <stop_token>

class QAction;
class QClipboard;
class QMenu;

namespace korvel {

class BackgroundWork;
class FindDialog;
class PasteRun;

class Korvel : public KorvelData {
    Q_OBJECT

public:
    explicit Korvel(const Services& services, QWidget* parent = nullptr, const QString& name = QString());
    Korvel(const Services& services, QString dir);

    // The directory shown and its rows, as the slots leave them.
    const DirectoryView& view() const { return *view_; }
    // Whether a paste of this window is reading its list or copying.
    bool paste_running() const;
    // Whether a Copy or Copy Directory of this window is building its list.
    bool copy_building() const { return copy_build != nullptr; }

    ListBox* directory_list() const { return dir_list; }
    ListBox* files() const { return file_list; }
    QMenuBar* menus() const { return menu_bar; }

public Q_SLOTS:
    // The path a user gives (the command line, File > Open...): a directory,
    // a disc image or a directory inside one, or a file whose directory to show.
    void open_path(const QString& path);
    // Shows the directory at dir, spelled any way; one that is not there
    // shows the working directory.
    void show_directory(const QString& dir);
    void scan_drives();
    void new_window();
    // Overrides QDialog::open(): this window's open is File > Open...
    void open() override;
    void rescan();
    // File > Go to Folder...: a directory picked with the folder chooser, such as an empty one.
    void go_to_folder();
    // File > New Folder: one made in the directory shown, under a name asked
    // for, and made current; refused inside a disc image.
    void new_folder();
    void close_win();
    void exit();
    void about();
    // Help > Keys: the table of the window's keys, made on the first asking.
    void show_keys();
    void copy_selected_files();
    void copy_directory();
    void paste();
    // File > Open File: the current file copied under its long name into the
    // temporary copies, off the GUI thread, and handed to the desktop to open.
    void open_file();
    // The file list's selected files dragged out: the drag's data copies them
    // for the program that takes them, once it asks.
    void drag_files();
    void select_all();
    void invert_select();
    // Edit > Select None: no file selected.
    void select_none();
    void dir_selected(int index) override;
    void file_selected(int index) override;
    void clip_changed();
    // Backspace and Alt+Up: to the parent directory, as choosing ".." goes.
    void go_up();
    // View > Sort by Long Name turned on or off: both lists sorted by their
    // names, or back in their on-disc order, the same entries chosen.
    void sort_changed();
    // A header of the file list clicked: the View menu and the directories follow.
    void files_sorted(int column, Qt::SortOrder order);
    // View > Table Encoding: this window's tables read in that encoding from now on.
    void choose_table_encoding(TableEncoding encoding);
    // Edit > Find...: the find box, to search the tree below the directory
    // shown (all of a disc image, inside one).
    void find();
    // A match of the find box chosen: its directory shown, the match current.
    void go_to_match(const NameSearch::Match& match);
    // Edit > Filter: the filter field shown and focused.
    void show_filter();
    // Both lists narrowed to the entries whose long name holds the text.
    void filter_changed(const QString& text);
    // Ctrl+L: the path bar focused, its text chosen for typing over.
    void focus_path_bar();
    // Return in the path bar: the typed path gone to, or why not told under the bar.
    void go_to_typed_path();
    // Alt+Left and Alt+Right, and the mouse's side buttons.
    void go_back();
    void go_forward();
    // Escape leaves the path bar as it was, else clears the filter, else does nothing.
    void escape_pressed() override;

Q_SIGNALS:
    void quit();
    // A paste has ended, done, failed or aborted, and the window is rescanned;
    // or a list read in the background was answered No, or its reading stopped.
    void paste_finished();
    // A Copy that built its list in the background, or a Copy Directory, has
    // put its list on the clipboard, or beeped for want of an entry to list.
    void copy_finished();
    // Open File's copy has ended, and its file is handed to the desktop if it was made.
    void open_finished();

protected:
    // A hidden window lets go of what it showed.
    void hideEvent(QHideEvent* event) override;
    // The mouse's back and forward buttons over either list.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Files dragged from another Korvel window are pasted here, with the paste's question.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The window's view, reading through the window's services.
    DirectoryView* reading_view();
    void init(QString dir);
    // What a move of the view tells once shown: its message, then what follows.
    DirectoryView::Shown told(std::function<void()> then = {});
    // The lists, caption and tooltip brought up to the view's rows.
    void show_rows();
    // The status line brought up to the file list, once the changes of the
    // moment are through (a filter typed changes rows and selection at once).
    void status_changed();
    void show_status();
    // The end of a move: its message told, the landing row made current.
    void land(const DirectoryView::Outcome& outcome);
    void tell(const QString& message);
    // The context menu of a list, at a point of its viewport: Open and the Edit menu's commands.
    void show_list_menu(ListBox* list, const QPoint& at);
    // A transfer list as Copy's commands leave it, in place of one still being
    // built; a beep when nothing was listed.
    void put_on_clipboard(const std::optional<QString>& list);
    // The file list's entries at these indexes, as Copy takes them.
    FileSelection selection_of(const QList<int>& indexes) const;
    // The transfer list of the file list's entries at these indexes; none when none can be listed.
    std::optional<QString> list_of_files(const QList<int>& indexes) const;
    // Paste's path, for the clipboard's text or a drop's.
    void paste_list(const QString& text);
    // The question asked of a list read, and the paste run on Yes.
    void ask_paste(const QString& dir, PasteReading reading);
    // Copy's and Copy Directory's list built off the GUI thread, under the wait
    // cursor, and put on the clipboard once built; the clipboard is emptied
    // at once.
    void build_list_in_background(std::function<std::optional<QString>(const std::stop_token&)> build);
    // The Copy building its list stopped: its list never comes.
    void abandon_copy();
    // The Copy and the paste reading under way stopped: nothing of them comes later.
    void stop_list_work();
    // Whether a drag carries files of another window that a drop here pastes.
    bool takes_drop(const QDropEvent& event) const;
    // The end of Open File's copy: the file handed to the desktop, or why not told.
    void open_ended(const TemporaryCopies::Batch& batch);
    // The end of this window's paste: its failure told, the window rescanned.
    void paste_ended();

    Services services;
    DirectoryView* view_;
    QMenu* edit_menu = nullptr;
    QAction* paste_id = nullptr;
    QClipboard* clipboard = nullptr;
    QStringList drive_list;
    // View > Sort by Long Name: checked, the lists are sorted by long name;
    // unchecked, every entry keeps the place of its on-disc name.
    QAction* long_name_sort = nullptr;
    // The paste under way, a child of the window; null when none is.
    PasteRun* paste_run = nullptr;
    // Open File's copy under way, likewise.
    PasteRun* open_run = nullptr;
    // A Copy's list being built, and a paste's list being read, off the GUI
    // thread; children of the window, null when none is.
    BackgroundWork* copy_build = nullptr;
    BackgroundWork* paste_read = nullptr;
    History history;
    // Made on the first Edit > Find..., a child of the window.
    FindDialog* find_dialog = nullptr;
    QAction* back_action = nullptr;
    QAction* forward_action = nullptr;
    QAction* up_action = nullptr;
    bool status_pending = false;
    // Made on the first Help > Keys, a child of the window.
    QDialog* keys_dialog = nullptr;
};

} // namespace korvel
