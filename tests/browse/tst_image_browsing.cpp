/*
 * Drives the browser window Korvel, through a WindowFixture, over disc images that test helpers
 * build from a tree of long names. init gives each test a fresh temporary directory and rebuilds
 * the tree in it; root, tree and image derive every path from that directory. A test writes an
 * image with the options it is given, opens a window, moves with dir_selected, file_selected and
 * open_path, and compares the lists shown with a listing of the directory on disc that the image
 * came from. Message boxes, beeps, copies and chooser answers go to the fixture's fakes, and
 * clipboard contents are read back with TransferListReader.
 */
#include "browse/directory_source.h"
#include "browse/file_details.h"
#include "support/disc_builder.h"
#include "support/image_builder.h"
#include "support/paste_wait.h"
#include "support/window_fixture.h"
#include "transfer/transfer_list.h"
#include "window/list_box.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QtEndian>

using korvel::Korvel;
using korvel::test::entries;
using korvel::test::RawMode;
using korvel::test::WindowFixture;

namespace {

// Takes the list by value, so sorting leaves the caller's copy alone.
QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// What a window on the extracted tree's directory would list.
QStringList tree_listing(const QString& dir, korvel::EntryKind kind)
{
    // Sorted so that it can be compared with sorted entries() whatever order either side lists in.
    return sorted(korvel::list_directory(dir, kind));
}

QByteArray read_all(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array rather than failing the test here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestImageBrowsing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void browses_an_image_under_long_names_data();
    void browses_an_image_under_long_names();
    void enters_an_image_chosen_in_the_file_list();
    void opens_an_image_and_a_path_inside_it_data();
    void opens_an_image_and_a_path_inside_it();
    void the_argument_names_directories_inside_by_long_names_data();
    void the_argument_names_directories_inside_by_long_names();
    void an_image_read_in_part_is_said_once_on_opening();
    void dot_dot_at_the_root_leaves_the_image();
    void a_new_window_opens_inside_the_same_image();
    void details_come_from_the_image();
    void paste_into_an_image_is_refused();
    void copy_lists_paths_into_the_image();
    void copy_directory_walks_the_image();
    void select_all_and_invert_inside_an_image();
    void an_unreadable_image_leaves_the_window_where_it_was();
    void files_that_are_no_images_show_their_details_data();
    void files_that_are_no_images_show_their_details();
    void images_inside_images_are_not_entered();
    void tells_what_lies_inside_an_image();

private:
    // Canonical, so that a symbolic link in the temporary location does not make the same
    // directory compare unequal with the paths the window reports.
    QString root() const { return QDir(dir_->path()).canonicalPath(); }
    QString tree() const { return root() + QStringLiteral("/tree"); }
    QString image() const { return root() + QStringLiteral("/disc.iso"); }
    // Optional, so that init can replace it for each test.
    std::optional<QTemporaryDir> dir_;
};

void TestImageBrowsing::init()
{
    // emplace destroys the previous test's directory before making a new one, so no test sees
    // another's images.
    dir_.emplace();
    QVERIFY(dir_->isValid());
    // Every test starts from a freshly built tree of long names.
    korvel::test::build_long_name_tree(tree());
}

void TestImageBrowsing::browses_an_image_under_long_names_data()
{
    // The options go to write_image; wrapped means the window opens a raw Mode 1 copy of the image
    // instead of the image itself.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("wrapped");
    QTest::newRow("ISO 9660 and tables") << QStringList{"-T"} << false;
    QTest::newRow("Rock Ridge") << QStringList{"-T", "-R"} << false;
    QTest::newRow("Joliet and tables") << QStringList{"-T", "-J"} << false;
    QTest::newRow("Joliet alone") << QStringList{"-J"} << false;
    QTest::newRow("ISO level 3") << QStringList{"-T", "-iso-level", "3"} << false;
    QTest::newRow("raw mode 1 with tables") << QStringList{"-T"} << true;
}

// Each directory of the image, reached by choosing its long name, lists what
// the tree it was made from holds; the caption names the path into the image.
void TestImageBrowsing::browses_an_image_under_long_names()
{
    QFETCH(QStringList, options);
    QFETCH(bool, wrapped);
    QString path = image();
    korvel::test::write_image(tree(), path, options);
    if (wrapped) {
        // The raw copy is written next to disc.iso, and the window opens disc.bin.
        path = root() + QStringLiteral("/disc.bin");
        korvel::test::write_raw_image(image(), path, RawMode::Mode1);
    }
    WindowFixture fixture;
    Korvel* window = fixture.open(path);
    QCOMPARE(window->view().current_dir(), path);
    QCOMPARE(window->windowTitle(), path);
    // Each walk is a list of names chosen one after another from the image root; the empty walk
    // stays at the root.
    const QStringList walks[] = {{}, {"Source Code"}, {"Source Code", "Deeper Level"}, {"Documentation"},
                                 {"Empty Directory"}};
    for (const QStringList& walk : walks) {
        // Every walk starts again from the image root.
        window->open_path(path);
        for (const QString& name : walk)
            window->dir_selected(window->directory_list()->index_of(name));
        // For example, the walk {"Source Code", "Deeper Level"} compares against tree() + "/Source
        // Code/Deeper Level".
        const QString extracted = tree() + (walk.isEmpty() ? QString() : u'/' + walk.join(u'/'));
        // current_dir holds names as they are on disc, which may differ from the long names, so
        // only the prefix is checked.
        QVERIFY2(window->view().current_dir().startsWith(path), qPrintable(window->view().current_dir()));
        QCOMPARE(sorted(entries(window->directory_list())), tree_listing(extracted, korvel::EntryKind::directory));
        // Under Rock Ridge names too the tables are hidden, as on a disc.
        QCOMPARE(sorted(entries(window->files())), tree_listing(extracted, korvel::EntryKind::file));
        QCOMPARE(window->windowTitle(), window->view().current_dir());
        // At the root, the long path ends with the image's file name; further down it ends with
        // the last long name walked.
        QVERIFY(window->view().long_dir().text().endsWith(walk.isEmpty() ? QFileInfo(path).fileName() : walk.last()));
    }
    // None of the walks, with any of the options, may raise a message box.
    QCOMPARE(fixture.fakes.boxes.shown(), 0);
}

void TestImageBrowsing::enters_an_image_chosen_in_the_file_list()
{
    korvel::test::write_image(tree(), image(), {"-T"});
    WindowFixture fixture;
    Korvel* window = fixture.open(root());
    // Choosing an image in the file list enters it as a directory instead of showing its details.
    window->file_selected(window->files()->index_of("disc.iso"));
    QCOMPARE(window->view().current_dir(), image());
    // The image was written with "-T", and the view reports a table.
    QCOMPARE(window->view().have_trans_table(), 1);
    QVERIFY(entries(window->files()).contains("Read Me First.txt"));
    // After entering, ".." is the current item in the directory list.
    QCOMPARE(window->directory_list()->current_item(), window->directory_list()->index_of(".."));
    QCOMPARE(fixture.fakes.boxes.shown(), 0);
}

void TestImageBrowsing::opens_an_image_and_a_path_inside_it_data()
{
    QTest::addColumn<QString>("inner");
    QTest::addColumn<bool>("chooser");
    QTest::addColumn<QString>("expected_inner");
    // An empty inner path with chooser set goes through File > Open..., whose fake chooser answers
    // with the image.
    QTest::newRow("File > Open... on the image") << "" << true << "";
    QTest::newRow("the image as argument") << "" << false << "";
    QTest::newRow("a directory inside it as argument") << "/Source Code/Deeper Level" << false
                                                       << "/Source Code/Deeper Level";
    // "." is dropped, ".." undoes "Deeper Level" and the trailing slash is ignored, which leaves
    // /Source Code.
    QTest::newRow("trailing slash and dots") << "/Source Code/./Deeper Level/../" << false << "/Source Code";
    // A null expected_inner stands for the working directory that the window falls back to.
    QTest::newRow("a missing directory inside it") << "/Nothing Here" << false << QString();
}

void TestImageBrowsing::opens_an_image_and_a_path_inside_it()
{
    QFETCH(QString, inner);
    QFETCH(bool, chooser);
    QFETCH(QString, expected_inner);
    korvel::test::write_image(tree(), image(), {"-R"});
    WindowFixture fixture;
    Korvel* window = fixture.open(tree());
    if (chooser) {
        // The fake chooser returns the image path when open() asks for a file.
        fixture.fakes.chooser.answer = image();
        window->open();
    } else {
        window->open_path(image() + inner);
    }
    // A path that leads nowhere falls back to the working directory, as on disc.
    QCOMPARE(window->view().current_dir(), expected_inner.isNull() ? QDir::currentPath() : image() + expected_inner);
}

void TestImageBrowsing::the_argument_names_directories_inside_by_long_names_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("inner");
    QTest::addColumn<QString>("expected_inner");
    // With "-T" the view keeps the on-disc names that the table maps the long names to, so the
    // expected path differs from the argument.
    QTest::newRow("long names through the tables") << QStringList{"-T"} << "/Source Code/Deeper Level"
                                                   << "/SOURCE_C/DEEPER_L";
    // On-disc and long names may be mixed within one path, and a trailing slash is ignored.
    QTest::newRow("long and on-disc names mixed") << QStringList{"-T"} << "/SOURCE_C/Deeper Level/"
                                                  << "/SOURCE_C/DEEPER_L";
    // "source code" in lower case still finds "Source Code" and leads to SOURCE_C.
    QTest::newRow("long names, case ignored") << QStringList{"-T"} << "/source code" << "/SOURCE_C";
    // Under "-J" the long names are the names in the image, so the view's path keeps them.
    QTest::newRow("Joliet names") << QStringList{"-J"} << "/Source Code/Deeper Level" << "/Source Code/Deeper Level";
    QTest::newRow("a name that is neither") << QStringList{"-T"} << "/Source Code/Nothing Here" << QString();
}

