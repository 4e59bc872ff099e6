// Finding entries and going places in a window: the filter with the commands
// that act on what it shows, the path bar, and Back and Forward.
#include "support/disc_builder.h"
#include "support/image_builder.h"
#include "support/window_fixture.h"
#include "window/list_box.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using korvel::Korvel;
using korvel::ListBox;
using korvel::test::entries;
using korvel::test::WindowFixture;
using korvel::test::write_file;

namespace {

// Looks a line edit up among the window's children by object name and gives null when there is
// none, so a test checks it before use, as the filter test does.
QLineEdit* field(const Korvel* window, const char* name)
{
    return window->findChild<QLineEdit*>(QString::fromLatin1(name));
}

// The label that tells why a typed path led nowhere; it is shown under the path bar and hidden
// after a path that works.
QLabel* path_message(const Korvel* window)
{
    return window->findChild<QLabel*>(QStringLiteral("PathMessage_1"));
}

} // namespace

// Each test gets a fresh temporary directory from init and, if it needs one, writes the CD tree
// into it with build before it opens a window.
class TestFindingAndGoing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void filter_narrows_both_lists();
    void select_all_invert_and_copy_act_on_what_is_shown();
    void escape_or_an_empty_field_clears_the_filter();
    void the_filter_ends_with_its_directory();
    void path_bar_shows_long_names_caption_stays_on_disc();
    void typed_paths_go_there_data();
    void typed_paths_go_there();
    void a_path_to_nowhere_says_so_and_stays();
    void escape_in_the_path_bar_puts_it_back();
    void the_path_bar_leaves_the_keys_to_the_lists();
    void back_and_forward_data();
    void back_and_forward();
    void back_and_forward_are_per_window();
    void go_to_folder_reaches_an_empty_one();
    void new_folder_is_made_and_current();
    void new_folder_refuses_bad_names_data();
    void new_folder_refuses_bad_names();
    void new_folder_is_refused_in_an_image();

private:
    // CD: a table naming DOCS "Documents" and three files, two of them chapters.
    void build();
    // Optional so that init can put a new directory in place before each test function and each
    // data row; emplace destroys the last one, and its files with it.
    std::optional<QTemporaryDir> dir_;
    // Links are resolved, so every expected directory is built from one spelling of the temporary
    // path.
    QString root() const { return QDir(dir_->path()).canonicalPath(); }
    QString cd() const { return root() + "/CD"; }
};

void TestFindingAndGoing::init()
{
    // This runs before every test and every data row, so no test sees folders or images that
    // another test made.
    dir_.emplace();
    QVERIFY(dir_->isValid());
}

void TestFindingAndGoing::build()
{
    // In each table a D row names a directory and an F row names a file, on-disc name then tab
    // then long name. "chapter 2.txt" is in lower case so that the filter tests show matching that
    // ignores case.
    write_file(cd() + "/TRANS.TBL", "D DOCS\tDocuments\nD CHAPS\tChapter Drafts\nF CH1.;1\tChapter 1.txt\n"
                                    "F CH2.;1\tchapter 2.txt\nF IDX.;1\tIndex.txt\n");
    // Each file holds its own on-disc name as its content, so the three files differ.
    for (const QString name : {"CH1.;1", "CH2.;1", "IDX.;1"})
        write_file(cd() + "/" + name, name.toUtf8());
    // DOCS gets MANUALS below it and CHAPS stays empty. The directory list of CD then shows four
    // rows: ".", "..", "Documents" and "Chapter Drafts".
    QVERIFY(QDir(cd()).mkpath("DOCS/MANUALS"));
    QVERIFY(QDir(cd()).mkpath("CHAPS"));
    // DOCS's own table gives MANUALS its long name, so the list shows "User Manuals" once the
    // window is in DOCS.
    write_file(cd() + "/DOCS/TRANS.TBL", "D MANUALS\tUser Manuals\n");
}

