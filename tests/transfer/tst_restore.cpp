// korvel --restore and --dry-run: the progress line, what the report says,
// and disc images: a whole disc comes back under its long names with its
// dates, a directory inside it may be named by its long names, and a damaged
// image restores what can be read, says what cannot, and ends with status 1.
#include "platform/copier.h"
#include "platform/directories.h"
#include "support/fake_services.h"
#include "support/disc_builder.h"
#include "support/image_builder.h"
#include "transfer/copy_failure.h"
#include "transfer/copy_job.h"
#include "transfer/restore.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QTimeZone>
#include <csignal>
#include <cstdio>
#include <cstring>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using korvel::CopyJobProgress;
using korvel::Restore;
using korvel::test::descriptor;
using korvel::test::directory_record;
using korvel::test::entries_of;
using korvel::test::le32_at;
using korvel::test::patch_both_endian;
using korvel::test::root_record;
using korvel::test::sector_bytes;

// Lets CopyJobProgress be a column of test data, as progress_line_data needs.
Q_DECLARE_METATYPE(CopyJobProgress)

namespace {

// Reads a stream back from its start, so it can be called more than once on the same stream and
// gives the whole text each time; the bytes are decoded as local 8-bit text. It leaves the
// position at the end, so a later run writing to the same stream appends after what was read.
QString read_back(std::FILE* stream)
{
    std::rewind(stream);
    QByteArray bytes;
    char buffer[4096];
    // Stops when fread returns 0, at the end of the file or on a read error.
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, stream))
        bytes.append(buffer, static_cast<qsizetype>(got));
    return QString::fromLocal8Bit(bytes);
}

// Owns two temporary files that stand for a run's standard output and standard error; std::tmpfile
// files are removed when closed, so nothing is left once Streams ends.
struct Streams {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ~Streams()
    {
        std::fclose(out);
        std::fclose(err);
    }
};

// A file that cannot be opened reads as an empty array, so a missing file compares equal to a file
// of no bytes.
QByteArray read_all(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What one run printed and how it ended.
struct Run {
    // Stays -1 until a run sets it; the statuses the runs in these tests end with are 0, 1, 2, or
    // 128 plus a signal's number.
    int status = -1;
    QString out;
    QString err;
};

// Runs one restore or dry run through the system copier with its output caught in temporary files,
// and hands back the status and both texts; the streams are read before they close when this
// returns.
Run restore(const QString& source, const QString& destination, bool dry_run)
{
    const Streams streams;
    Run run;
    run.status = Restore::run({source, destination, dry_run}, korvel::platform::system_copier(),
                              {streams.out, streams.err, false});
    run.out = read_back(streams.out);
    run.err = read_back(streams.err);
    return run;
}

// The same run from within working_dir, its paths as relative as given.
Run restore_within(const QString& working_dir, const QString& source, const QString& destination, bool dry_run)
{
    // The working directory is saved before it changes, and the guard set after the change puts it
    // back however the run returns, so later tests see the directory they started in.
    const QString working = QDir::currentPath();
    QDir::setCurrent(working_dir);
    const auto back = qScopeGuard([&working] { QDir::setCurrent(working); });
    return restore(source, destination, dry_run);
}

// Files a damage hides, whichever they are.
const QStringList hidden_files{QStringLiteral("*")};

// Every file below dir with its bytes, by its path below dir.
QMap<QString, QByteArray> files_below(const QString& dir)
{
    // Keys are paths relative to dir with forward slashes, so the maps of two trees compare
    // directly. Directories are not keys, so an empty directory leaves no trace, while hidden
    // files are included, so a leftover temporary shows up in a comparison.
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(dir).relativeFilePath(path), read_all(path));
    }
    return files;
}

using korvel::platform::CopyError;
using Reason = CopyError::Reason;

// The real copier, but for the files named in cue: those fail with the
// error given, before a byte is written, as an unreadable disc does; and for
// the file named by signal_at, the signal is raised once its first block is
// written; and before the file named by act_at is copied, act runs.
class CueCopier final : public korvel::platform::Copier {
public:
    // Holds the copier it wraps, by default the system one, and hands it every copy that no cue
    // stops.
    explicit CueCopier(korvel::platform::Copier& inner = korvel::platform::system_copier()) : inner_(inner) {}
    CopyError copy(const std::string& source, const korvel::platform::DestinationEntry& destination,
                   korvel::platform::CopyControl& control) override
    {
        // Only the last part of the source path is matched, so a cued name fails wherever it lies
        // on the disc.
        const QString name = QFileInfo(QString::fromStdString(source)).fileName();
        // A cued error returns before act runs and before the inner copier is called, so not a
        // byte of that file is written.
        if (cue.contains(name))
            return cue.value(name);
        // act runs before the file's copy starts, so a test can change the destination between two
        // copies of the same run.
        if (name == act_at)
            act();
        // Every copy sets the per-block callback: for signal_at it raises the signal after each
        // block, the first block included, and every other file gets an empty function.
        control.after_each_block(name == signal_at ? [this](std::int64_t) { std::raise(signal); }
                                                   : std::function<void(std::int64_t)>());
        return inner_.copy(source, destination, control);
    }
    // Keyed by file name alone; the error is returned to the restore as it is.
    QHash<QString, CopyError> cue;
    QString signal_at;
    int signal = 0;
    QString act_at;
    std::function<void()> act;

private:
    // A reference, so the copier given must outlive this one.
    korvel::platform::Copier& inner_;
};

// The little-endian path table's entry of the directory recorded under name.
qsizetype path_table_entry(const QByteArray& image, const QByteArray& name)
{
    // By the ISO 9660 layout, the volume descriptor holds the location of the little-endian path
    // table, in sectors, at offset 140 and the table's size in bytes at offset 132. Both are read
    // as little-endian 32-bit numbers, and the location is turned into a byte offset.
    const qsizetype table = qsizetype(le32_at(image, descriptor + 140)) * sector_bytes;
    const qsizetype size = le32_at(image, descriptor + 132);
    // Walks the table entry by entry until its size is used up; an entry that runs past the image
    // is not guarded against here, since the tests call this only on images they built.
    for (qsizetype at = table; at < table + size;) {
        // The first byte of an entry is the length of its name.
        const auto name_size = static_cast<unsigned char>(image[at]);
        // The name must match as recorded on the disc, for example FOLDER_1, and not as the long
        // name.
        if (image.mid(at + 8, name_size) == name)
            return at;
        // Each entry is 8 bytes of header, then its name, padded to an even length: a name of 8
        // bytes takes 8 + 8 = 16 bytes, and one of 5 takes 8 + 5 + 1 = 14.
        at += 8 + name_size + name_size % 2;
    }
    // -1 when no entry has the name; callers check for a value above 0.
    return -1;
}