// The window's argument leads into an image under the long names it shows,
// as the path bar does; the view holds the on-disc path.
void TestImageBrowsing::the_argument_names_directories_inside_by_long_names()
{
    QFETCH(QStringList, options);
    QFETCH(QString, inner);
    QFETCH(QString, expected_inner);
    korvel::test::write_image(tree(), image(), options);
    WindowFixture fixture;
    Korvel* window = fixture.open(tree());
    window->open_path(image() + inner);
    QCOMPARE(window->view().current_dir(), expected_inner.isNull() ? QDir::currentPath() : image() + expected_inner);
    QCOMPARE(fixture.fakes.boxes.shown(), 0);
    // The listing is checked against Source Code, or against its Deeper Level when the argument
    // names that directory.
    if (!expected_inner.isNull())
        QCOMPARE(sorted(entries(window->files())),
                 tree_listing(tree() + "/Source Code" + (inner.contains("Deeper") ? "/Deeper Level" : ""),
                              korvel::EntryKind::file));
}

// An image whose last file is cut off, opened at a directory by its long
// name: the directory shows, and the window says once what could not be read.
void TestImageBrowsing::an_image_read_in_part_is_said_once_on_opening()
{
    korvel::test::write_image(tree(), image(), {"-T"});
    const QByteArray bytes = read_all(image());
    // Keeps the image only up to 1000 bytes into the first run of 70000 'n' bytes, so that file's
    // data runs past the new end.
    korvel::test::write_file(image(), bytes.first(bytes.indexOf(QByteArray(70000, 'n')) + 1000));
    WindowFixture fixture;
    Korvel* window = fixture.open(tree());
    window->open_path(image() + "/Source Code");
    // The directory still opens and is held under its on-disc name.
    QCOMPARE(window->view().current_dir(), image() + "/SOURCE_C");
    QCOMPARE(sorted(entries(window->files())), tree_listing(tree() + "/Source Code", korvel::EntryKind::file));
    // Reading the path and listing the directory both touch the image, yet only one box is shown.
    QCOMPARE(fixture.fakes.boxes.shown(), 1);
    const QString said = fixture.fakes.boxes.seen.at(0).text;
    QVERIFY2(said.startsWith(image() + " could be read only in part: "), qPrintable(said));
    QVERIFY2(said.contains("past the end"), qPrintable(said));
}

