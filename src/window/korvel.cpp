// Korvel: construction and menus. The rest of the class: korvel_browse.cpp,
// korvel_transfer.cpp, korvel_windows.cpp.
#include "korvel.h"

#include "browse/selection_summary.h"
#include "key_rows.h"
#include "keys_dialog.h"
#include "list_box.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace korvel {

// Builds a browser window. Both constructors set services and make a DirectoryView that hands its
// long reads to services.long_work; then init() builds the menus, shortcuts, list models and
// connections and shows the first directory. Both lists read the same view through their own
// ListRows. Changes to the file list feed a status line that is redrawn once per turn of the event
// loop. Help > Keys builds its table from the same actions the menus hold.
Korvel::Korvel(const Services& services, QWidget* parent, const QString& name)
    : KorvelData(parent, name)
    , services(services)
    , view_(reading_view())
{
    init(QStringLiteral("."));
}

Korvel::Korvel(const Services& services, QString dir)
    : KorvelData()
    , services(services)
    , view_(reading_view())
{
    init(std::move(dir));
}

DirectoryView* Korvel::reading_view()
{
    // Each long read the view needs goes to services.long_work, with this window as its owner.
    return new DirectoryView(
        [this](std::function<void()> work, std::function<void()> done) {
            services.long_work.run(this, std::move(work), std::move(done));
        },
        this, services.file_system);
}

void Korvel::init(QString dir)
{
    setWindowTitle(QStringLiteral("Korvel"));

    QMenu* file_menu = menu_bar->addMenu(tr("&File"));
    // The shortcuts given to these items are what Help > Keys lists later.
    file_menu->addAction(tr("&New"), QKeySequence(Qt::CTRL | Qt::Key_N), this, &Korvel::new_window);
    file_menu->addAction(tr("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O), this, &Korvel::open);
    file_menu->addAction(tr("Open F&ile"), QKeySequence(Qt::CTRL | Qt::Key_Return), this, &Korvel::open_file);
    file_menu->addAction(tr("&Go to Folder..."), QKeySequence(Qt::CTRL | Qt::Key_G), this, &Korvel::go_to_folder);
    file_menu->addAction(tr("New &Folder"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), this,
                         &Korvel::new_folder);
    file_menu->addAction(tr("&Refresh"), QKeySequence(Qt::CTRL | Qt::Key_R), this, &Korvel::rescan);
    file_menu->addSeparator();
    file_menu->addAction(tr("&Close"), QKeySequence(Qt::CTRL | Qt::Key_W), this, &Korvel::close_win);
    file_menu->addSeparator();
    file_menu->addAction(tr("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), this, &Korvel::exit);

    edit_menu = menu_bar->addMenu(tr("&Edit"));
    edit_menu->addAction(tr("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), this,
                         &Korvel::copy_selected_files);
    edit_menu->addAction(tr("Copy &Directory"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), this,
                         &Korvel::copy_directory);
    paste_id = edit_menu->addAction(tr("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), this, &Korvel::paste);
    edit_menu->addSeparator();
    edit_menu->addAction(tr("Select &All"), QKeySequence(Qt::CTRL | Qt::Key_A), this, &Korvel::select_all);
    edit_menu->addAction(tr("&Invert Selection"), QKeySequence(Qt::CTRL | Qt::Key_I), this,
                         &Korvel::invert_select);
    edit_menu->addAction(tr("Select &None"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), this,
                         &Korvel::select_none);
    edit_menu->addSeparator();
    edit_menu->addAction(tr("&Filter"), QKeySequence(Qt::CTRL | Qt::Key_F), this, &Korvel::show_filter);
    edit_menu->addAction(tr("F&ind..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), this, &Korvel::find);

    QMenu* view_menu = menu_bar->addMenu(tr("&View"));
    long_name_sort = view_menu->addAction(tr("&Sort by Long Name"));
    long_name_sort->setCheckable(true);
    connect(long_name_sort, &QAction::toggled, this, &Korvel::sort_changed);
    QMenu* encoding_menu = view_menu->addMenu(tr("Table &Encoding"));
    auto* encodings = new QActionGroup(encoding_menu);
    // One checkable item per encoding, in a QActionGroup, which is exclusive by default; Automatic
    // starts checked, and an encoding for which table_encoding_available() is false is disabled.
    for (const TableEncoding encoding : table_encodings) {
        QAction* item = encoding_menu->addAction(table_encoding_label(encoding), this,
                                                 [this, encoding] { choose_table_encoding(encoding); });
        item->setCheckable(true);
        item->setChecked(encoding == TableEncoding::Automatic);
        item->setEnabled(table_encoding_available(encoding));
        encodings->addAction(item);
    }

    QMenu* go_menu = menu_bar->addMenu(tr("&Go"));
    back_action = go_menu->addAction(tr("&Back"), this, &Korvel::go_back);
    // With two shortcuts on one action, key_rows() joins them in a single row.
    back_action->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back)});
    forward_action = go_menu->addAction(tr("&Forward"), this, &Korvel::go_forward);
    forward_action->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::Key_Forward)});
    up_action = go_menu->addAction(tr("&Up"), this, &Korvel::go_up);
    // Alt+Up first, as the menu shows it; Backspace goes up as well.
    up_action->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Up), QKeySequence(Qt::Key_Backspace)});
    // The window's own as well: their keys reach the slots, which decide,
    // also while a paste holds off the menu bar.
    addActions({back_action, forward_action, up_action});

    // Styles that honour a separator in the menu bar put Help at its right-hand end.
    menu_bar->addSeparator();
    QMenu* help_menu = menu_bar->addMenu(tr("&Help"));
    help_menu->addAction(tr("&Keys"), QKeySequence(Qt::Key_F1), this, &Korvel::show_keys);
    help_menu->addAction(tr("&About..."), this, &Korvel::about);

    // F10 opens the first menu, as on other desktops; Alt alone reaches the bar by the style's own rule.
    auto* to_menus = new QAction(tr("Open the menus"), this);
    to_menus->setShortcut(QKeySequence(Qt::Key_F10));
    connect(to_menus, &QAction::triggered, this,
            [this] { menu_bar->setActiveAction(menu_bar->actions().constFirst()); });
    addAction(to_menus);

    for (ListBox* list : {dir_list, file_list}) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, list](const QPoint& at) { show_list_menu(list, at); });
    }

    auto* to_path_bar = new QAction(tr("Type a path"), this);
    to_path_bar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(to_path_bar, &QAction::triggered, this, &Korvel::focus_path_bar);
    addAction(to_path_bar);
    connect(path_bar, &QLineEdit::returnPressed, this, &Korvel::go_to_typed_path);
    connect(filter_field, &QLineEdit::textChanged, this, &Korvel::filter_changed);

    for (ListBox* list : {dir_list, file_list})
        list->viewport()->installEventFilter(this);

    // Both lists read the one view_, each through a ListRows for its own kind of entry.
    dir_list->show_rows(new ListRows(EntryKind::directory, view_, this));
    file_list->show_rows(new ListRows(EntryKind::file, view_, this));
    connect(file_list->header(), &QHeaderView::sortIndicatorChanged, this, &Korvel::files_sorted);
    // A reset of the view, as after a new listing, brings both lists up to date through
    // show_rows().
    connect(view_, &QAbstractItemModel::modelReset, this, &Korvel::show_rows);
    // A listing, a filter and a sort change the files shown.
    ListRows* files_shown = file_list->rows();
    connect(files_shown, &QAbstractItemModel::modelReset, this, &Korvel::status_changed);
    connect(files_shown, &QAbstractItemModel::layoutChanged, this, &Korvel::status_changed);
    connect(files_shown, &QAbstractItemModel::rowsInserted, this, &Korvel::status_changed);
    connect(files_shown, &QAbstractItemModel::rowsRemoved, this, &Korvel::status_changed);
    // Selection changes count too, because the status line sums up the selected files.
    connect(file_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &Korvel::status_changed);
    // The first directory is shown before the clipboard is watched and before the drives are
    // scanned.
    show_directory(dir);

    clipboard = QGuiApplication::clipboard();
    connect(clipboard, &QClipboard::dataChanged, this, &Korvel::clip_changed);
    // Called once directly, so the window starts in step with whatever the clipboard already
    // holds.
    clip_changed();

    file_list->set_multi_selection();
    connect(file_list, &ListBox::drag_wanted, this, &Korvel::drag_files);
    setAcceptDrops(true);
    connect(this, &Korvel::quit, qApp, &QCoreApplication::quit);
    // Last, so the window's first listing never holds drive roots.
    scan_drives();
}

