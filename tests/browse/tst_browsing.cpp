/*
 * Drives the browser window through a fixture whose chooser, drives, message boxes and beeper are
 * fakes, on a fresh temporary directory for every test and row. Paths that cannot be shown put the
 * view back on the process's working directory. Navigation is checked through ".", "..", drive
 * roots and mount points. Translation tables are checked as they replace on-disc short names with
 * long names in both lists, and each shown name or row must still lead back to its own file on
 * disc, through disk_name, Details and Copy. Copy puts a "Korvel" line on the clipboard followed
 * by one path, tab and shown name line per file. The selection commands are checked on full and
 * empty lists.
 */
#include "support/disc_builder.h"
#include "support/window_fixture.h"
#include "window/list_box.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <sys/stat.h>

using korvel::Korvel;
using korvel::test::ShortNameStyle;
using korvel::test::entries;
using korvel::test::WindowFixture;

namespace {

// Row of the first entry whose text matches exactly, or -1 when no row shows it.
int index_of(korvel::ListBox* list, const QString& text)
{
    return static_cast<int>(entries(list).indexOf(text));
}

} // namespace

class TestBrowsing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void lists_directories_and_files_with_the_caption();
    void falls_back_to_the_working_directory_data();
    void falls_back_to_the_working_directory();
    void a_directory_deleted_between_rescans_falls_back();
    void open_path_data();
    void open_path();
    void open_uses_the_chooser();
    void navigation();
    void names_that_are_not_utf8_do_no_harm();
    void drive_roots_only_from_the_second_listing_at_a_root();
    void mounted_discs_offered_at_the_root();
    void choosing_a_missing_drive_shows_the_working_directory();
    void disc_shown_under_long_names_data();
    void disc_shown_under_long_names();
    void an_empty_table_keeps_the_table_file_visible();
    void each_table_file_name_is_read_and_hidden_data();
    void each_table_file_name_is_read_and_hidden();
    void lines_of_other_kinds_leave_the_lists_alone();
    void the_chosen_table_encoding_shows_at_once_data();
    void the_chosen_table_encoding_shows_at_once();
    void a_long_name_directory_can_be_entered();
    void an_unresolvable_directory_does_nothing();
    void a_directory_the_table_names_with_dots_can_be_entered_data();
    void a_directory_the_table_names_with_dots_can_be_entered();
    void file_details_show_the_long_name();
    void file_details_beep_when_no_file_is_behind_the_entry();
    void each_row_acts_on_its_own_file_data();
    void each_row_acts_on_its_own_file();
    void select_all_and_invert();
    void select_commands_on_an_empty_list();

private:
    // Held in an optional so that init can replace it with a new temporary directory before every
    // test function and row; emplace destroys the previous directory first.
    std::optional<QTemporaryDir> dir_;
    // The canonical path, so comparisons with current_dir still match when the temporary location
    // is reached through a symbolic link.
    QString root() const { return QDir(dir_->path()).canonicalPath(); }
};

void TestBrowsing::init()
{
    dir_.emplace();
    QVERIFY(dir_->isValid());
}

void TestBrowsing::lists_directories_and_files_with_the_caption()
{
    korvel::test::write_file(root() + "/b file", "x");
    korvel::test::write_file(root() + "/A", "x");
    korvel::test::write_file(root() + "/.hidden", "x");
    QDir(root()).mkdir("Sub dir");
    WindowFixture fixture;
    // A path with "." and ".." in it and a trailing slash still ends on the canonical directory,
    // for both the view and the caption; "." and ".." come first in the directory list.
    Korvel* window = fixture.open(root() + "/./Sub dir/../");
    QCOMPARE(window->view().current_dir(), root());
    QCOMPARE(window->windowTitle(), root());
    QCOMPARE(entries(window->directory_list()), (QStringList{".", "..", "Sub dir"}));
    // Files are listed ignoring case, so "A" comes before "b file", and the name starting with a
    // dot is left out.
    QCOMPARE(entries(window->files()), (QStringList{"A", "b file"}));
}

void TestBrowsing::falls_back_to_the_working_directory_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("names nothing") << "/no/such/dir";
    QTest::newRow("names a file") << "FILE";
    QTest::newRow("empty") << "";
    QTest::newRow("non-ascii nothing") << "/nowhere/Café ü";
}

void TestBrowsing::falls_back_to_the_working_directory()
{
    QFETCH(QString, path);
    korvel::test::write_file(root() + "/FILE", "x");
    WindowFixture fixture;
    Korvel* window = fixture.open(root());
    // The FILE row names something that exists but is not a directory; the other rows name nothing
    // or are empty.
    window->show_directory(path == "FILE" ? root() + "/FILE" : path);
    // Any path that cannot be shown leaves both the view and the caption on the working directory,
    // not on the directory shown before.
    QCOMPARE(window->view().current_dir(), QDir::currentPath());
    QCOMPARE(window->windowTitle(), QDir::currentPath());
}