// What tells a file rewritten from one left alone: its inode and its change
// time; on Windows its time of creation and of the last change of its entry.
std::pair<std::int64_t, std::int64_t> identity(const QString& path)
{
#ifdef _WIN32
    // Windows has no inode here, so the time of creation stands in for it: a file replaced under
    // the same name gets a new one.
    const QFileInfo info(path);
    return {info.birthTime().toMSecsSinceEpoch(), info.metadataChangeTime().toMSecsSinceEpoch()};
#else
    // A path that stat cannot read gives {0, 0}, so two files that are both missing compare as the
    // same.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {0, 0};
    // The change time is in nanoseconds, seconds times 1,000,000,000 plus the nanoseconds, so a
    // rewrite within the same second still shows; a file replaced under its name gets another
    // inode as well.
    return {std::int64_t(info.st_ino), std::int64_t(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec};
#endif
}

// A disc of small files and one of several blocks, in two directories.
void write_disc(const QString& disc)
{
    // Five files: A.TXT and B.TXT at the top, BIG.BIN, C.TXT and D.TXT in SUB. The top files are
    // copied before SUB, which is why a run stopped inside BIG.BIN reports 2 of 5 restored.
    korvel::test::write_file(disc + "/A.TXT", "a");
    korvel::test::write_file(disc + "/B.TXT", "bb");
    // 5 << 20 is 5,242,880 bytes, large enough that the copy's first block is not its last, so a
    // signal after that block stops it halfway.
    korvel::test::write_file(disc + "/SUB/BIG.BIN", QByteArray(5 << 20, 'x'));
    korvel::test::write_file(disc + "/SUB/C.TXT", "ccc");
    korvel::test::write_file(disc + "/SUB/D.TXT", "dddd");
}

// Runs a real restore through the copier a test gives, with keep_both asking for a conflicting
// file to be kept beside the one already there under a numbered name; the streams are the
// caller's, to be read afterwards.
int restore(const QString& disc, const QString& out, korvel::platform::Copier& copier, Streams& streams,
            bool keep_both = false)
{
    return Restore::run({disc, out, false, keep_both}, copier, {streams.out, streams.err, false});
}

} // namespace

class TestRestore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void progress_line_data();
    void progress_line();
    void links_and_special_files_are_reported();
    void renames_are_reported_and_restored();
    void a_dry_run_lists_files_before_directories_without_tables();
    void failure_names_the_entry_and_reason();
    void a_whole_disc_restores_as_mastered_data();
    void a_whole_disc_restores_as_mastered();
    void a_directory_inside_is_named_either_way_data();
    void a_directory_inside_is_named_either_way();
    void a_cut_image_restores_what_lies_before_the_cut_data();
    void a_cut_image_restores_what_lies_before_the_cut();
    void a_damaged_image_says_what_could_not_be_read_data();
    void a_damaged_image_says_what_could_not_be_read();
    void five_thousand_levels_are_listed_whole();
    void five_thousand_levels_are_restored_whole();
    void a_directory_swapped_for_a_link_is_not_written_through();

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
    void names_that_are_no_utf8_are_decoded_and_reported_data();
    void names_that_are_no_utf8_are_decoded_and_reported();
    void disc_names_to_map_are_mapped_and_reported_data();
    void disc_names_to_map_are_mapped_and_reported();
    void the_destination_is_named_as_given_data();
    void the_destination_is_named_as_given();
    void a_source_that_is_no_tree_says_why_data();
    void a_source_that_is_no_tree_says_why();
    void a_destination_link_to_nothing_says_so_data();
    void a_destination_link_to_nothing_says_so();
    void an_empty_rock_ridge_name_is_reported_renamed_data();
    void an_empty_rock_ridge_name_is_reported_renamed();
private:
    // Canonical, so a temporary directory reached through a link gives the same paths as its
    // target, and the compared paths and messages agree.
    QString root() const { return QDir(dir_->path()).canonicalPath(); }
    QString tree() const { return root() + "/tree"; }
    QString image() const { return root() + "/disc.iso"; }
    QString out() const { return root() + "/out"; }
    // A tree of many small files in a few directories, each file's bytes its
    // own, and a branch deep enough for mkisofs to relocate under Rock Ridge.
    void build_many_files_tree() const;
    // init makes a new one before each test function, which also removes the previous one with all
    // it held, so every test starts with an empty root.
    std::optional<QTemporaryDir> dir_;
};