void TestImageBrowsing::dot_dot_at_the_root_leaves_the_image()
{
    korvel::test::write_image(tree(), image(), {"-R"});
    WindowFixture fixture;
    Korvel* window = fixture.open(image() + "/Source Code");
    // The first ".." climbs from Source Code to the image root; the second leaves the image for
    // the directory that holds it.
    window->dir_selected(window->directory_list()->index_of(".."));
    QCOMPARE(window->view().current_dir(), image());
    window->dir_selected(window->directory_list()->index_of(".."));
    QCOMPARE(window->view().current_dir(), root());
    // After leaving, the image's file is the current item, so the window is back where it entered.
    QCOMPARE(window->files()->current_item(), window->files()->index_of("disc.iso"));
}

void TestImageBrowsing::a_new_window_opens_inside_the_same_image()
{
    korvel::test::write_image(tree(), image(), {"-T"});
    WindowFixture fixture;
    Korvel* window = fixture.open(image());
    window->dir_selected(window->directory_list()->index_of("Source Code"));
    // window_count is global, so the count is taken just before the new window opens.
    const int before = korvel::window_count;
    window->new_window();
    QCOMPARE(korvel::window_count, before + 1);
    Korvel* other = nullptr;
    // The new window is whichever top-level Korvel is not the first one.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* candidate = qobject_cast<Korvel*>(widget); candidate != nullptr && candidate != window)
            other = candidate;
    }
    QVERIFY(other);
    QCOMPARE(other->view().current_dir(), window->view().current_dir());
    // The new window lists the same files as the first.
    QCOMPARE(entries(other->files()), entries(window->files()));
}

