/*
 * Qt Test cases for the Korvel directory window, each building windows through a WindowFixture on
 * a fresh temporary directory and checking layout, menus, keyboard routing, list selection,
 * message boxes and how closing or quitting windows changes korvel::window_count and the quit
 * signal. Most cases use the fixture's fake services (boxes, beeper, registry) to record what a
 * window asked for instead of showing it. The one exception, the_real_boxes, drives the system
 * message boxes and answers them through ModalAnswer. Qt Test runs init before every case, and for
 * each case with a _data partner it runs the case once per row that partner adds.
 */
#include "version.h"
#include "support/disc_builder.h"
#include "support/modal_answer.h"
#include "support/window_fixture.h"
#include "window/list_box.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QContextMenuEvent>

using korvel::Korvel;
using korvel::test::ModalAnswer;
using korvel::test::entry_centre;
using korvel::test::WindowFixture;

// Test class whose private slots Qt Test runs in order of declaration; the only shared state is
// the temporary directory, which is rebuilt before each case.
class TestWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Called by Qt Test before every case and every data row, so no case sees files left by
    // another.
    void init();
    void form_opens_at_its_size_and_resizes();
    void escape_never_closes_data();
    void escape_never_closes();
    void menus_data();
    void menus();
    void menu_bar_order();
    void table_encoding_menu();
    void accelerators_act_on_the_active_window_only();
    void keys_reach_the_menu_bar_data();
    void keys_reach_the_menu_bar();
    void alt_alone_reaches_the_menu_bar();
    void lists_have_a_context_menu_data();
    void lists_have_a_context_menu();
    void list_keys_leave_select_all_and_copy_to_the_menu();
    void choosing_needs_double_click_or_return();
    void file_list_selects_many_by_click_dir_list_one();
    void about_box();
    void the_real_boxes_data();
    void the_real_boxes();
    void new_window_opens_on_the_same_directory();
    void one_window_close_and_quit_end_at_once_data();
    void one_window_close_and_quit_end_at_once();
    void quit_with_two_windows_asks_data();
    void quit_with_two_windows_asks();
    void close_hides_and_uncounts();
    void every_way_a_window_disappears_uncounts_it_data();
    void every_way_a_window_disappears_uncounts_it();
    void last_window_gone_ends_the_program();
    void closing_the_main_window_ends_the_program();

private:
    // A fresh directory for every test.
    std::optional<QTemporaryDir> dir_;
};

// Emplacing destroys the previous QTemporaryDir, which removes its directory, and then makes a new
// empty one.
void TestWindow::init()
{
    dir_.emplace();
    QVERIFY(dir_->isValid());
}