void TestRestore::progress_line_data()
{
    QTest::addColumn<CopyJobProgress>("progress");
    QTest::addColumn<qint64>("elapsed_ms");
    QTest::addColumn<QString>("line");
    // Nothing to copy: the bar stays empty, and at 0 ms elapsed no rate and no time left are
    // printed.
    QTest::newRow("start") << CopyJobProgress{0, 0, 0, 0, -1} << qint64(0)
                           << "[--------------------]   0%  0 bytes / 0 bytes  0/0 files";
    // 50,000,000 of 100,000,000 bytes in 10 s makes 5.0 MB/s, with MB as 10^6 bytes; the 50 MB
    // left take 10 s, shown as 0:10, and 50% fills 10 of the bar's 20 places.
    QTest::newRow("half way") << CopyJobProgress{50'000'000, 100'000'000, 3, 10, 4} << qint64(10'000)
                              << "[##########----------]  50%  50.0 MB / 100.0 MB  3/10 files  5.0 MB/s  0:10 left";
    // 2,000,000,000 bytes in 125 s is 16,000,000 bytes a second, printed as 16.0 MB/s, and with
    // nothing left the time left is 0:00.
    QTest::newRow("done") << CopyJobProgress{2'000'000'000, 2'000'000'000, 5, 5, 4} << qint64(125'000)
                          << "[####################] 100%  2.0 GB / 2.0 GB  5/5 files  16.0 MB/s  0:00 left";
    // 1 MB in 1 s is 1.0 MB/s, and the 199 MB left take 199 s, printed as 3:19; the 0.5% done
    // shows as 0 and fills no place.
    QTest::newRow("minutes left") << CopyJobProgress{1'000'000, 200'000'000, 1, 5, 0} << qint64(1'000)
                                  << "[--------------------]   0%  1.0 MB / 200.0 MB  1/5 files  1.0 MB/s  3:19 left";
    // With no bytes to count, the share comes from files: 1 of 4 is 25%, which fills 5 of 20
    // places; no rate is printed.
    QTest::newRow("empty files count by files") << CopyJobProgress{0, 0, 1, 4, 1} << qint64(500)
                                                << "[#####---------------]  25%  0 bytes / 0 bytes  1/4 files";
}

void TestRestore::progress_line()
{
    QFETCH(CopyJobProgress, progress);
    QFETCH(qint64, elapsed_ms);
    QFETCH(QString, line);
    // Formatted from the numbers and the elapsed time alone, without any run.
    QCOMPARE(Restore::progress_line(progress, elapsed_ms), line);
}

void TestRestore::links_and_special_files_are_reported()
{
#ifdef _WIN32
    QSKIP("On Windows QFile::link makes a shortcut, an ordinary file, and there are no FIFOs or sockets");
#endif
    // Both runs below write into the same two streams, which are read only after both have ended.
    QTemporaryDir scratch;
    korvel::test::write_file(scratch.filePath("disc/A.TXT"), "a");
    // A link to a file outside the disc; it is reported and never followed, and nothing is made
    // for it at the destination.
    QVERIFY(QFile::link("/etc/passwd", scratch.filePath("disc/PASSWD")));
    Streams streams;
    // Only the dry run prints the plan, so the plan line appears once on the output, while each
    // run prints the report, so the error text holds it twice.
    for (const bool dry_run : {true, false}) {
        const int status = Restore::run({scratch.filePath("disc"), scratch.filePath("out"), dry_run},
                                        korvel::platform::system_copier(), {streams.out, streams.err, false});
        // Leaving an entry out ends the run with status 1, in the dry run as in the restore.
        QCOMPARE(status, 1);
    }
    QCOMPARE(read_back(streams.out), QStringLiteral("A.TXT -> A.TXT\n"));
    QCOMPARE(read_back(streams.err), QStringLiteral("1 entry was not copied:\nPASSWD (symbolic link)\n").repeated(2));
    QVERIFY(QFileInfo::exists(scratch.filePath("out/A.TXT")));
    QVERIFY(!QFileInfo::exists(scratch.filePath("out/PASSWD")));
}

// Without a table a directory's files are listed as they are read, its
// sub-directories after them: in the order a restore makes them.
void TestRestore::a_dry_run_lists_files_before_directories_without_tables()
{
    // The files are written out of order, so the plan's order of a, b and e, then C and D, does
    // not follow the order in which they were made.
    QTemporaryDir scratch;
    korvel::test::write_file(scratch.filePath("disc/b"), "b");
    korvel::test::write_file(scratch.filePath("disc/C/x"), "x");
    korvel::test::write_file(scratch.filePath("disc/a"), "a");
    korvel::test::write_file(scratch.filePath("disc/D/E/y"), "y");
    korvel::test::write_file(scratch.filePath("disc/e"), "e");
    const Run dry = restore(scratch.filePath("disc"), scratch.filePath("out"), true);
    QCOMPARE(dry.status, 0);
    QCOMPARE(dry.out, QStringLiteral("a -> a\nb -> b\ne -> e\nC/ -> C/\nC/x -> C/x\nD/ -> D/\nD/E/ -> D/E/\n"
                                     "D/E/y -> D/E/y\n"));
    QCOMPARE(dry.err, QString());
    // A dry run makes nothing at all, not even the destination directory.
    QVERIFY(!QFileInfo::exists(scratch.filePath("out")));
    QCOMPARE(restore(scratch.filePath("disc"), scratch.filePath("out"), false).status, 0);
    QCOMPARE(files_below(scratch.filePath("out")),
             (QMap<QString, QByteArray>{{"a", "a"}, {"b", "b"}, {"e", "e"}, {"C/x", "x"}, {"D/E/y", "y"}}));
}

void TestRestore::renames_are_reported_and_restored()
{
    QTemporaryDir scratch;
    // The table names AC_DC.TXT;1 as AC/DC.txt and the directory DOTS as ..; neither can be a file
    // name, so the slash becomes _ and .. becomes ._.
    korvel::test::write_file(scratch.filePath("disc/TRANS.TBL"), "F AC_DC.TXT;1 AC/DC.txt\nD DOTS ..\n");
    korvel::test::write_file(scratch.filePath("disc/AC_DC.TXT;1"), "rock");
    korvel::test::write_file(scratch.filePath("disc/DOTS/X"), "x");
    Streams streams;
    QCOMPARE(Restore::run({scratch.filePath("disc"), scratch.filePath("out"), false}, korvel::platform::system_copier(),
                          {streams.out, streams.err, false}),
             0);
    // The report gives each entry's long name and the name it was given, one line each, after the
    // count.
    QCOMPARE(read_back(streams.err), QStringLiteral("2 entries were renamed:\nAC/DC.txt -> AC_DC.txt\n.. -> ._\n"));
    QVERIFY(QFileInfo::exists(scratch.filePath("out/AC_DC.txt")));
    QVERIFY(QFileInfo::exists(scratch.filePath("out/._/X")));
}

void TestRestore::failure_names_the_entry_and_reason()
{
    QTemporaryDir scratch;
    korvel::test::write_file(scratch.filePath("disc/A"), "a");
    korvel::test::write_file(scratch.filePath("disc/B"), "b");
    // A different file already under A: A is skipped and keeps its bytes, B is still copied, and
    // the run ends with status 1.
    korvel::test::write_file(scratch.filePath("out/A"), "mine");
    Streams streams;
    QCOMPARE(Restore::run({scratch.filePath("disc"), scratch.filePath("out"), false}, korvel::platform::system_copier(),
                          {streams.out, streams.err, false}),
             1);
    QCOMPARE(read_back(streams.err), QStringLiteral("1 file was skipped:\nA: a different file of that name exists\n"));
    QCOMPARE(files_below(scratch.filePath("out")), (QMap<QString, QByteArray>{{"A", "mine"}, {"B", "b"}}));
}

// Same size and time: the copy made before, neither read nor written again.
void TestRestore::a_second_run_finds_every_file_there()
{
    QTemporaryDir scratch;
    write_disc(scratch.filePath("disc"));
    Streams first;
    QCOMPARE(restore(scratch.filePath("disc"), scratch.filePath("out"), korvel::platform::system_copier(), first), 0);
    // Taken after the first run, so the second can be shown to leave the large file as it was,
    // neither replaced nor rewritten.
    const auto before = identity(scratch.filePath("out/SUB/BIG.BIN"));
    // A recording copier that the second run must not call even once.
    korvel::test::RecordingCopier never;
    Streams second;
    QCOMPARE(restore(scratch.filePath("disc"), scratch.filePath("out"), never, second), 0);
    QCOMPARE(never.copies(), 0);
    // All 5 files are counted as found there, on one line of the error text.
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
    // Rows with temporary_names copy through temporary_name_copier and the others through the
    // system copier, and with either one nothing of the interrupted file may stay.
    korvel::platform::Copier& inner =
        temporary_names ? korvel::platform::temporary_name_copier() : korvel::platform::system_copier();
#endif
    QTemporaryDir scratch;
    write_disc(scratch.filePath("disc"));
    CueCopier copier(inner);
    copier.signal_at = "BIG.BIN";
    copier.signal = signal;
    Streams streams;
    // A run stopped by a signal ends with 128 plus the signal's number, as a shell reports it: 130
    // for SIGINT and 143 for SIGTERM where those are 2 and 15.
    QCOMPARE(restore(scratch.filePath("disc"), scratch.filePath("out"), copier, streams), 128 + signal);
    // A.TXT and B.TXT were copied before the signal came inside BIG.BIN, so 2 of 5.
    QCOMPARE(read_back(streams.err),
             QStringLiteral("korvel: interrupted: 2 of 5 files restored; run the same command again to finish\n"));
    // Nothing of the file half-written, not even under a temporary name.
    QCOMPARE(QDir(scratch.filePath("out/SUB")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    // The directories filled keep their source's time.
    QCOMPARE(QFileInfo(scratch.filePath("out/SUB")).lastModified(), QFileInfo(scratch.filePath("disc/SUB")).lastModified());
    // Recorded so the second run can be shown to leave A.TXT alone.
    const auto a_before = identity(scratch.filePath("out/A.TXT"));

    Streams again;
    QCOMPARE(restore(scratch.filePath("disc"), scratch.filePath("out"), korvel::platform::system_copier(), again), 0);
    QCOMPARE(files_below(scratch.filePath("out")), files_below(scratch.filePath("disc")));
    QCOMPARE(identity(scratch.filePath("out/A.TXT")), a_before);
    // The two files finished before the signal are found there, and the other three are copied.
    QCOMPARE(read_back(again.err), QStringLiteral("2 already there\n"));
}

// What a copy killed outright leaves behind.
void TestRestore::a_rerun_removes_the_temporaries_it_finds()
{
    QTemporaryDir scratch;
    write_disc(scratch.filePath("disc"));
    // Leftovers named as the copier names its temporaries, one in SUB and one at the top, and both
    // must be gone after the next run.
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
    // Left as they are: the two files in the way are skipped and named by their paths, and the run
    // ends 1.
    QTest::newRow("left as they are") << false
                                      << "2 files were skipped:\nA.TXT: a different file of that name exists\n"
                                         "SUB/C.TXT: a different file of that name exists\n"
                                      << 1 << QStringList{"A.TXT", "B.TXT", "SUB/BIG.BIN", "SUB/C.TXT", "SUB/D.TXT"};
    // Kept both: the disc's file goes beside the one in the way, with " (2)" before its suffix,
    // and is reported as a rename, so the run ends 0.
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
    const QMap<QString, QByteArray> out = files_below(scratch.filePath("out"));
    // QMap keys come out sorted, and a space sorts before a dot, so "A (2).TXT" comes before
    // "A.TXT" in the expected lists.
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
    // F00 to F29 are written; F05 to F29, 25 files, are cued unreadable, and only F05 to F24, the
    // first 20, get a line in the expected report.
    for (int i = 0; i < 30; ++i) {
        const QString name = QStringLiteral("F%1.TXT").arg(i, 2, 10, QChar(u'0'));
        korvel::test::write_file(scratch.filePath("disc/" + name), name.toLatin1());
        if (i >= 5) {
            const CopyError error{Reason::source_unreadable, EIO, "Input/output error"};
            copier.cue.insert(name, error);
            if (i < 25)
                report += name + ": " + korvel::CopyFailure::reason(error) + "\n";
        }
    }
    report += QStringLiteral("and 5 more\n");
    Streams streams;
    QCOMPARE(restore(scratch.filePath("disc"), scratch.filePath("out"), copier, streams), 1);
    QCOMPARE(read_back(streams.err), report);
    // Only the five readable files reach the destination, since a cued file fails before a byte of
    // it is written.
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
    // A system error stops the run at B.TXT: the report of what was skipped so far comes first,
    // then a line that B.TXT was not restored, and C.TXT is never reached.
    const QString stopped = "1 file was skipped:\n" + conflict + "korvel: B.TXT: not restored: ";
    // An unreadable source is gone past: B.TXT joins A.TXT in the list of files skipped, and C.TXT
    // is still copied.
    const QString skipped = "2 files were skipped:\n" + conflict + "B.TXT: ";
    // Followed by the reason in the system's words.
    QTest::newRow("destination full") << system << ENOSPC << false << stopped;
    QTest::newRow("destination not writable") << system << EACCES << false << stopped;
    QTest::newRow("file-size limit") << system << EFBIG << false << stopped;
    QTest::newRow("source EIO") << unreadable << EIO << true << skipped;
    QTest::newRow("source gone") << unreadable << ENOENT << true << skipped;
    QTest::newRow("source not readable") << unreadable << EACCES << true << skipped;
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
    // The message is strerror's text for the code, so the expected reason follows the platform's
    // own wording.
    const CopyError error{Reason(reason), code, std::strerror(code)};
    copier.cue.insert("B.TXT", error);
    Streams streams;
    QCOMPARE(restore(scratch.filePath("disc"), scratch.filePath("out"), copier, streams), 1);
    QCOMPARE(read_back(streams.err), said + korvel::CopyFailure::reason(error) + "\n");
    // A.TXT keeps its own bytes in every row, and C.TXT is there only where the run went on past
    // B.TXT.
    QMap<QString, QByteArray> expected{{"A.TXT", "mine"}};
    if (goes_on)
        expected.insert("C.TXT", "c");
    QCOMPARE(files_below(scratch.filePath("out")), expected);
}

// A file larger than the free space, made sparse so that it costs nothing.
void TestRestore::a_destination_without_the_room_is_refused()
{
#ifdef _WIN32
    // The command interpreter would write the holes out.
    QSKIP("Windows copies a sparse file whole");
#endif
    QTemporaryDir scratch;
    // Where the file system tells no free space there is nothing to exceed, and the test is
    // skipped.
    const std::optional<std::int64_t> free = korvel::platform::free_bytes(QFile::encodeName(scratch.path()).toStdString());
    if (!free)
        QSKIP("The file system tells no free space");
    korvel::test::write_file(scratch.filePath("disc/A.TXT"), "a");
    QFile huge(scratch.filePath("disc/HUGE.BIN"));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    // 1 << 30 is 1,073,741,824 bytes, so the file is 1 GiB larger than the free space, and resize
    // makes it without writing its bytes.
    QVERIFY(huge.resize(*free + (qint64(1) << 30)));
    huge.close();
    Streams streams;
    QCOMPARE(Restore::run({scratch.filePath("disc"), scratch.filePath("out"), false}, korvel::platform::system_copier(),
                          {streams.out, streams.err, false}),
             1);
    const QString error = read_back(streams.err);
    QVERIFY2(error.startsWith("korvel: " + scratch.filePath("out") + " has ") && error.contains(" MB free; the copy needs "),
             qPrintable(error));
    // Refused before anything is made, the destination directory included.
    QVERIFY(!QFileInfo::exists(scratch.filePath("out")));
    Streams unchecked;
    // The same restore with its fifth field false, its streams named unchecked, ends 0 and copies
    // HUGE.BIN at its full size.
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
    // A name with a newline and " -> " in it, which printed raw would add a plan line of its own.
    korvel::test::write_file(scratch.filePath("disc/a\nB.TXT -> B.TXT"), "forged");
    korvel::test::write_file(scratch.filePath("disc/red\x1b[31m"), "escape");
    korvel::test::write_file(scratch.filePath("disc/del\x7f"), "del");
    // Reordering controls would show "gpj.exe" as "exe.jpg", and "\u2066" opens an isolate.
    korvel::test::write_file(scratch.filePath(QString::fromUtf8("disc/photo\u202Egpj.exe")), "override");
    korvel::test::write_file(scratch.filePath(QString::fromUtf8("disc/zz\u2066x")), "isolate");
    Streams streams;
    QCOMPARE(Restore::run({scratch.filePath("disc"), scratch.filePath("out"), true}, korvel::platform::system_copier(),
                          {streams.out, streams.err, false}),
             0);
    const QString renames = QStringLiteral("a\\nB.TXT -> B.TXT -> a_B.TXT -> B.TXT\n"
                                           "del\\x7f -> del_\n"
                                           "photo\\u202egpj.exe -> photo_gpj.exe\n"
                                           "red\\x1b[31m -> red_[31m\n"
                                           "zz\\u2066x -> zz_x\n");
    QCOMPARE(read_back(streams.out), renames);
    // The report repeats the same five lines after its count.
    QCOMPARE(read_back(streams.err), "5 entries were renamed:\n" + renames);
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
    // 100 of these characters take 300 bytes of UTF-8, and with .txt 304, too long for one name
    // here.
    const QString long_name = QString(100, QChar(0x6587)) + QStringLiteral(".txt");
    // A different name that is cut to the same 80 characters and .txt, so it is kept apart with "
    // (2)".
    const QString other = QString(99, QChar(0x6587)) + QStringLiteral("x.txt");
    korvel::test::write_file(scratch.filePath("disc/TRANS.TBL"),
                             ("F A.TXT;1 " + long_name + "\nF B.TXT;1 " + other + "\n").toUtf8());
    korvel::test::write_file(scratch.filePath("disc/A.TXT;1"), "a");
    korvel::test::write_file(scratch.filePath("disc/B.TXT;1"), "b");
    korvel::test::write_file(scratch.filePath("disc/C.TXT"), "c");
    // 80 characters take 240 bytes, 244 with .txt.
    const QString short_name = QString(80, QChar(0x6587)) + QStringLiteral(".txt");
    const QString numbered = QString(80, QChar(0x6587)) + QStringLiteral(" (2).txt");
    for (const bool dry_run : {true, false}) {
        Streams streams;
        QCOMPARE(Restore::run({scratch.filePath("disc"), scratch.filePath("out"), dry_run},
                              korvel::platform::system_copier(), {streams.out, streams.err, false}),
                 0);
        // The plan is printed only in the dry run; the restore prints its report alone.
        if (dry_run)
            QCOMPARE(read_back(streams.out),
                     "A.TXT;1 -> " + short_name + "\nB.TXT;1 -> " + numbered + "\nC.TXT -> C.TXT\n");
        // Only the first rename is checked in full; the second line follows it.
        QVERIFY2(read_back(streams.err).startsWith("2 entries were renamed:\n" + long_name + " -> " + short_name),
                 qPrintable(read_back(streams.err)));
    }
    QCOMPARE(files_below(scratch.filePath("out")),
             (QMap<QString, QByteArray>{{short_name, "a"}, {numbered, "b"}, {"C.TXT", "c"}}));
}

void TestRestore::names_that_are_no_utf8_are_decoded_and_reported_data()
{
    QTest::addColumn<bool>("image");
    QTest::addColumn<QString>("plan");
    const QString plan = QStringLiteral("caf\\xe9.txt -> caf\u00e9.txt\nplain.txt -> plain.txt\n"
                                        "R\\xe9sum\\xe9/ -> R\u00e9sum\u00e9/\nR\\xe9sum\\xe9/x.txt -> R\u00e9sum\u00e9/x.txt\n");
    QTest::newRow("directory on disk") << false << plan;
    QTest::newRow("Rock Ridge image") << true << plan;
}

// Names in Latin-1, as old discs and the trees copied from them hold them:
// opened by their bytes, restored under their names decoded as Windows-1252
// (what Automatic reads a table of such bytes as), and reported renamed, in
// the dry run as in the restore; nothing is left out.
void TestRestore::names_that_are_no_utf8_are_decoded_and_reported()
{
#ifdef _WIN32
    QSKIP("A name of bytes that are no UTF-8 is POSIX's: Windows names are UTF-16");
#else
    QFETCH(bool, image);
    QFETCH(QString, plan);
    QTemporaryDir scratch;
    const korvel::test::RemovedAtEnd removed(scratch.path());
    const QByteArray disc = QFile::encodeName(scratch.filePath("disc"));
    // Made through byte paths, so the name holds the single Latin-1 byte 0xE9; a name built from a
    // QString would be encoded anew.
    QVERIFY(::mkdir(disc.constData(), 0755) == 0);
    QVERIFY(::mkdir((disc + "/R\xE9sum\xE9").constData(), 0755) == 0);
    korvel::test::write_file_at(disc + "/caf\xE9.txt", "latin");
    korvel::test::write_file_at(disc + "/plain.txt", "plain");
    korvel::test::write_file_at(disc + "/R\xE9sum\xE9/x.txt", "x");
    QString source = scratch.filePath("disc");
    if (image) {
        source = scratch.filePath("disc.iso");
        // -R records the names as Rock Ridge ones, so the image holds the same bytes as the
        // directory it was made from.
        korvel::test::write_image(scratch.filePath("disc"), source, {"-R"});
    }
    // Only the two names that are no UTF-8 are reported; x.txt moves under Résumé by its
    // directory's rename alone.
    const QString report = QStringLiteral("2 entries were renamed:\ncaf\\xe9.txt -> caf\u00e9.txt\n"
                                          "R\\xe9sum\\xe9 -> R\u00e9sum\u00e9\n");
    for (const bool dry_run : {true, false}) {
        const Run run = restore(source, scratch.filePath("out"), dry_run);
        QCOMPARE(run.status, 0);
        // The plan goes to the output only in the dry run.
        QCOMPARE(run.out, dry_run ? plan : QString());
        QCOMPARE(run.err, report);
    }
    QCOMPARE(files_below(scratch.filePath("out")),
             (QMap<QString, QByteArray>{{QStringLiteral("caf\u00e9.txt"), "latin"},
                                        {"plain.txt", "plain"},
                                        {QStringLiteral("R\u00e9sum\u00e9/x.txt"), "x"}}));
#endif
}

void TestRestore::disc_names_to_map_are_mapped_and_reported_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("recorded");
    QTest::addColumn<QByteArray>("patched");
    QTest::addColumn<QString>("line"); // of the dry run and of the report
    QTest::addColumn<QString>("restored");
    // "Read Me" as UTF-16 big-endian, as a Joliet name is recorded: 7 characters of 2 bytes each,
    // 14 bytes.
    const QByteArray utf16("\0R\0e\0a\0d\0 \0M\0e", 14);
    // Each row finds the recorded bytes in the image and overwrites them with patched bytes of the
    // same length, so nothing else in the image moves.
    QTest::newRow("Rock Ridge slash") << QStringList{"-R"} << QByteArray("Read Me First") << QByteArray("Read/Me First")
                                      << "Read/Me First.txt -> Read_Me First.txt" << "Read_Me First.txt";
    QTest::newRow("Rock Ridge NUL") << QStringList{"-R"} << QByteArray("Read Me First")
                                    << QByteArray("Read\0Me First", 13) << "Read\\x00Me First.txt -> Read_Me First.txt"
                                    << "Read_Me First.txt";
    QTest::newRow("Rock Ridge dot dot") << QStringList{"-R"} << QByteArray("NM\x0d\x01\x00Makefile", 13)
                                        << QByteArray("NM\x07\x01\x00..PD\x06\x01\x00\x00", 13) << ".. -> ._" << "._";
    QTest::newRow("Joliet lone surrogate") << QStringList{"-J"} << utf16 << QByteArray("\xD8\x00\0e\0a\0d\0 \0M\0e", 14)
                                           << QStringLiteral("\\ud800ead Me First.txt -> \uFFFDead Me First.txt")
                                           << QStringLiteral("\uFFFDead Me First.txt");
}

// A disc's name that no file system takes as it is is restored under its
// mapped name and said to be, in the dry run's line and the report alike;
// the file is never left out.
void TestRestore::disc_names_to_map_are_mapped_and_reported()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, recorded);
    QFETCH(QByteArray, patched);
    QFETCH(QString, restored);
    QFETCH(QString, line);
    // Printed in the console's code page, which on Windows has no U+FFFD.
    line = QString::fromLocal8Bit(line.toLocal8Bit());
    korvel::test::build_long_name_tree(tree());
    korvel::test::write_image(tree(), image(), options);
    QByteArray bytes = read_all(image());
    const qsizetype at = bytes.indexOf(recorded);
    QVERIFY(at > 0);
    // The replacement is as long as what it covers, so no other offset of the image changes.
    bytes.replace(at, patched.size(), patched);
    korvel::test::write_file(image(), bytes);
    const QString heading = QStringLiteral("1 entry was renamed:\n");
    const Run dry = restore(image(), out(), true);
    QCOMPARE(dry.status, 0);
    QVERIFY2(dry.out.split(u'\n').contains(line), qPrintable(dry.out));
    QCOMPARE(dry.err, heading + line + u'\n');
    const Run run = restore(image(), out(), false);
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, heading + line + u'\n');
    const QMap<QString, QByteArray> files = files_below(out());
    // The same number of files as the tree: the renamed one is restored, not left out.
    QCOMPARE(files.size(), files_below(tree()).size());
    QVERIFY2(files.contains(restored), qPrintable(files.keys().join(u'\n')));
}

void TestRestore::the_destination_is_named_as_given_data()
{
    QTest::addColumn<QString>("make");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    // A link to a directory is followed and the files land in the directory it leads to.
    QTest::newRow("a link to a directory is followed") << "link" << 0 << QString();
    // A dangling link is refused before anything starts, with status 2.
    QTest::newRow("a dangling link") << "dangling" << 2 << "korvel: %1: a link that leads nowhere\n";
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
    // A path below a regular file, which cannot be made, so the run ends 1 with the system's "Not
    // a directory".
    if (make == "below a file")
        destination = scratch.filePath("file/out");
    Streams streams;
    QCOMPARE(Restore::run({scratch.filePath("disc"), destination, false}, korvel::platform::system_copier(),
                          {streams.out, streams.err, false}),
             status);
    // %1 is filled with the destination as given, not as resolved.
    QCOMPARE(read_back(streams.err), error.isEmpty() ? QString() : error.arg(destination));
    if (status == 0)
        QVERIFY(QFileInfo::exists(scratch.filePath("real/A.TXT")));
}

void TestRestore::init()
{
    // A failure in init stops the test function that follows from running.
    dir_.emplace();
    QVERIFY(dir_->isValid());
}

void TestRestore::build_many_files_tree() const
{
    // 6 folders of 8 files make 48 files, each filled with its own number, dir * 100 + file,
    // repeated 700 + 37 * file times: folder 2, file 3 holds "203" 811 times. Their bytes differ
    // from file to file, so each file can be found in an image by them.
    for (int dir = 0; dir < 6; ++dir)
        for (int file = 0; file < 8; ++file)
            korvel::test::write_file(tree() + QStringLiteral("/Folder %1/File number %2.txt").arg(dir).arg(file),
                                     QByteArray::number(dir * 100 + file).repeated(700 + 37 * file));
    korvel::test::write_file(tree() + "/Read Me.txt", "read me\n");
    QString deep = tree();
    // Level 1 to Level 10 below the tree, with bottom.txt in the last level.
    for (int level = 1; level <= 10; ++level)
        deep += QStringLiteral("/Level %1").arg(level);
    korvel::test::write_file(deep + "/bottom.txt", "at the bottom\n");
}

void TestRestore::a_whole_disc_restores_as_mastered_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("ISO 9660 names and tables") << QStringList{"-T"};
    // The tables are still tables under Rock Ridge names: none is restored.
    QTest::newRow("Rock Ridge and tables") << QStringList{"-R", "-T"};
    QTest::newRow("Joliet") << QStringList{"-J"};
}