void TestFindingAndGoing::filter_narrows_both_lists()
{
    build();
    WindowFixture fixture;
    Korvel* window = fixture.open_active(cd());
    QLineEdit* filter = field(window, "Filter_1");
    QVERIFY(filter && !filter->isVisible());
    // Ctrl+F is sent to the file list, not to the field: the key both shows the filter and gives
    // it the focus.
    QTest::keyClick(window->files(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(filter->isVisible());
    QVERIFY(filter->hasFocus());
    // "CHAP" keeps both chapters and "Chapter Drafts" whatever their case. "Index.txt",
    // "Documents", "." and ".." all drop out, which shows that the dot rows are filtered too.
    QTest::keyClicks(filter, "CHAP");
    QCOMPARE(entries(window->files()), (QStringList{"Chapter 1.txt", "chapter 2.txt"}));
    QCOMPARE(entries(window->directory_list()), QStringList{"Chapter Drafts"});
    // A filter above the lists, which keep their labels.
    QVERIFY(filter->geometry().bottom() < window->files()->mapTo(window, QPoint(0, 0)).y());
}

void TestFindingAndGoing::select_all_invert_and_copy_act_on_what_is_shown()
{
    build();
    WindowFixture fixture;
    Korvel* window = fixture.open_active(cd());
    window->show_filter();
    QTest::keyClicks(field(window, "Filter_1"), "chapter");
    // Ctrl+A selects only the two rows left on show, indexes 0 and 1 of the narrowed list.
    QTest::keyClick(window->files(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(window->files()->selected_indexes(), (QList<int>{0, 1}));
    QTest::keyClick(window->files(), Qt::Key_C, Qt::ControlModifier);
    // The clipboard gets a "Korvel" line, then one line for each selected file: its on-disc path,
    // a tab, and its long name.
    QCOMPARE(QApplication::clipboard()->text(),
             "Korvel\n" + cd() + "/CH1.;1\tChapter 1.txt\n" + cd() + "/CH2.;1\tchapter 2.txt\n");
    // Unselecting row 0 and then inverting turns row 0 on and row 1 off. The hidden "Index.txt"
    // must stay out, and the copy below shows that it does.
    window->files()->set_selected(0, false);
    window->invert_select();
    QCOMPARE(window->files()->selected_indexes(), QList<int>{0});
    window->copy_selected_files();
    QCOMPARE(QApplication::clipboard()->text(), "Korvel\n" + cd() + "/CH1.;1\tChapter 1.txt\n");
}

void TestFindingAndGoing::escape_or_an_empty_field_clears_the_filter()
{
    build();
    WindowFixture fixture;
    Korvel* window = fixture.open_active(cd());
    QLineEdit* filter = field(window, "Filter_1");
    window->show_filter();
    // "index" leaves one file, "Index.txt"; five Backspaces take away its five letters.
    QTest::keyClicks(filter, "index");
    QCOMPARE(window->files()->count(), 1);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(filter, Qt::Key_Backspace);
    // An empty field shows all three files again, though the field itself stays open.
    QCOMPARE(window->files()->count(), 3);
    QTest::keyClicks(filter, "index");
    QCOMPARE(window->files()->count(), 1);
    // Escape hides the field, empties it and brings back both lists in full: 3 files and 4
    // directories.
    QTest::keyClick(filter, Qt::Key_Escape);
    QVERIFY(window->isVisible());
    QVERIFY(!filter->isVisible());
    QCOMPARE(filter->text(), QString());
    QCOMPARE(window->files()->count(), 3);
    QCOMPARE(window->directory_list()->count(), 4);
    // Escape with no filter on does nothing at all.
    QTest::keyClick(window->files(), Qt::Key_Escape);
    QVERIFY(window->isVisible());
}

void TestFindingAndGoing::the_filter_ends_with_its_directory()
{
    build();
    WindowFixture fixture;
    Korvel* window = fixture.open_active(cd());
    window->show_filter();
    // "doc" leaves only "Documents", so index 0 of the narrowed directory list is DOCS.
    QTest::keyClicks(field(window, "Filter_1"), "doc");
    QCOMPARE(entries(window->directory_list()), QStringList{"Documents"});
    window->dir_selected(0);
    QCOMPARE(window->view().current_dir(), cd() + "/DOCS");
    // Going into a directory drops the filter, so the new directory shows in full, dots included.
    QCOMPARE(field(window, "Filter_1")->text(), QString());
    QCOMPARE(entries(window->directory_list()), (QStringList{".", "..", "User Manuals"}));
}

void TestFindingAndGoing::path_bar_shows_long_names_caption_stays_on_disc()
{
    build();
    WindowFixture fixture;
    Korvel* window = fixture.open_active(cd());
    // index_of finds the row by its long name, since the list shows long names.
    window->dir_selected(window->directory_list()->index_of("Documents"));
    QLineEdit* bar = field(window, "PathBar_1");
    QVERIFY(bar);
    // The bar shows the long-name path, while the title keeps the on-disc one.
    QCOMPARE(bar->text(), window->view().long_dir().text());
    QVERIFY(bar->text().endsWith("/CD/Documents"));
    QCOMPARE(window->windowTitle(), cd() + "/DOCS");
    // Ctrl+L gives the bar the focus with all of its text selected, so anything typed replaces it.
    QTest::keyClick(window->files(), Qt::Key_L, Qt::ControlModifier);
    QVERIFY(bar->hasFocus());
    QCOMPARE(bar->selectedText(), bar->text());
}

// "@" stands for root() and is put in by the test. Long, on-disc and mixed names all lead to the
// same on-disc directory, and a relative name is taken from CD, where the window is.
void TestFindingAndGoing::typed_paths_go_there_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("dir");
    QTest::newRow("long names") << "@/CD/Documents/User Manuals" << "@/CD/DOCS/MANUALS";
    QTest::newRow("on-disc names") << "@/CD/DOCS/MANUALS" << "@/CD/DOCS/MANUALS";
    QTest::newRow("mixed") << "@/CD/Documents/MANUALS" << "@/CD/DOCS/MANUALS";
    QTest::newRow("relative") << "Documents" << "@/CD/DOCS";
    // "^": the root of root()'s drive on Windows, "/" elsewhere.
    QTest::newRow("the root") << "/" << "^";
}

void TestFindingAndGoing::typed_paths_go_there()
{
    QFETCH(QString, typed);
    QFETCH(QString, dir);
    build();
    WindowFixture fixture;
    Korvel* window = fixture.open_active(cd());
    QLineEdit* bar = field(window, "PathBar_1");
    window->focus_path_bar();
    // replace changes typed in place, so the full path is what gets typed; Return then asks the
    // window to go there.
    QTest::keyClicks(bar, typed.replace("@", root()));
    QTest::keyClick(bar, Qt::Key_Return);
    // Worked example: with root() "/tmp/t" the first '/' is at 0, so "^" becomes "/"; with
    // "C:/Users/t" it is at 2, so "^" becomes "C:/".
    dir.replace("@", root()).replace("^", root().first(root().indexOf(u'/') + 1));
    QCOMPARE(window->view().current_dir(), dir);
    QVERIFY(!path_message(window)->isVisible());
    // Once it has moved, the bar shows the long form of the new directory, whatever form was
    // typed.
    QCOMPARE(bar->text(), window->view().long_dir().text());
}

void TestFindingAndGoing::a_path_to_nowhere_says_so_and_stays()
{
    build();
    WindowFixture fixture;
    Korvel* window = fixture.open_active(cd());
    QLineEdit* bar = field(window, "PathBar_1");
    window->focus_path_bar();
    // "Documents" leads to DOCS, but nothing in DOCS is named "Nowhere".
    QTest::keyClicks(bar, cd() + "/Documents/Nowhere");
    QTest::keyClick(bar, Qt::Key_Return);
    QCOMPARE(window->view().current_dir(), cd());
    QVERIFY(path_message(window)->isVisible());
    // The message names the part that was not found and the on-disc directory where it was looked
    // for, with the platform's separators, so backslashes on Windows.
    QCOMPARE(path_message(window)->text(), "\"Nowhere\" is not in " + QDir::toNativeSeparators(cd() + "/DOCS") + ".");
    // Under the bar, above the lists; the typed text is left to be mended, and no box was shown.
    QVERIFY(path_message(window)->geometry().top() >= bar->geometry().bottom());
    QCOMPARE(bar->text(), cd() + "/Documents/Nowhere");
    // The window stays in CD with its file list as it was.
    QCOMPARE(fixture.fakes.boxes.shown(), 0);
    QCOMPARE(entries(window->files()), (QStringList{"Chapter 1.txt", "chapter 2.txt", "Index.txt"}));
}

void TestFindingAndGoing::escape_in_the_path_bar_puts_it_back()
{
    build();
    WindowFixture fixture;
    Korvel* window = fixture.open_active(cd());
    QLineEdit* bar = field(window, "PathBar_1");
    // The text before typing; Escape must put it back and take the focus away from the bar.
    const QString shown = bar->text();
    window->focus_path_bar();
    QTest::keyClicks(bar, "/somewhere/else");
    QTest::keyClick(bar, Qt::Key_Escape);
    QVERIFY(window->isVisible());
    QCOMPARE(bar->text(), shown);
    QVERIFY(!bar->hasFocus());
}

void TestFindingAndGoing::the_path_bar_leaves_the_keys_to_the_lists()
{
    build();
    WindowFixture fixture;
    // The window opens in DOCS, so that Backspace has a directory above to go to.
    Korvel* window = fixture.open_active(cd() + "/DOCS");
    QLineEdit* bar = field(window, "PathBar_1");
    QWidget* start = QApplication::focusWidget();
    QVERIFY(start != nullptr && start != bar);
    // Four Tabs never land on the bar, so the bar is not in the Tab order.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != bar);
    }
    // Backspace goes up, as in a window without the bar.
    window->directory_list()->setFocus();
    QTest::keyClick(window->directory_list(), Qt::Key_Backspace);
    QCOMPARE(window->view().current_dir(), cd());
}

void TestFindingAndGoing::back_and_forward_data()
{
    // true drives the moves with Alt+Left and Alt+Right; false clicks the mouse's back and forward
    // buttons on the file list's viewport.
    QTest::addColumn<bool>("keys");
    QTest::newRow("Alt+Left, Alt+Right") << true;
    QTest::newRow("the mouse's side buttons") << false;
}

void TestFindingAndGoing::back_and_forward()
{
    QFETCH(bool, keys);
    build();
    WindowFixture fixture;
    Korvel* window = fixture.open_active(cd());
    const auto back = [&] {
        if (keys)
            QTest::keyClick(window->files(), Qt::Key_Left, Qt::AltModifier);
        else
            QTest::mouseClick(window->files()->viewport(), Qt::BackButton);
    };
    const auto forward = [&] {
        if (keys)
            QTest::keyClick(window->files(), Qt::Key_Right, Qt::AltModifier);
        else
            QTest::mouseClick(window->files()->viewport(), Qt::ForwardButton);
    };
    // History now runs CD, DOCS, MANUALS, with the window in MANUALS.
    window->dir_selected(window->directory_list()->index_of("Documents"));
    window->dir_selected(window->directory_list()->index_of("User Manuals"));
    QCOMPARE(window->view().current_dir(), cd() + "/DOCS/MANUALS");
    back();
    QCOMPARE(window->view().current_dir(), cd() + "/DOCS");
    back();
    QCOMPARE(window->view().current_dir(), cd());
    // Nothing further back: it stays.
    back();
    QCOMPARE(window->view().current_dir(), cd());
    forward();
    QCOMPARE(window->view().current_dir(), cd() + "/DOCS");
    // A move of another kind drops what lay ahead.
    window->go_up();
    QCOMPARE(window->view().current_dir(), cd());
    forward();
    QCOMPARE(window->view().current_dir(), cd());
    back();
    QCOMPARE(window->view().current_dir(), cd() + "/DOCS");
}

void TestFindingAndGoing::back_and_forward_are_per_window()
{
    build();
    WindowFixture fixture;
    // Both windows show CD; only the first one moves.
    Korvel* first = fixture.open_active(cd());
    Korvel* second = fixture.open_active(cd());
    first->dir_selected(first->directory_list()->index_of("Documents"));
    // The second window has no history, so Back leaves it where it is.
    second->go_back();
    QCOMPARE(second->view().current_dir(), cd());
    first->go_back();
    QCOMPARE(first->view().current_dir(), cd());
}

void TestFindingAndGoing::go_to_folder_reaches_an_empty_one()
{
    build();
    QVERIFY(QDir(root()).mkdir("empty"));
    WindowFixture fixture;
    Korvel* window = fixture.open_active(cd());
    // The fake chooser answers with the empty directory and records the directory it was opened
    // at, which must be the window's own.
    fixture.fakes.chooser.directory_answer = root() + "/empty";
    // Ctrl+G is sent to the file list and opens the chooser.
    QTest::keyClick(window->files(), Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(fixture.fakes.chooser.start_dirs, QStringList{cd()});
    QCOMPARE(window->view().current_dir(), root() + "/empty");
    QCOMPARE(entries(window->files()), QStringList{});
    // Cancelled: nothing moves.
    fixture.fakes.chooser.directory_answer = QString();
    window->go_to_folder();
    QCOMPARE(window->view().current_dir(), root() + "/empty");
}

void TestFindingAndGoing::new_folder_is_made_and_current()
{
    build();
    WindowFixture fixture;
    Korvel* window = fixture.open_active(cd());
    // The fake box answers the name question with this text and records the text it first offered.
    fixture.fakes.boxes.text_answer = "Drafts 2";
    QTest::keyClick(window->files(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(fixture.fakes.boxes.offered, QStringList{"New Folder"});
    QVERIFY(QFileInfo(cd() + "/Drafts 2").isDir());
    ListBox* directories = window->directory_list();
    // The new folder becomes the current row of the directory list.
    QCOMPARE(directories->current_item(), directories->index_of("Drafts 2"));
    QCOMPARE(fixture.fakes.boxes.shown(), 1);
    // Cancelled: nothing is made.
    fixture.fakes.boxes.text_answer = QString();
    window->new_folder();
    // After the cancel CD still holds three directories: DOCS, CHAPS and "Drafts 2".
    QCOMPARE(QDir(cd()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 3);
}

void TestFindingAndGoing::new_folder_refuses_bad_names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Refused names: an empty one, "..", one with a path in it, and one that an on-disc entry
    // already has.
    QTest::newRow("empty") << "" << "\"\" cannot be the name of a folder.";
    QTest::newRow("dot dot") << ".." << "\"..\" cannot be the name of a folder.";
    QTest::newRow("a path") << "../outside" << "\"../outside\" cannot be the name of a folder.";
    QTest::newRow("taken") << "DOCS" << "There is already an entry named \"DOCS\" here.";
}

void TestFindingAndGoing::new_folder_refuses_bad_names()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    build();
    WindowFixture fixture;
    Korvel* window = fixture.open_active(cd());
    fixture.fakes.boxes.text_answer = name;
    window->new_folder();
    // Two boxes: the question for the name, then the refusal, which is at index 1.
    QCOMPARE(fixture.fakes.boxes.shown(), 2);
    QCOMPARE(fixture.fakes.boxes.seen.at(1).text, message);
    // "../outside" would have landed beside CD.
    QVERIFY(!QFileInfo::exists(root() + "/outside"));
    // Only DOCS and CHAPS are there.
    QCOMPARE(QDir(cd()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
}

void TestFindingAndGoing::new_folder_is_refused_in_an_image()
{
    build();
    // The image is built from the CD tree and opened as a path ending in the image file.
    korvel::test::write_image(cd(), root() + "/disc.iso", {"-R"});
    WindowFixture fixture;
    Korvel* window = fixture.open_active(root() + "/disc.iso");
    fixture.fakes.boxes.text_answer = "made";
    window->new_folder();
    // A single box, the refusal. offered stays empty, so no name was asked for.
    QCOMPARE(fixture.fakes.boxes.shown(), 1);
    QCOMPARE(fixture.fakes.boxes.seen.at(0).text,
             QStringLiteral("A folder cannot be made in a disc image: it is read only."));
    QVERIFY(fixture.fakes.boxes.offered.isEmpty());
    QVERIFY(!QFileInfo::exists(root() + "/disc.iso/made"));
}

QTEST_MAIN(TestFindingAndGoing)
#include "tst_finding_and_going.moc"