void TestBrowsing::a_directory_deleted_between_rescans_falls_back()
{
    QDir(root()).mkdir("gone");
    WindowFixture fixture;
    Korvel* window = fixture.open(root() + "/gone");
    QCOMPARE(window->view().current_dir(), root() + "/gone");
    // The directory disappears after it has been shown; the fallback happens on the next rescan,
    // not when the directory is removed.
    QVERIFY(QDir(root()).rmdir("gone"));
    window->rescan();
    QCOMPARE(window->view().current_dir(), QDir::currentPath());
}

void TestBrowsing::open_path_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    // ROOT stands for the test's directory, OTHER for a directory in it, relative to the working directory.
    QTest::newRow("existing file cut at its last slash") << "ROOT/CD/README.TXT" << "ROOT/CD";
    QTest::newRow("directory with trailing slash") << "ROOT/CD/" << "ROOT/CD";
    QTest::newRow("directory") << "ROOT/CD" << "ROOT/CD";
    // An empty shown column means the working directory is expected, because a missing path falls
    // back like any other unshowable one.
    QTest::newRow("missing") << "ROOT/CD/missing" << "";
    QTest::newRow("relative with dotdot") << "OTHER/../CD" << "ROOT/CD";
}

void TestBrowsing::open_path()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    korvel::test::write_file(root() + "/CD/README.TXT", "x");
    QDir(root()).mkdir("other");
    // Relative to the working directory, so the OTHER row resolves a relative path that climbs out
    // through "..".
    const QString relative_other = QDir::current().relativeFilePath(root() + "/other");
    WindowFixture fixture;
    Korvel* window = fixture.open(".");
    // The placeholders are replaced here, where root() and the relative path are known.
    window->open_path(QString(path).replace("ROOT", root()).replace("OTHER", relative_other));
    QCOMPARE(window->view().current_dir(), shown.isEmpty() ? QDir::currentPath() : QString(shown).replace("ROOT", root()));
}

void TestBrowsing::open_uses_the_chooser()
{
    korvel::test::write_file(root() + "/CD/README.TXT", "x");
    WindowFixture fixture;
    Korvel* window = fixture.open(root());
    // An empty answer stands for a cancelled chooser and leaves the view where it was; a file
    // answer then shows the directory holding that file.
    fixture.fakes.chooser.answer = QString();
    window->open();
    QCOMPARE(window->view().current_dir(), root());
    fixture.fakes.chooser.answer = root() + "/CD/README.TXT";
    window->open();
    QCOMPARE(window->view().current_dir(), root() + "/CD");
    // The chooser starts from the current directory each time; both starts are root, because the
    // cancelled call left the view there.
    QCOMPARE(fixture.fakes.chooser.start_dirs, (QStringList{root(), root()}));
}

void TestBrowsing::navigation()
{
    QDir(root()).mkpath("CD/DOCS");
    WindowFixture fixture;
    Korvel* window = fixture.open(root() + "/CD");
    // After entering DOCS, selecting "." keeps the directory but reads it again, so the file
    // written after entry appears; ".." then goes to the parent.
    window->dir_selected(index_of(window->directory_list(), "DOCS"));
    QCOMPARE(window->view().current_dir(), root() + "/CD/DOCS");
    korvel::test::write_file(root() + "/CD/DOCS/new", "x");
    window->dir_selected(index_of(window->directory_list(), "."));
    QCOMPARE(window->view().current_dir(), root() + "/CD/DOCS");
    QCOMPARE(entries(window->files()), QStringList{"new"});
    window->dir_selected(index_of(window->directory_list(), ".."));
    QCOMPARE(window->view().current_dir(), root() + "/CD");

    // The directory at the root that holds this test's own directory.
    const QString top = root().section(u'/', 1, 1);
    // At "/" itself, top is the first component of root(), so a root of /tmp/x gives tmp; it must
    // be listed and can be entered, and ".." from there, then again from "/", ends at "/".
    Korvel* at_root = fixture.open("/");
    QCOMPARE(at_root->view().current_dir(), QStringLiteral("/"));
    at_root->dir_selected(index_of(at_root->directory_list(), top));
    QCOMPARE(at_root->view().current_dir(), "/" + top);
    at_root->dir_selected(index_of(at_root->directory_list(), ".."));
    QCOMPARE(at_root->view().current_dir(), QStringLiteral("/"));
    at_root->dir_selected(index_of(at_root->directory_list(), ".."));
    QCOMPARE(at_root->view().current_dir(), QStringLiteral("/"));
}