// The image's tree under its long names, byte for byte, every file and
// directory with its date, the destination with the root directory's.
void TestRestore::a_whole_disc_restores_as_mastered()
{
    QFETCH(QStringList, options);
    korvel::test::build_long_name_tree(tree());
    // A fixed date set on the tree's top directory, which the destination must carry once
    // restored.
    const QDateTime root_date(QDate(1998, 7, 6), QTime(5, 4, 3), QTimeZone::utc());
    korvel::test::set_modified(tree(), root_date);
    korvel::test::write_image(tree(), image(), options);

    const Run dry = restore(image(), out(), true);
    QCOMPARE(dry.status, 0);
    QCOMPARE(dry.err, QString());
    QVERIFY(!QFileInfo::exists(out()));
    // A table is read for its names and never listed as a file to restore.
    QVERIFY2(!dry.out.contains("TRANS.TBL", Qt::CaseInsensitive), qPrintable(dry.out));

    const Run run = restore(image(), out(), false);
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(korvel::test::tree_paths(out()), korvel::test::tree_paths(tree()));
    QCOMPARE(files_below(out()), files_below(tree()));
    // Compared in whole seconds, since an ISO 9660 directory record keeps times to the second.
    for (const QString& relative : korvel::test::tree_paths(tree()))
        QCOMPARE(QFileInfo(out() + u'/' + relative).lastModified().toSecsSinceEpoch(),
                 QFileInfo(tree() + u'/' + relative).lastModified().toSecsSinceEpoch());
    // The destination itself takes the date of the image's root, compared exactly in UTC.
    QCOMPARE(QFileInfo(out()).lastModified().toUTC(), root_date);
}

