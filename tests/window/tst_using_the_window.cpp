// The window as people use it: selection by the keys and clicks meant for it,
// long names that can be read, the order of View > Sort by Long Name, the keys
// for going up, the long form of the path, and where windows and boxes open.
#include "support/disc_builder.h"
#include "support/modal_answer.h"
#include "support/window_fixture.h"
#include "window/progress_dialog.h"
#include "window/list_box.h"
#include "window/placement.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

using korvel::Korvel;
using korvel::ListBox;
using korvel::test::entries;
using korvel::test::entry_centre;
using korvel::test::ModalAnswer;
using korvel::test::WindowFixture;
using korvel::test::write_file;

namespace {

// What a hover at a point of the list's viewport shows as its tooltip.
QString tool_tip_at(QWidget* widget, const QPoint& point)
{
    // A tooltip goes a little while after it is told to.
    QToolTip::hideText();
    // Waits up to two seconds for any earlier tooltip to go, so a tooltip seen after the hover is
    // this hover's. If one stays, the returned text matches no expected name, and the comparison
    // fails showing it.
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
        return QStringLiteral("a tooltip that does not go");
    // A ToolTip help event carries the local point and the same point on the screen, as a real
    // hover would.
    QHelpEvent hover(QEvent::ToolTip, point, widget->mapToGlobal(point));
    QApplication::sendEvent(widget, &hover);
    // Empty when the hover brought no tooltip up.
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// A file list of numbered records and chapters whose on-disc order scrambles them.
constexpr char scrambled_table[] = "F CH1.;1  Chapter 13.txt\n"
                                   "F CH2.;1  Chapter 28.txt\n"
                                   "F CH3.;1  Chapter 20.txt\n"
                                   "F CH4.;1  Chapter 05.txt\n"
                                   "F CH5.;1  Chapter 2.txt\n"
                                   "F CH6.;1  Chapter 10.txt\n"
                                   "F RC1.;1  record.0006\n"
                                   "F RC2.;1  record.0054\n"
                                   "F RC3.;1  record.0062\n"
                                   "F RC4.;1  record.0042\n";

} // namespace

// Most tests write a small tree under a fresh temporary directory, open a window on it and drive
// it through keys, clicks, menus and the fixture's fakes.
class TestUsingTheWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void keys_move_the_current_entry_only_data();
    void keys_move_the_current_entry_only();
    void space_toggles_the_current_entry();
    void double_click_leaves_the_selection_data();
    void double_click_leaves_the_selection();
    void long_names_are_cut_in_the_middle();
    void a_cut_name_shows_whole_as_its_tooltip();
    void sort_by_long_name_on_the_fixture_discs_data();
    void sort_by_long_name_on_the_fixture_discs();
    void sort_by_long_name_orders_numbers_by_value();
    void sort_keeps_dots_and_drive_roots_in_place();
    void header_sorts_by_each_column_data();
    void header_sorts_by_each_column();
    void going_up_data();
    void going_up();
    void entering_makes_dotdot_current();
    void going_up_at_a_root_stays();
    void the_question_answers_to_its_letters_data();
    void the_question_answers_to_its_letters();
    void boxes_open_over_the_window_that_asked();
    void the_directory_tooltip_is_the_long_path();
    void a_path_opened_directly_reads_its_long_form();
    void the_focused_list_shows_focus_without_entries();
    void cascaded_position_data();
    void cascaded_position();
    void a_new_window_opens_offset();
    void progress_dialog_caption();

private:
    std::optional<QTemporaryDir> dir_;
    // Canonical, so that paths built here compare equal to the ones the window reports when the
    // temporary path runs through a link.
    QString root() const { return QDir(dir_->path()).canonicalPath(); }
};

void TestUsingTheWindow::init()
{
    // Replacing the previous test's directory removes it, so every test starts from an empty tree.
    dir_.emplace();
    QVERIFY(dir_->isValid());
}

void TestUsingTheWindow::keys_move_the_current_entry_only_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("current");
    // Typing a whole name makes that entry current.
    QTest::newRow("type-to-find") << "record.0042" << QList<int>{} << "record.0042";
    // Typing part of a name makes current the first entry that starts with it, record.0054.
    QTest::newRow("type-to-find, part of a name") << "record.005" << QList<int>{} << "record.0054";
    // From entry 0, down, down, up and down end at entry 2, record.0048.
    QTest::newRow("arrows") << "" << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Down}
                            << "record.0048";
    // End goes to entry 4 and Home back to 0; all five entries fit in the list, so Page Down
    // reaches the last one, record.0062.
    QTest::newRow("page and ends") << "" << QList<int>{Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown}
                                   << "record.0062";
}

