/*
 * Checks the question a Paste asks before it copies, as a table of destinations, clipboard lists
 * and the exact question for each. Each list goes through paste_items, the same call that makes
 * the items a paste runs, and PasteQuestion::text must word those items as the row says. The rows
 * cover one file and several, one source directory and several, roots that keep their slash, a
 * list of only its first line, trees of entries whose names end in a slash, and a last line left
 * without its newline.
 */
#include "transfer/copy_job.h"
#include "transfer/paste_question.h"

#include <QTest>

namespace {

// What makes "/cd" an absolute path here: a drive on Windows, nothing on POSIX.
#ifdef _WIN32
const QString root = QStringLiteral("C:");
#else
const QString root;
#endif

} // namespace

class TestPasteQuestion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void names_destination_and_sources_data();
    void names_destination_and_sources();
};

void TestPasteQuestion::names_destination_and_sources_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("question");
    // The directory named is the source path up to its last slash, so the ;1 after the disc name
    // takes no part in it.
    QTest::newRow("one file") << "/home/u" << "Korvel\n/media/cd/SRC/A.TXT;1\tA\n"
                              << "Copy files to /home/u\n1 file from /media/cd/SRC";
    QTest::newRow("three files of one directory")
        << "C:/TEMP" << "Korvel\n/media/cd/SRC/A\tA\n/media/cd/SRC/B\tB\n/media/cd/SRC/C\tC\n"
        << "Copy files to C:/TEMP\n3 files from /media/cd/SRC";
    // /a holds both X and Z and counts once, while Y and W add /b and /c/d, so 4 files come from 3
    // directories.
    QTest::newRow("several directories")
        << "/t" << "Korvel\n/a/X\tX\n/b/Y\tY\n/a/Z\tZ\n/c/d/W\tW\n"
        << "Copy files to /t\n4 files from 3 directories";
    QTest::newRow("a drive root keeps its slash") << "D:/" << "Korvel\nC://README.TXT;1\tRead Me\nC://B\tB\n"
                                                  << "Copy files to D:/\n2 files from C:/";
    QTest::newRow("the posix root keeps its slash") << "/t" << "Korvel\n//README\tRead Me\n"
                                                    << "Copy files to /t\n1 file from /";
    // With no entries after the marker, the question is only its first line, with no count and no
    // source.
    QTest::newRow("only the marker") << "/t" << "Korvel\n" << "Copy files to /t";
    // A tree's entries are read only from sources absolute on this system.
    const QString cd = root + "/cd";
    // Names ending in a slash are directories: Docs/ and Docs/S/ make the 2 directories and A and
    // S/B the 2 files, while Docs/L, marked link by its third field, is not counted as a file.
    QTest::newRow("a tree") << "/t"
                            << "Korvel\n" + cd + "/DOCS\tDocs/\n" + cd + "/DOCS/A\tDocs/A\n" + cd + "/DOCS/S\tDocs/S/\n" + cd
                                   + "/DOCS/S/B\tDocs/S/B\n" + cd + "/DOCS/L\tDocs/L\tlink\n"
                            << "Copy files to /t\n2 files in 2 directories from " + cd + "/DOCS";
    QTest::newRow("an empty tree") << "/t" << "Korvel\n" + cd + "/E\tEmpty/\n"
                                   << "Copy files to /t\n0 files in 1 directory from " + cd + "/E";
    QTest::newRow("one file in a tree") << "/t" << "Korvel\n" + cd + "/D\tD/\n" + cd + "/D/A\tD/A\n"
                                        << "Copy files to /t\n1 file in 1 directory from " + cd + "/D";
    QTest::newRow("two trees and plain files")
        << "/t" << "Korvel\n" + cd + "/D\tD/\n" + cd + "/D/A\tD/A\n" + cd + "/E\tE/\n" + root + "/other/X\tX\n"
        << "Copy files to /t\n2 files in 2 directories from 3 directories";
    // The last entry has no newline, so only X counts.
    QTest::newRow("a cut-off entry is not counted") << "/t" << "Korvel\n/a/X\tX\n/a/Y\tY"
                                                    << "Copy files to /t\n1 file from /a";
}

void TestPasteQuestion::names_destination_and_sources()
{
    QFETCH(QString, destination);
    QFETCH(QString, list);
    QFETCH(QString, question);
    // Counted from the items the paste runs.
    QCOMPARE(korvel::PasteQuestion::text(destination, korvel::paste_items(list, destination, korvel::FileSystemNames{false, false})),
             question);
}

QTEST_APPLESS_MAIN(TestPasteQuestion)
#include "tst_paste_question.moc"