void TestRestore::a_directory_inside_is_named_either_way_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("inner");
    QTest::newRow("long names through the tables") << QStringList{"-T"} << "Source Code/Deeper Level";
    // SOURCE_C and DEEPER_L are the on-disc names that these two directories get in an image made
    // with -T.
    QTest::newRow("on-disc names") << QStringList{"-T"} << "SOURCE_C/DEEPER_L";
    QTest::newRow("long and on-disc names mixed") << QStringList{"-T"} << "SOURCE_C/Deeper Level";
    // Long names match whatever their case.
    QTest::newRow("long names, case ignored") << QStringList{"-T"} << "source code/deeper level";
    QTest::newRow("Rock Ridge names") << QStringList{"-R"} << "Source Code/Deeper Level";
    QTest::newRow("Joliet names") << QStringList{"-J"} << "Source Code/Deeper Level";
}

// --restore and --dry-run take a directory inside an image by its long
// names as well as by its on-disc ones, as the path bar does.
void TestRestore::a_directory_inside_is_named_either_way()
{
    QFETCH(QStringList, options);
    QFETCH(QString, inner);
    korvel::test::build_long_name_tree(tree());
    korvel::test::write_image(tree(), image(), options);
    const Run dry = restore(image() + u'/' + inner, out(), true);
    QCOMPARE(dry.err, QString());
    QCOMPARE(dry.status, 0);
    QVERIFY2(dry.out.contains(" -> notes about the build.txt\n"), qPrintable(dry.out));
    const Run run = restore(image() + u'/' + inner, out(), false);
    QCOMPARE(run.status, 0);
    QCOMPARE(files_below(out()), files_below(tree() + "/Source Code/Deeper Level"));

    // A name that is neither is not there.
    const Run missing = restore(image() + "/Source Code/Nothing Here", root() + "/nowhere", false);
    // A name found neither way ends with status 2, as any source that is not there does, and no
    // destination is made.
    QCOMPARE(missing.status, 2);
    QVERIFY2(missing.err.contains("Nothing Here: does not exist"), qPrintable(missing.err));
    QVERIFY(!QFileInfo::exists(root() + "/nowhere"));
}