void TestImageBrowsing::details_come_from_the_image()
{
    korvel::test::write_image(tree(), image(), {"-T"});
    WindowFixture fixture;
    Korvel* window = fixture.open(image());
    window->file_selected(window->files()->index_of("Makefile"));
    QCOMPARE(fixture.fakes.boxes.shown(), 1);
    // The image records the time in UTC; it is converted to local time because details_message is
    // given the time as the window shows it.
    const QDateTime date(QDate(2001, 2, 3), QTime(4, 5, 6), QTimeZone::utc());
    QCOMPARE(fixture.fakes.boxes.seen.at(0).text, korvel::details_message("Makefile", 5000, date.toLocalTime()));
    // Showing the details must not beep as well.
    QCOMPARE(fixture.fakes.beeper.beeps, 0);
}

void TestImageBrowsing::paste_into_an_image_is_refused()
{
    korvel::test::write_image(tree(), image(), {"-T"});
    korvel::test::write_file(root() + "/outside.txt", "data");
    WindowFixture fixture;
    Korvel* window = fixture.open(image());
    // A transfer list on the clipboard: a header line, then each source path and its name
    // separated by a tab.
    QApplication::clipboard()->setText("Korvel\n" + root() + "/outside.txt\toutside.txt\n");
    // Any question would be answered yes, so the refusal has to come from the image check and not
    // from a no.
    fixture.fakes.boxes.answer_yes = true;
    QVERIFY(korvel::test::paste_and_wait(window));
    // Nothing may be copied, and the only box is the refusal.
    QCOMPARE(fixture.fakes.copier.copies(), 0);
    QCOMPARE(fixture.fakes.boxes.shown(), 1);
    QCOMPARE(fixture.fakes.boxes.seen.at(0).text,
             QStringLiteral("Files cannot be pasted into a disc image: it is read only."));
}