void TestBrowsing::names_that_are_not_utf8_do_no_harm()
{
    const korvel::test::RemovedAtEnd removed(root());
    const QByteArray base = QFile::encodeName(root());
    // Made through the system call with raw bytes, so the directory name keeps a byte that is not
    // valid UTF-8 on its own.
    QCOMPARE(::mkdir((base + "/caf\xe9 dir").constData(), 0700), 0);
    QFile file(QString::fromUtf8(base + "/ok"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The file is created under a plain name and then renamed by its bytes, so its name also holds
    // a byte that is not valid UTF-8.
    QVERIFY(::rename((base + "/ok").constData(), (base + "/na\xefve.txt").constData()) == 0);
    korvel::test::write_file(root() + "/plain", "x");
    WindowFixture fixture;
    Korvel* window = fixture.open(root());
    // Shown decoded as Windows-1252, and listed by the bytes it is opened by.
    QCOMPARE(entries(window->directory_list()), (QStringList{".", "..", QStringLiteral("caf\u00e9 dir")}));
    QCOMPARE(entries(window->files()), (QStringList{QStringLiteral("na\u00efve.txt"), "plain"}));
    window->select_all();
    // The line whose path holds the odd byte starts with "%" and shows that byte as "%%EF", while
    // the plain file's line carries no marker; the shown names stay decoded.
    window->copy_selected_files();
    // Its bytes escaped, so that the list crosses to another program as text.
    QCOMPARE(QApplication::clipboard()->text(), "Korvel\n%" + root() + QStringLiteral("/na%%EFve.txt\tna\u00efve.txt\n")
                                                    + root() + "/plain\tplain\n");
}

void TestBrowsing::drive_roots_only_from_the_second_listing_at_a_root()
{
    WindowFixture fixture;
    // The letters are given out of order, and drive_roots reports them sorted as "C:/", "D:/",
    // "E:/".
    fixture.fakes.drives.letters = {'C', 'E', 'D'};
    Korvel* window = fixture.open("/");
    QCOMPARE(window->view().drive_roots(), (QStringList{"C:/", "D:/", "E:/"}));
    // The first listing at the root leaves the drive roots out; they appear only after a rescan,
    // straight after "." and "..".
    QCOMPARE(index_of(window->directory_list(), "C:/"), -1);
    window->rescan();
    const QStringList listed = entries(window->directory_list());
    QCOMPARE(listed.mid(0, 5), (QStringList{".", "..", "C:/", "D:/", "E:/"}));

    // Below the root, drive roots are not added even after a rescan.
    Korvel* below = fixture.open(root());
    below->rescan();
    QCOMPARE(index_of(below->directory_list(), "C:/"), -1);
}

void TestBrowsing::mounted_discs_offered_at_the_root()
{
    WindowFixture fixture;
    const QString disc = root() + "/media/u/SUNOS 414";
    QDir().mkpath(disc + "/SRC");
    const QString other = root() + "/media/u/BSD_20";
    // Only the first mount point exists on disc; both are listed at the root after a rescan, by
    // full path and in the order given.
    fixture.fakes.drives.mount_points = {disc.toStdString(), other.toStdString()};
    Korvel* window = fixture.open("/");
    window->rescan();
    // After "." and "..", in mount order.
    QCOMPARE(entries(window->directory_list()).mid(0, 4), (QStringList{".", "..", disc, other}));
    // A mount-point row is entered by its full path, and its own contents are then listed.
    window->dir_selected(index_of(window->directory_list(), disc));
    QCOMPARE(window->view().current_dir(), disc);
    QCOMPARE(entries(window->directory_list()), (QStringList{".", "..", "SRC"}));
}

void TestBrowsing::choosing_a_missing_drive_shows_the_working_directory()
{
    WindowFixture fixture;
    fixture.fakes.drives.letters = {'D'};
    Korvel* window = fixture.open("/");
    window->rescan();
    // Choosing a drive whose root does not exist falls back to the working directory, like any
    // path that cannot be shown.
    window->dir_selected(index_of(window->directory_list(), "D:/"));
    QCOMPARE(window->view().current_dir(), QDir::currentPath());
}

void TestBrowsing::disc_shown_under_long_names_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("table_name");
    QTest::addColumn<QStringList>("some_files");
    QTest::addColumn<QStringList>("some_directories");
    const QString sunos = "sunos-4.1.4-source-cd.TRANS.TBL";
    const QStringList sunos_files{"RELEASE", "populate", "POPULATED"};
    // Each row builds a directory from a stored table under one short-name style and table file
    // name; the names given are a sample that must appear among the long names, not the whole
    // listing.
    QTest::newRow("as recorded") << sunos << int(ShortNameStyle::AsRecorded) << "TRANS.TBL" << sunos_files
                                 << QStringList{"release"};
    QTest::newRow("without version") << sunos << int(ShortNameStyle::NoVersion) << "TRANS.TBL" << sunos_files
                                     << QStringList{"release"};
    QTest::newRow("linux mount, lower-case table")
        << "gnu-source-archive.TRANS.TBL" << int(ShortNameStyle::LinuxMount) << "trans.tbl"
        << QStringList{"configure", "configure.in", "install-sh", "INSTALL"} << QStringList{"doc", "xshogi"};
}

void TestBrowsing::disc_shown_under_long_names()
{
    QFETCH(QString, table);
    QFETCH(int, style);
    QFETCH(QString, table_name);
    QFETCH(QStringList, some_files);
    QFETCH(QStringList, some_directories);
    korvel::test::build_disc_directory(root(), korvel::test::fixture_table(table), ShortNameStyle(style), table_name);
    WindowFixture fixture;
    Korvel* window = fixture.open(root());
    QCOMPARE(window->view().have_trans_table(), 1);
    const QStringList files = entries(window->files());
    const QStringList directories = entries(window->directory_list());
    for (const QString& name : some_files)
        QVERIFY2(files.contains(name), qPrintable(name));
    for (const QString& name : some_directories)
        QVERIFY2(directories.contains(name), qPrintable(name));
    // The table file itself is never listed among the files.
    QVERIFY(!files.contains(table_name));
    // Every shown name resolves to the entry on disc behind it.
    for (const QString& shown : files) {
        // disk_name turns a shown name back into the on-disc name for that kind of entry, and the
        // result must be an entry of that kind.
        QString name = shown;
        name = window->view().disk_name(name, korvel::EntryKind::file);
        QVERIFY2(QFileInfo(root() + "/" + name).isFile(), qPrintable(shown));
    }
    // The first two rows are "." and "..", which do not come from the table and are skipped.
    for (const QString& shown : directories.mid(2)) {
        QString name = shown;
        name = window->view().disk_name(name, korvel::EntryKind::directory);
        QVERIFY2(QFileInfo(root() + "/" + name).isDir(), qPrintable(shown));
    }
}

void TestBrowsing::an_empty_table_keeps_the_table_file_visible()
{
    // An empty table is still detected, but the table file stays listed and names are shown as
    // they are on disc.
    korvel::test::write_file(root() + "/TRANS.TBL", "");
    korvel::test::write_file(root() + "/README.;1", "x");
    WindowFixture fixture;
    Korvel* window = fixture.open(root());
    QCOMPARE(window->view().have_trans_table(), 1);
    QCOMPARE(entries(window->files()), (QStringList{"README.;1", "TRANS.TBL"}));
    QString name = "README.;1";
    // disk_name returns a name that has an entry on disc unchanged; for "README", which has no
    // entry, it returns an empty string.
    name = window->view().disk_name(name, korvel::EntryKind::file);
    QCOMPARE(name, QStringLiteral("README.;1"));
    name = "README";
    name = window->view().disk_name(name, korvel::EntryKind::file);
    QCOMPARE(name, QString());
}

void TestBrowsing::each_table_file_name_is_read_and_hidden_data()
{
    QTest::addColumn<QString>("table_name");
    QTest::addColumn<QString>("beside");
    // Prefixed, lower-case and versioned spellings are all detected as the table, reported by
    // table_file and hidden from the files.
    for (const QString name : {"YMTRANS.TBL", "ymtrans.tbl", "00_TRANS.TBL", "00_trans.tbl", "TRANS.TBL;1",
                               "YMTRANS.TBL;1", "00_trans.tbl;1"})
        QTest::newRow(qPrintable(name)) << name << QString();
    // Only the file that is the table is hidden.
    QTest::newRow("a later name beside it stays") << "YMTRANS.TBL" << "TRANS.TBL;1";
}

void TestBrowsing::each_table_file_name_is_read_and_hidden()
{
    QFETCH(QString, table_name);
    QFETCH(QString, beside);
    // Each line holds a kind letter, the on-disc name, padding, a tab and the long name; F marks a
    // file and D a directory.
    korvel::test::write_file(root() + "/" + table_name, "F README.TXT;1                     \tRead Me.txt\n"
                                                        "D DOCS                             \tDocuments\n");
    korvel::test::write_file(root() + "/README.TXT;1", "x");
    QDir(root()).mkdir("DOCS");
    // The second candidate holds a line that would rename README differently; the expected lists
    // show it is neither read nor hidden, while table_file still reports the row's own name.
    if (!beside.isEmpty())
        korvel::test::write_file(root() + "/" + beside, "F README.TXT;1  wrong\n");
    WindowFixture fixture;
    Korvel* window = fixture.open(root());
    QCOMPARE(window->view().have_trans_table(), 1);
    QCOMPARE(window->view().table_file(), table_name);
    QStringList files{"Read Me.txt"};
    if (!beside.isEmpty())
        files.append(beside);
    QCOMPARE(entries(window->files()), files);
    QCOMPARE(entries(window->directory_list()), (QStringList{".", "..", "Documents"}));
}

void TestBrowsing::lines_of_other_kinds_leave_the_lists_alone()
{
    // As genisoimage -R -T writes them; the entries they name are on the disc too.
    const QByteArray table = "B SDA.;1                           \tsda\t8 0\n"
                             "C TTY.;1                           \ttty\t4 0\n"
                             "F A B C.TXT;1                      \ta b c.txt\n"
                             "L LINK.;1                          \tlink\tA B C.TXT;1\n"
                             "P FIFO.;1                          \tfifo\n"
                             "S SOCK.;1                          \tsock\n"
                             "D SUB DIR                          \tSub Dir\n";
    // Only the F and D lines rename entries; the device, link, pipe and socket lines leave their
    // files under their on-disc names.
    korvel::test::write_file(root() + "/TRANS.TBL", table);
    for (const QString name : {"A B C.TXT;1", "SDA.;1", "TTY.;1", "LINK.;1", "FIFO.;1", "SOCK.;1"})
        korvel::test::write_file(root() + "/" + name, "x");
    QDir(root()).mkdir("SUB DIR");
    WindowFixture fixture;
    Korvel* window = fixture.open(root());
    // iso_names holds just the short names of the F and D lines, in table order.
    QCOMPARE(window->view().iso_names(), (QStringList{"A B C.TXT;1", "SUB DIR"}));
    // The renamed file sorts among the untouched ones ignoring case.
    QCOMPARE(entries(window->files()), (QStringList{"a b c.txt", "FIFO.;1", "LINK.;1", "SDA.;1", "SOCK.;1", "TTY.;1"}));
    QCOMPARE(entries(window->directory_list()), (QStringList{".", "..", "Sub Dir"}));
}

void TestBrowsing::the_chosen_table_encoding_shows_at_once_data()
{
    QTest::addColumn<QByteArray>("long_name");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("automatic");
    QTest::addColumn<QString>("chosen");
    // automatic is what the bytes show as before any choice, and chosen is their text once the
    // named encoding has been picked from the menu.
    QTest::newRow("shift_jis") << QByteArray("\x93\xfa\x96\x7b\x8c\xea.txt") << "Shift_JIS"
                               << QString::fromUtf8("“ú–{Œê.txt") << QString::fromUtf8("日本語.txt");
    QTest::newRow("code page 437") << QByteArray("R\x82sum\x82 \x84\x94\x81.txt") << "Code page 437"
                                   << QString::fromUtf8("R‚sum‚ „”\u0081.txt") << QString::fromUtf8("Résumé äöü.txt");
}

void TestBrowsing::the_chosen_table_encoding_shows_at_once()
{
    QFETCH(QByteArray, long_name);
    QFETCH(QString, encoding);
    QFETCH(QString, automatic);
    QFETCH(QString, chosen);
    korvel::test::write_file(root() + "/TRANS.TBL", "F NAME.TXT;1   \t" + long_name + "\n");
    korvel::test::write_file(root() + "/NAME.TXT;1", "x");
    WindowFixture fixture;
    Korvel* window = fixture.open(root());
    QCOMPARE(entries(window->files()), QStringList{automatic});
    QAction* item = nullptr;
    // Finds the item in the Table Encoding submenu whose text is the encoding's name; none found
    // leaves it null and fails the check below.
    for (QAction* choice : korvel::test::menu_items(window, {"View", "Table Encoding"})) {
        if (choice->text() == encoding)
            item = choice;
    }
    QVERIFY(item);
    item->trigger();
    // The list changes as soon as the item is triggered, with no rescan or reopening.
    QCOMPARE(entries(window->files()), QStringList{chosen});
    // Copy puts the decoded name on the clipboard, beside the name on disc.
    window->select_all();
    window->copy_selected_files();
    QCOMPARE(QApplication::clipboard()->text(), "Korvel\n" + root() + "/NAME.TXT;1\t" + chosen + "\n");
}

void TestBrowsing::a_long_name_directory_can_be_entered()
{
    // The short names are laid out as a mount shows them, so the long name "usr.sbin" is backed by
    // a directory whose on-disc name is "usr.sbi".
    korvel::test::build_disc_directory(root(), korvel::test::fixture_table("bsd-os-2.0-source-cd.TRANS.TBL"),
                                       ShortNameStyle::LinuxMount);
    WindowFixture fixture;
    Korvel* window = fixture.open(root());
    const int usr_sbin = index_of(window->directory_list(), "usr.sbin");
    QVERIFY(usr_sbin >= 0);
    window->dir_selected(usr_sbin);
    QCOMPARE(window->view().current_dir(), root() + "/usr.sbi");
}

void TestBrowsing::an_unresolvable_directory_does_nothing()
{
    // A line with spaces instead of a tab is read as well, and the long name keeps its inner
    // space.
    korvel::test::write_file(root() + "/TRANS.TBL", "D SUB  Sub Directory\n");
    QDir(root()).mkdir("SUB");
    WindowFixture fixture;
    Korvel* window = fixture.open(root());
    const int sub = index_of(window->directory_list(), "Sub Directory");
    // The directory is removed after listing, so the row is still shown with nothing behind it;
    // choosing it leaves the view alone and does not beep.
    QVERIFY(QDir(root()).rmdir("SUB"));
    window->dir_selected(sub);
    QCOMPARE(window->view().current_dir(), root());
    QCOMPARE(fixture.fakes.beeper.beeps, 0);
}

void TestBrowsing::a_directory_the_table_names_with_dots_can_be_entered_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("sorted");
    for (const bool sorted : {false, true}) {
        const char* order = sorted ? ", sorted" : "";
        // Each case runs once in table order and once sorted by long name.
        QTest::addRow("named ..%s", order) << QByteArray("D SUB  ..\n") << ".." << sorted;
        QTest::addRow("named .%s", order) << QByteArray("D SUB  .\n") << "." << sorted;
        QTest::addRow("named .. beside one named .%s", order)
            << QByteArray("D OTHER  .\nD SUB  ..\n") << ".." << sorted;
    }
}