void TestRestore::a_cut_image_restores_what_lies_before_the_cut_data()
{
    // One row for each cut from 1/20 to 19/20 of the image's length.
    QTest::addColumn<int>("twentieth");
    for (int twentieth = 1; twentieth < 20; ++twentieth)
        QTest::addRow("cut at %d/20", twentieth) << twentieth;
}

// An image cut anywhere: every file whose sectors lie before the cut is
// restored whole, no other file is left behind, and unless nothing was lost
// the run says why and ends with status 1; the dry run ends the same way.
void TestRestore::a_cut_image_restores_what_lies_before_the_cut()
{
    QFETCH(int, twentieth);
    build_many_files_tree();
    korvel::test::write_image(tree(), image(), {"-R"});
    const QByteArray whole = read_all(image());
    // For example, an image of 1,000,000 bytes cut at 7/20 keeps its first 350,000 bytes.
    const qsizetype cut = whole.size() * twentieth / 20;
    korvel::test::write_file(image(), whole.first(cut));

    const QMap<QString, QByteArray> originals = files_below(tree());
    QMap<QString, QByteArray> before_cut;
    for (auto it = originals.cbegin(); it != originals.cend(); ++it) {
        // A file's bytes are its own, so indexOf finds where they lie in the whole image.
        const qsizetype at = whole.indexOf(it.value());
        QVERIFY(at > 0);
        // A file whose last sector is cut is whole when its own bytes lie before the cut.
        if (at + it.value().size() <= cut)
            before_cut.insert(it.key(), it.value());
    }
    // True when at least one file lies wholly or partly past the cut.
    const bool lost = before_cut.size() < originals.size();

    const Run dry = restore(image(), out(), true);
    const Run run = restore(image(), out(), false);
    for (const Run* each : {&dry, &run}) {
        if (lost) {
            // Status 2 where the cut leaves no volume that can be read, 1 where part of it was
            // read.
            QVERIFY2(each->status == 1 || each->status == 2, qPrintable(QString::number(each->status)));
            QVERIFY2(each->err.startsWith("korvel: "), qPrintable(each->err));
        } else {
            QCOMPARE(each->status, 0);
            QCOMPARE(each->err, QString());
        }
    }
    // Only when the image is one at all is anything restored.
    if (run.status == 1)
        QVERIFY2(run.err.contains("could be read only in part"), qPrintable(run.err));
    // With status 2 nothing is restored, so there is nothing to compare.
    if (run.status != 2) {
        const QMap<QString, QByteArray> restored = files_below(out());
        QVERIFY2(restored.keys() == before_cut.keys(), qPrintable(restored.keys().join(u',') + u'\n' + run.err));
        QCOMPARE(restored, before_cut);
    }
}