// Moving with keys never silently adds files to what Copy copies.
void TestUsingTheWindow::keys_move_the_current_entry_only()
{
    QFETCH(QString, typed);
    QFETCH(QList<int>, keys);
    QFETCH(QString, current);
    // With no table, each file's long name is its own name, and the list shows them in this order.
    for (const QString name : {"record.0006", "record.0042", "record.0048", "record.0054", "record.0062"})
        write_file(root() + "/" + name, "x");
    WindowFixture fixture;
    Korvel* window = fixture.open_active(root());
    ListBox* files = window->files();
    // The click selects entry 0, since a click toggles, and gives the list the focus the keys
    // need.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, entry_centre(files, 0));
    QVERIFY(files->hasFocus());
    // The empty typed text of the key rows types nothing.
    QTest::keyClicks(files, typed);
    for (const int key : keys)
        QTest::keyClick(files, Qt::Key(key));
    QCOMPARE(files->text(files->current_item()), current);
    // However the keys moved the current entry, only the clicked entry 0 is selected.
    QCOMPARE(files->selected_indexes(), QList<int>{0});
    window->copy_selected_files();
    // The clipboard holds "Korvel", then one line per selected file with its path, a tab and its
    // long name: here only record.0006.
    QCOMPARE(QApplication::clipboard()->text(), "Korvel\n" + root() + "/record.0006\trecord.0006\n");
}

void TestUsingTheWindow::space_toggles_the_current_entry()
{
    for (const QString name : {"a", "b", "c"})
        write_file(root() + "/" + name, "x");
    WindowFixture fixture;
    Korvel* window = fixture.open_active(root());
    ListBox* files = window->files();
    files->setFocus();
    // Typing "b" makes b, entry 1, current without selecting it.
    QTest::keyClicks(files, "b");
    QTest::keyClick(files, Qt::Key_Space);
    QCOMPARE(files->selected_indexes(), QList<int>{1});
    QTest::keyClick(files, Qt::Key_Down);
    // Down then Space adds c, entry 2, to b.
    QTest::keyClick(files, Qt::Key_Space);
    QCOMPARE(files->selected_indexes(), (QList<int>{1, 2}));
    // Space on an entry already selected clears it again.
    QTest::keyClick(files, Qt::Key_Space);
    QCOMPARE(files->selected_indexes(), QList<int>{1});
}

void TestUsingTheWindow::double_click_leaves_the_selection_data()
{
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<bool>("second_press");
    // Each row gives the selection before, the entry double-clicked, and whether the system sends
    // a second press before the double-click.
    QTest::newRow("unselected entry") << QList<int>{0, 2} << 1 << true;
    QTest::newRow("selected entry") << QList<int>{0, 1} << 1 << true;
    QTest::newRow("nothing selected") << QList<int>{} << 2 << true;
    // Some systems send the second click as the double-click alone.
    QTest::newRow("without a second press, unselected") << QList<int>{2} << 1 << false;
    QTest::newRow("without a second press, selected") << QList<int>{1} << 1 << false;
}

void TestUsingTheWindow::double_click_leaves_the_selection()
{
    QFETCH(QList<int>, before);
    QFETCH(int, clicked);
    QFETCH(bool, second_press);
    for (const QString name : {"a", "b", "c"})
        write_file(root() + "/" + name, "x");
    WindowFixture fixture;
    Korvel* window = fixture.open_active(root());
    ListBox* files = window->files();
    for (const int index : before)
        files->set_selected(index, true);
    const QPoint at = entry_centre(files, clicked);
    // The events of a double-click as a system sends them (QTest's own sends the double-click alone).
    QWidget* viewport = files->viewport();
    // The first click toggles the entry as any click does, yet the selection must end as it was
    // before.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    if (second_press)
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    // Sent by hand, with the button both as the cause and as held down, as a system reports it.
    QMouseEvent double_click(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton,
                             Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &double_click);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    // The details of the chosen file showed, and the selection is what it was.
    QCOMPARE(fixture.fakes.boxes.shown(), 1);
    // The details box names the clicked file, followed by ": ".
    QVERIFY(fixture.fakes.boxes.seen.at(0).text.startsWith(files->text(clicked) + ": "));
    QCOMPARE(files->selected_indexes(), before);
}