// The row of a directory that the table calls "." or ".." enters that
// directory; the real "." and ".." rows keep their meaning.
void TestBrowsing::a_directory_the_table_names_with_dots_can_be_entered()
{
    QFETCH(QByteArray, table);
    QFETCH(QString, shown);
    QFETCH(bool, sorted);
    const QString disc = root() + "/CD";
    korvel::test::write_file(disc + "/TRANS.TBL", table);
    korvel::test::write_file(disc + "/SUB/inside", "x");
    QDir(disc).mkdir("OTHER");
    WindowFixture fixture;
    Korvel* window = fixture.open(disc);
    if (sorted)
        korvel::test::menu_item(window, {"View"}, "Sort by Long Name")->trigger();
    korvel::ListBox* directories = window->directory_list();
    // The real "." and ".." stay the first two rows even when sorted, so the row the table names
    // with dots is looked up after them.
    QCOMPARE(directories->text(0), QStringLiteral("."));
    QCOMPARE(directories->text(1), QStringLiteral(".."));
    // lastIndexOf finds the table's row rather than the real one with the same text; it must be at
    // row 2 or later.
    const int table_row = static_cast<int>(entries(directories).lastIndexOf(shown));
    QVERIFY(table_row >= 2);

    window->dir_selected(table_row);
    QCOMPARE(window->view().current_dir(), disc + "/SUB");
    QCOMPARE(entries(window->files()), QStringList{"inside"});
    // Back up, the row left is the one current.
    window->go_up();
    // Going up makes the row of the directory just left current, which is the table's row and not
    // the real "..".
    QCOMPARE(window->view().current_dir(), disc);
    QCOMPARE(directories->current_item(), table_row);

    // Rows 0 and 1 still mean the current directory and its parent.
    window->dir_selected(0);
    QCOMPARE(window->view().current_dir(), disc);
    QCOMPARE(directories->current_item(), 0);
    window->dir_selected(1);
    QCOMPARE(window->view().current_dir(), root());
}