void TestImageBrowsing::copy_lists_paths_into_the_image()
{
    korvel::test::write_image(tree(), image(), {"-T"});
    WindowFixture fixture;
    Korvel* window = fixture.open(image());
    window->dir_selected(window->directory_list()->index_of("Source Code"));
    window->select_all();
    window->copy_selected_files();
    korvel::TransferListReader reader(QApplication::clipboard()->text());
    QStringList names;
    // Each source lies under the view's on-disc path inside the image, so no file exists at it.
    while (const std::optional<korvel::TransferEntry> entry = reader.next()) {
        names.append(entry->name);
        QVERIFY2(entry->source.startsWith(window->view().current_dir() + u'/'), qPrintable(entry->source));
        QVERIFY(!QFileInfo::exists(entry->source));
    }
    // The clipboard carries the long names of Source Code's files.
    QCOMPARE(sorted(names), (QStringList{"a.h", "main program.c"}));
    QCOMPARE(fixture.fakes.beeper.beeps, 0);
}

// Every level of the image under its long names, from the image's index:
// nothing of it lies on disc to be walked.
void TestImageBrowsing::copy_directory_walks_the_image()
{
    korvel::test::write_image(tree(), image(), {"-T"});
    WindowFixture fixture;
    Korvel* window = fixture.open(image());
    // set_current_item only marks Source Code; Copy Directory then acts on the current item
    // without entering it.
    window->directory_list()->set_current_item(window->directory_list()->index_of("Source Code"));
    QVERIFY(korvel::test::copy_directory_and_wait(window));
    QCOMPARE(fixture.fakes.beeper.beeps, 0);
    korvel::TransferListReader reader(QApplication::clipboard()->text());
    QStringList paths;
    while (const std::optional<korvel::TransferEntry> entry = reader.next()) {
        // Each transfer entry must turn into a tree entry that gives the path parts below the
        // copied directory and their kind.
        const std::optional<korvel::TreeEntry> tree_entry = korvel::tree_entry(*entry);
        QVERIFY(tree_entry);
        QVERIFY2(tree_entry->source.startsWith(image() + u'/'), qPrintable(tree_entry->source));
        // A trailing slash marks directories, so that a file and a directory of the same name
        // would not compare equal.
        paths.append(tree_entry->path.join(u'/')
                     + (tree_entry->kind == korvel::EntryKind::directory ? QStringLiteral("/") : QString()));
    }
    // The expected paths come from the on-disc tree, with the same trailing slash for directories.
    QStringList expected{"Source Code/"};
    for (const QString& path : korvel::test::tree_paths(tree() + QStringLiteral("/Source Code")))
        expected.append(QStringLiteral("Source Code/") + path
                        + (QFileInfo(tree() + QStringLiteral("/Source Code/") + path).isDir() ? QStringLiteral("/")
                                                                                               : QString()));
    QCOMPARE(sorted(paths), sorted(expected));
}

void TestImageBrowsing::select_all_and_invert_inside_an_image()
{
    korvel::test::write_image(tree(), image(), {"-R"});
    WindowFixture fixture;
    Korvel* window = fixture.open(image());
    // The count is taken before selecting, so the test does not depend on how many files the tree
    // holds.
    const int files = static_cast<int>(entries(window->files()).size());
    window->select_all();
    QCOMPARE(window->files()->selected_indexes().size(), files);
    // Inverting a full selection leaves nothing selected.
    window->invert_select();
    QCOMPARE(window->files()->selected_indexes().size(), 0);
}

