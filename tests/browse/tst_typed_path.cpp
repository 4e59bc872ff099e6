// Paths typed into the path bar: long names, on-disc names and both mixed,
// relative ones, a drive's root, into a disc image and on inside it, and
// paths that lead nowhere.
#include "browse/typed_path.h"
#include "support/disc_builder.h"
#include "support/image_builder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using korvel::resolve_typed_path;


// Every row shares the CD tree and disc.iso that initTestCase builds once in dir_, so each row
// only reads them.
class TestTypedPath : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void resolves_data();
    void resolves();
    void leads_nowhere_data();
    void leads_nowhere();

private:
    QTemporaryDir dir_;
    // canonicalPath resolves symlinks and dot segments, and every typed path, starting directory
    // and expected result below is built from this one string.
    QString root() const { return QDir(dir_.path()).canonicalPath(); }
};

void TestTypedPath::initTestCase()
{
    QVERIFY(dir_.isValid());
    // CD/TRANS.TBL: DOCS is "Documents", whose table shows MANUALS as "User Manuals".
    korvel::test::write_file(root() + "/CD/TRANS.TBL", "D DOCS\tDocuments\nF README.TXT;1\tRead Me.txt\n");
    // Listed in CD's table as "Read Me.txt", which the "a file" row of leads_nowhere types.
    korvel::test::write_file(root() + "/CD/README.TXT;1", "x");
    // MANUALS holds no file; it is reachable by its long name only through DOCS' table below.
    QVERIFY(QDir(root()).mkpath("CD/DOCS/MANUALS"));
    korvel::test::write_file(root() + "/CD/DOCS/TRANS.TBL", "D MANUALS\tUser Manuals\n");
    // The image's tree, with tables of its own, under plain ISO 9660 names ("MAIN.C;1").
    const QString tree = root() + "/tree";
    korvel::test::write_file(tree + "/SRC/MAIN.C", "int main;");
    korvel::test::write_file(tree + "/SRC/TRANS.TBL", "F MAIN.C;1\tmain program.c\n");
    korvel::test::write_file(tree + "/TRANS.TBL", "D SRC\tSource Code\n");
    // Inside the image, SRC is reached as "Source Code" through the image's own root table, not
    // through any table on disk.
    korvel::test::write_image(tree, root() + "/disc.iso", {});
}

void TestTypedPath::resolves_data()
{
    // "@" in all three columns stands for root() and is replaced in resolves(); "dir" is the
    // directory the resolver must return.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("dir");
    QTest::newRow("on-disc names") << "@/CD/DOCS/MANUALS" << "/" << "@/CD/DOCS/MANUALS";
    QTest::newRow("long names") << "@/CD/Documents/User Manuals" << "/" << "@/CD/DOCS/MANUALS";
    QTest::newRow("mixed") << "@/CD/DOCS/User Manuals" << "/" << "@/CD/DOCS/MANUALS";
    // Lower case and a trailing slash still give the on-disc, upper-case names.
    QTest::newRow("long names, case ignored") << "@/CD/documents/user manuals/" << "/" << "@/CD/DOCS/MANUALS";
    QTest::newRow("relative to the directory shown") << "Documents/User Manuals" << "@/CD" << "@/CD/DOCS/MANUALS";
    // From @/CD, ".." goes up to root() and back into CD, then Documents resolves to DOCS.
    QTest::newRow("up and down") << "../CD/Documents" << "@/CD" << "@/CD/DOCS";
    // "^": the root of root()'s drive on Windows, "/" elsewhere.
    QTest::newRow("the root") << "/" << "@/CD" << "^";
    QTest::newRow("an image") << "@/disc.iso" << "/" << "@/disc.iso";
    // The result keeps the image's file name as a directory and gives the on-disc name inside it.
    QTest::newRow("inside an image, long names") << "@/disc.iso/Source Code" << "/" << "@/disc.iso/SRC";
    QTest::newRow("inside an image, on-disc names") << "@/disc.iso/SRC" << "/" << "@/disc.iso/SRC";
}

void TestTypedPath::resolves()
{
    QFETCH(QString, typed);
    QFETCH(QString, from);
    QFETCH(QString, dir);
    typed.replace("@", root());
    from.replace("@", root());
    dir.replace("@", root());
    // Keeps root() up to and including its first slash: "/tmp/x" gives "/" (index 0), "C:/Users/x"
    // gives "C:/" (index 2).
    dir.replace("^", root().first(root().indexOf(u'/') + 1));
    const korvel::TypedPathResult result = resolve_typed_path(typed, from, korvel::file_system_source(),
                                                              korvel::TableEncoding::Automatic);
    // Checked before dir so that a failing row reports the resolver's reason rather than only an
    // empty dir.
    QCOMPARE(result.error, QString());
    QCOMPARE(result.dir, dir);
}

void TestTypedPath::leads_nowhere_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");
    QTest::newRow("no such name") << "@/CD/Nothing Here/MANUALS" << "\"Nothing Here\" is not in @/CD.";
    QTest::newRow("a file") << "@/CD/Read Me.txt" << "\"Read Me.txt\" is a file, not a directory.";
    QTest::newRow("a file inside an image") << "@/disc.iso/SRC/main program.c"
                                            << "\"main program.c\" is a file, not a directory.";
    // Blanks alone count as nothing typed.
    QTest::newRow("nothing typed") << "   " << "No path was typed.";
}

void TestTypedPath::leads_nowhere()
{
    QFETCH(QString, typed);
    QFETCH(QString, error);
    typed.replace("@", root());
    // replace changes error in place first, so root()'s forward slashes are turned into native
    // separators along with the rest of the message.
    error = QDir::toNativeSeparators(error.replace("@", root()));
    // Every row starts from root(), so "@/CD" in an expected message is the directory the name was
    // looked for in.
    const korvel::TypedPathResult result = resolve_typed_path(typed, root(), korvel::file_system_source(),
                                                              korvel::TableEncoding::Automatic);
    // A path that leads nowhere must leave dir empty as well as set error.
    QCOMPARE(result.dir, QString());
    QCOMPARE(result.error, error);
}

QTEST_MAIN(TestTypedPath)
#include "tst_typed_path.moc"