void TestRestore::a_damaged_image_says_what_could_not_be_read_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("words");
    // The files not restored: "*" for whichever the damage hides.
    QTest::addColumn<QStringList>("missing");
    QTest::newRow("a file's record past the end")
        << "past end" << QStringList{"-R"} << "lies past the end of the image" << QStringList{"Read Me.txt"};
    QTest::newRow("a directory leading back to the root")
        << "loop" << QStringList{"-R"} << "leads back to a directory already read" << hidden_files;
    QTest::newRow("a path table leading back to the root")
        << "path table loop" << QStringList{} << "leads back to a directory already read" << hidden_files;
    QTest::newRow("child links leading back to the root")
        << "child link loop" << QStringList{"-R"} << "leads back" << hidden_files;
    QTest::newRow("a root claiming 4 GiB")
        << "huge" << QStringList{"-R"} << "past the end" << QStringList{};
    QTest::newRow("continuation areas pointing anywhere")
        << "continuation" << QStringList{"-R"} << "continuation area" << hidden_files;
}

// Each damage is said on the error stream in the reader's words, in the dry
// run and the restore alike, with status 1; what could be read is restored,
// every file of it whole.
void TestRestore::a_damaged_image_says_what_could_not_be_read()
{
    QFETCH(QString, damage);
    QFETCH(QStringList, options);
    QFETCH(QString, words);
    QFETCH(QStringList, missing);
    build_many_files_tree();
    korvel::test::write_image(tree(), image(), options);
    QByteArray bytes = read_all(image());
    // By the ISO 9660 layout, a directory record holds the sector of its data at offset 2 and the
    // data's length at offset 10; this is the root's sector.
    const quint32 root_extent = le32_at(bytes, root_record + 2);
    const qsizetype folder = directory_record(bytes, "FOLDER_1");
    if (damage == "past end") {
        const qsizetype record = directory_record(bytes, "READ_ME.TXT;1");
        QVERIFY(record > 0);
        // A sector 10 past the image's last, so the file's data cannot be read.
        patch_both_endian(bytes, record + 2, quint32(bytes.size() / sector_bytes + 10));
    } else if (damage == "loop") {
        QVERIFY(folder > 0);
        // FOLDER_1's record points at the root's sector, so reading it comes back to a directory
        // already read.
        patch_both_endian(bytes, folder + 2, root_extent);
    } else if (damage == "path table loop") {
        // The record leads to a sector of zeros, so the path table is asked,
        // and it leads back to the root.
        const qsizetype entry = path_table_entry(bytes, "FOLDER_1");
        QVERIFY(folder > 0 && entry > 0);
        patch_both_endian(bytes, folder + 2, 1);
        // The path table entry's extent lies at offset 2, little-endian, and is written byte by
        // byte.
        for (int byte = 0; byte < 4; ++byte)
            bytes[entry + 2 + byte] = char(root_extent >> (8 * byte));
    } else if (damage == "child link loop") {
        // Every child link found by its signature is pointed at the root.
        const QList<qsizetype> links = entries_of(bytes, QByteArray("CL\x0c\x01", 4));
        QVERIFY(!links.isEmpty());
        for (const qsizetype link : links)
            patch_both_endian(bytes, link + 4, root_extent);
    } else if (damage == "huge") {
        // 0xFFFFF800 is 4 GiB less one 2048-byte sector; both the root's record in the volume
        // descriptor and the first record in the root's own data claim it.
        patch_both_endian(bytes, root_record + 10, 0xFFFFF800u);
        patch_both_endian(bytes, qsizetype(root_extent) * sector_bytes + 10, 0xFFFFF800u);
    } else if (damage == "continuation") {
        // Every continuation entry is pointed at sector 0xFFFFFFF0, far past the end of any image
        // these tests make.
        const QList<qsizetype> areas = entries_of(bytes, QByteArray("CE\x1c\x01", 4));
        QVERIFY(!areas.isEmpty());
        for (const qsizetype area : areas)
            patch_both_endian(bytes, area + 4, 0xFFFFFFF0u);
    }
    korvel::test::write_file(image(), bytes);

    const Run dry = restore(image(), out(), true);
    QCOMPARE(dry.status, 1);
    QVERIFY2(dry.err.contains(words), qPrintable(dry.err));
    QVERIFY(!QFileInfo::exists(out()));
    const Run run = restore(image(), out(), false);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(words), qPrintable(run.err));
    const QMap<QString, QByteArray> originals = files_below(tree());
    const QMap<QString, QByteArray> restored = files_below(out());
    // Each damage leaves the rest of the image readable, so something is restored.
    QVERIFY(!restored.isEmpty());
    // Where the damage hides files that cannot be named beforehand, only their wholeness is
    // checked below.
    if (missing != hidden_files) {
        QMap<QString, QByteArray> expected = originals;
        for (const QString& path : missing)
            expected.remove(path);
        QCOMPARE(restored, expected);
        // Each named under the report's list of the files skipped.
        QVERIFY2(missing.isEmpty() || run.err.contains(" skipped:\n"), qPrintable(run.err));
        for (const QString& path : missing)
            QVERIFY2(run.err.contains("\n" + path + ": "), qPrintable(run.err));
    }
    // Whatever names the damage left them, the restored files are the disc's files, whole.
    const QList<QByteArray> contents = originals.values();
    for (auto it = restored.cbegin(); it != restored.cend(); ++it)
        QVERIFY2(contents.contains(it.value()), qPrintable(it.key()));
}

// 5,000 levels, deeper than any mastering tool goes: the dry run lists every
// level and the file at the bottom, and says nothing is missing.
void TestRestore::five_thousand_levels_are_listed_whole()
{
    // Levels of D with F.TXT;1 at the bottom: one plan line for each of the 5,000 levels and one
    // for the file.
    constexpr int depth = 5000;
    korvel::test::write_file(image(), korvel::test::nested_image(depth));
    const Run dry = restore(image(), out(), true);
    QCOMPARE(dry.err, QString());
    QCOMPARE(dry.status, 0);
    const QStringList lines = dry.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), depth + 1);
    QVERIFY2(lines.last().endsWith("/D/F.TXT;1"), qPrintable(lines.last().right(40)));
}