void TestBrowsing::file_details_show_the_long_name()
{
    korvel::test::write_file(root() + "/TRANS.TBL", "F READ_ME.TXT;1  Read Me First.txt\nF EMPTY.;1  Empty File\n");
    // Sizes of 1234 and 0 bytes; the empty file checks that "0 bytes" is written the same way.
    korvel::test::write_file(root() + "/READ_ME.TXT;1", QByteArray(1234, 'r'));
    korvel::test::write_file(root() + "/EMPTY.;1", "");
    const QDateTime when(QDate(1998, 8, 9), QTime(9, 5, 3));
    for (const QString name : {"READ_ME.TXT;1", "EMPTY.;1"}) {
        QFile file(root() + "/" + name);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // setFileTime acts on an open file, so each file is opened before its modification time is
        // set.
        QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
    }
    WindowFixture fixture;
    Korvel* window = fixture.open(root());
    window->file_selected(index_of(window->files(), "Read Me First.txt"));
    window->file_selected(index_of(window->files(), "Empty File"));
    // Each selection shows one box with the program's name as title and a single Dismiss button,
    // and its text uses the long name.
    QCOMPARE(fixture.fakes.boxes.shown(), 2);
    QCOMPARE(fixture.fakes.boxes.seen.at(0).title, QStringLiteral("Korvel"));
    QCOMPARE(fixture.fakes.boxes.seen.at(0).text,
             QStringLiteral("Read Me First.txt: 1234 bytes, last modified on Sun Aug 9 09:05:03 1998"));
    QCOMPARE(fixture.fakes.boxes.seen.at(0).buttons, QStringList{"Dismiss"});
    QCOMPARE(fixture.fakes.boxes.seen.at(1).text,
             QStringLiteral("Empty File: 0 bytes, last modified on Sun Aug 9 09:05:03 1998"));
    QCOMPARE(fixture.fakes.beeper.beeps, 0);
}