void Korvel::status_changed()
{
    // std::exchange sets the flag and returns its old value, so only the first change of a turn
    // queues show_status() and later ones are dropped: a typed filter that resets rows and changes
    // the selection gives one redraw.
    if (std::exchange(status_pending, true))
        return;
    QMetaObject::invokeMethod(this, &Korvel::show_status, Qt::QueuedConnection);
}

void Korvel::show_status()
{
    // Cleared first, so that any change from here on queues a fresh redraw.
    status_pending = false;
    QList<int> selected;
    // List indexes are mapped through entry_row() to the rows that selection_summary() reads from
    // the view.
    for (const int index : file_list->selected_indexes())
        selected.append(file_list->entry_row(index));
    status_line->setText(selection_summary(*view_, file_list->count(), selected));
}

void Korvel::show_keys()
{
    // Built once only; later calls show and raise the same box, so its table keeps the keys as
    // they were at the first asking.
    if (!keys_dialog) {
        QList<QAction*> actions;
        // Only menu titles that carry a submenu give actions; the menu bar's separator carries
        // none.
        for (const QAction* title : menu_bar->actions()) {
            if (title->menu())
                actions += title->menu()->actions();
        }
        // Menu actions come first and the window's own after them; key_rows() lists each action
        // once, so Back, Forward and Up keep their place in the Go menu.
        keys_dialog = new KeysDialog(key_rows(actions + this->actions()), this);
    }
    // show() alone does not bring an open modeless box forward; raise() and activateWindow() do
    // that.
    keys_dialog->show();
    keys_dialog->raise();
    keys_dialog->activateWindow();
}

} // namespace korvel