// Checks the window's opening geometry, its named children and label placement, then that a resize
// or maximise hands the extra space to the two lists.
void TestWindow::form_opens_at_its_size_and_resizes()
{
    WindowFixture fixture;
    Korvel* window = fixture.open(dir_->path());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The window opens at 500 by 330, and its minimum size is smaller in both directions, so it
    // can be shrunk.
    QCOMPARE(window->size(), QSize(500, 330));
    QVERIFY(window->minimumSize().width() < 500 && window->minimumSize().height() < 330);
    // A plain top-level window, not flagged as a dialog, even though result() and reject() are
    // used on it further down.
    QVERIFY(window->windowFlags().testFlag(Qt::Window) && !window->windowFlags().testFlag(Qt::Dialog));

    QCOMPARE(window->menus()->objectName(), QStringLiteral("MenuBar_1"));
    QCOMPARE(window->directory_list()->objectName(), QStringLiteral("ListBox_1"));
    QCOMPARE(window->files()->objectName(), QStringLiteral("ListBox_2"));
    QCOMPARE(window->files()->frameStyle(), int(QFrame::WinPanel | QFrame::Sunken));
    auto* directories = window->findChild<QLabel*>("Label_1");
    auto* files = window->findChild<QLabel*>("Label_2");
    QVERIFY(directories && files);
    QCOMPARE(directories->text(), QStringLiteral("Directories"));
    QCOMPARE(files->text(), QStringLiteral("Files"));
    // Each label above its list.
    QVERIFY(directories->geometry().bottom() <= window->directory_list()->geometry().top());
    QVERIFY(files->geometry().bottom() <= window->files()->geometry().top());
    // The title is the absolute form of the opened directory.
    QCOMPARE(window->windowTitle(), QDir(dir_->path()).absolutePath());

    const QSize directories_before = window->directory_list()->size();
    const QSize files_before = window->files()->size();
    window->resize(900, 600);
    // QTRY macros are used because the resize and the relayout that follows reach the widgets
    // asynchronously.
    QTRY_COMPARE(window->size(), QSize(900, 600));
    // Growing by 400 by 270 must give the file list more than 200 extra pixels each way, so the
    // lists stretch with the window instead of staying fixed.
    QTRY_VERIFY(window->files()->height() > files_before.height() + 200);
    QVERIFY(window->files()->width() > files_before.width() + 200);
    QVERIFY(window->directory_list()->width() > directories_before.width());
    QCOMPARE(window->directory_list()->height(), window->files()->height());
    // The lists share the width between them, the file list the larger part.
    QVERIFY(window->directory_list()->width() + window->files()->width() > 800);
    QVERIFY(window->files()->width() > window->directory_list()->width());

    window->showMaximized();
    QTRY_VERIFY(window->isMaximized());
    // Maximising is only required to enlarge the window past 900 by 600 in at least one direction,
    // since the screen size is not known.
    QTRY_VERIFY(window->width() > 900 || window->height() > 600);
}

// Rows name where focus sits when Escape is pressed: the window, either list, or a menu that
// Escape has just closed.
void TestWindow::escape_never_closes_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("on the window") << "window";
    QTest::newRow("in the directory list") << "directories";
    QTest::newRow("in the file list, files selected") << "files";
    QTest::newRow("closing a menu") << "menu";
}

void TestWindow::escape_never_closes()
{
    QFETCH(QString, state);
    // One file, so in the "files" row index 0 exists and can be selected.
    korvel::test::write_file(dir_->filePath("a"), "x");
    WindowFixture fixture;
    Korvel* window = fixture.open_active(dir_->path());
    // The one window open: closing it would end the program.
    QCOMPARE(korvel::window_count, 1);
    // Any quit emission would mean Escape ended the program.
    QSignalSpy quit(window, &Korvel::quit);
    QWidget* target = window;
    if (state == u"directories") {
        target = window->directory_list();
    } else if (state == u"files") {
        target = window->files();
        window->files()->set_selected(0, true);
    }
    target->setFocus();
    // The menu row opens File with Alt+F, closes it with Escape, and then sends the two Escapes
    // below to whatever holds focus afterwards, falling back to the window.
    if (state == u"menu") {
        QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(window->menus()->activeAction() != nullptr);
        QMenu* open_menu = window->menus()->activeAction()->menu();
        QTRY_VERIFY(open_menu->isVisible());
        QTest::keyClick(open_menu, Qt::Key_Escape);
        QTRY_VERIFY(!open_menu->isVisible());
        target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    }
    // Two Escapes, so a first one that only leaves a state such as the menu bar cannot hide a
    // second one that closes the window.
    QTest::keyClick(target, Qt::Key_Escape);
    QTest::keyClick(target, Qt::Key_Escape);
    QVERIFY(window->isVisible());
    QCOMPARE(korvel::window_count, 1);
    QCOMPARE(quit.count(), 0);
    // result() staying 0 shows the window was never finished as a dialog.
    QCOMPARE(window->result(), 0);
    if (state == u"files")
        QCOMPARE(window->files()->selected_indexes(), QList<int>{0});
}

