#include "platform/copier.h"
#include "support/disc_builder.h"
#include "transfer/copy_job.h"
#include "transfer/restore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using korvel::CopyJobProgress;
using korvel::Restore;

Q_DECLARE_METATYPE(CopyJobProgress)

namespace {

QString read_back(std::FILE* stream)
{
    std::rewind(stream);
    QByteArray bytes;
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, stream))
        bytes.append(buffer, static_cast<qsizetype>(got));
    return QString::fromLocal8Bit(bytes);
}

struct Streams {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ~Streams()
    {
        std::fclose(out);
        std::fclose(err);
    }
};

} // namespace

class TestRestore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void progress_line_data();
    void progress_line();
    void links_and_special_files_are_reported();
    void renames_are_reported_and_restored();
    void failure_names_the_entry_and_reason();
};

void TestRestore::progress_line_data()
{
    QTest::addColumn<CopyJobProgress>("progress");
    QTest::addColumn<qint64>("elapsed_ms");
    QTest::addColumn<QString>("line");
    QTest::newRow("start") << CopyJobProgress{0, 0, 0, 0, -1} << qint64(0)
                           << "[--------------------]   0%  0 bytes / 0 bytes  0/0 files";
    QTest::newRow("half way") << CopyJobProgress{50'000'000, 100'000'000, 3, 10, 4} << qint64(10'000)
                              << "[##########----------]  50%  50.0 MB / 100.0 MB  3/10 files  5.0 MB/s  0:10 left";
    QTest::newRow("done") << CopyJobProgress{2'000'000'000, 2'000'000'000, 5, 5, 4} << qint64(125'000)
                          << "[####################] 100%  2.0 GB / 2.0 GB  5/5 files  16.0 MB/s  0:00 left";
    QTest::newRow("minutes left") << CopyJobProgress{1'000'000, 200'000'000, 1, 5, 0} << qint64(1'000)
                                  << "[--------------------]   0%  1.0 MB / 200.0 MB  1/5 files  1.0 MB/s  3:19 left";
    QTest::newRow("empty files count by files") << CopyJobProgress{0, 0, 1, 4, 1} << qint64(500)
                                                << "[#####---------------]  25%  0 bytes / 0 bytes  1/4 files";
}

void TestRestore::progress_line()
{
    QFETCH(CopyJobProgress, progress);
    QFETCH(qint64, elapsed_ms);
    QFETCH(QString, line);
    QCOMPARE(Restore::progress_line(progress, elapsed_ms), line);
}

void TestRestore::links_and_special_files_are_reported()
{
#ifdef _WIN32
    QSKIP("On Windows QFile::link makes a shortcut, an ordinary file, and there are no FIFOs or sockets");
#endif
    QTemporaryDir scratch;
    korvel::test::write_file(scratch.filePath("disc/A.TXT"), "a");
    QVERIFY(QFile::link("/etc/passwd", scratch.filePath("disc/PASSWD")));
    Streams streams;
    for (const bool dry_run : {true, false}) {
        const int status = Restore::run({scratch.filePath("disc"), scratch.filePath("out"), dry_run},
                                        korvel::platform::system_copier(), {streams.out, streams.err, false});
        QCOMPARE(status, 1);
    }
    QCOMPARE(read_back(streams.out), QStringLiteral("A.TXT -> A.TXT\n"));
    QCOMPARE(read_back(streams.err), QStringLiteral("1 entry was not copied:\nPASSWD (symbolic link)\n").repeated(2));
    QVERIFY(QFileInfo::exists(scratch.filePath("out/A.TXT")));
    QVERIFY(!QFileInfo::exists(scratch.filePath("out/PASSWD")));
}

void TestRestore::renames_are_reported_and_restored()
{
    QTemporaryDir scratch;
    korvel::test::write_file(scratch.filePath("disc/TRANS.TBL"), "F AC_DC.TXT;1 AC/DC.txt\nD DOTS ..\n");
    korvel::test::write_file(scratch.filePath("disc/AC_DC.TXT;1"), "rock");
    korvel::test::write_file(scratch.filePath("disc/DOTS/X"), "x");
    Streams streams;
    QCOMPARE(Restore::run({scratch.filePath("disc"), scratch.filePath("out"), false}, korvel::platform::system_copier(),
                          {streams.out, streams.err, false}),
             0);
    QCOMPARE(read_back(streams.err), QStringLiteral("2 entries were renamed:\nAC/DC.txt -> AC_DC.txt\n.. -> ._\n"));
    QVERIFY(QFileInfo::exists(scratch.filePath("out/AC_DC.txt")));
    QVERIFY(QFileInfo::exists(scratch.filePath("out/._/X")));
}

void TestRestore::failure_names_the_entry_and_reason()
{
    QTemporaryDir scratch;
    korvel::test::write_file(scratch.filePath("disc/A"), "a");
    korvel::test::write_file(scratch.filePath("disc/B"), "b");
    korvel::test::write_file(scratch.filePath("out/A"), "mine");
    Streams streams;
    QCOMPARE(Restore::run({scratch.filePath("disc"), scratch.filePath("out"), false}, korvel::platform::system_copier(),
                          {streams.out, streams.err, false}),
             1);
    QCOMPARE(read_back(streams.err), QStringLiteral("korvel: A: not restored: a file of that name exists already\n"));
    QVERIFY(!QFileInfo::exists(scratch.filePath("out/B")));
}

QTEST_GUILESS_MAIN(TestRestore)
#include "tst_restore.moc"
