/*
 * Tests Copy Directory from the window to the clipboard and on through a paste. Before each case
 * init rebuilds a small disc with translation tables under a scratch directory. Each case opens a
 * window on it, picks a row and waits for the list to reach the clipboard. The list opens with the
 * program's name, and each further line pairs a source path with the path it will be restored
 * under; a directory ends in a slash, and a link carries a tag after a second tab. The later cases
 * feed that text to paste_items and a CopyJob to check the restored tree and its report, including
 * names whose bytes are no UTF-8.
 */
#include "platform/copier.h"
#include "support/disc_builder.h"
#include "support/paste_wait.h"
#include "support/window_fixture.h"
#include "transfer/copy_job.h"
#include "transfer/paste_question.h"
#include "transfer/tree_report.h"
#include "window/list_box.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using korvel::Korvel;
using korvel::test::WindowFixture;

namespace {

QClipboard* clipboard()
{
    return QApplication::clipboard();
}

// Symbolic links are a POSIX fixture: on Windows QFile::link makes a shortcut,
// which lists as a plain file.
#ifdef _WIN32
constexpr bool with_link = false;
#else
// Off Windows every case expects a LINK entry in SUB, listed by Copy and then skipped by the
// paste.
constexpr bool with_link = true;
#endif

void choose(Korvel* window, const QString& shown)
{
    // Looks the row up by its shown text, so a table's long name selects its directory; records a
    // failure when no row shows it.
    const int index = window->directory_list()->index_of(shown);
    QVERIFY2(index >= 0, qPrintable(shown));
    window->directory_list()->set_current_item(index);
}

} // namespace

class TestCopyDirectory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void menu_item_and_shortcut();
    void copies_the_chosen_directory_under_its_long_name();
    void dot_is_the_directory_itself_under_its_parents_name();
    void a_row_copies_its_own_directory_data();
    void a_row_copies_its_own_directory();
    void nothing_to_copy_beeps_and_keeps_the_clipboard_data();
    void nothing_to_copy_beeps_and_keeps_the_clipboard();
    void pasted_list_restores_the_tree_and_reports();
    void names_that_are_no_utf8_cross_to_another_program_data();
    void names_that_are_no_utf8_cross_to_another_program();

private:
    // Every case's disc lives in the same scratch directory, rewritten by init before each case.
    QString disc() const { return scratch_.filePath("disc"); }
    QTemporaryDir scratch_;
};

void TestCopyDirectory::init()
{
    QVERIFY(scratch_.isValid());
    // The top table names SUB "Long Sub"; SUB's own table gives names holding ":", "?" and "/" so
    // that the paste has something to rename.
    korvel::test::write_file(disc() + "/TRANS.TBL", "D SUB Long Sub\nF TOP.TXT;1 Top.txt\n");
    korvel::test::write_file(disc() + "/TOP.TXT;1", "top");
    korvel::test::write_file(disc() + "/SUB/TRANS.TBL", "F A.TXT;1 Alpha: first?.txt\nD DEEP Deep/er\n");
    korvel::test::write_file(disc() + "/SUB/A.TXT;1", "alpha");
    korvel::test::write_file(disc() + "/SUB/DEEP/B", "b");
    if (with_link) {
        // Removed first because init runs before every case and QFile::link fails when the name
        // already exists.
        QFile::remove(disc() + "/SUB/LINK");
        QVERIFY(QFile::link("/etc", disc() + "/SUB/LINK"));
    }
    // Cleared so that a list left by an earlier case cannot satisfy a check.
    clipboard()->clear();
}

void TestCopyDirectory::menu_item_and_shortcut()
{
    WindowFixture fixture;
    Korvel* window = fixture.open(disc());
    QAction* item = nullptr;
    // Scans the Edit menu by plain text and keeps the last item titled "Copy Directory".
    for (QAction* action : korvel::test::menu_items(window, {"Edit"})) {
        if (korvel::test::plain_text(action) == "Copy Directory")
            item = action;
    }
    QVERIFY(item);
    QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    choose(window, "Long Sub");
    QSignalSpy copied(window, &Korvel::copy_finished);
    item->trigger();
    // Waits on copy_finished itself, since the walk runs on a worker and the clipboard is set only
    // when it ends.
    QVERIFY(copied.wait(20000));
    QVERIFY(clipboard()->text().startsWith("Korvel\n" + disc() + "/SUB\tLong Sub/\n"));
}