void TestUsingTheWindow::long_names_are_cut_in_the_middle()
{
    // Long enough that the list cannot show it whole at the window's first size.
    const QString long_name = QStringLiteral("User Guide – Chapter 13 of the Long Appendix.txt");
    write_file(root() + "/" + long_name, "x");
    write_file(root() + "/a.txt", "x");
    WindowFixture fixture;
    Korvel* window = fixture.open_active(root());
    ListBox* files = window->files();
    const int cut = files->index_of(long_name);
    const QString shown = files->shown_text(cut);
    QVERIFY2(shown.size() < long_name.size(), qPrintable(shown));
    // U+2026, the horizontal ellipsis, marks where the middle was cut out.
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
    QVERIFY2(shown.startsWith(QStringLiteral("User Gu")), qPrintable(shown));
    // The head and the tail of the name are kept, so its start and its extension can still be
    // read.
    QVERIFY2(shown.endsWith(QStringLiteral("ndix.txt")), qPrintable(shown));
    // A name that fits is shown unchanged.
    QCOMPARE(files->shown_text(files->index_of("a.txt")), QStringLiteral("a.txt"));
    // The name column takes the room the other columns leave: in a window wide
    // enough for them all, the columns fill the list and nothing scrolls sideways.
    // How wide that is depends on the platform's fonts: the window grows by
    // twice what the list lacks, which outgrows the list's share of it.
    window->resize(900, 400);
    // The room needed is the long name's width in the list's font plus the width of every other
    // column.
    int needed = files->fontMetrics().horizontalAdvance(long_name);
    for (int column = 1; column < files->header()->count(); ++column)
        needed += files->header()->sectionSize(column);
    if (const int lacking = needed - files->viewport()->width(); lacking > 0)
        window->resize(window->width() + 2 * lacking, 400);
    // QTRY waits for the layout to follow the resize.
    QTRY_VERIFY(files->viewport()->width() >= needed);
    // The columns fill the viewport exactly: no gap is left at the right, and nothing overhangs
    // it.
    QTRY_COMPARE(files->header()->length(), files->viewport()->width());
    // On failure, the message gives the header length, the viewport width and the scroll bar's
    // range.
    QTRY_VERIFY2(!files->horizontalScrollBar()->isVisible(),
                 qPrintable(QString("header %1, viewport %2, range %3").arg(files->header()->length())
                                .arg(files->viewport()->width()).arg(files->horizontalScrollBar()->maximum())));
}

void TestUsingTheWindow::a_cut_name_shows_whole_as_its_tooltip()
{
    // The same long name serves as a directory and, with ".txt" added, as a file, so both lists
    // have one name too long for them.
    const QString long_name = QStringLiteral("A Directory Name Far Too Long For The List 2024");
    QDir(root()).mkdir(long_name);
    write_file(root() + "/" + long_name + ".txt", "x");
    write_file(root() + "/short", "x");
    WindowFixture fixture;
    Korvel* window = fixture.open_active(root());
    ListBox* files = window->files();
    // Hovering over the cut file name shows the whole name.
    QCOMPARE(tool_tip_at(files->viewport(), entry_centre(files, files->index_of(long_name + ".txt"))),
             long_name + ".txt");
    // A name that fits shows no tooltip at all.
    QCOMPARE(tool_tip_at(files->viewport(), entry_centre(files, files->index_of("short"))), QString());
    ListBox* directories = window->directory_list();
    QCOMPARE(tool_tip_at(directories->viewport(), entry_centre(directories, directories->index_of(long_name))),
             long_name);
    // A name that fits shows no tooltip, not even the path's.
    QCOMPARE(tool_tip_at(directories->viewport(), entry_centre(directories, 0)), QString());
}

void TestUsingTheWindow::sort_by_long_name_on_the_fixture_discs_data()
{
    // Each row names a recorded fixture table, the file order expected after the sort, or an empty
    // list where the disc order is already right, and the first directory entries.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("sorted_files");
    QTest::addColumn<QStringList>("first_directories");
    // Windows' collation, like its Explorer, passes over a hyphen inside a word.
#ifdef _WIN32
    const QStringList installs{"INSTALL", "INSTALL.generic", "install-sh"};
#else
    // Elsewhere the hyphen counts, and "install-sh" comes before "INSTALL.generic".
    const QStringList installs{"INSTALL", "install-sh", "INSTALL.generic"};
#endif
    // The only fixture listing that its on-disc names put out of order.
    QTest::newRow("gnu") << "gnu-source-archive.TRANS.TBL"
                         << QStringList{"ChangeLog", "config.h.in", "configure", "configure.in", "CONTRIB", "COPYING"}
                                + installs + QStringList{"Makefile.in", "NEWS", "README", "version.h"}
                         << QStringList{".", "..", "doc", "gnushogi"};
    // POPULATE.000;1 comes before POPULATE.;1 on the disc.
    QTest::newRow("sunos") << "sunos-4.1.4-source-cd.TRANS.TBL"
                           << QStringList{"doit",     "INFO",       "INTENTS", "Makefile",   "makelinks",
                                          "mkinclude", "populate",   "POPULATED", "RELEASE", "RULES",
                                          "shlib_vers", "STATUS",    "unpopulate", "vers_gen"}
                           << QStringList{".", "..", "5bin", "5include", "5lib", "adm"};
    // Already in order under their long names: the sort keeps them so.
    QTest::newRow("bsd") << "bsd-os-2.0-source-cd.TRANS.TBL" << QStringList{}
                         << QStringList{".", "..", "bin", "etc"};
}

