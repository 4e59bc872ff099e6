#include "platform/copier.h"
#include "platform/directories.h"
#include "support/fake_services.h"
#include "support/disc_builder.h"
#include "transfer/copy_job.h"
#include "transfer/restore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <cstring>
#ifndef _WIN32
#include <sys/stat.h>
#endif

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

using korvel::platform::CopyError;
using Reason = CopyError::Reason;

// The real copier, but for the files named in cue: those fail with the
// error given, before a byte is written, as an unreadable disc does; and for
// the file named by signal_at, the signal is raised once its first block is
// written.
class CueCopier final : public korvel::platform::Copier {
public:
    explicit CueCopier(korvel::platform::Copier& inner = korvel::platform::system_copier()) : inner_(inner) {}
    CopyError copy(const std::string& source, const std::string& destination,
                   korvel::platform::CopyControl& control) override
    {
        const QString name = QFileInfo(QString::fromStdString(source)).fileName();
        if (cue.contains(name))
            return cue.value(name);
        control.after_each_block(name == signal_at ? [this](std::int64_t) { std::raise(signal); }
                                                   : std::function<void(std::int64_t)>());
        return inner_.copy(source, destination, control);
    }
    QHash<QString, CopyError> cue;
    QString signal_at;
    int signal = 0;

private:
    korvel::platform::Copier& inner_;
};

// Every file below dir with its contents, for comparing two trees.
QMap<QString, QByteArray> tree_contents(const QString& dir)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files.insert(QDir(dir).relativeFilePath(path), file.readAll());
    }
    return files;
}

// What tells a file rewritten from one left alone: its inode and its change
// time; on Windows its time of creation and of the last change of its entry.
std::pair<std::int64_t, std::int64_t> identity(const QString& path)
{
#ifdef _WIN32
    const QFileInfo info(path);
    return {info.birthTime().toMSecsSinceEpoch(), info.metadataChangeTime().toMSecsSinceEpoch()};
#else
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {0, 0};
    return {std::int64_t(info.st_ino), std::int64_t(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec};
#endif
}

// A disc of small files and one of several blocks, in two directories.
void write_disc(const QString& disc)
{
    korvel::test::write_file(disc + "/A.TXT", "a");
    korvel::test::write_file(disc + "/B.TXT", "bb");
    korvel::test::write_file(disc + "/SUB/BIG.BIN", QByteArray(5 << 20, 'x'));
    korvel::test::write_file(disc + "/SUB/C.TXT", "ccc");
    korvel::test::write_file(disc + "/SUB/D.TXT", "dddd");
}

int restore(const QString& disc, const QString& out, korvel::platform::Copier& copier, Streams& streams,
            bool keep_both = false)
{
    return Restore::run({disc, out, false, keep_both}, copier, {streams.out, streams.err, false});
}

} // namespace

class TestRestore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void progress_line_data();
    void progress_line();
    void links_and_special_files_are_reported();
    void renames_are_reported_and_restored();
    void failure_names_the_entry_and_reason();
    void a_second_run_finds_every_file_there();
    void an_interrupted_restore_is_finished_by_running_it_again_data();
    void an_interrupted_restore_is_finished_by_running_it_again();
    void a_rerun_removes_the_temporaries_it_finds();
    void conflicts_are_named_and_gone_past_data();
    void conflicts_are_named_and_gone_past();
    void unreadable_sources_are_gone_past_and_reported();
    void the_fault_matrix_changes_nothing_there_data();
    void the_fault_matrix_changes_nothing_there();
    void a_destination_without_the_room_is_refused();
    void control_characters_are_printed_escaped();
    void a_name_too_long_is_shortened_and_kept_apart();
    void the_destination_is_named_as_given_data();
    void the_destination_is_named_as_given();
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
    QCOMPARE(read_back(streams.err), QStringLiteral("1 file was skipped:\nA: a different file of that name exists\n"));
    QCOMPARE(tree_contents(scratch.filePath("out")), (QMap<QString, QByteArray>{{"A", "mine"}, {"B", "b"}}));
}

