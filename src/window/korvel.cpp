// Korvel: construction and menus. The rest of the class: korvel_browse.cpp,
// korvel_transfer.cpp, korvel_windows.cpp.
#include "korvel.h"

#include "list_box.h"
#include "run_off_gui_thread.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>

namespace korvel {

Korvel::Korvel(const Services& services, QWidget* parent, const QString& name)
    : KorvelData(parent, name)
    , services(services)
    , view_(new DirectoryView(run_off_gui_thread, this))
{
    init(QStringLiteral("."));
}

Korvel::Korvel(const Services& services, QString dir)
    : KorvelData()
    , services(services)
    , view_(new DirectoryView(run_off_gui_thread, this))
{
    init(std::move(dir));
}

void Korvel::init(QString dir)
{
    setWindowTitle(QStringLiteral("Korvel"));
    setFixedSize(size());

    QMenu* file_menu = menu_bar->addMenu(tr("File"));
    file_menu->addAction(tr("New"), QKeySequence(Qt::CTRL | Qt::Key_N), this, &Korvel::new_window);
    file_menu->addAction(tr("Open..."), QKeySequence(Qt::CTRL | Qt::Key_O), this, &Korvel::open);
    file_menu->addAction(tr("Refresh"), QKeySequence(Qt::CTRL | Qt::Key_R), this, &Korvel::rescan);
    file_menu->addSeparator();
    file_menu->addAction(tr("Close"), QKeySequence(Qt::CTRL | Qt::Key_W), this, &Korvel::close_win);
    file_menu->addSeparator();
    file_menu->addAction(tr("Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), this, &Korvel::exit);

    edit_menu = menu_bar->addMenu(tr("Edit"));
    edit_menu->addAction(tr("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), this,
                         &Korvel::copy_selected_files);
    edit_menu->addAction(tr("Copy Directory"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), this,
                         &Korvel::copy_directory);
    paste_id = edit_menu->addAction(tr("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), this, &Korvel::paste);
    edit_menu->addSeparator();
    edit_menu->addAction(tr("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A), this, &Korvel::select_all);
    edit_menu->addAction(tr("Invert Selection"), QKeySequence(Qt::CTRL | Qt::Key_I), this,
                         &Korvel::invert_select);

    QMenu* view_menu = menu_bar->addMenu(tr("View"));
    long_name_sort = view_menu->addAction(tr("Sort by Long Name"));
    long_name_sort->setCheckable(true);
    connect(long_name_sort, &QAction::toggled, this, &Korvel::sort_changed);
    QMenu* encoding_menu = view_menu->addMenu(tr("Table Encoding"));
    auto* encodings = new QActionGroup(encoding_menu);
    for (const TableEncoding encoding : table_encodings) {
        QAction* item = encoding_menu->addAction(table_encoding_label(encoding), this,
                                                 [this, encoding] { choose_table_encoding(encoding); });
        item->setCheckable(true);
        item->setChecked(encoding == TableEncoding::Automatic);
        item->setEnabled(table_encoding_available(encoding));
        encodings->addAction(item);
    }

    // Styles that honour a separator in the menu bar put Help at its right-hand end.
    menu_bar->addSeparator();
    QMenu* help_menu = menu_bar->addMenu(tr("Help"));
    help_menu->addAction(tr("About..."), this, &Korvel::about);

    auto* up = new QAction(this);
    up->setShortcuts({QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::ALT | Qt::Key_Up)});
    connect(up, &QAction::triggered, this, &Korvel::go_up);
    addAction(up);

    connect(view_, &QAbstractItemModel::modelReset, this, &Korvel::show_rows);
    show_directory(dir);

    clipboard = QGuiApplication::clipboard();
    connect(clipboard, &QClipboard::dataChanged, this, &Korvel::clip_changed);
    clip_changed();

    file_list->set_multi_selection();
    connect(this, &Korvel::quit, qApp, &QCoreApplication::quit);
    // Last, so the window's first listing never holds drive roots.
    scan_drives();
}

} // namespace korvel