void TestCopyDirectory::copies_the_chosen_directory_under_its_long_name()
{
    WindowFixture fixture;
    Korvel* window = fixture.open(disc());
    choose(window, "Long Sub");
    QVERIFY(korvel::test::copy_directory_and_wait(window));
    QCOMPARE(fixture.fakes.beeper.beeps, 0);
    // The chosen directory comes first with a trailing slash, then its entries with TRANS.TBL left
    // out, A.TXT under its long name, the link tagged "link", and the "/" in "Deep/er" written as
    // %2F so it cannot split the path.
    QCOMPARE(clipboard()->text(), "Korvel\n" + disc() + "/SUB\tLong Sub/\n" + disc()
                                      + "/SUB/A.TXT;1\tLong Sub/Alpha: first?.txt\n"
                                      + (with_link ? disc() + "/SUB/LINK\tLong Sub/LINK\tlink\n" : QString()) + disc()
                                      + "/SUB/DEEP\tLong Sub/Deep%2Fer/\n"
                                      + disc() + "/SUB/DEEP/B\tLong Sub/Deep%2Fer/B\n");
    QVERIFY(korvel::test::menu_item(window, {"Edit"}, "Paste")->isEnabled());
    // Paste is enabled, and its question counts two files in two directories from SUB whether or
    // not the link is listed.
    QCOMPARE(korvel::PasteQuestion::text("/home/u", korvel::paste_items(clipboard()->text(), "/home/u", korvel::FileSystemNames{false, false})),
             "Copy files to /home/u\n2 files in 2 directories from " + disc() + "/SUB");
}

void TestCopyDirectory::dot_is_the_directory_itself_under_its_parents_name()
{
    WindowFixture fixture;
    Korvel* window = fixture.open(disc() + "/SUB");
    // In SUB the "." row stands for SUB itself, so the list names it by the long name from the
    // parent's table.
    choose(window, ".");
    QVERIFY(korvel::test::copy_directory_and_wait(window));
    QVERIFY(clipboard()->text().startsWith("Korvel\n" + disc() + "/SUB\tLong Sub/\n"));
}

void TestCopyDirectory::a_row_copies_its_own_directory_data()
{
    // field is the directory's name as the list writes it: "." and ".." become %2E escapes, as "/"
    // becomes %2F.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("field");
    // The rows: ".", "..", then the table's: DOT shown as ".", DOTS as "..", TWIN_A and TWIN_B as "Twin".
    QTest::newRow("named \".\" by the table") << 2 << "DOT" << "%2E";
    QTest::newRow("named \"..\" by the table") << 3 << "DOTS" << "%2E%2E";
    QTest::newRow("the first of one long name") << 4 << "TWIN_A" << "Twin";
    QTest::newRow("the second of one long name") << 5 << "TWIN_B" << "Twin";
}

// A table may show a directory as "." or "..", or two under one long name:
// each row copies the directory it was listed from, under the name it shows.
void TestCopyDirectory::a_row_copies_its_own_directory()
{
    QFETCH(int, row);
    QFETCH(QString, sub);
    QFETCH(QString, field);
    const QString dir = disc() + "/NAMED";
    // The table gives DOTS first, yet the listing puts DOT's "." before DOTS's ".."; the data's
    // row numbers follow the listing.
    korvel::test::write_file(dir + "/TRANS.TBL", "D DOTS ..\nD DOT .\nD TWIN_A Twin\nD TWIN_B Twin\n");
    for (const QString name : {"DOTS", "DOT", "TWIN_A", "TWIN_B"})
        korvel::test::write_file(dir + "/" + name + "/IN_" + name, "x");
    WindowFixture fixture;
    Korvel* window = fixture.open(dir);
    QCOMPARE(korvel::test::entries(window->directory_list()), (QStringList{".", "..", ".", "..", "Twin", "Twin"}));
    // Chosen by index because choose would always find the first of two rows with equal text.
    window->directory_list()->set_current_item(row);
    QVERIFY(korvel::test::copy_directory_and_wait(window));
    QCOMPARE(fixture.fakes.beeper.beeps, 0);
    const QString source = dir + "/" + sub;
    QCOMPARE(clipboard()->text(), "Korvel\n" + source + "\t" + field + "/\n" + source + "/IN_" + sub + "\t" + field
                                      + "/IN_" + sub + "\n");
}