// Each row gives a menu's item texts and shortcuts in order; an empty string stands for a
// separator in both lists and for an item with no shortcut, for example Sort by Long Name.
void TestWindow::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("shortcuts");
    QTest::newRow("File") << "File"
                          << QStringList{"&New", "&Open...", "Open F&ile", "&Go to Folder...", "New &Folder", "&Refresh", "",
                                         "&Close", "", "&Quit"}
                          << QStringList{"Ctrl+N", "Ctrl+O", "Ctrl+Return", "Ctrl+G", "Ctrl+Shift+N", "Ctrl+R", "",
                                         "Ctrl+W", "", "Ctrl+Q"};
    QTest::newRow("Edit") << "Edit"
                          << QStringList{"&Copy", "Copy &Directory", "&Paste", "", "Select &All", "&Invert Selection",
                                         "Select &None", "", "&Filter", "F&ind..."}
                          << QStringList{"Ctrl+C", "Ctrl+Shift+C", "Ctrl+V", "", "Ctrl+A", "Ctrl+I", "Ctrl+Shift+A", "",
                                         "Ctrl+F", "Ctrl+Shift+F"};
    QTest::newRow("View") << "View" << QStringList{"&Sort by Long Name", "Table &Encoding"} << QStringList{"", ""};
    QTest::newRow("Go") << "Go" << QStringList{"&Back", "&Forward", "&Up"} << QStringList{"Alt+Left", "Alt+Right", "Alt+Up"};
    QTest::newRow("Help") << "Help" << QStringList{"&Keys", "&About..."} << QStringList{"F1", ""};
}

void TestWindow::menus()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    QFETCH(QStringList, shortcuts);
    WindowFixture fixture;
    Korvel* window = fixture.open(dir_->path());
    QMenu* popup = nullptr;
    // The top-level action is matched through plain_text, so a title such as "&File" is found by
    // "File".
    for (QAction* action : window->menus()->actions()) {
        if (korvel::test::plain_text(action) == menu)
            popup = action->menu();
    }
    QVERIFY(popup);
    QStringList texts;
    QStringList keys;
    for (QAction* item : popup->actions()) {
        // Separators are recorded as empty strings to line up with the rows; other items keep
        // their ampersands, so mnemonics are checked too.
        texts.append(item->isSeparator() ? QString() : item->text());
        // PortableText gives stable forms such as "Ctrl+Shift+N" whatever the platform's own
        // spelling.
        keys.append(item->shortcut().toString(QKeySequence::PortableText));
    }
    QCOMPARE(texts, items);
    QCOMPARE(keys, shortcuts);
}

void TestWindow::menu_bar_order()
{
    WindowFixture fixture;
    Korvel* window = fixture.open(dir_->path());
    QStringList titles;
    for (QAction* action : window->menus()->actions())
        titles.append(action->isSeparator() ? QStringLiteral("|") : action->text());
    QCOMPARE(titles, (QStringList{"&File", "&Edit", "&View", "&Go", "|", "&Help"}));
}

// Two windows are opened on one directory to show that the encoding choice belongs to a window,
// not to the program.
void TestWindow::table_encoding_menu()
{
    WindowFixture fixture;
    Korvel* window = fixture.open(dir_->path());
    Korvel* other = fixture.open(dir_->path());
    const QStringList path{"View", "Table Encoding"};
    const QList<QAction*> choices = korvel::test::menu_items(window, path);
    QStringList texts;
    for (QAction* item : choices) {
        texts.append(item->text());
        // Every choice is checkable, enabled and in an exclusive group, and only Automatic starts
        // checked.
        QVERIFY(item->isCheckable() && item->isEnabled());
        QVERIFY(item->actionGroup() && item->actionGroup()->isExclusive());
        QCOMPARE(item->isChecked(), item->text() == u"Automatic");
    }
    QCOMPARE(texts, (QStringList{"Automatic", "UTF-8", "Windows-1252", "Code page 437", "Code page 850", "Shift_JIS",
                                 "EUC-JP"}));
    // Each window has its own choice.
    choices.at(5)->trigger();
    QVERIFY(choices.at(5)->isChecked() && !choices.at(0)->isChecked());
    QCOMPARE(window->view().table_encoding(), korvel::TableEncoding::ShiftJis);
    // The other window's view and menu still show Automatic.
    QCOMPARE(other->view().table_encoding(), korvel::TableEncoding::Automatic);
    QVERIFY(korvel::test::menu_items(other, path).at(0)->isChecked());
}