void TestImageBrowsing::an_unreadable_image_leaves_the_window_where_it_was()
{
    korvel::test::write_image(tree(), image(), {"-R"});
    // Cut after its descriptors: an image still, with no directory left to read.
    korvel::test::write_file(image(), read_all(image()).first(18 * 2048));
    WindowFixture fixture;
    Korvel* window = fixture.open(root());
    // Kept so that the listing can be shown unchanged after the failed attempt.
    const QStringList files_before = entries(window->files());
    window->file_selected(window->files()->index_of("disc.iso"));
    // The window stays in root; only the box reports the failure.
    QCOMPARE(window->view().current_dir(), root());
    QCOMPARE(entries(window->files()), files_before);
    QCOMPARE(fixture.fakes.boxes.shown(), 1);
    QVERIFY2(fixture.fakes.boxes.seen.at(0).text.startsWith(image() + " cannot be read as a disc image: "),
             qPrintable(fixture.fakes.boxes.seen.at(0).text));
}

void TestImageBrowsing::files_that_are_no_images_show_their_details_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("text named .iso") << QByteArray("just text\n");
    // 40 * 2048 gives a file of 81920 zero bytes.
    QTest::newRow("zeros named .iso") << QByteArray(40 * 2048, '\0');
}

void TestImageBrowsing::files_that_are_no_images_show_their_details()
{
    QFETCH(QByteArray, contents);
    korvel::test::write_file(image(), contents);
    WindowFixture fixture;
    Korvel* window = fixture.open(root());
    window->file_selected(window->files()->index_of("disc.iso"));
    QCOMPARE(window->view().current_dir(), root());
    QCOMPARE(fixture.fakes.boxes.shown(), 1);
    // The box starts as details_message does: the name, then the size taken from the contents
    // written.
    QVERIFY(fixture.fakes.boxes.seen.at(0).text.startsWith("disc.iso: " + QString::number(contents.size())));
    // open_path on the same file does not enter it either and leaves the window in root.
    window->open_path(image());
    QCOMPARE(window->view().current_dir(), root());
}

void TestImageBrowsing::images_inside_images_are_not_entered()
{
    // The inner image is built from Documentation and then moved into the tree, so the outer image
    // holds it as a plain file.
    korvel::test::write_image(tree() + "/Documentation", root() + "/inner.iso", {"-R"});
    QVERIFY(QFile::rename(root() + "/inner.iso", tree() + "/inner.iso"));
    korvel::test::write_image(tree(), image(), {"-R"});
    WindowFixture fixture;
    Korvel* window = fixture.open(image());
    // Choosing an image inside an image shows its details and leaves the window in the outer
    // image.
    window->file_selected(window->files()->index_of("inner.iso"));
    QCOMPARE(window->view().current_dir(), image());
    QCOMPARE(fixture.fakes.boxes.shown(), 1);
    QVERIFY(fixture.fakes.boxes.seen.at(0).text.startsWith("inner.iso: "));
}

void TestImageBrowsing::tells_what_lies_inside_an_image()
{
    korvel::test::write_image(tree(), image(), {"-R"});
    korvel::test::write_file(root() + "/plain.iso", "text");
    // True for the image itself and for paths below it, even with ".." and a trailing slash in
    // them.
    QVERIFY(korvel::is_inside_image(image()));
    QVERIFY(korvel::is_inside_image(image() + "/Source Code"));
    QVERIFY(korvel::is_inside_image(image() + "/Source Code/../Documentation/"));
    // False for directories on disc, for a text file named .iso and for a path that does not
    // exist.
    QVERIFY(!korvel::is_inside_image(root()));
    QVERIFY(!korvel::is_inside_image(tree() + "/Source Code"));
    QVERIFY(!korvel::is_inside_image(root() + "/plain.iso"));
    QVERIFY(!korvel::is_inside_image(root() + "/missing/dir"));
}

QTEST_MAIN(TestImageBrowsing)
#include "tst_image_browsing.moc"