void TestCopyDirectory::nothing_to_copy_beeps_and_keeps_the_clipboard_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("shown");
    QTest::newRow("..") << "disc" << "..";
    QTest::newRow("no current entry") << "disc" << "";
    // On the filesystem root, Copy of "." beeps as Copy of ".." does.
    QTest::newRow("the root itself") << QDir::rootPath() << ".";
    // The row is still listed, but its directory is deleted before Copy runs.
    QTest::newRow("a directory gone since the listing") << "disc" << "Long Sub";
}

void TestCopyDirectory::nothing_to_copy_beeps_and_keeps_the_clipboard()
{
    QFETCH(QString, dir);
    QFETCH(QString, shown);
    WindowFixture fixture;
    // The "disc" marker in the data is swapped for this case's scratch disc path.
    Korvel* window = fixture.open(dir == "disc" ? disc() : dir);
#ifdef _WIN32
    if (dir == QDir::rootPath())
        QSKIP("A Windows drive root lists no \".\" of its own to choose");
#endif
    if (!shown.isEmpty())
        choose(window, shown);
    // Deleted only after the row is chosen, so that choose still finds it.
    if (shown == "Long Sub")
        QVERIFY(QDir(disc() + "/SUB").removeRecursively());
    // A list set beforehand must survive unchanged; copy_directory_and_wait still returns true
    // because the walk has ended, so the beep alone marks the failure.
    clipboard()->setText("Korvel\n/earlier\tlist\n");
    QVERIFY(korvel::test::copy_directory_and_wait(window));
    QCOMPARE(fixture.fakes.beeper.beeps, 1);
    QCOMPARE(clipboard()->text(), QStringLiteral("Korvel\n/earlier\tlist\n"));
}

// What Paste does with the list: the job it runs and the message at its end.
void TestCopyDirectory::pasted_list_restores_the_tree_and_reports()
{
    WindowFixture fixture;
    Korvel* window = fixture.open(disc());
    choose(window, "Long Sub");
    QVERIFY(korvel::test::copy_directory_and_wait(window));
    const QString destination = scratch_.filePath("dest");
    QVERIFY(QDir().mkpath(destination));
    // Builds the job straight from the clipboard text, with no window involved.
    korvel::CopyJob job(korvel::platform::system_copier(), korvel::paste_items(clipboard()->text(), destination));
    job.run();
    QVERIFY(!job.failure());
    // TRANS.TBL is not copied, and "Deep/er" arrives as Deep_er because "/" cannot be part of a
    // file name.
    QVERIFY(!QFileInfo::exists(destination + "/Long Sub/TRANS.TBL"));
    QVERIFY(QFileInfo(destination + "/Long Sub/Deep_er/B").isFile());
#ifdef _WIN32
    // Windows forbids ":" and "?" in names, and the source has no link.
    QVERIFY(QFileInfo(destination + "/Long Sub/Alpha_ first_.txt").isFile());
    QCOMPARE(korvel::TreeReport::text(job),
             QStringLiteral("2 entries were renamed:\nLong Sub/Alpha: first?.txt -> Long Sub/Alpha_ first_.txt\n"
                            "Long Sub/Deep/er -> Long Sub/Deep_er"));
    // With 0 as the second argument each group keeps only its heading and an "and N more" line.
    QCOMPARE(korvel::TreeReport::text(job, 0), QStringLiteral("2 entries were renamed:\nand 2 more"));
#else
    QVERIFY(QFileInfo(destination + "/Long Sub/Alpha: first?.txt").isFile());
    // The link is reported as not copied and is not followed.
    QVERIFY(!QFileInfo::exists(destination + "/Long Sub/LINK"));
    QCOMPARE(korvel::TreeReport::text(job), QStringLiteral("1 entry was renamed:\nLong Sub/Deep/er -> Long Sub/Deep_er\n"
                                                           "1 entry was not copied:\nLong Sub/LINK (symbolic link)"));
    QCOMPARE(korvel::TreeReport::text(job, 0), QStringLiteral("1 entry was renamed:\nand 1 more\n"
                                                              "1 entry was not copied:\nand 1 more"));
#endif
}

