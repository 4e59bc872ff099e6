// Selecting as in a file manager beside the toggling clicks: Shift+click's
// range and Select None; the Go menu; the status line under the lists; and
// Help > Keys.
#include "support/disc_builder.h"
#include "support/window_fixture.h"
#include "window/list_box.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using korvel::Korvel;
using korvel::ListBox;
using korvel::test::entry_centre;
using korvel::test::menu_item;
using korvel::test::menu_items;
using korvel::test::plain_text;
using korvel::test::WindowFixture;
using korvel::test::write_file;

namespace {

// Reads the status line under the lists through its object name.
QString status_of(const Korvel* window)
{
    return window->findChild<QLabel*>("Status_1")->text();
}

// A plain left click on the middle of the entry at index, or a Shift+click when modifiers say so.
void click(ListBox* list, int index, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, entry_centre(list, index));
}

} // namespace

// Each test opens an active window on the same six files and one empty sub-directory, which init
// builds afresh.
class TestSelectingAndStatus : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void shift_click_selects_from_the_last_click_data();
    void shift_click_selects_from_the_last_click();
    void select_none_clears_the_files();
    void the_go_menu_goes_back_forward_and_up();
    void the_status_line_counts_files_shown_and_selected();
    void help_keys_lists_the_menus_keys();

private:
    std::optional<QTemporaryDir> dir_;
    // The temporary path as it stands; the tests compare paths only with what the window derives
    // from it.
    QString root() const { return dir_->path(); }
};

void TestSelectingAndStatus::init()
{
    // Replacing the previous test's directory removes that directory along with its files.
    dir_.emplace();
    QVERIFY(dir_->isValid());
    // Six files of 1, 2, 4, 8, 16 and 32 bytes, listed in this order.
    QString table;
    for (int i = 0; i < 6; ++i) {
        // File i holds 1 << i bytes, so all six together come to 1 + 2 + 4 + 8 + 16 + 32 = 63.
        write_file(root() + QStringLiteral("/F%1.TXT").arg(i), QByteArray(1 << i, 'x'));
        // F0.TXT is listed as "file 0.txt", and the others follow the same pattern.
        table += QStringLiteral("F F%1.TXT\tfile %1.txt\n").arg(i);
    }
    write_file(root() + "/TRANS.TBL", table.toUtf8());
    // SUB has no files, which gives the Go test a parent to go up to and the status line a
    // directory of "0 files".
    QVERIFY(QDir(root()).mkdir("SUB"));
}

void TestSelectingAndStatus::shift_click_selects_from_the_last_click_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QList<int>>("shift_clicks");
    QTest::addColumn<QList<int>>("selected");
    // Each click toggles; a Shift+click selects from the last plain click to
    // it and leaves the rest; -1 in clicks is no plain click at that step.
    QTest::newRow("down") << QList<int>{1} << QList<int>{4} << QList<int>{1, 2, 3, 4};
    QTest::newRow("up") << QList<int>{4} << QList<int>{1} << QList<int>{1, 2, 3, 4};
    // Clicks on 5 and then 0 select both; the Shift+click on 2 adds 0 to 2 from the last plain
    // click, and 5 stays selected.
    QTest::newRow("kept beside") << QList<int>{5, 0} << QList<int>{2} << QList<int>{0, 1, 2, 5};
    // Two clicks on 3 select it and then clear it, yet 3 is still the last click, so a Shift+click
    // on 1 selects 1 to 3.
    QTest::newRow("from a click that deselected") << QList<int>{3, 3} << QList<int>{1} << QList<int>{1, 2, 3};
    // The click on 2 stays the start for both Shift+clicks: 4 gives 2 to 4, then 0 adds 0 to 2,
    // and 3 and 4 stay selected.
    QTest::newRow("twice from one click") << QList<int>{2} << QList<int>{4, 0} << QList<int>{0, 1, 2, 3, 4};
}

void TestSelectingAndStatus::shift_click_selects_from_the_last_click()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QList<int>, shift_clicks);
    QFETCH(QList<int>, selected);
    WindowFixture fixture;
    Korvel* window = fixture.open_active(root());
    ListBox* files = window->files();
    for (const int index : clicks)
        click(files, index);
    for (const int index : shift_clicks)
        click(files, index, Qt::ShiftModifier);
    QCOMPARE(files->selected_indexes(), selected);
    // The current entry follows the last Shift+click, not the plain click it counted from.
    QCOMPARE(files->current_item(), shift_clicks.constLast());
}