// Same size and time: the copy made before, neither read nor written again.
void TestRestore::a_second_run_finds_every_file_there()
{
    QTemporaryDir scratch;
    write_disc(scratch.filePath("disc"));
    Streams first;
    QCOMPARE(restore(scratch.filePath("disc"), scratch.filePath("out"), korvel::platform::system_copier(), first), 0);
    const auto before = identity(scratch.filePath("out/SUB/BIG.BIN"));
    korvel::test::RecordingCopier never;
    Streams second;
    QCOMPARE(restore(scratch.filePath("disc"), scratch.filePath("out"), never, second), 0);
    QCOMPARE(never.copies(), 0);
    QCOMPARE(read_back(second.err), QStringLiteral("5 already there\n"));
    QCOMPARE(identity(scratch.filePath("out/SUB/BIG.BIN")), before);
}

void TestRestore::an_interrupted_restore_is_finished_by_running_it_again_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("temporary_names");
    QTest::newRow("SIGINT") << SIGINT << false;
    QTest::newRow("SIGTERM") << SIGTERM << false;
    QTest::newRow("SIGINT, no unnamed files") << SIGINT << true;
    QTest::newRow("SIGTERM, no unnamed files") << SIGTERM << true;
}

void TestRestore::an_interrupted_restore_is_finished_by_running_it_again()
{
    QFETCH(int, signal);
    QFETCH(bool, temporary_names);
#ifdef _WIN32
    // The command interpreter copies a file whole: there is no block to stop after.
    Q_UNUSED(temporary_names);
    QSKIP("The Windows copier reports no blocks");
    korvel::platform::Copier& inner = korvel::platform::system_copier();
#else
    korvel::platform::Copier& inner =
        temporary_names ? korvel::platform::temporary_name_copier() : korvel::platform::system_copier();
#endif
    QTemporaryDir scratch;
    write_disc(scratch.filePath("disc"));
    CueCopier copier(inner);
    copier.signal_at = "BIG.BIN";
    copier.signal = signal;
    Streams streams;
    QCOMPARE(restore(scratch.filePath("disc"), scratch.filePath("out"), copier, streams), 128 + signal);
    QCOMPARE(read_back(streams.err),
             QStringLiteral("korvel: interrupted: 2 of 5 files restored; run the same command again to finish\n"));
    // Nothing of the file half-written, not even under a temporary name.
    QCOMPARE(QDir(scratch.filePath("out/SUB")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    // The directories filled keep their source's time.
    QCOMPARE(QFileInfo(scratch.filePath("out/SUB")).lastModified(), QFileInfo(scratch.filePath("disc/SUB")).lastModified());
    const auto a_before = identity(scratch.filePath("out/A.TXT"));

    Streams again;
    QCOMPARE(restore(scratch.filePath("disc"), scratch.filePath("out"), korvel::platform::system_copier(), again), 0);
    QCOMPARE(tree_contents(scratch.filePath("out")), tree_contents(scratch.filePath("disc")));
    QCOMPARE(identity(scratch.filePath("out/A.TXT")), a_before);
    QCOMPARE(read_back(again.err), QStringLiteral("2 already there\n"));
}

// What a copy killed outright leaves behind.
void TestRestore::a_rerun_removes_the_temporaries_it_finds()
{
    QTemporaryDir scratch;
    write_disc(scratch.filePath("disc"));
    korvel::test::write_file(scratch.filePath("out/SUB/.korvel-copy-Ab12Cd"), "half of a file");
    korvel::test::write_file(scratch.filePath("out/.korvel-copy-Xy34Zw"), "another half");
    QVERIFY(QDir().mkpath(scratch.filePath("out/.korvel-copy-dir")));
    Streams streams;
    QCOMPARE(restore(scratch.filePath("disc"), scratch.filePath("out"), korvel::platform::system_copier(), streams), 0);
    QVERIFY(!QFileInfo::exists(scratch.filePath("out/SUB/.korvel-copy-Ab12Cd")));
    QVERIFY(!QFileInfo::exists(scratch.filePath("out/.korvel-copy-Xy34Zw")));
    // No copy writes a directory of that name: not ours to remove.
    QVERIFY(QFileInfo(scratch.filePath("out/.korvel-copy-dir")).isDir());
}

void TestRestore::conflicts_are_named_and_gone_past_data()
{
    QTest::addColumn<bool>("keep_both");
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("left as they are") << false
                                      << "2 files were skipped:\nA.TXT: a different file of that name exists\n"
                                         "SUB/C.TXT: a different file of that name exists\n"
                                      << 1 << QStringList{"A.TXT", "B.TXT", "SUB/BIG.BIN", "SUB/C.TXT", "SUB/D.TXT"};
    QTest::newRow("kept both") << true
                               << "2 entries were renamed:\nA.TXT -> A (2).TXT\nSUB/C.TXT -> SUB/C (2).TXT\n" << 0
                               << QStringList{"A (2).TXT", "A.TXT", "B.TXT", "SUB/BIG.BIN", "SUB/C (2).TXT",
                                              "SUB/C.TXT", "SUB/D.TXT"};
}

void TestRestore::conflicts_are_named_and_gone_past()
{
    QFETCH(bool, keep_both);
    QFETCH(QString, report);
    QFETCH(int, status);
    QFETCH(QStringList, files);
    QTemporaryDir scratch;
    write_disc(scratch.filePath("disc"));
    korvel::test::write_file(scratch.filePath("out/A.TXT"), "mine");
    korvel::test::write_file(scratch.filePath("out/SUB/C.TXT"), "mine too");
    Streams streams;
    QCOMPARE(restore(scratch.filePath("disc"), scratch.filePath("out"), korvel::platform::system_copier(), streams,
                     keep_both),
             status);
    QCOMPARE(read_back(streams.err), report);
    const QMap<QString, QByteArray> out = tree_contents(scratch.filePath("out"));
    QCOMPARE(out.keys(), files);
    QCOMPARE(out.value("A.TXT"), QByteArray("mine"));
    QCOMPARE(out.value("SUB/C.TXT"), QByteArray("mine too"));
    if (keep_both)
        QCOMPARE(out.value("SUB/C (2).TXT"), QByteArray("ccc"));
}

// Of 25 files that cannot be read, 20 are named and the rest counted; the
// readable ones after them are all restored.
void TestRestore::unreadable_sources_are_gone_past_and_reported()
{
    QTemporaryDir scratch;
    CueCopier copier;
    QString report = QStringLiteral("25 files were skipped:\n");
    for (int i = 0; i < 30; ++i) {
        const QString name = QStringLiteral("F%1.TXT").arg(i, 2, 10, QChar(u'0'));
        korvel::test::write_file(scratch.filePath("disc/" + name), name.toLatin1());
        if (i >= 5) {
            copier.cue.insert(name, CopyError{Reason::source_unreadable, EIO, "Input/output error"});
            if (i < 25)
                report += name + ": Input/output error\n";
        }
    }
    report += QStringLiteral("and 5 more\n");
    Streams streams;
    QCOMPARE(restore(scratch.filePath("disc"), scratch.filePath("out"), copier, streams), 1);
    QCOMPARE(read_back(streams.err), report);
    QCOMPARE(QDir(scratch.filePath("out")).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"F00.TXT", "F01.TXT", "F02.TXT", "F03.TXT", "F04.TXT"}));
}