// Latin-1 names, as old discs and the trees copied from them hold them: the
// list reaches another program as UTF-8 text, and its paste opens each by its
// bytes, copies it under its name decoded as Windows-1252 and reports it.
void TestCopyDirectory::names_that_are_no_utf8_cross_to_another_program_data()
{
    QTest::addColumn<QByteArray>("top");
    QTest::addColumn<QString>("report");
    // %1 is the top directory's shown name; bytes that are no UTF-8 appear on the left of each
    // pair as \x escapes and on the right decoded.
    const QString below = QStringLiteral("R\\xe9sum\\xe9 -> %1/R\u00e9sum\u00e9\n"
                                         "%1/R\u00e9sum\u00e9/caf\\xe9.txt -> %1/R\u00e9sum\u00e9/caf\u00e9.txt");
    QTest::newRow("a directory holding them")
        << QByteArray("latin") << "2 entries were renamed:\nlatin/" + below.arg("latin");
    QTest::newRow("the copied directory's own name")
        << QByteArray("Latin\xE9")
        << "3 entries were renamed:\nLatin\\xe9 -> Latin\u00e9\nLatin\u00e9/" + below.arg(QStringLiteral("Latin\u00e9"));
}

void TestCopyDirectory::names_that_are_no_utf8_cross_to_another_program()
{
#ifdef _WIN32
    QSKIP("A name of bytes that are no UTF-8 is POSIX's: Windows names are UTF-16");
#else
    QFETCH(QByteArray, top);
    QFETCH(QString, report);
    const QString names = scratch_.filePath("names");
    const korvel::test::RemovedAtEnd removed(names);
    QVERIFY(QDir().mkpath(names));
    const QByteArray top_path = QFile::encodeName(names) + "/" + top;
    // Made with ::mkdir on raw bytes so that the names on disc are exactly these bytes.
    QVERIFY(::mkdir(top_path.constData(), 0755) == 0);
    QVERIFY(::mkdir((top_path + "/R\xE9sum\xE9").constData(), 0755) == 0);
    korvel::test::write_file_at(top_path + "/R\xE9sum\xE9/caf\xE9.txt", "latin");
    WindowFixture fixture;
    Korvel* window = fixture.open(names);
    // The window shows the top name's bytes as Latin-1 text, so that text selects its row.
    const QString shown = QString::fromLatin1(top);
    choose(window, shown);
    QVERIFY(korvel::test::copy_directory_and_wait(window));
    const QString list = clipboard()->text();
    QVERIFY2(list.startsWith("Korvel\n"), qPrintable(list));
    // A round trip through UTF-8 must give the same text, so the list survives being handed to
    // another program as UTF-8.
    const QString as_text = QString::fromUtf8(list.toUtf8());
    QCOMPARE(as_text, list);

    const QString destination = scratch_.filePath("dest");
    QVERIFY(QDir(destination).removeRecursively() && QDir().mkpath(destination));
    korvel::CopyJob job(korvel::platform::system_copier(), korvel::paste_items(as_text, destination));
    job.run();
    QVERIFY(!job.failure());
    // The copy's names are the decoded ones, so the file is opened by an ordinary QString path.
    QFile copied(destination + "/" + shown + QStringLiteral("/R\u00e9sum\u00e9/caf\u00e9.txt"));
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), QByteArray("latin"));
    QCOMPARE(korvel::TreeReport::text(job), report);
#endif
}

QTEST_MAIN(TestCopyDirectory)
#include "tst_copy_directory.moc"