void TestUsingTheWindow::sort_by_long_name_on_the_fixture_discs()
{
    QFETCH(QString, table);
    QFETCH(QStringList, sorted_files);
    QFETCH(QStringList, first_directories);
    // Builds a directory from the fixture table, keeping the short names as the table records
    // them.
    korvel::test::build_disc_directory(root(), korvel::test::fixture_table(table),
                                       korvel::test::ShortNameStyle::AsRecorded);
    WindowFixture fixture;
    // Not made active, since no key or click reaches the window in this test.
    Korvel* window = fixture.open(root());
    const QStringList disc_order = entries(window->files());
    // The order before any sort, used for comparison after the sort and after it is undone.
    const QStringList disc_directories = entries(window->directory_list());
    QVERIFY(!korvel::test::menu_item(window, {"View"}, "Sort by Long Name")->isChecked());
    korvel::test::menu_item(window, {"View"}, "Sort by Long Name")->trigger();
    const QStringList files = entries(window->files());
    // An empty expectation means the sort must leave the disc order as it was.
    QCOMPARE(files, sorted_files.isEmpty() ? disc_order : sorted_files);
    if (!sorted_files.isEmpty())
        QVERIFY(files != disc_order);
    // "." and ".." stay first, ahead of the sorted directories.
    QCOMPARE(entries(window->directory_list()).mid(0, first_directories.size()), first_directories);
    // Sorting neither drops a directory nor adds one.
    QCOMPARE(entries(window->directory_list()).size(), disc_directories.size());
    // Unchecked, every entry is back where its on-disc name puts it.
    korvel::test::menu_item(window, {"View"}, "Sort by Long Name")->trigger();
    QCOMPARE(entries(window->files()), disc_order);
    QCOMPARE(entries(window->directory_list()), disc_directories);
}

void TestUsingTheWindow::sort_by_long_name_orders_numbers_by_value()
{
    // The names here are parted by spaces where other tables use a tab; both forms are read.
    write_file(root() + "/TRANS.TBL", scrambled_table);
    // Each file holds its own name.
    for (const QString name : {"CH1.;1", "CH2.;1", "CH3.;1", "CH4.;1", "CH5.;1", "CH6.;1", "RC1.;1", "RC2.;1", "RC3.;1",
                               "RC4.;1"})
        write_file(root() + "/" + name, name.toUtf8());
    WindowFixture fixture;
    Korvel* window = fixture.open(root());
    ListBox* files = window->files();
    files->set_selected(files->index_of("record.0062"), true);
    // Both chosen before the sort, so the test can check that the selection follows the files.
    files->set_selected(files->index_of("Chapter 2.txt"), true);
    korvel::test::menu_item(window, {"View"}, "Sort by Long Name")->trigger();
    // Numbers are compared by their value: 2 comes before 05 and 05 before 10, though "05" and
    // "10" sort before "2" as text.
    const QStringList sorted{"Chapter 2.txt",  "Chapter 05.txt", "Chapter 10.txt", "Chapter 13.txt",
                             "Chapter 20.txt", "Chapter 28.txt", "record.0006",    "record.0042",
                             "record.0054",    "record.0062"};
    QCOMPARE(entries(files), sorted);
    // The same files stay chosen, and Copy lists them in the order shown.
    QCOMPARE(files->selected_indexes(), (QList<int>{0, 9}));
    window->copy_selected_files();
    QCOMPARE(QApplication::clipboard()->text(),
             "Korvel\n" + root() + "/CH5.;1\tChapter 2.txt\n" + root() + "/RC3.;1\trecord.0062\n");
    // Every listing of the window keeps the order until it is unchecked.
    window->rescan();
    // A rescan keeps the sorted order.
    QCOMPARE(entries(files), sorted);
    Korvel* other = fixture.open(root());
    // A second window on the same directory starts in the disc order, so the setting belongs to
    // the window where it was checked.
    QCOMPARE(entries(other->files()).first(), QStringLiteral("Chapter 13.txt"));
}