void TestRestore::the_fault_matrix_changes_nothing_there_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("goes_on");
    QTest::addColumn<QString>("said");
    const int system = int(Reason::system_error);
    const int unreadable = int(Reason::source_unreadable);
    const QString conflict = QStringLiteral("A.TXT: a different file of that name exists\n");
    const QString stopped = "1 file was skipped:\n" + conflict + "korvel: B.TXT: not restored: ";
    const QString skipped = "2 files were skipped:\n" + conflict + "B.TXT: ";
    QTest::newRow("destination full") << system << ENOSPC << false << stopped + "No space left on device\n";
    QTest::newRow("destination not writable") << system << EACCES << false << stopped + "Permission denied\n";
    QTest::newRow("file-size limit") << system << EFBIG << false << stopped + "File too large\n";
    QTest::newRow("source EIO") << unreadable << EIO << true << skipped + "Input/output error\n";
    QTest::newRow("source gone") << unreadable << ENOENT << true << skipped + "No such file or directory\n";
    QTest::newRow("source not readable") << unreadable << EACCES << true << skipped + "Permission denied\n";
}

// Whatever fails, a file that was there stays as it was and nothing partial
// is left; only what cannot be read is gone past.
void TestRestore::the_fault_matrix_changes_nothing_there()
{
    QFETCH(int, reason);
    QFETCH(int, code);
    QFETCH(bool, goes_on);
    QFETCH(QString, said);
    QTemporaryDir scratch;
    korvel::test::write_file(scratch.filePath("disc/A.TXT"), "a");
    korvel::test::write_file(scratch.filePath("disc/B.TXT"), "b");
    korvel::test::write_file(scratch.filePath("disc/C.TXT"), "c");
    korvel::test::write_file(scratch.filePath("out/A.TXT"), "mine");
    CueCopier copier;
    copier.cue.insert("B.TXT", CopyError{Reason(reason), code, std::strerror(code)});
    Streams streams;
    QCOMPARE(restore(scratch.filePath("disc"), scratch.filePath("out"), copier, streams), 1);
    QCOMPARE(read_back(streams.err), said);
    QMap<QString, QByteArray> expected{{"A.TXT", "mine"}};
    if (goes_on)
        expected.insert("C.TXT", "c");
    QCOMPARE(tree_contents(scratch.filePath("out")), expected);
}