void TestBrowsing::file_details_beep_when_no_file_is_behind_the_entry()
{
    korvel::test::write_file(root() + "/TRANS.TBL", "F GONE.;1  Gone\n");
    korvel::test::write_file(root() + "/GONE.;1", "x");
    QTemporaryDir plain;
    korvel::test::write_file(plain.path() + "/vanishing", "x");
    WindowFixture fixture;
    Korvel* with_table = fixture.open(root());
    Korvel* without_table = fixture.open(plain.path());
    // Both files are removed after listing; selecting either row then beeps once and shows no box,
    // with a table and without one.
    QFile::remove(root() + "/GONE.;1");
    QFile::remove(plain.path() + "/vanishing");
    with_table->file_selected(0);
    without_table->file_selected(0);
    QCOMPARE(fixture.fakes.boxes.shown(), 0);
    QCOMPARE(fixture.fakes.beeper.beeps, 2);
}

void TestBrowsing::each_row_acts_on_its_own_file_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QStringList>("on_disc");
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<QStringList>("shown");
    // The on-disc file behind each row, in the rows' order.
    QTest::addColumn<QStringList>("behind");
    // Two on-disc files share one long name, so each row must be tied to its file by position, not
    // by its text.
    const QByteArray twice = "F A.TXT;1  same.txt\nF B.TXT;1  same.txt\n";
    QTest::newRow("same long name twice") << twice << QStringList{"A.TXT;1", "B.TXT;1"} << false
                                          << QStringList{"same.txt", "same.txt"}
                                          << QStringList{"A.TXT;1", "B.TXT;1"};
    // The same table over names as a mount shows them, lower-case and without version, which the
    // table's entries must still match.
    QTest::newRow("same long name twice, shown as a mount shows them")
        << twice << QStringList{"a.txt", "b.txt"} << false << QStringList{"same.txt", "same.txt"}
        << QStringList{"a.txt", "b.txt"};
    const QByteArray behind_another = "F A.TXT;1  zebra.txt\nF B.TXT;1  same.txt\nF C.TXT;1  same.txt\n";
    const QStringList three{"A.TXT;1", "B.TXT;1", "C.TXT;1"};
    QTest::newRow("same long name twice after another")
        << behind_another << three << false << QStringList{"zebra.txt", "same.txt", "same.txt"} << three;
    // Sorted by long name, the rows move and the files behind them move with them.
    QTest::newRow("same long name twice after another, sorted")
        << behind_another << three << true << QStringList{"same.txt", "same.txt", "zebra.txt"}
        << QStringList{"B.TXT;1", "C.TXT;1", "A.TXT;1"};
    // The long name equals the on-disc name of a file the table does not list, so two rows show
    // "B.TXT" but act on different files.
    QTest::newRow("long name of an untranslated file after it")
        << QByteArray("F A.TXT;1  B.TXT\n") << QStringList{"A.TXT;1", "B.TXT"} << false
        << QStringList{"B.TXT", "B.TXT"} << QStringList{"A.TXT;1", "B.TXT"};
    QTest::newRow("long name of an untranslated file before it")
        << QByteArray("F Z.TXT;1  A.TXT\n") << QStringList{"A.TXT", "Z.TXT;1"} << false
        << QStringList{"A.TXT", "A.TXT"} << QStringList{"A.TXT", "Z.TXT;1"};
    // Sorting ignores case, so "a.txt" comes before both rows showing "B.TXT".
    QTest::newRow("long name of an untranslated file, sorted")
        << QByteArray("F A.TXT;1  B.TXT\nF C.TXT;1  a.txt\n") << QStringList{"A.TXT;1", "B.TXT", "C.TXT;1"}
        << true << QStringList{"a.txt", "B.TXT", "B.TXT"} << QStringList{"C.TXT;1", "A.TXT;1", "B.TXT"};
}