void TestRestore::five_thousand_levels_are_restored_whole()
{
#ifdef _WIN32
    QSKIP("Windows makes a tree by its paths, as deep as they reach");
#else
    // Twice the longest path Linux takes: created by name, level by level.
    constexpr int depth = 5000;
    // QTemporaryDir cannot remove what lies deeper than the longest path.
    const auto remove = qScopeGuard([this] { korvel::test::remove_deep_tree(out()); });
    korvel::test::write_file(image(), korvel::test::nested_image(depth));
    const Run run = restore(image(), out(), false);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    // Walked level by level with openat, so no single path longer than the system takes is ever
    // built; O_NOFOLLOW refuses a link standing in place of a level.
    int dir = ::open(QFile::encodeName(out()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Stops early at a level that is missing, and dir is then negative, so the check after the
    // loop fails.
    for (int level = 0; level < depth && dir >= 0; ++level) {
        const int next = ::openat(dir, "D", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(dir);
        dir = next;
    }
    QVERIFY(dir >= 0);
    const int file = ::openat(dir, "F.TXT;1", O_RDONLY | O_CLOEXEC);
    ::close(dir);
    QVERIFY(file >= 0);
    char bytes[16] = {};
    const ssize_t got = ::read(file, bytes, sizeof bytes);
    ::close(file);
    // Only the bytes read are compared, and a failed read gives an empty array.
    QCOMPARE(QByteArray(bytes, int(std::max<ssize_t>(got, 0))), QByteArray("hello"));
#endif
}

void TestRestore::a_directory_swapped_for_a_link_is_not_written_through()
{
#ifdef _WIN32
    QSKIP("A junction swapped in needs rights a test does not have");
#else
    // Sub holds 1.txt, 2.txt and 3.txt and, below them, Deeper.
    for (const char* name : {"1.txt", "2.txt", "3.txt"})
        korvel::test::write_file(tree() + "/Sub/" + name, name);
    korvel::test::write_file(tree() + "/Sub/Deeper/4.txt", "4");
    const QString outside = root() + "/outside";
    QVERIFY(QDir().mkpath(outside));
    CueCopier copier;
    copier.act_at = QStringLiteral("2.txt");
    // Before 2.txt is copied, the Sub made at the destination is moved aside and a link to outside
    // takes its name; 2.txt still lands in the directory that was moved, as the check below shows.
    copier.act = [&] {
        QVERIFY(QDir().rename(out() + "/Sub", out() + "/Sub moved"));
        QVERIFY(QFile::link(outside, out() + "/Sub"));
    };
    Streams streams;
    QCOMPARE(restore(tree(), out(), copier, streams), 1);
    // Only 3.txt is reported, the run ends 1, and nothing is written through the link into
    // outside.
    QCOMPARE(read_back(streams.err), QStringLiteral("korvel: Sub/3.txt: not restored: Not a directory\n"));
    QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    // What was written before the swap stays in the directory moved away.
    QCOMPARE(files_below(out() + "/Sub moved"), (QMap<QString, QByteArray>{{"1.txt", "1.txt"}, {"2.txt", "2.txt"}}));
#endif
}


void TestRestore::a_source_that_is_no_tree_says_why_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("reason");
    const QByteArray ccd_head = "[CloneCD]\nVersion=3\n[Disc]\nTocEntries=1\n";
    QTest::newRow("nothing there") << QString() << QByteArray() << "missing" << "missing: does not exist";
    QTest::newRow("below nothing") << QString() << QByteArray() << "missing/DIR" << "missing/DIR: does not exist";
    QTest::newRow("a file that is no image")
        << "notes.txt" << QByteArray(4096, 'x') << "notes.txt"
        << "notes.txt: not a directory, nor a disc image that can be read: The file holds no disc volume";
    QTest::newRow("below a file that is no image")
        << "notes.txt" << QByteArray(4096, 'x') << "notes.txt/DIR"
        << "notes.txt/DIR: not a directory, nor a disc image that can be read: The file holds no disc volume";
    // The sheet names a data file that is not there, and only that file's name is looked for in
    // the message.
    QTest::newRow("a cue sheet without its data file")
        << "disc.cue" << QByteArray("FILE \"gone.bin\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n")
        << "disc.cue" << "gone.bin";
    // Only the opening of the message is checked; the reason after it is the reader's own.
    QTest::newRow("a CloneCD track at the lead-in")
        << "disc.ccd" << ccd_head + "[Entry 0]\nSession=1\nPoint=0x01\nControl=0x04\nPLBA=-150\n" << "disc.ccd"
        << "disc.ccd: not a directory, nor a disc image that can be read: ";
    QTest::newRow("a CloneCD sheet of no section") << "disc.ccd" << QByteArray("Version=3\n") << "disc.ccd"
                                                   << "no [CloneCD] or [Disc] section";
}

// A source that cannot be restored says why, in the reader's words where it
// has them, and nothing is written.
void TestRestore::a_source_that_is_no_tree_says_why()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, contents);
    QFETCH(QString, source);
    QFETCH(QString, reason);
    if (!file.isEmpty())
        korvel::test::write_file(root() + u'/' + file, contents);
    // A data file of 20 sectors of 2,352 bytes, all zeros, lies beside the sheet, so the failure
    // comes from the sheet itself and not from a missing data file.
    if (file.endsWith(".ccd"))
        korvel::test::write_file(root() + "/disc.img", QByteArray(2352 * 20, '\0'));
    for (const bool dry_run : {true, false}) {
        // Run from root with relative names, so the message names the source as given.
        const Run run = restore_within(root(), source, "out", dry_run);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.startsWith("korvel: ") && run.err.contains(reason), qPrintable(run.err));
        // The message has no bare "not a directory" line and no colon left without a reason after
        // it.
        QVERIFY2(!run.err.contains("not a directory\n") && !run.err.endsWith(": \n"), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(out()));
    }
}

void TestRestore::a_destination_link_to_nothing_says_so_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    QTest::newRow("to nothing") << "gone" << "out: a link that leads nowhere";
    QTest::newRow("into nothing") << "gone/deeper" << "out: a link that leads nowhere";
    // out links to itself, so following it comes round to out again.
    QTest::newRow("to itself") << "out" << "out: a link that leads round in a loop";
    QTest::newRow("through another") << "other" << "out: a link that leads round in a loop";
}

// A destination that is a link to nothing is neither there to fill nor free
// to be made: refused, saying which, and the link left as it is.
void TestRestore::a_destination_link_to_nothing_says_so()
{
#ifdef _WIN32
    QSKIP("links need privileges on Windows");
#endif
    QFETCH(QString, target);
    QFETCH(QString, reason);
    korvel::test::write_file(tree() + "/a.txt", "a");
    QVERIFY(QFile::link(target, out()));
    // other always links to out, so the row whose out links to other makes the loop out, other,
    // out.
    QVERIFY(QFile::link("out", root() + "/other"));
    for (const bool dry_run : {true, false}) {
        const Run run = restore_within(root(), tree(), "out", dry_run);
        QCOMPARE(run.status, 2);
        QCOMPARE(run.err, "korvel: " + reason + u'\n');
        // The link keeps its target: no run replaces it.
        QCOMPARE(QFileInfo(out()).symLinkTarget(), QFileInfo(root() + u'/' + target).absoluteFilePath());
        // No run makes gone, not even the row whose link leads into gone/deeper.
        QVERIFY(!QFileInfo::exists(root() + "/gone"));
    }
}

void TestRestore::an_empty_rock_ridge_name_is_reported_renamed_data()
{
    QTest::addColumn<bool>("underscore_beside");
    QTest::addColumn<QString>("restored_as");
    QTest::newRow("alone") << false << "_";
    QTest::newRow("beside a file named _") << true << "_ (2)";
}

// A Rock Ridge name recorded empty is restored under a name of its own, and
// the dry run and the report say which, from the "" it was.
void TestRestore::an_empty_rock_ridge_name_is_reported_renamed()
{
    QFETCH(bool, underscore_beside);
    QFETCH(QString, restored_as);
    korvel::test::write_file(tree() + "/abcde.txt", "nameless");
    if (underscore_beside)
        korvel::test::write_file(tree() + "/_", "underscore");
    korvel::test::write_image(tree(), image(), {"-R"});
    // Its NM entry cut to no name, the rest of it padding.
    QByteArray bytes = read_all(image());
    // The NM entry for abcde.txt, header and name together 14 bytes, found by its bytes.
    const qsizetype nm = bytes.indexOf(QByteArray("NM\x0e\x01\x00" "abcde.txt", 14));
    QVERIFY(nm > 0);
    // The replacement is the same 14 bytes long, so the record keeps its length and nothing else
    // in the image moves.
    bytes.replace(nm, 14, QByteArray("NM\x05\x01\x00PD\x09\x01\x00\x00\x00\x00\x00", 14));
    korvel::test::write_file(image(), bytes);
    const QString line = "\"\" -> " + restored_as + u'\n';
    const Run dry = restore(image(), out(), true);
    QCOMPARE(dry.status, 0);
    QVERIFY2(dry.out.contains(line), qPrintable(dry.out));
    QCOMPARE(dry.err, "1 entry was renamed:\n" + line);
    const Run run = restore(image(), out(), false);
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, "1 entry was renamed:\n" + line);
    // The file keeps its bytes under its new name, and a file already named _ keeps its own.
    QCOMPARE(read_all(out() + u'/' + restored_as), QByteArray("nameless"));
    if (underscore_beside)
        QCOMPARE(read_all(out() + "/_"), QByteArray("underscore"));
}

QTEST_GUILESS_MAIN(TestRestore)
#include "tst_restore.moc"