// A file larger than the free space, made sparse so that it costs nothing.
void TestRestore::a_destination_without_the_room_is_refused()
{
#ifdef _WIN32
    // The command interpreter would write the holes out.
    QSKIP("Windows copies a sparse file whole");
#endif
    QTemporaryDir scratch;
    const std::optional<std::int64_t> free = korvel::platform::free_bytes(QFile::encodeName(scratch.path()).toStdString());
    if (!free)
        QSKIP("The file system tells no free space");
    korvel::test::write_file(scratch.filePath("disc/A.TXT"), "a");
    QFile huge(scratch.filePath("disc/HUGE.BIN"));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    QVERIFY(huge.resize(*free + (qint64(1) << 30)));
    huge.close();
    Streams streams;
    QCOMPARE(Restore::run({scratch.filePath("disc"), scratch.filePath("out"), false}, korvel::platform::system_copier(),
                          {streams.out, streams.err, false}),
             1);
    const QString error = read_back(streams.err);
    QVERIFY2(error.startsWith("korvel: " + scratch.filePath("out") + " has ") && error.contains(" MB free; the copy needs "),
             qPrintable(error));
    QVERIFY(!QFileInfo::exists(scratch.filePath("out")));
    Streams unchecked;
    QCOMPARE(Restore::run({scratch.filePath("disc"), scratch.filePath("out"), false, false, false},
                          korvel::platform::system_copier(), {unchecked.out, unchecked.err, false}),
             0);
    QCOMPARE(QFileInfo(scratch.filePath("out/HUGE.BIN")).size(), huge.size());
}

// No name can move the terminal or add a line of its own to the output.
void TestRestore::control_characters_are_printed_escaped()
{
#ifdef _WIN32
    QSKIP("Windows names hold no control characters");
#endif
    QTemporaryDir scratch;
    korvel::test::write_file(scratch.filePath("disc/a\nB.TXT -> B.TXT"), "forged");
    korvel::test::write_file(scratch.filePath("disc/red\x1b[31m"), "escape");
    korvel::test::write_file(scratch.filePath("disc/del\x7f"), "del");
    Streams streams;
    QCOMPARE(Restore::run({scratch.filePath("disc"), scratch.filePath("out"), true}, korvel::platform::system_copier(),
                          {streams.out, streams.err, false}),
             0);
    QCOMPARE(read_back(streams.out), QStringLiteral("a\\nB.TXT -> B.TXT -> a_B.TXT -> B.TXT\n"
                                                    "del\\x7f -> del_\n"
                                                    "red\\x1b[31m -> red_[31m\n"));
    QCOMPARE(read_back(streams.err), QStringLiteral("3 entries were renamed:\na\\nB.TXT -> B.TXT -> a_B.TXT -> B.TXT\n"
                                                    "del\\x7f -> del_\nred\\x1b[31m -> red_[31m\n"));
}

