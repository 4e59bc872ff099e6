/*
 * Checks how the path helpers treat a path under each PathStyle. In Windows style backslashes
 * become slashes and a drive letter followed by a slash roots a path. In Posix style a backslash
 * is an ordinary character and "C:" is a plain name. Most cases are data rows. Cleaning must also
 * be idempotent and keep a path relative or absolute, and absolute_path joins a relative path onto
 * a working directory before cleaning it.
 */
#include "browse/paths.h"

#include <QTest>

using korvel::PathStyle;

class TestPaths : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clean_form_data();
    void clean_form();
    void absolute_form_data();
    void absolute_form();
    void root_test_data();
    void root_test();
    void sub_directory_of_the_posix_root_has_one_slash();
    void backslashes_become_slashes_only_in_windows_style();
    void path_to_open_data();
    void path_to_open();
};

void TestPaths::clean_form_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("clean");
    // PathStyle values travel through the data table as ints and are turned back with
    // PathStyle(style) in each test.
    const int win = int(PathStyle::Windows);
    const int posix = int(PathStyle::Posix);
    QTest::newRow("windows trailing backslash") << win << "C:\\CD\\DOCS\\" << "C:/CD/DOCS";
    // The ".." removes CD, but the drive root keeps its slash, so the result is "C:/" and not
    // "C:".
    QTest::newRow("up to the drive root") << win << "C:/CD/.." << "C:/";
    // A ".." above a root has nothing to remove and is dropped rather than kept.
    QTest::newRow("above the drive root") << win << "C:/.." << "C:/";
    QTest::newRow("doubled slash after drive") << win << "C://CD" << "C:/CD";
    QTest::newRow("relative dot and dotdot") << win << "./a/../b" << "b";
    QTest::newRow("drive letter keeps its case") << win << "c:\\x\\." << "c:/x";
    QTest::newRow("bare drive root") << win << "D:/" << "D:/";
    // A leading "//" keeps both slashes, while the trailing slash goes.
    QTest::newRow("leading double slash kept") << win << "//server/share/" << "//server/share";
    // Cancelling every component of a relative path leaves "." rather than an empty string.
    QTest::newRow("windows relative empties to dot") << win << "a/.." << ".";
    QTest::newRow("relative keeps leading dotdots") << win << "../../a/./b/.." << "../../a";
    // The second ".." has nothing left to cancel in a relative path, so it stays as a leading
    // "..".
    QTest::newRow("dotdot beyond relative start") << win << "a/../../b" << "../b";
    // Cleaning alone would leave "b:", which Windows style reads as a drive; the "./" prefix keeps
    // it a relative name, as the relativity check in clean_form requires.
    QTest::newRow("component like a drive stays relative") << win << "x/../b:" << "./b:";
    QTest::newRow("dot before a drive-like component kept") << win << "./C:/x" << "./C:/x";
    // A drive letter without a slash is left as written, dot included.
    QTest::newRow("drive-relative path") << win << "b:." << "b:.";
    QTest::newRow("drive-like component after dotdot") << win << "../C:" << "../C:";
    QTest::newRow("posix root") << posix << "/" << "/";
    QTest::newRow("posix above root") << posix << "/../.." << "/";
    QTest::newRow("posix trailing slash") << posix << "/home/user/" << "/home/user";
    // In Posix style "//" stays as two slashes, and root_test counts it as a root.
    QTest::newRow("posix double slash root") << posix << "//" << "//";
    QTest::newRow("posix backslash is a character") << posix << "/a\\b/c" << "/a\\b/c";
    // Posix style sees "C:" as an ordinary component, so "x/.." collapses onto it.
    QTest::newRow("posix no drive letters") << posix << "C:/x/.." << "C:";
    QTest::newRow("posix empty components") << posix << "/a//b///c" << "/a/b/c";
    QTest::newRow("posix dot") << posix << "." << ".";
    QTest::newRow("posix spaces and non-ascii") << posix << "/disc/Read Me/Café/../x" << "/disc/Read Me/x";
}

void TestPaths::clean_form()
{
    QFETCH(int, style);
    QFETCH(QString, path);
    QFETCH(QString, clean);
    QCOMPARE(korvel::clean_path(path, PathStyle(style)), clean);
    // The clean form is a fixed point, and cleaning never changes relativity.
    QCOMPARE(korvel::clean_path(clean, PathStyle(style)), clean);
    QCOMPARE(korvel::is_relative_path(clean, PathStyle(style)), korvel::is_relative_path(path, PathStyle(style)));
}