void TestWindow::accelerators_act_on_the_active_window_only()
{
    // Three files give indexes 0, 1 and 2 in each file list.
    for (const QString name : {"a", "b", "c"})
        korvel::test::write_file(dir_->filePath(name), "x");
    WindowFixture fixture;
    Korvel* first = fixture.open_active(dir_->path());
    Korvel* second = fixture.open_active(dir_->path());
    QVERIFY(QApplication::activeWindow() == second);
    // Ctrl+A in the active second window selects all three of its files and leaves the first
    // window's list empty.
    QTest::keyClick(second->files(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(second->files()->selected_indexes(), (QList<int>{0, 1, 2}));
    QVERIFY(first->files()->selected_indexes().isEmpty());

    first->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(first));
    QTest::keyClick(first->files(), Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(first->files()->selected_indexes(), (QList<int>{0, 1, 2}));
    QTest::keyClick(first, Qt::Key_I, Qt::ControlModifier);
    QVERIFY(first->files()->selected_indexes().isEmpty());
    // The second window keeps its selection throughout, so the shortcuts reached only the active
    // window.
    QCOMPARE(second->files()->selected_indexes(), (QList<int>{0, 1, 2}));
}

// Keys and modifiers are stored as ints and cast back to Qt::Key and Qt::KeyboardModifiers when
// the case runs.
void TestWindow::keys_reach_the_menu_bar_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("menu");
    QTest::newRow("F10") << int(Qt::Key_F10) << int(Qt::NoModifier) << "File";
    QTest::newRow("Alt+F") << int(Qt::Key_F) << int(Qt::AltModifier) << "File";
    QTest::newRow("Alt+E") << int(Qt::Key_E) << int(Qt::AltModifier) << "Edit";
    QTest::newRow("Alt+V") << int(Qt::Key_V) << int(Qt::AltModifier) << "View";
    QTest::newRow("Alt+H") << int(Qt::Key_H) << int(Qt::AltModifier) << "Help";
}

void TestWindow::keys_reach_the_menu_bar()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, menu);
    WindowFixture fixture;
    Korvel* window = fixture.open_active(dir_->path());
    // Focus sits in the file list, so these keys must get past the list to reach the menu bar.
    window->files()->setFocus();
    QTest::keyClick(window->files(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(window->menus()->activeAction() != nullptr);
    QCOMPARE(korvel::test::plain_text(window->menus()->activeAction()), menu);
    QMenu* popup = window->menus()->activeAction()->menu();
    QTRY_VERIFY(popup->isVisible());
    // The open popup is closed so it does not stay up once the case ends.
    popup->close();
}

void TestWindow::alt_alone_reaches_the_menu_bar()
{
    WindowFixture fixture;
    Korvel* window = fixture.open_active(dir_->path());
    window->files()->setFocus();
    // A bare Alt press and release, with no other key between them.
    QTest::keyPress(window->files(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(window->files(), Qt::Key_Alt);
    // The bar takes the keys, its first menu marked, none opened.
    QTRY_VERIFY(window->menus()->activeAction() != nullptr);
    QCOMPARE(korvel::test::plain_text(window->menus()->activeAction()), QStringLiteral("File"));
    QVERIFY(!window->menus()->activeAction()->menu()->isVisible());
    // Down opens it; Escape closes the menu, then leaves the bar, never the window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTRY_VERIFY(window->menus()->activeAction()->menu()->isVisible());
    QTest::keyClick(window->menus()->activeAction()->menu(), Qt::Key_Escape);
    // This second Escape goes to whatever holds focus after the menu closes, which is the bar.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(window->isVisible());
}

void TestWindow::lists_have_a_context_menu_data()
{
    QTest::addColumn<bool>("files");
    QTest::newRow("file list") << true;
    QTest::newRow("directory list") << false;
}

// Right-clicks entry 1 of either list and records the popup's items from a zero-delay timer.
void TestWindow::lists_have_a_context_menu()
{
    QFETCH(bool, files);
    // Two files, so entry 1 exists in the file list.
    korvel::test::write_file(dir_->filePath("a"), "x");
    korvel::test::write_file(dir_->filePath("b"), "x");
    WindowFixture fixture;
    Korvel* window = fixture.open_active(dir_->path());
    korvel::ListBox* list = files ? window->files() : window->directory_list();
    QStringList seen;
    bool open_enabled = false;
    // The zero-delay timer fires once the popup is up and running its own event loop, and it reads
    // and closes the popup; if no popup is active it returns and seen stays empty, so the
    // comparison below fails.
    QTimer::singleShot(0, window, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup)
            return;
        for (QAction* item : popup->actions()) {
            seen.append(item->isSeparator() ? QString() : korvel::test::plain_text(item));
            if (korvel::test::plain_text(item) == u"Open")
                open_enabled = item->isEnabled();
        }
        popup->close();
    });
    // A right click on an entry makes it current, and selects it, before the menu opens.
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, entry_centre(list, 1));
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, entry_centre(list, 1));
    // The press and release alone do not open the menu here, so a context-menu event is sent
    // directly at the same point.
    QContextMenuEvent event(QContextMenuEvent::Mouse, entry_centre(list, 1),
                            list->viewport()->mapToGlobal(entry_centre(list, 1)));
    QApplication::sendEvent(list->viewport(), &event);
    // A file's Open is File > Open File; its details stay Return's, and the menu's too.
    const QStringList own = files ? QStringList{"Open", "Details"} : QStringList{"Open"};
    const QStringList edit{"", "Copy", "Copy Directory", "Paste", "", "Select All", "Invert Selection", "Select None", "",
                           "Filter", "Find..."};
    QCOMPARE(seen, own + edit);
    QVERIFY(open_enabled);
    // The right-clicked entry 1 ends current and is the only one selected.
    QCOMPARE(list->current_item(), 1);
    QCOMPARE(list->selected_indexes(), QList<int>{1});
}