void TestSelectingAndStatus::select_none_clears_the_files()
{
    WindowFixture fixture;
    Korvel* window = fixture.open_active(root());
    ListBox* files = window->files();
    click(files, 1);
    click(files, 3);
    QAction* item = menu_item(window, {"Edit"}, "Select None");
    QVERIFY(item);
    QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    QTest::keyClick(files, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(files->selected_indexes().isEmpty());
    // Select None clears the selection but leaves the current entry at 3, the entry clicked last.
    QCOMPARE(files->current_item(), 3);
    // The items of old stay, in their order.
    QStringList texts;
    for (const QAction* action : menu_items(window, {"Edit"}))
        texts.append(plain_text(action));
    QVERIFY(texts.indexOf("Invert Selection") >= 0);
    // Select None sits directly below Invert Selection, the existing items keeping their places.
    QCOMPARE(texts.indexOf("Select None"), texts.indexOf("Invert Selection") + 1);
}

void TestSelectingAndStatus::the_go_menu_goes_back_forward_and_up()
{
    WindowFixture fixture;
    // Started in SUB, so Up has somewhere to go and there is no history yet for Back or Forward.
    Korvel* window = fixture.open_active(root() + "/SUB");
    QAction* back = menu_item(window, {"Go"}, "Back");
    QAction* forward = menu_item(window, {"Go"}, "Forward");
    QAction* up = menu_item(window, {"Go"}, "Up");
    QVERIFY(back && forward && up);
    QCOMPARE(back->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Left));
    QCOMPARE(forward->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Right));
    QCOMPARE(up->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::ALT | Qt::Key_Up), QKeySequence(Qt::Key_Backspace)}));
    QVERIFY(!back->isEnabled());
    // Both stay disabled until a move has been made.
    QVERIFY(!forward->isEnabled());
    const QString sub = window->view().current_dir();
    QTest::keyClick(window->files(), Qt::Key_Up, Qt::AltModifier);
    const QString parent = window->view().current_dir();
    // Going up from SUB gives its parent, whose path with "/SUB" added is where the window began.
    QCOMPARE(parent + "/SUB", sub);
    QVERIFY(back->isEnabled());
    back->trigger();
    QCOMPARE(window->view().current_dir(), sub);
    // Back returns to SUB and uses up the history; Forward now leads to the parent.
    QVERIFY(!back->isEnabled());
    QVERIFY(forward->isEnabled());
    // Alt+Right is Forward's shortcut and takes the window back to the parent.
    QTest::keyClick(window->files(), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(window->view().current_dir(), parent);
}

void TestSelectingAndStatus::the_status_line_counts_files_shown_and_selected()
{
    WindowFixture fixture;
    Korvel* window = fixture.open_active(root());
    // QTRY because the status line may be set after the listing is shown, not at once.
    QTRY_COMPARE(status_of(window), QStringLiteral("6 files"));
    ListBox* files = window->files();
    click(files, 1);
    click(files, 3);
    // Entries 1 and 3 hold 2 and 8 bytes, which makes 10.
    QTRY_COMPARE(status_of(window), QStringLiteral("6 files, 2 selected (10 bytes)"));
    window->select_all();
    // All six files together, 63 bytes.
    QTRY_COMPARE(status_of(window), QStringLiteral("6 files, 6 selected (63 bytes)"));
    window->select_none();
    QTRY_COMPARE(status_of(window), QStringLiteral("6 files"));
    // A filter counts what it leaves; the selection is of the files shown.
    window->show_filter();
    // "file 5" leaves only F5.TXT, the 32-byte file.
    QTest::keyClicks(window->findChild<QLineEdit*>("Filter_1"), "file 5");
    // A single file is counted as "1 file", not "1 files".
    QTRY_COMPARE(status_of(window), QStringLiteral("1 file"));
    window->select_all();
    // Select All takes only the file the filter left, so the size is 32 bytes and not 63.
    QTRY_COMPARE(status_of(window), QStringLiteral("1 file, 1 selected (32 bytes)"));
    window->show_directory(root() + "/SUB");
    // SUB has no files, and the count shows zero rather than nothing at all.
    QTRY_COMPARE(status_of(window), QStringLiteral("0 files"));
}

void TestSelectingAndStatus::help_keys_lists_the_menus_keys()
{
    WindowFixture fixture;
    Korvel* window = fixture.open_active(root());
    QAction* keys = menu_item(window, {"Help"}, "Keys");
    QVERIFY(keys);
    QVERIFY(menu_item(window, {"Help"}, "About..."));
    keys->trigger();
    // Help > Keys shows its dialog; the dialog and its table are found by their object names.
    auto* box = window->findChild<QDialog*>("KeysDialog_1");
    QVERIFY(box && box->isVisible());
    auto* table = box->findChild<QTableWidget*>("KeysTable_1");
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row)
        rows.append(table->item(row, 0)->text() + " = " + table->item(row, 1)->text());
    // Up's two keys share one row, and the mouse gesture is listed alongside the keys.
    for (const char* row : {"Ctrl+N = New", "Ctrl+O = Open", "Ctrl+Shift+A = Select None", "Alt+Up, Backspace = Up",
                            "Alt+Left, Back = Back", "Ctrl+L = Type a path", "F10 = Open the menus",
                            "Shift+click = Select the files from the one clicked last"})
        QVERIFY2(rows.contains(QString::fromLatin1(row)), qPrintable(rows.join(u'\n')));
    // Only one row contains "= Up", so Up is not listed once per key.
    QCOMPARE(rows.filter(QStringLiteral("= Up")).size(), 1);
}

QTEST_MAIN(TestSelectingAndStatus)
#include "tst_selecting_and_status.moc"