void TestPaths::absolute_form_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("working_dir");
    QTest::addColumn<QString>("absolute");
    const int win = int(PathStyle::Windows);
    const int posix = int(PathStyle::Posix);
    QTest::newRow("windows relative") << win << "..\\DOCS" << "C:/CD/SRC" << "C:/CD/DOCS";
    // A "." under a root working directory gives the root itself, slash included.
    QTest::newRow("windows dot at a root") << win << "." << "C:/" << "C:/";
    QTest::newRow("windows absolute only cleaned") << win << "D:\\A\\.\\B" << "C:/CD" << "D:/A/B";
    // A path that starts with a single slash is rooted on the working directory's drive: "/" under
    // "D:/work" becomes "D:/".
    QTest::newRow("windows root of the working drive") << win << "/" << "D:/work" << "D:/";
    QTest::newRow("windows rooted path on the working drive") << win << "\\CD\\DOCS" << "C:/x" << "C:/CD/DOCS";
    // A "//" path is already absolute, so it is only cleaned and the working directory is ignored.
    QTest::newRow("windows network path kept") << win << "//server/share/" << "C:/x" << "//server/share";
    QTest::newRow("posix relative") << posix << "b/../c" << "/home/u" << "/home/u/c";
    QTest::newRow("posix from root") << posix << "x" << "/" << "/x";
    // A ".." at the Posix root stays at "/".
    QTest::newRow("posix dotdot at root") << posix << ".." << "/" << "/";
    QTest::newRow("posix absolute") << posix << "/tmp/./x/" << "/home" << "/tmp/x";
}

void TestPaths::absolute_form()
{
    QFETCH(int, style);
    QFETCH(QString, path);
    QFETCH(QString, working_dir);
    QFETCH(QString, absolute);
    QCOMPARE(korvel::absolute_path(path, working_dir, PathStyle(style)), absolute);
}

void TestPaths::root_test_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("root");
    const int win = int(PathStyle::Windows);
    const int posix = int(PathStyle::Posix);
    QTest::newRow("drive root") << win << "C:/" << true;
    QTest::newRow("lower-case drive root") << win << "c:\\" << true;
    // The test goes through cleaning: "C:/CD/.." reduces to "C:/", which is a root.
    QTest::newRow("drive root through dotdot") << win << "C:/CD/.." << true;
    QTest::newRow("drive without slash is relative") << win << "C:" << false;
    QTest::newRow("drive directory") << win << "C:/CD" << false;
    // A bare slash counts as a root in Windows style too.
    QTest::newRow("windows slash") << win << "/" << true;
    QTest::newRow("relative dot") << win << "." << false;
    QTest::newRow("posix root") << posix << "/" << true;
    QTest::newRow("posix double slash") << posix << "//" << true;
    QTest::newRow("posix drive-like name") << posix << "C:/" << false;
    QTest::newRow("posix directory") << posix << "/tmp" << false;
    QTest::newRow("posix relative dotdot") << posix << ".." << false;
}

void TestPaths::root_test()
{
    QFETCH(int, style);
    QFETCH(QString, path);
    QFETCH(bool, root);
    QCOMPARE(korvel::is_root_path(path, PathStyle(style)), root);
}

void TestPaths::sub_directory_of_the_posix_root_has_one_slash()
{
    // As these three rows show, the parent "/" gives a single slash, the parent "C:/" gives a
    // doubled one, and ".." is appended without being resolved.
    QCOMPARE(korvel::sub_directory_path(QStringLiteral("/"), QStringLiteral("home")), QStringLiteral("/home"));
    QCOMPARE(korvel::sub_directory_path(QStringLiteral("C:/"), QStringLiteral("CD")), QStringLiteral("C://CD"));
    QCOMPARE(korvel::sub_directory_path(QStringLiteral("/tmp"), QStringLiteral("..")), QStringLiteral("/tmp/.."));
}

void TestPaths::backslashes_become_slashes_only_in_windows_style()
{
    const QString chosen = QStringLiteral("C:\\CD\\README.TXT");
    QCOMPARE(korvel::with_slashes(chosen, PathStyle::Windows), QStringLiteral("C:/CD/README.TXT"));
    // In Posix style the backslashes are not separators, so the string comes back unchanged.
    QCOMPARE(korvel::with_slashes(chosen, PathStyle::Posix), chosen);
}

void TestPaths::path_to_open_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("file");
    QTest::addColumn<QString>("shown");
    const int win = int(PathStyle::Windows);
    const int posix = int(PathStyle::Posix);
    // A file named on the Windows command line is cut at its last "\" too.
    QTest::newRow("windows file, backslashes") << win << "C:\\CD\\README.TXT" << true << "C:/CD/";
    // For a file, the directory part is kept with its trailing slash, "C:/CD/".
    QTest::newRow("windows file, slashes") << win << "C:/CD/README.TXT" << true << "C:/CD/";
    // A directory is returned whole, with only its backslashes turned into slashes.
    QTest::newRow("windows directory") << win << "C:\\CD\\DOCS" << false << "C:/CD/DOCS";
    // A file name with no directory part is returned unchanged rather than cut to an empty string.
    QTest::newRow("windows file in the working directory") << win << "README.TXT" << true << "README.TXT";
    QTest::newRow("posix file") << posix << "/disc/read me.txt" << true << "/disc/";
    // In Posix style the backslash does not split the name, so the cut falls after the last "/".
    QTest::newRow("posix backslash is part of the name") << posix << "/disc/a\\b" << true << "/disc/";
    QTest::newRow("posix directory with a backslash") << posix << "/disc/a\\b" << false << "/disc/a\\b";
}

void TestPaths::path_to_open()
{
    QFETCH(int, style);
    QFETCH(QString, path);
    QFETCH(bool, file);
    QFETCH(QString, shown);
    QCOMPARE(korvel::path_to_open(path, file, PathStyle(style)), shown);
}

QTEST_APPLESS_MAIN(TestPaths)
#include "tst_paths.moc"