// Details and Copy of a row give that row's own file, whatever other row
// shows the same name.
void TestBrowsing::each_row_acts_on_its_own_file()
{
    QFETCH(QByteArray, table);
    QFETCH(QStringList, on_disc);
    QFETCH(bool, sorted);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, behind);
    korvel::test::write_file(root() + "/TRANS.TBL", table);
    // Each file's size tells it apart in the details.
    for (qsizetype i = 0; i < on_disc.size(); ++i)
        korvel::test::write_file(root() + "/" + on_disc.at(i), QByteArray(10 * (i + 1), 'x'));
    WindowFixture fixture;
    Korvel* window = fixture.open(root());
    if (sorted)
        korvel::test::menu_item(window, {"View"}, "Sort by Long Name")->trigger();
    korvel::ListBox* files = window->files();
    QCOMPARE(entries(files), shown);

    QString all = QStringLiteral("Korvel\n");
    for (int row = 0; row < files->count(); ++row) {
        const QString own = root() + "/" + behind.at(row);
        window->file_selected(row);
        // Each selection adds exactly one box; its text starts with the row's shown name and the
        // size of that row's own file, 10, 20 or 30 bytes by place in on_disc.
        QCOMPARE(fixture.fakes.boxes.shown(), row + 1);
        const QString size = QString::number(QFileInfo(own).size());
        QVERIFY2(fixture.fakes.boxes.seen.last().text.startsWith(shown.at(row) + ": " + size + " bytes"),
                 qPrintable(fixture.fakes.boxes.seen.last().text));

        // Only this row is selected, so the clipboard holds one line for the row's own file after
        // the header.
        files->clearSelection();
        files->set_selected(row, true);
        window->copy_selected_files();
        QCOMPARE(QApplication::clipboard()->text(), "Korvel\n" + own + "\t" + shown.at(row) + "\n");
        all += own + "\t" + shown.at(row) + "\n";
    }
    // Select all gives the header once, then every row's line in row order.
    window->select_all();
    window->copy_selected_files();
    QCOMPARE(QApplication::clipboard()->text(), all);
    QCOMPARE(fixture.fakes.beeper.beeps, 0);
}