void TestUsingTheWindow::sort_keeps_dots_and_drive_roots_in_place()
{
    WindowFixture fixture;
    // Given out of order, so the test can see the sort put C before D.
    fixture.fakes.drives.letters = {'D', 'C'};
    Korvel* window = fixture.open("/");
    // The first listing comes before the drives are known.
    window->rescan();
    korvel::test::menu_item(window, {"View"}, "Sort by Long Name")->trigger();
    const QStringList listed = entries(window->directory_list());
#ifdef _WIN32
    // A Windows drive root lists no "." or "..": the drives come first.
    const QStringList first{"C:/", "D:/"};
#else
    const QStringList first{".", "..", "C:/", "D:/"};
    // The root's own directories, such as tmp, come after the dots and the drives.
    QVERIFY(listed.mid(4).contains("tmp"));
#endif
    QCOMPARE(listed.mid(0, first.size()), first);
    // The root's own directories follow.
    const QStringList own = listed.mid(first.size());
    QVERIFY(!own.isEmpty());
    for (const QString& name : own)
        QVERIFY2(QFileInfo(window->view().current_dir() + name).isDir(), qPrintable(name));
}

void TestUsingTheWindow::header_sorts_by_each_column_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("ascending");
    // Chapter 2 comes before Chapter 13 because numbers are compared by value.
    QTest::newRow("long name") << 0 << QStringList{"Chapter 2.txt", "Chapter 13.txt", "record.0006"};
    // The files are 1, 3 and 5 bytes long, from record.0006 up to Chapter 13.txt.
    QTest::newRow("size") << 1 << QStringList{"record.0006", "Chapter 2.txt", "Chapter 13.txt"};
    // By on-disc name the order is CH1.;1, CH5.;1 and RC1.;1.
    QTest::newRow("on-disc name") << 3 << QStringList{"Chapter 13.txt", "Chapter 2.txt", "record.0006"};
}

void TestUsingTheWindow::header_sorts_by_each_column()
{
    QFETCH(int, column);
    QFETCH(QStringList, ascending);
    write_file(root() + "/TRANS.TBL", "F CH1.;1\tChapter 13.txt\nF CH5.;1\tChapter 2.txt\nF RC1.;1\trecord.0006\n");
    write_file(root() + "/CH1.;1", "xxxxx");
    write_file(root() + "/CH5.;1", "xxx");
    write_file(root() + "/RC1.;1", "x");
    WindowFixture fixture;
    Korvel* window = fixture.open_active(root());
    ListBox* files = window->files();
    // Before any click, the list is in disc order.
    QCOMPARE(entries(files), (QStringList{"Chapter 13.txt", "Chapter 2.txt", "record.0006"}));
    QVERIFY(!files->header()->isHidden());
    QCOMPARE(files->model()->headerData(column, Qt::Horizontal).toString(),
             (QStringList{"Name", "Size", "Modified", "Name on Disc"}).at(column));
    files->set_selected(files->index_of("record.0006"), true);
    QHeaderView* header = files->header();
    // The middle of the column's header section.
    const QPoint on_header(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                           header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, on_header);
    QCOMPARE(entries(files), ascending);
    // Sorting by the first column is Sort by Long Name.
    QAction* by_long_name = korvel::test::menu_item(window, {"View"}, "Sort by Long Name");
    // Only the first column's ascending sort is Sort by Long Name, so the menu item is checked
    // only in that row.
    QCOMPARE(by_long_name->isChecked(), column == 0);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, on_header);
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    QCOMPARE(entries(files), descending);
    // A descending sort is not Sort by Long Name, not even on the first column.
    QVERIFY(!by_long_name->isChecked());
    // The selection stays with its file, and Copy takes that file.
    QCOMPARE(files->selected_indexes(), QList<int>{int(descending.indexOf("record.0006"))});
    window->copy_selected_files();
    QCOMPARE(QApplication::clipboard()->text(), "Korvel\n" + root() + "/RC1.;1\trecord.0006\n");
    // Return on a sorted row shows that row's file.
    files->set_current_item(0);
    QTest::keyClick(files, Qt::Key_Return);
    QCOMPARE(fixture.fakes.boxes.shown(), 1);
    // The box shows the file of the first sorted row, not the file that was first on the disc.
    QVERIFY(fixture.fakes.boxes.seen.at(0).text.contains(descending.first()));
}

void TestUsingTheWindow::going_up_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Both keys go up; each row sends one of them to both lists.
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier);
    QTest::newRow("Alt+Up") << int(Qt::Key_Up) << int(Qt::AltModifier);
}