void TestWindow::list_keys_leave_select_all_and_copy_to_the_menu()
{
    korvel::test::write_file(dir_->filePath("only"), "x");
    WindowFixture fixture;
    Korvel* window = fixture.open_active(dir_->path());
    window->files()->setFocus();
    // With one file, Ctrl+A gives {0}, showing the shortcut reached Select All.
    QTest::keyClick(window->files(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(window->files()->selected_indexes(), QList<int>{0});
    // Clearing first means the check below reads only what Ctrl+C put on the clipboard.
    QApplication::clipboard()->clear();
    QTest::keyClick(window->files(), Qt::Key_C, Qt::ControlModifier);
    // The view's own copy would put the bare entry text there; Copy puts a transfer list.
    QVERIFY(QApplication::clipboard()->text().startsWith(QStringLiteral("Korvel\n")));
}

// A single click must not emit selected; a double click or Return or Enter must, carrying the
// entry's index.
void TestWindow::choosing_needs_double_click_or_return()
{
    korvel::test::write_file(dir_->filePath("a"), "x");
    korvel::test::write_file(dir_->filePath("b"), "x");
    WindowFixture fixture;
    Korvel* window = fixture.open_active(dir_->path());
    korvel::ListBox* list = window->files();
    QSignalSpy chosen(list, &korvel::ListBox::selected);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry_centre(list, 1));
    QCOMPARE(chosen.count(), 0);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, entry_centre(list, 1));
    QCOMPARE(chosen.count(), 1);
    // takeFirst removes the checked emission, so each later count starts from zero.
    QCOMPARE(chosen.takeFirst().at(0).toInt(), 1);
    // Entry 0 is made current, so both keys must report index 0.
    list->set_current_item(0);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(list, key);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.takeFirst().at(0).toInt(), 0);
    }
    // After the three choices the fake box service reports three boxes shown, and the window is
    // still open.
    QCOMPARE(fixture.fakes.boxes.shown(), 3);
    QVERIFY(window->isVisible());
}