void TestBrowsing::select_all_and_invert()
{
    for (const QString name : {"a", "b", "c", "d"})
        korvel::test::write_file(root() + "/" + name, "x");
    WindowFixture fixture;
    Korvel* window = fixture.open(root());
    korvel::ListBox* files = window->files();
    // A fresh list has no current row; select_all makes row 0 current and selects every row.
    QCOMPARE(files->current_item(), -1);
    window->select_all();
    QCOMPARE(files->current_item(), 0);
    QCOMPARE(files->selected_indexes(), (QList<int>{0, 1, 2, 3}));
    window->invert_select();
    QVERIFY(files->selected_indexes().isEmpty());
    window->invert_select();
    QCOMPARE(files->selected_indexes(), (QList<int>{0, 1, 2, 3}));
    files->clearSelection();
    files->set_selected(1, true);
    files->set_selected(3, true);
    // Invert flips each row on its own, so rows 1 and 3 become 0 and 2 and back, and the directory
    // list is never touched.
    window->invert_select();
    QCOMPARE(files->selected_indexes(), (QList<int>{0, 2}));
    window->invert_select();
    QCOMPARE(files->selected_indexes(), (QList<int>{1, 3}));
    QVERIFY(window->directory_list()->selected_indexes().isEmpty());
}

void TestBrowsing::select_commands_on_an_empty_list()
{
    WindowFixture fixture;
    Korvel* window = fixture.open(root());
    // On an empty list both commands do nothing: no current row, no selection and no beep.
    window->select_all();
    window->invert_select();
    QCOMPARE(window->files()->current_item(), -1);
    QVERIFY(window->files()->selected_indexes().isEmpty());
    QCOMPARE(fixture.fakes.beeper.beeps, 0);
}

QTEST_MAIN(TestBrowsing)
#include "tst_browsing.moc"