// Up by key, as choosing ".." goes, with the directory left current.
void TestUsingTheWindow::going_up()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // AAA has no table entry, so it keeps its on-disc name and sorts in beside the long names.
    write_file(root() + "/CD/TRANS.TBL", "D DOCS  Documents\nD ZOO  Animals\n");
    QDir(root()).mkpath("CD/DOCS/INNER");
    QDir(root()).mkpath("CD/ZOO");
    QDir(root()).mkpath("CD/AAA");
    WindowFixture fixture;
    Korvel* window = fixture.open_active(root() + "/CD/DOCS");
    // The files list goes up from CD/DOCS to CD, and then the directory list goes up from CD to
    // the root.
    for (QWidget* list : {static_cast<QWidget*>(window->files()), static_cast<QWidget*>(window->directory_list())}) {
        list->setFocus();
        QTest::keyClick(list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(window->view().current_dir(), list == window->files() ? root() + "/CD" : root());
        if (list == window->files()) {
            ListBox* directories = window->directory_list();
            // After going up, the directory just left is current and is the only one selected.
            QCOMPARE(directories->text(directories->current_item()), QStringLiteral("Documents"));
            QCOMPARE(directories->selected_indexes(), QList<int>{directories->current_item()});
        }
    }
    // The second step up leaves CD current in the root.
    QCOMPARE(window->directory_list()->text(window->directory_list()->current_item()), QStringLiteral("CD"));
}

void TestUsingTheWindow::entering_makes_dotdot_current()
{
    write_file(root() + "/CD/TRANS.TBL", "D DOCS  Documents\n");
    QDir(root()).mkpath("CD/DOCS/INNER");
    WindowFixture fixture;
    Korvel* window = fixture.open_active(root() + "/CD");
    ListBox* directories = window->directory_list();
    directories->setFocus();
    // Entering Documents through its long name changes the directory on disc to DOCS.
    window->dir_selected(directories->index_of("Documents"));
    QCOMPARE(window->view().current_dir(), root() + "/CD/DOCS");
    // ".." is made current on entering, so Return at once goes back.
    QCOMPARE(directories->text(directories->current_item()), QStringLiteral(".."));
    // Return goes back, to the directory left.
    QTest::keyClick(directories, Qt::Key_Return);
    QCOMPARE(window->view().current_dir(), root() + "/CD");
    // Going back leaves current the directory that was left.
    QCOMPARE(directories->text(directories->current_item()), QStringLiteral("Documents"));
    QTest::keyClick(directories, Qt::Key_Return);
    // A second Return enters Documents again.
    QCOMPARE(window->view().current_dir(), root() + "/CD/DOCS");
}

void TestUsingTheWindow::going_up_at_a_root_stays()
{
    WindowFixture fixture;
    Korvel* window = fixture.open_active("/");
    window->files()->setFocus();
    // Backspace at the root has nowhere to go up to.
    QTest::keyClick(window->files(), Qt::Key_Backspace);
    // On Windows "/" is the root of the working directory's drive.
    const QString root = QFileInfo(QStringLiteral("/")).absoluteFilePath();
    QCOMPARE(window->view().current_dir(), root);
    // The title shows the path the window stayed at.
    QCOMPARE(window->windowTitle(), root);
}

void TestUsingTheWindow::the_question_answers_to_its_letters_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("consent");
    // Each row sends a key, with or without Alt, and says whether that key must answer yes.
    QTest::newRow("Y") << int(Qt::Key_Y) << int(Qt::NoModifier) << true;
    QTest::newRow("N") << int(Qt::Key_N) << int(Qt::NoModifier) << false;
    QTest::newRow("Alt+Y") << int(Qt::Key_Y) << int(Qt::AltModifier) << true;
    QTest::newRow("Alt+N") << int(Qt::Key_N) << int(Qt::AltModifier) << false;
}

void TestUsingTheWindow::the_question_answers_to_its_letters()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, consent);
    korvel::test::KeptWindows windows;
    korvel::TemporaryCopies copies;
    // The real message boxes, not the fakes, so the real box receives the key.
    const korvel::SystemServices system(windows, copies, korvel::platform::system_copier());
    // Made before the question is asked, since ask_yes_no does not return until its box has
    // closed.
    ModalAnswer answer{QKeyCombination(Qt::KeyboardModifiers(modifiers), Qt::Key(key))};
    // Asked with no parent window.
    const bool agreed = system.services().message_boxes.ask_yes_no(nullptr, "Korvel", "Copy files to /x");
    QCOMPARE(answer.answered(), 1);
    // The buttons show their texts unchanged.
    QCOMPARE(answer.seen().at(0).buttons, (QStringList{"Yes", "No"}));
    QCOMPARE(agreed, consent);
    // Answered by the key, not by the test's closing of a box left open.
    QCOMPARE(answer.left_open(), 0);
}