void TestWindow::file_list_selects_many_by_click_dir_list_one()
{
    // Makes files a, b, c and directories da, db, dc.
    for (const QString name : {"a", "b", "c"}) {
        korvel::test::write_file(dir_->filePath(name), "x");
        QDir(dir_->path()).mkdir("d" + name);
    }
    WindowFixture fixture;
    Korvel* window = fixture.open_active(dir_->path());
    korvel::ListBox* files = window->files();
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, entry_centre(files, 0));
    // Clicking 0 then 2 with no modifier selects both, so a plain click adds to the file
    // selection.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, entry_centre(files, 2));
    QCOMPARE(files->selected_indexes(), (QList<int>{0, 2}));
    // Clicking 0 again removes it, leaving {2}.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, entry_centre(files, 0));
    QCOMPARE(files->selected_indexes(), QList<int>{2});

    korvel::ListBox* directories = window->directory_list();
    QTest::mouseClick(directories->viewport(), Qt::LeftButton, {}, entry_centre(directories, 2));
    // In the directory list a second click replaces the first, leaving only 3.
    QTest::mouseClick(directories->viewport(), Qt::LeftButton, {}, entry_centre(directories, 3));
    QCOMPARE(directories->selected_indexes(), QList<int>{3});
}

// The About box must carry the program's version and a single Dismiss button, be shown over this
// window, and leave the current directory unchanged.
void TestWindow::about_box()
{
    WindowFixture fixture;
    Korvel* window = fixture.open(dir_->path());
    const QString before = window->view().current_dir();
    window->about();
    QCOMPARE(fixture.fakes.boxes.shown(), 1);
    QCOMPARE(fixture.fakes.boxes.seen.at(0).title, QStringLiteral("About"));
    QCOMPARE(fixture.fakes.boxes.seen.at(0).text,
             "Korvel version " + QString::fromUtf16(korvel::program_version) + " by Quendal");
    QCOMPARE(fixture.fakes.boxes.seen.at(0).buttons, QStringList{"Dismiss"});
    QCOMPARE(fixture.fakes.boxes.over, QList<const QWidget*>{window});
    QCOMPARE(window->view().current_dir(), before);
}

// An empty press means the box is closed without pressing any button; that gives false for a
// question, the same as No.
void TestWindow::the_real_boxes_data()
{
    QTest::addColumn<bool>("question");
    QTest::addColumn<QString>("press");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("consent");
    QTest::newRow("message dismissed") << false << "Dismiss" << QStringList{"Dismiss"} << false;
    QTest::newRow("message closed") << false << "" << QStringList{"Dismiss"} << false;
    QTest::newRow("question, Yes") << true << "Yes" << QStringList{"Yes", "No"} << true;
    QTest::newRow("question, No") << true << "No" << QStringList{"Yes", "No"} << false;
    QTest::newRow("question closed") << true << "" << QStringList{"Yes", "No"} << false;
}