// A long name from a table (as a 100-character Joliet name in CJK is, 300
// bytes of UTF-8) stops nothing: it is shortened, kept apart from another
// shortened the same, and reported, in the dry run as in the restore.
void TestRestore::a_name_too_long_is_shortened_and_kept_apart()
{
#ifdef _WIN32
    QSKIP("Windows counts UTF-16 units: these names fit");
#endif
    QTemporaryDir scratch;
    const QString long_name = QString(100, QChar(0x6587)) + QStringLiteral(".txt");
    const QString other = QString(99, QChar(0x6587)) + QStringLiteral("x.txt");
    korvel::test::write_file(scratch.filePath("disc/TRANS.TBL"),
                             ("F A.TXT;1 " + long_name + "\nF B.TXT;1 " + other + "\n").toUtf8());
    korvel::test::write_file(scratch.filePath("disc/A.TXT;1"), "a");
    korvel::test::write_file(scratch.filePath("disc/B.TXT;1"), "b");
    korvel::test::write_file(scratch.filePath("disc/C.TXT"), "c");
    const QString short_name = QString(80, QChar(0x6587)) + QStringLiteral(".txt");
    const QString numbered = QString(80, QChar(0x6587)) + QStringLiteral(" (2).txt");
    for (const bool dry_run : {true, false}) {
        Streams streams;
        QCOMPARE(Restore::run({scratch.filePath("disc"), scratch.filePath("out"), dry_run},
                              korvel::platform::system_copier(), {streams.out, streams.err, false}),
                 0);
        if (dry_run)
            QCOMPARE(read_back(streams.out),
                     "A.TXT;1 -> " + short_name + "\nB.TXT;1 -> " + numbered + "\nC.TXT -> C.TXT\n");
        QVERIFY2(read_back(streams.err).startsWith("2 entries were renamed:\n" + long_name + " -> " + short_name),
                 qPrintable(read_back(streams.err)));
    }
    QCOMPARE(tree_contents(scratch.filePath("out")),
             (QMap<QString, QByteArray>{{short_name, "a"}, {numbered, "b"}, {"C.TXT", "c"}}));
}

void TestRestore::the_destination_is_named_as_given_data()
{
    QTest::addColumn<QString>("make");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::newRow("a link to a directory is followed") << "link" << 0 << QString();
    QTest::newRow("a dangling link") << "dangling" << 1
                                     << "korvel: %1: not restored: a file of that name exists already\n";
    QTest::newRow("below a file") << "below a file" << 1 << "korvel: %1: not restored: Not a directory\n";
}

void TestRestore::the_destination_is_named_as_given()
{
#ifdef _WIN32
    QSKIP("Links to directories are POSIX ones here");
#endif
    QFETCH(QString, make);
    QFETCH(int, status);
    QFETCH(QString, error);
    QTemporaryDir scratch;
    korvel::test::write_file(scratch.filePath("disc/A.TXT"), "a");
    QVERIFY(QDir().mkpath(scratch.filePath("real")));
    korvel::test::write_file(scratch.filePath("file"), "f");
    QString destination = scratch.filePath("out");
    if (make == "link")
        QVERIFY(QFile::link(scratch.filePath("real"), destination));
    if (make == "dangling")
        QVERIFY(QFile::link(scratch.filePath("nowhere"), destination));
    if (make == "below a file")
        destination = scratch.filePath("file/out");
    Streams streams;
    QCOMPARE(Restore::run({scratch.filePath("disc"), destination, false}, korvel::platform::system_copier(),
                          {streams.out, streams.err, false}),
             status);
    QCOMPARE(read_back(streams.err), error.isEmpty() ? QString() : error.arg(destination));
    if (status == 0)
        QVERIFY(QFileInfo::exists(scratch.filePath("real/A.TXT")));
}

QTEST_GUILESS_MAIN(TestRestore)
#include "tst_restore.moc"