void TestUsingTheWindow::boxes_open_over_the_window_that_asked()
{
    WindowFixture fixture;
    Korvel* window = fixture.open(root());
    window->move(40, 200);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    korvel::test::KeptWindows windows;
    korvel::TemporaryCopies copies;
    const korvel::SystemServices system(windows, copies, korvel::platform::system_copier());
    ModalAnswer answer(QStringLiteral("Dismiss"));
    system.services().message_boxes.show_message(window, "Korvel", "Error occurred during copy");
    QCOMPARE(answer.answered(), 1);
    // The box had no parent, yet its centre must still fall within four pixels of the window's
    // centre.
    QVERIFY(!answer.had_parent().at(0));
    const QPoint box_centre = answer.frames().at(0).center();
    const QPoint window_centre = window->frameGeometry().center();
    QVERIFY2((box_centre - window_centre).manhattanLength() <= 4,
             qPrintable(QStringLiteral("box centred at %1,%2, window at %3,%4")
                            .arg(box_centre.x())
                            .arg(box_centre.y())
                            .arg(window_centre.x())
                            .arg(window_centre.y())));
    // Every box of a window's own is asked over that window.
    fixture.fakes.boxes.answer_yes = false;
    write_file(root() + "/f", "x");
    window->rescan();
    // Choosing the file shows its details box, the first of the two boxes expected over the
    // window.
    window->file_selected(0);
    QApplication::clipboard()->setText("Korvel\n");
    // The clipboard holds the copy header with no files; the paste asks its question, the second
    // box.
    QVERIFY(korvel::test::paste_and_wait(window));
    // An empty answer cancels the file chooser.
    fixture.fakes.chooser.answer = QString();
    window->open();
    // Both boxes, the details and the paste's question, were asked over this window.
    QCOMPARE(fixture.fakes.boxes.over, (QList<const QWidget*>{window, window}));
    QCOMPARE(fixture.fakes.chooser.over, QList<const QWidget*>{window});
}

void TestUsingTheWindow::the_directory_tooltip_is_the_long_path()
{
    // Each level's table gives its sub-directory a long name, ending with M__NCHEN shown as
    // München.
    write_file(root() + "/TRANS.TBL", "D MAPS  Maps\n");
    write_file(root() + "/MAPS/TRANS.TBL", "D EUROPE  Europe\n");
    write_file(root() + "/MAPS/EUROPE/TRANS.TBL", "D DEUTSCHL  Deutschland\n");
    write_file(root() + "/MAPS/EUROPE/DEUTSCHL/TRANS.TBL", "D M__NCHEN  München\n");
    QDir(root()).mkpath("MAPS/EUROPE/DEUTSCHL/M__NCHEN");
    WindowFixture fixture;
    Korvel* window = fixture.open_active(root());
    ListBox* directories = window->directory_list();
    // Each step enters a directory by its long name, one level at a time.
    for (const QString shown : {"Maps", "Europe", "Deutschland", "München"})
        window->dir_selected(directories->index_of(shown));
    // The window's directory and its title stay the on-disc path.
    QCOMPARE(window->view().current_dir(), root() + "/MAPS/EUROPE/DEUTSCHL/M__NCHEN");
    QCOMPARE(window->windowTitle(), window->view().current_dir());
    const QString long_form = root() + "/Maps/Europe/Deutschland/München";
    // The list's tooltip shows the same path under its long names.
    QCOMPARE(directories->toolTip(), long_form);
    QCOMPARE(window->findChild<QLabel*>("Label_1")->toolTip(), long_form);
    // Below the entries, the list shows it too.
    const QPoint below = directories->viewport()->rect().bottomLeft() + QPoint(10, -10);
    // The point lies in the empty part of the list, below every entry.
    QVERIFY(!directories->indexAt(below).isValid());
    QCOMPARE(tool_tip_at(directories->viewport(), below), long_form);

    window->go_up();
    // Going up drops the last part of the long path.
    QCOMPARE(directories->toolTip(), root() + "/Maps/Europe/Deutschland");
    window->dir_selected(directories->index_of("."));
    // Choosing "." leaves the path as it was.
    QCOMPARE(directories->toolTip(), root() + "/Maps/Europe/Deutschland");
    window->dir_selected(directories->index_of(".."));
    window->dir_selected(directories->index_of(".."));
    // Two ".." steps go up two levels, back to Maps.
    QCOMPARE(directories->toolTip(), root() + "/Maps");
}