// The system's boxes, as the program's windows are given them.
void TestWindow::the_real_boxes()
{
    QFETCH(bool, question);
    QFETCH(QString, press);
    QFETCH(QStringList, buttons);
    QFETCH(bool, consent);
    // Builds real system services from kept windows, temporary copies and the platform copier, so
    // the boxes shown are the system's own rather than the fixture's fakes.
    korvel::test::KeptWindows windows;
    korvel::TemporaryCopies copies;
    const korvel::SystemServices system(windows, copies, korvel::platform::system_copier());
    korvel::MessageBoxes& boxes = system.services().message_boxes;
    // ModalAnswer presses the named button, or closes the box when the name is empty, and records
    // each box it answered.
    ModalAnswer answer(press);
    const QString caption = question ? "Korvel" : "About";
    bool agreed = false;
    if (question)
        agreed = boxes.ask_yes_no(nullptr, caption, "Close All Windows and Exit?");
    else
        boxes.show_message(nullptr, caption, "Korvel version 0.3.5 by Quendal");
    QCOMPARE(answer.answered(), 1);
    QCOMPARE(answer.seen().at(0).title, caption);
    QCOMPARE(answer.seen().at(0).buttons, buttons);
    // The first button listed, Dismiss or Yes, must be the default.
    QCOMPARE(answer.default_buttons().at(0), buttons.first());
    QCOMPARE(agreed, consent);
}

// File > New opens a second window on the same directory with no selection of its own.
void TestWindow::new_window_opens_on_the_same_directory()
{
    korvel::test::write_file(dir_->filePath("file"), "x");
    WindowFixture fixture;
    Korvel* first = fixture.open(dir_->path());
    first->show();
    first->files()->set_selected(0, true);
    QCOMPARE(korvel::window_count, 1);
    // new_window raises window_count from 1 to 2.
    first->new_window();
    QCOMPARE(korvel::window_count, 2);
    const auto windows = QApplication::topLevelWidgets();
    Korvel* second = nullptr;
    // The new window is found among the top-level widgets as the Korvel that is not the first.
    for (QWidget* widget : windows) {
        if (auto* window = qobject_cast<Korvel*>(widget); window && window != first)
            second = window;
    }
    QVERIFY(second);
    QVERIFY(second->isVisible());
    QCOMPARE(second->view().current_dir(), first->view().current_dir());
    QCOMPARE(second->files()->count(), 1);
    QVERIFY(second->files()->selected_indexes().isEmpty());
    QCOMPARE(first->files()->selected_indexes(), QList<int>{0});
    // The new window works through the services of the one it came from.
    second->copy_selected_files();
    QCOMPARE(fixture.fakes.beeper.beeps, 1);
}

void TestWindow::one_window_close_and_quit_end_at_once_data()
{
    QTest::addColumn<bool>("close");
    QTest::newRow("Close") << true;
    QTest::newRow("Quit") << false;
}

// With only one window, both Close and Quit emit quit at once and ask nothing.
void TestWindow::one_window_close_and_quit_end_at_once()
{
    QFETCH(bool, close);
    WindowFixture fixture;
    Korvel* window = fixture.open(dir_->path());
    window->show();
    QSignalSpy quit(window, &Korvel::quit);
    if (close)
        window->close_win();
    else
        window->exit();
    QCOMPARE(quit.count(), 1);
    QCOMPARE(fixture.fakes.boxes.shown(), 0);
}

void TestWindow::quit_with_two_windows_asks_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("quits");
    QTest::newRow("No keeps both") << false << 0;
    QTest::newRow("Yes quits") << true << 1;
}

// With two windows, Quit asks "Close All Windows and Exit?" with Yes and No, and emits quit only
// on Yes.
void TestWindow::quit_with_two_windows_asks()
{
    QFETCH(bool, yes);
    QFETCH(int, quits);
    WindowFixture fixture;
    Korvel* first = fixture.open(dir_->path());
    Korvel* second = fixture.open(dir_->path());
    first->show();
    second->show();
    QSignalSpy quit(second, &Korvel::quit);
    // The fake box's answer is set before exit() is called, since exit asks at once.
    fixture.fakes.boxes.answer_yes = yes;
    second->exit();
    QCOMPARE(fixture.fakes.boxes.shown(), 1);
    QCOMPARE(fixture.fakes.boxes.seen.at(0).title, QStringLiteral("Korvel"));
    QCOMPARE(fixture.fakes.boxes.seen.at(0).text, QStringLiteral("Close All Windows and Exit?"));
    QCOMPARE(fixture.fakes.boxes.seen.at(0).buttons, (QStringList{"Yes", "No"}));
    QCOMPARE(quit.count(), quits);
    // Neither answer hides or uncounts a window; after Yes, ending the program is left to whatever
    // receives quit.
    QVERIFY(first->isVisible() && second->isVisible());
    QCOMPARE(korvel::window_count, 2);
}

// Closing one of two windows hides it, finishes it as Rejected and lowers window_count to 1
// without quitting.
void TestWindow::close_hides_and_uncounts()
{
    WindowFixture fixture;
    Korvel* first = fixture.open(dir_->path());
    Korvel* second = fixture.open(dir_->path());
    first->show();
    second->show();
    QSignalSpy first_quit(first, &Korvel::quit);
    QSignalSpy second_quit(second, &Korvel::quit);
    first->close_win();
    QVERIFY(!first->isVisible());
    QCOMPARE(first->result(), int(QDialog::Rejected));
    QCOMPARE(korvel::window_count, 1);
    QCOMPARE(first_quit.count(), 0);
    // The other window is now the only one: Quit asks nothing, Close ends the program.
    second->exit();
    QCOMPARE(fixture.fakes.boxes.shown(), 0);
    QCOMPARE(second_quit.count(), 1);
    // The second quit comes from Close, so quit.count() reaches 2.
    second->close_win();
    QCOMPARE(second_quit.count(), 2);
}

void TestWindow::every_way_a_window_disappears_uncounts_it_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("title-bar close") << 0;
    QTest::newRow("File > Close") << 1;
}

// Way 0 is the title-bar close through QWidget::close(); way 1 is File > Close.
void TestWindow::every_way_a_window_disappears_uncounts_it()
{
    QFETCH(int, way);
    WindowFixture fixture;
    Korvel* first = fixture.open_active(dir_->path());
    Korvel* second = fixture.open_active(dir_->path());
    if (way == 0)
        second->close();
    else
        second->close_win();
    QVERIFY(!second->isVisible());
    QCOMPARE(korvel::window_count, 1);
    // Hiding an already hidden window counts nothing twice.
    second->reject();
    QCOMPARE(korvel::window_count, 1);
    QSignalSpy quit(first, &Korvel::quit);
    // With one window left, Quit asks nothing and emits quit once.
    first->exit();
    QCOMPARE(fixture.fakes.boxes.shown(), 0);
    QCOMPARE(quit.count(), 1);
}

void TestWindow::last_window_gone_ends_the_program()
{
    WindowFixture fixture;
    Korvel* first = fixture.open(dir_->path());
    Korvel* second = fixture.open(dir_->path());
    first->show();
    second->show();
    first->close_win();
    // Once the first window is closed, a title-bar close of the last one must end the program, as
    // quits_after reports.
    QVERIFY(korvel::test::quits_after([second] { second->close(); }));
}

void TestWindow::closing_the_main_window_ends_the_program()
{
    WindowFixture fixture;
    Korvel* main_window = fixture.open(dir_->path());
    Korvel* other = fixture.open(dir_->path());
    // The registry marks the main window, which closing then treats differently.
    fixture.registry.set_main_window(main_window);
    main_window->show();
    other->show();
    // File > Close on the main window only hides it...
    QVERIFY(!korvel::test::quits_after([main_window] { main_window->close_win(); }));
    QVERIFY(other->isVisible());

    // A second fixture starts again with two visible windows and a new registry, since the first
    // part left the main window hidden.
    WindowFixture again;
    Korvel* first = again.open(dir_->path());
    Korvel* second = again.open(dir_->path());
    again.registry.set_main_window(first);
    first->show();
    second->show();
    // ...its title-bar close ends the program, with another window open.
    QVERIFY(korvel::test::quits_after([first] { first->close(); }));
}

// QTEST_MAIN supplies main(), creates the QApplication these widgets need, and runs every test
// slot.
QTEST_MAIN(TestWindow)
#include "tst_window.moc"