void TestUsingTheWindow::a_path_opened_directly_reads_its_long_form()
{
    write_file(root() + "/TRANS.TBL", "D MAPS  Maps\n");
    write_file(root() + "/MAPS/TRANS.TBL", "D EUROPE  Europe\n");
    // No table in EUROPE: its sub-directory keeps its on-disc name.
    QDir(root()).mkpath("MAPS/EUROPE/FRANCE");
    WindowFixture fixture;
    Korvel* window = fixture.open(root());
    // Opened in one step, the long form is read from the tables along the path; FRANCE has no
    // entry, so it keeps its on-disc name.
    window->open_path(root() + "/MAPS/EUROPE/FRANCE");
    QCOMPARE(window->directory_list()->toolTip(), root() + "/Maps/Europe/FRANCE");
    // Read once: a table changed later does not change it until the path changes.
    write_file(root() + "/MAPS/TRANS.TBL", "D EUROPE  Elsewhere\n");
    // A rescan re-lists the directory but does not read the path's long form again.
    window->rescan();
    QCOMPARE(window->directory_list()->toolTip(), root() + "/Maps/Europe/FRANCE");
    window->go_up();
    // Going up shortens the long form already read rather than reading the changed table.
    QCOMPARE(window->directory_list()->toolTip(), root() + "/Maps/Europe");
    Korvel* other = fixture.open(root() + "/MAPS/EUROPE");
    // A new window reads the tables afresh, and so gets the changed name.
    QCOMPARE(other->directory_list()->toolTip(), root() + "/Maps/Elsewhere");
}

void TestUsingTheWindow::the_focused_list_shows_focus_without_entries()
{
    WindowFixture fixture;
    Korvel* window = fixture.open_active(root());
    ListBox* files = window->files();
    ListBox* directories = window->directory_list();
    // init left the directory empty, so the list has no entries.
    QCOMPARE(files->count(), 0);
    const QColor highlight = files->palette().color(QPalette::Highlight);
    files->setFocus();
    QVERIFY(files->hasFocus());
    // A point near the left edge shows the highlight colour in the focused list only, though it
    // has no entries to highlight.
    QCOMPARE(files->grab().toImage().pixelColor(1, 100), highlight);
    QVERIFY(directories->grab().toImage().pixelColor(1, 100) != highlight);
    directories->setFocus();
    // When the focus moves, the highlight moves to the other list.
    QVERIFY(files->grab().toImage().pixelColor(1, 100) != highlight);
    QCOMPARE(directories->grab().toImage().pixelColor(1, 100), highlight);
}

void TestUsingTheWindow::cascaded_position_data()
{
    QTest::addColumn<QRect>("from");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("expected");
    const QRect screen(0, 0, 1024, 768);
    // From (100, 50), one step of 30 gives (130, 80).
    QTest::newRow("a step down and right") << QRect(100, 50, 500, 330) << screen << QPoint(130, 80);
    // 420 + 30 + 330 = 780, past the screen's 768, so the window goes to the screen's top left.
    QTest::newRow("would leave at the bottom") << QRect(100, 420, 500, 330) << screen << QPoint(0, 0);
    // 510 + 30 + 500 = 1040, past the screen's 1024.
    QTest::newRow("would leave at the right") << QRect(510, 50, 500, 330) << screen << QPoint(0, 0);
    // This screen runs from 1024 to 2304 across and from 0 to 1024 down; 1530 + 500 and 630 + 330
    // both fit inside it.
    QTest::newRow("screen not at the origin") << QRect(1500, 600, 500, 330) << QRect(1024, 0, 1280, 1024)
                                              << QPoint(1530, 630);
    // 690 + 30 + 330 = 1050, past 1024, so the window goes to this screen's top left, (1024, 0),
    // not to (0, 0).
    QTest::newRow("back to that screen's top left") << QRect(1500, 690, 500, 330) << QRect(1024, 0, 1280, 1024)
                                                    << QPoint(1024, 0);
}

void TestUsingTheWindow::cascaded_position()
{
    QFETCH(QRect, from);
    QFETCH(QRect, available);
    QFETCH(QPoint, expected);
    // A step of 30, the same step the new-window test expects.
    QCOMPARE(korvel::cascaded_position(from, available, 30), expected);
}

void TestUsingTheWindow::a_new_window_opens_offset()
{
    WindowFixture fixture;
    Korvel* first = fixture.open(root());
    first->move(60, 40);
    first->show();
    QVERIFY(QTest::qWaitForWindowExposed(first));
    first->new_window();
    Korvel* second = nullptr;
    // The new window is the visible Korvel among the top-level widgets that is not the first.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Korvel*>(widget); window && window != first && window->isVisible())
            second = window;
    }
    QVERIFY(second);
    // The new window opens one step of 30 down and right of the first.
    QCOMPARE(second->frameGeometry().topLeft(), first->frameGeometry().topLeft() + QPoint(30, 30));
}

void TestUsingTheWindow::progress_dialog_caption()
{
    WindowFixture fixture;
    Korvel* window = fixture.open(root());
    // The arguments are the label, the cancel button's text, the parent window and the caption.
    const korvel::ProgressDialog dialog(QStringLiteral("Copying files..."), QStringLiteral("Abort Copy"), window,
                                        QStringLiteral("Korvel"));
    // The caption becomes the dialog's window title.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Korvel"));
}

QTEST_MAIN(TestUsingTheWindow)
#include "tst_using_the_window.moc"
