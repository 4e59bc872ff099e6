/*
 * Exercises the platform copier (copy_file_no_replace, copy_file, system_copier and
 * write_new_file) against real files in temporary directories. Helpers in the anonymous namespace
 * do several jobs: they wrap the copy call with encoded paths, build sparse files, run a body in a
 * forked child over a fixed-size tmpfs, and supply a block source that offers only ranges of open
 * descriptors. Most data-driven tests run once per NewFile mode, so both ways of creating the
 * destination are checked. Results are judged by returned errno codes or CopyError reasons, by
 * destination contents and by exact directory listings, so a leftover partial or temporary file
 * fails the test. Progress and cancellation go through a CopyControl, whose after_each_block
 * callback runs between blocks.
 */
#include "platform/copier.h"
#include "support/disc_builder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using korvel::platform::NewFile;

// Registers NewFile with Qt's meta-type system so QTest::addColumn<NewFile> and QFETCH can carry
// it in data rows.
Q_DECLARE_METATYPE(NewFile)

namespace {

// Both paths go through QFile::encodeName so non-ASCII names reach the copier as local 8-bit file
// names. No CopyControl is passed. The int result is what tests compare against 0 or errno values
// such as EEXIST.
int copy(const QString& source, const QString& destination, NewFile new_file = NewFile::unnamed_when_possible)
{
    return korvel::platform::copy_file_no_replace(QFile::encodeName(source).toStdString(),
                                                  QFile::encodeName(destination).toStdString(), nullptr, new_file);
}

// Adds two rows per call, one for each NewFile mode, for tests whose only column is new_file; for
// example, "holes" gives "holes, unnamed file" and "holes, temporary name".
void add_new_file_rows(const char* name)
{
    QTest::newRow(qPrintable(QStringLiteral("%1, unnamed file").arg(QLatin1String(name))))
        << NewFile::unnamed_when_possible;
    QTest::newRow(qPrintable(QStringLiteral("%1, temporary name").arg(QLatin1String(name))))
        << NewFile::temporary_name;
}

// st_blocks counts 512-byte units, which is why callers multiply it by 512 before comparing it
// with byte sizes.
struct stat status_of(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info;
}

// A file of size bytes that holds data only in the given ranges, holes elsewhere.
void write_sparse_file(const QString& path, qint64 size, const QList<QPair<qint64, qint64>>& data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Each range is filled with one letter chosen by its offset modulo 26; for example, a range at
    // 20 MiB (20971520 % 26 = 24) holds 'y', so ranges at different offsets usually differ.
    for (const auto& [offset, length] : data) {
        QVERIFY(file.seek(offset));
        QCOMPARE(file.write(QByteArray(length, char('a' + offset % 26))), length);
    }
    // Resizing after the writes extends the file to size without writing, so the gap after the
    // last range stays a hole on file systems that keep them.
    QVERIFY(file.resize(size));
}

// What a child process reports when it cannot set up what the test needs.
constexpr int unavailable = 77;

// Runs body in a child process that has a file system of its own of the given
// size mounted on dir (a tmpfs in a private mount namespace, gone with the
// child); its exit status, or unavailable where namespaces are not allowed.
int in_small_file_system(const QString& dir, const char* size, const std::function<int()>& body)
{
    // The child does the namespace and mount work and always ends with _exit, so it never returns
    // into the test runner; the parent only waits for it.
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // A plain mount namespace needs privilege; when it is refused, the child falls back to a
        // user namespace in which it maps itself to root and so may mount.
        if (::unshare(CLONE_NEWNS) != 0) {
            // The ids are read before the user namespace is entered, because the maps written
            // below must name ids from the outer namespace.
            const uid_t uid = ::geteuid();
            const gid_t gid = ::getegid();
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                ::_exit(unavailable);
            // Writes the whole line in one write call and reports whether all of it went through;
            // the descriptor is closed either way.
            const auto write_map = [](const char* file, const std::string& line) {
                const int fd = ::open(file, O_WRONLY);
                const bool written = fd >= 0 && ::write(fd, line.data(), line.size()) == ssize_t(line.size());
                if (fd >= 0)
                    ::close(fd);
                return written;
            };
            // setgroups must say deny before an unprivileged process may write gid_map. Each map
            // makes id 0 inside stand for the caller's id outside, for example "0 1000 1".
            if (!write_map("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
                || !write_map("/proc/self/setgroups", "deny")
                || !write_map("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
                ::_exit(unavailable);
        }
        // Private first, so the mount below never shows outside this child.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0,
                       ("size=" + std::string(size)).c_str())
                   != 0)
            ::_exit(unavailable);
        ::_exit(body());
    }
    // The parent returns -1 when waitpid fails or the child did not exit normally, for example
    // when it was killed by a signal. Otherwise it returns the child's exit code, so the body's
    // small return values and unavailable (77) pass through unchanged.
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as an empty array, so an empty expected value cannot tell
    // it from an empty file; tests that expect empty contents also check the listing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A source whose contents lie in open files: next() is never its way.
class RangesOnly final : public korvel::platform::BlockSource {
public:
    explicit RangesOnly(std::vector<korvel::platform::FileRange> ranges) : ranges_(std::move(ranges)) {}
    // Always fails with source_unreadable, so a copy that tried to read through blocks instead of
    // the ranges shows up as an error.
    bool next(const char*&, std::size_t&, korvel::platform::CopyError& error) override
    {
        error = {korvel::platform::CopyError::Reason::source_unreadable, 0, "read through blocks"};
        return false;
    }
    // Returns the stored list by value on every call.
    std::vector<korvel::platform::FileRange> ranges() const override { return ranges_; }

private:
    std::vector<korvel::platform::FileRange> ranges_;
};

// A descriptor closed at the end of its scope.
struct OpenFile {
    // fd is -1 when open fails; callers check in.fd >= 0 before using it.
    explicit OpenFile(const QString& path) : fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {}
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Copying is deleted so two objects never close the same descriptor.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd;
};

QStringList every_entry(const QString& dir)
{
    // Hidden and System are included, so dot-named temporary files, dangling links and other
    // special entries appear too. Sorting by name lets listings compare equal to fixed
    // QStringLists.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// QtTest runs each slot once per row of the table filled by the same-named _data slot.
class TestCopier : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void copies_contents_under_a_long_name_data();
    void copies_contents_under_a_long_name();
    void keeps_modification_time_and_makes_the_copy_writable();
    void never_replaces_an_existing_file_data();
    void never_replaces_an_existing_file();
    void failures_leave_nothing_behind_data();
    void failures_leave_nothing_behind();
    void a_fifo_source_fails_at_once();
    void a_copy_cut_short_leaves_no_partial_file_data();
    void a_copy_cut_short_leaves_no_partial_file();
    void the_system_copier_tells_why_data();
    void the_system_copier_tells_why();
    void pseudo_file_systems_are_refused_data();
    void pseudo_file_systems_are_refused();
    void a_link_as_last_component_is_not_followed();
    void holes_stay_holes_data();
    void holes_stay_holes();
    void a_copy_that_cannot_fit_fails_data();
    void a_copy_that_cannot_fit_fails();
    void a_sparse_copy_needs_room_for_its_data_only();
    void every_byte_written_is_reported_data();
    void every_byte_written_is_reported();
    void a_cancel_stops_between_blocks_and_leaves_nothing_data();
    void a_cancel_stops_between_blocks_and_leaves_nothing();
    void writes_ranges_of_an_open_file_byte_for_byte_data();
    void writes_ranges_of_an_open_file_byte_for_byte();
    void ranges_that_end_sooner_leave_nothing_behind();
    void a_source_changed_while_copied_is_discarded_data();
    void a_source_changed_while_copied_is_discarded();
};

void TestCopier::copies_contents_under_a_long_name_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("spaces and dots") << "Read Me First.v1.2.txt" << QByteArray("hello\n");
    // The explicit length of 10 keeps the embedded zero byte and everything after it, which a
    // C-string constructor would cut off.
    QTest::newRow("non-ascii") << "Café Überblick 日本.txt" << QByteArray("\xff\x00\x01 binary", 10);
    QTest::newRow("empty file") << "empty" << QByteArray();
    // 5 << 20 is 5 MiB, larger than one copy block.
    QTest::newRow("several megabytes") << "big.bin" << QByteArray(5 << 20, 'x');
}

void TestCopier::copies_contents_under_a_long_name()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    QTemporaryDir source_dir;
    QTemporaryDir target_dir;
    // The source keeps a name with a ";1" suffix while each row's destination name differs from
    // it.
    const QString source = source_dir.filePath("README.TXT;1");
    korvel::test::write_file(source, data);
    QCOMPARE(copy(source, target_dir.filePath(name)), 0);
    QCOMPARE(contents(target_dir.filePath(name)), data);
    // The exact listing shows that only the named file exists, so no temporary name is left after
    // a successful copy.
    QCOMPARE(every_entry(target_dir.path()), QStringList{name});
}

void TestCopier::keeps_modification_time_and_makes_the_copy_writable()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("DISC.TXT;1");
    korvel::test::write_file(source, "from a disc");
    // The source is made read-only for everyone; the copy must still gain owner write while
    // keeping read for others.
    QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QDateTime then(QDate(1998, 8, 19), QTime(14, 3, 7));
    {
        // The file is opened only to set its time, and the block closes it before the copy starts.
        QFile file(source);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.setFileTime(then, QFileDevice::FileModificationTime));
    }
    QCOMPARE(copy(source, dir.filePath("Disc Text")), 0);
    const QFileInfo copied(dir.filePath("Disc Text"));
    QCOMPARE(copied.lastModified(), then);
    QVERIFY(copied.permissions().testFlag(QFileDevice::WriteOwner));
    QVERIFY(copied.permissions().testFlag(QFileDevice::ReadOther));
}

void TestCopier::never_replaces_an_existing_file_data()
{
    QTest::addColumn<NewFile>("new_file");
    // Sizes straddle the 64 KiB limit checked below: 12 bytes may be read, 4 MiB must not be.
    QTest::addColumn<int>("size");
    // One block is copied before the name is tried; more is looked at first.
    QTest::newRow("small, unnamed file") << NewFile::unnamed_when_possible << 12;
    QTest::newRow("small, temporary name") << NewFile::temporary_name << 12;
    QTest::newRow("large, unnamed file") << NewFile::unnamed_when_possible << (4 << 20);
    QTest::newRow("large, temporary name") << NewFile::temporary_name << (4 << 20);
}

void TestCopier::never_replaces_an_existing_file()
{
    QFETCH(NewFile, new_file);
    QFETCH(int, size);
    QTemporaryDir dir;
    const QString source = dir.filePath("NEW.TXT;1");
    const QString existing = dir.filePath("Old Notes.txt");
    const QByteArray new_contents(size, 'n');
    korvel::test::write_file(source, new_contents);
    korvel::test::write_file(existing, "precious old contents");
    // IN_ACCESS records any read of the source. IN_NONBLOCK makes the read below return -1 at once
    // when no event is queued, instead of waiting.
    const int watch = ::inotify_init1(IN_NONBLOCK);
    QVERIFY(watch >= 0 && ::inotify_add_watch(watch, QFile::encodeName(source).constData(), IN_ACCESS) >= 0);
    QCOMPARE(copy(source, existing, new_file), EEXIST);
    QCOMPARE(contents(existing), QByteArray("precious old contents"));
    // A large copy is not made only to be thrown away: its source is never read.
    char event[sizeof(inotify_event) + 256];
    // read is true only if at least one access event was queued during the refused copy.
    const bool read = ::read(watch, event, sizeof event) >= 0;
    ::close(watch);
    // Only the large rows are held to this; a small source may be read before the name is tried.
    if (size > (64 << 10))
        QVERIFY(!read);
    // Pasting a file into its own directory under its own name loses nothing either.
    QCOMPARE(copy(source, source, new_file), EEXIST);
    QCOMPARE(contents(source), new_contents);
    QCOMPARE(every_entry(dir.path()), (QStringList{"NEW.TXT;1", "Old Notes.txt"}));
}

void TestCopier::failures_leave_nothing_behind_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::newRow("missing source") << "missing" << "target";
    QTest::newRow("directory as source") << "subdir" << "target";
    // An absolute source such as /dev/zero is used as given rather than being placed under the
    // temporary directory.
    QTest::newRow("device as source") << "/dev/zero" << "target";
    QTest::newRow("destination directory missing") << "file" << "no/such/dir/target";
    QTest::newRow("destination is a directory") << "file" << "subdir";
}

void TestCopier::failures_leave_nothing_behind()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    // Each mode gets a fresh temporary directory, so leftovers from one pass cannot affect the
    // other.
    for (const NewFile new_file : {NewFile::unnamed_when_possible, NewFile::temporary_name}) {
        QTemporaryDir dir;
        korvel::test::write_file(dir.filePath("file"), "data");
        QVERIFY(QDir(dir.path()).mkdir("subdir"));
        const QString from = source.startsWith(u'/') ? source : dir.filePath(source);
        QVERIFY(copy(from, dir.filePath(destination), new_file) != 0);
        // The exact listing shows that neither the target nor any temporary name was created. The
        // empty subdir shows nothing was placed inside it either.
        QCOMPARE(every_entry(dir.path()), (QStringList{"file", "subdir"}));
        QVERIFY(every_entry(dir.filePath("subdir")).isEmpty());
    }
}

void TestCopier::a_fifo_source_fails_at_once()
{
    QTemporaryDir dir;
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
    // With no writer on the pipe, a blocking open for reading would wait indefinitely, so the call
    // returning at all is part of what is checked.
    QVERIFY(copy(dir.filePath("pipe"), dir.filePath("target")) != 0);
    QVERIFY(!QFileInfo::exists(dir.filePath("target")));
}

void TestCopier::a_copy_cut_short_leaves_no_partial_file_data()
{
    QTest::addColumn<NewFile>("new_file");
    add_new_file_rows("file-size limit");
}

void TestCopier::a_copy_cut_short_leaves_no_partial_file()
{
    QFETCH(NewFile, new_file);
    QTemporaryDir dir;
    korvel::test::write_file(dir.filePath("BIG.BIN;1"), QByteArray(4 << 20, 'b'));
    // A file-size limit makes the write fail part-way, like a full disk would;
    // with the signal ignored, as the program does, the write fails with EFBIG.
    const pid_t child = ::fork();
    // The copy runs in a child so that the file-size limit and the ignored signal never apply to
    // the test runner.
    QVERIFY(child >= 0);
    if (child == 0) {
        korvel::platform::ignore_file_size_signal();
        // Soft and hard limits are both 1 MiB, a quarter of the 4 MiB source, so the write fails
        // part-way. The child exits 0 only when the copy returned EFBIG.
        const rlimit limit{1 << 20, 1 << 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(copy(dir.filePath("BIG.BIN;1"), dir.filePath("Big File.bin"), new_file) == EFBIG ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    // Only the source remains: the partial copy was removed in both modes.
    QCOMPARE(every_entry(dir.path()), QStringList{"BIG.BIN;1"});
}

void TestCopier::the_system_copier_tells_why_data()
{
    using Reason = korvel::platform::CopyError::Reason;
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    // Reasons are stored as int because the table column is int; the test casts error.reason back
    // the same way to compare.
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("code");
    QTest::newRow("copied") << "file" << "Long Name.txt" << int(Reason::none) << 0;
    QTest::newRow("destination exists") << "file" << "existing" << int(Reason::exists) << EEXIST;
    QTest::newRow("missing source") << "missing" << "Long Name.txt" << int(Reason::source_unreadable) << ENOENT;
    // A directory as source maps to system_error with EINVAL, not source_unreadable.
    QTest::newRow("directory as source") << "subdir" << "Long Name.txt" << int(Reason::system_error) << EINVAL;
}

void TestCopier::the_system_copier_tells_why()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(int, reason);
    QFETCH(int, code);
    QTemporaryDir dir;
    korvel::test::write_file(dir.filePath("file"), "data");
    korvel::test::write_file(dir.filePath("existing"), "kept");
    QVERIFY(QDir(dir.path()).mkdir("subdir"));
    korvel::platform::CopyControl control;
    const korvel::platform::CopyError error = korvel::platform::system_copier().copy(
        QFile::encodeName(dir.filePath(source)).toStdString(), QFile::encodeName(dir.filePath(destination)).toStdString(),
        control);
    QCOMPARE(int(error.reason), reason);
    QCOMPARE(error.failed(), reason != int(korvel::platform::CopyError::Reason::none));
    QCOMPARE(error.code, std::int64_t{code});
    // On failure the message is the strerror text of the code; on success it is empty.
    QCOMPARE(QString::fromStdString(error.message), code == 0 ? QString() : QString::fromUtf8(std::strerror(code)));
    // The existing file keeps its contents in every row, including the row that targets it.
    QCOMPARE(contents(dir.filePath("existing")), QByteArray("kept"));
    if (!error.failed())
        QCOMPARE(contents(dir.filePath(destination)), QByteArray("data"));
}

void TestCopier::pseudo_file_systems_are_refused_data()
{
    QTest::addColumn<QString>("source");
    // procfs files report size 0 while reads return data, and sysfs reports 4096; either way the
    // copy must be refused.
    QTest::newRow("procfs, size 0") << "/proc/version";
    QTest::newRow("procfs, the process's secrets") << "/proc/self/environ";
    QTest::newRow("sysfs, size 4096") << "/sys/devices/system/cpu/online";
}

void TestCopier::pseudo_file_systems_are_refused()
{
    QFETCH(QString, source);
    // Rows whose file is absent or unreadable on this system are skipped rather than failed.
    if (!QFileInfo(source).isReadable())
        QSKIP("this system does not have that file");
    QTemporaryDir dir;
    // The refusal is EINVAL, and the listing shows no destination or temporary file was created.
    QCOMPARE(copy(source, dir.filePath("copied")), EINVAL);
    QVERIFY(every_entry(dir.path()).isEmpty());
}

void TestCopier::a_link_as_last_component_is_not_followed()
{
    QTemporaryDir dir;
    korvel::test::write_file(dir.filePath("real/FILE.TXT;1"), "through a linked directory");
    // link points at the file itself; linked dir points at its directory.
    QVERIFY(QFile::link(dir.filePath("real/FILE.TXT;1"), dir.filePath("link")));
    QVERIFY(QFile::link(dir.filePath("real"), dir.filePath("linked dir")));
    // ELOOP is the errno open gives for a refused symlink as the last component, and no
    // destination appears.
    QCOMPARE(copy(dir.filePath("link"), dir.filePath("from link")), ELOOP);
    QVERIFY(!QFileInfo::exists(dir.filePath("from link")));
    // A link earlier in the path is followed: the copy through linked dir succeeds with the file's
    // contents.
    QCOMPARE(copy(dir.filePath("linked dir/FILE.TXT;1"), dir.filePath("from dir")), 0);
    QCOMPARE(contents(dir.filePath("from dir")), QByteArray("through a linked directory"));
}

void TestCopier::holes_stay_holes_data()
{
    QTest::addColumn<NewFile>("new_file");
    add_new_file_rows("holes");
}

void TestCopier::holes_stay_holes()
{
    QFETCH(NewFile, new_file);
    QTemporaryDir dir;
    constexpr qint64 mib = 1 << 20;
    // Data at the start and in the middle, a hole at the end.
    write_sparse_file(dir.filePath("SPARSE.IMG;1"), 64 * mib, {{0, 64 << 10}, {20 * mib, 100 << 10}});
    const struct stat source = status_of(dir.filePath("SPARSE.IMG;1"));
    // Allocated bytes reaching the full 64 MiB mean the file system filled the holes, so this test
    // could prove nothing and is skipped.
    if (source.st_blocks * 512 >= 64 * mib)
        QSKIP("this file system does not keep holes");
    QCOMPARE(copy(dir.filePath("SPARSE.IMG;1"), dir.filePath("Sparse Image"), new_file), 0);
    const struct stat copied = status_of(dir.filePath("Sparse Image"));
    QCOMPARE(copied.st_size, source.st_size);
    // The copy may allocate at most 64 blocks (32 KiB) more than the source. With exactly its 164
    // KiB of data allocated, the source has 328 blocks, so the copy may have at most 392.
    QVERIFY2(copied.st_blocks <= source.st_blocks + 64, qPrintable(QString::number(copied.st_blocks)));
    // Contents must also match byte for byte, with the holes reading as zeros.
    QCOMPARE(contents(dir.filePath("Sparse Image")), contents(dir.filePath("SPARSE.IMG;1")));
}

void TestCopier::a_copy_that_cannot_fit_fails_data()
{
    QTest::addColumn<NewFile>("new_file");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("full");
    // Larger than one block: refused before the source is read.
    QTest::newRow("4 MiB into 1 MiB, unnamed file") << NewFile::unnamed_when_possible << (4 << 20) << false;
    QTest::newRow("4 MiB into 1 MiB, temporary name") << NewFile::temporary_name << (4 << 20) << false;
    // Made in one call without a look at the free space: the write itself fails.
    QTest::newRow("8 KiB into a full one, unnamed file") << NewFile::unnamed_when_possible << (8 << 10) << true;
    QTest::newRow("8 KiB into a full one, temporary name") << NewFile::temporary_name << (8 << 10) << true;
}

void TestCopier::a_copy_that_cannot_fit_fails()
{
    QFETCH(NewFile, new_file);
    QFETCH(int, size);
    QFETCH(bool, full);
    QTemporaryDir source_dir;
    QTemporaryDir target_dir;
    const QString source = source_dir.filePath("BIG.BIN;1");
    korvel::test::write_file(source, QByteArray(size, 'b'));
    const QString target = target_dir.path();
    // The body runs in the child over a 1 MiB tmpfs mounted on target; the source stays outside
    // it, on the normal file system.
    const int status = in_small_file_system(target, "1m", [&] {
        QStringList left;
        // The filler is written in 4 KiB pieces until a write or flush fails, leaving the tmpfs
        // full. The filler is expected to remain, so it joins left.
        if (full) {
            QFile filler(target + "/filler");
            if (!filler.open(QIODevice::WriteOnly))
                return unavailable;
            while (filler.write(QByteArray(4096, 'f')) == 4096 && filler.flush()) {
            }
            left << "filler";
        }
        // Every read of the source shows as an access event.
        const int watch = ::inotify_init1(IN_NONBLOCK);
        if (watch < 0 || ::inotify_add_watch(watch, QFile::encodeName(source).constData(), IN_ACCESS) < 0)
            return unavailable;
        // Every row must end in ENOSPC, whether the copier refuses up front or a write fails.
        if (copy(source, target + "/Big File.bin", new_file) != ENOSPC)
            return 1;
        char event[sizeof(inotify_event) + 256];
        // Only the rows that are not full forbid reads; in the full rows the write itself fails
        // after the source has been read.
        if (!full && ::read(watch, event, sizeof event) >= 0)
            return 2;
        // The distinct codes 1, 2 and 3 let the parent's QCOMPARE show which check failed.
        return every_entry(target) == left ? 0 : 3;
    });
    if (status == unavailable)
        QSKIP("no mount namespace for a small file system here");
    QCOMPARE(status, 0);
}

void TestCopier::a_sparse_copy_needs_room_for_its_data_only()
{
    QTemporaryDir source_dir;
    QTemporaryDir target_dir;
    const QString source = source_dir.filePath("SPARSE.IMG;1");
    constexpr qint64 mib = 1 << 20;
    // The file's apparent size is 64 MiB, but it holds only 1.25 MiB of data: 256 KiB at 1 MiB and
    // 1 MiB at 63 MiB. The data fits a 4 MiB tmpfs; the full size does not.
    write_sparse_file(source, 64 * mib, {{mib, 256 << 10}, {63 * mib, mib}});
    if (status_of(source).st_blocks * 512 >= 64 * mib)
        QSKIP("this file system does not keep holes");
    const QString target = target_dir.path();
    // The expected bytes are read in the parent before the fork, and the child compares against
    // its own copy of them.
    const QByteArray expected = contents(source);
    const int status = in_small_file_system(target, "4m", [&] {
        const QString copied = target + "/Sparse Image";
        if (copy(source, copied) != 0)
            return 1;
        // Allocation above 2 MiB means holes were written out as data.
        if (status_of(copied).st_blocks * 512 > 2 * mib)
            return 2;
        return contents(copied) == expected ? 0 : 3;
    });
    if (status == unavailable)
        QSKIP("no mount namespace for a small file system here");
    QCOMPARE(status, 0);
}

void TestCopier::every_byte_written_is_reported_data()
{
    QTest::addColumn<NewFile>("new_file");
    add_new_file_rows("reported");
}

void TestCopier::every_byte_written_is_reported()
{
    QFETCH(NewFile, new_file);
    QTemporaryDir dir;
    // More than one block of either way of copying.
    const QByteArray data(9 << 20, 'r');
    korvel::test::write_file(dir.filePath("DATA.BIN;1"), data);
    korvel::platform::CopyControl control;
    QCOMPARE(korvel::platform::copy_file_no_replace(QFile::encodeName(dir.filePath("DATA.BIN;1")).toStdString(),
                                                    QFile::encodeName(dir.filePath("copy")).toStdString(), &control,
                                                    new_file),
             0);
    // bytes() must equal the full 9 MiB, 9437184 bytes, with no block missed or counted twice.
    QCOMPARE(control.bytes(), std::int64_t{data.size()});
    QCOMPARE(contents(dir.filePath("copy")), data);
}

void TestCopier::a_cancel_stops_between_blocks_and_leaves_nothing_data()
{
    QTest::addColumn<NewFile>("new_file");
    add_new_file_rows("cancelled");
}

void TestCopier::a_cancel_stops_between_blocks_and_leaves_nothing()
{
    QFETCH(NewFile, new_file);
    QTemporaryDir dir;
    // 64 MiB is many blocks, so cancelling on the first block leaves most of the copy undone.
    korvel::test::write_file(dir.filePath("BIG.BIN;1"), QByteArray(64 << 20, 'c'));
    korvel::platform::CopyControl control;
    // Cancelled as the first block is reported, as Abort Copy does, so that the
    // cancel lands in the middle of the copy however fast the machine copies.
    std::int64_t at_cancel = 0;
    // Only the first call records the running total and cancels; later calls, if any, change
    // nothing.
    control.after_each_block([&control, &at_cancel](std::int64_t bytes) {
        if (!control.cancelled()) {
            at_cancel = bytes;
            control.cancel();
        }
    });
    const int error = korvel::platform::copy_file_no_replace(
        QFile::encodeName(dir.filePath("BIG.BIN;1")).toStdString(), QFile::encodeName(dir.filePath("copy")).toStdString(),
        &control, new_file);
    // A cancelled copy returns ECANCELED, and the listing shows no destination or temporary file.
    QCOMPARE(error, ECANCELED);
    QVERIFY(at_cancel > 0);
    QVERIFY(control.bytes() < (64 << 20));
    // Not one block more once cancelled.
    QCOMPARE(control.bytes(), at_cancel);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"BIG.BIN;1"});
}

void TestCopier::writes_ranges_of_an_open_file_byte_for_byte_data()
{
    QTest::addColumn<QString>("source_dir");
    QTest::addColumn<bool>("refused");
    // An empty source_dir puts the image in the same temporary directory as the copy.
    QTest::newRow("same file system: in the kernel") << QString() << false;
    // Kernels since 5.19 refuse copy_file_range between file systems of
    // different types (EXDEV): the copier then goes through its buffer.
    QTest::newRow("from a tmpfs: refused, through a buffer") << QStringLiteral("/dev/shm") << true;
}

// Ranges out of order and of odd sizes, as a file's extents lie in an image,
// make a file of their bytes one after another, whichever way they are copied.
void TestCopier::writes_ranges_of_an_open_file_byte_for_byte()
{
    QFETCH(QString, source_dir);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    // The second directory is created only in the /dev/shm row and is removed when the test ends.
    std::optional<QTemporaryDir> elsewhere;
    if (!source_dir.isEmpty()) {
        if (!QFileInfo(source_dir).isWritable())
            QSKIP("no tmpfs at /dev/shm");
        elsewhere.emplace(source_dir + "/korvel-test-XXXXXX");
        QVERIFY(elsewhere->isValid());
    }
    const QString image = (elsewhere ? elsewhere->path() : dir.path()) + "/image";
    QByteArray bytes(12 << 20, '\0');
    // Each byte is at * 7 / 2048 cut to a char, so the value steps about every 293 bytes and wraps
    // after 256 steps. Misplaced ranges therefore show up as wrong bytes; for example, offset 2048
    // holds 7.
    for (qsizetype at = 0; at < bytes.size(); ++at)
        bytes[at] = char(at * 7 / 2048);
    korvel::test::write_file(image, bytes);
    const OpenFile in(image);
    QVERIFY(in.fd >= 0);
    // The probe tries a 4 KiB copy_file_range from the image into a file in dir. If the kernel
    // accepts it, this row cannot force the buffered path and is skipped.
    if (refused) {
        const QString probe = dir.filePath("probe");
        korvel::test::write_file(probe, "");
        const int out = ::open(QFile::encodeName(probe).constData(), O_WRONLY | O_CLOEXEC);
        off_t from = 0;
        const bool copied = ::copy_file_range(in.fd, &from, out, nullptr, 4096, 0) >= 0;
        ::close(out);
        QFile::remove(probe);
        if (copied)
            QSKIP("this kernel copies between these file systems");
    }
    // Three ranges out of order: 2 MiB at 10 MiB, 9 MiB plus 100 bytes at 2048, and 5 bytes at 0.
    // That totals 11534441 bytes.
    const std::vector<korvel::platform::FileRange> ranges = {
        {in.fd, 10 << 20, 2 << 20}, {in.fd, 2048, (9 << 20) + 100}, {in.fd, 0, 5}};
    RangesOnly source(ranges);
    korvel::platform::CopyControl control;
    const korvel::platform::CopyError error =
        korvel::platform::write_new_file(QFile::encodeName(dir.filePath("copy")).toStdString(), source,
                                         867715200, control);
    QVERIFY2(!error.failed(), error.message.c_str());
    const QByteArray expected = bytes.mid(10 << 20, 2 << 20) + bytes.mid(2048, (9 << 20) + 100) + bytes.left(5);
    QVERIFY(contents(dir.filePath("copy")) == expected);
    QCOMPARE(control.bytes(), std::int64_t{expected.size()});
    QCOMPARE(QFileInfo(dir.filePath("copy")).lastModified().toSecsSinceEpoch(), 867715200);
    // Only the permission bits are compared; the new file must come out with mode 0644.
    QCOMPARE(status_of(dir.filePath("copy")).st_mode & 0777, mode_t{0644});
}

// An image cut since it was opened: the range ends before its size, the
// source is unreadable, and no part of the file is left.
void TestCopier::ranges_that_end_sooner_leave_nothing_behind()
{
    QTemporaryDir dir;
    korvel::test::write_file(dir.filePath("image"), QByteArray(3 << 20, 'i'));
    const OpenFile in(dir.filePath("image"));
    QVERIFY(in.fd >= 0);
    // The second range asks for 2 MiB at 2 MiB, ending 1 MiB past the 3 MiB file's end, so reading
    // it runs short.
    RangesOnly source({{in.fd, 0, 1 << 20}, {in.fd, 2 << 20, 2 << 20}});
    korvel::platform::CopyControl control;
    const korvel::platform::CopyError error =
        korvel::platform::write_new_file(QFile::encodeName(dir.filePath("copy")).toStdString(), source, 0, control);
    // A short range counts as source_unreadable, and the listing shows no copy or temporary file.
    QCOMPARE(error.reason, korvel::platform::CopyError::Reason::source_unreadable);
    QCOMPARE(every_entry(dir.path()), QStringList{"image"});
}

void TestCopier::a_source_changed_while_copied_is_discarded_data()
{
    QTest::addColumn<NewFile>("new_file");
    QTest::addColumn<int>("change"); // 0: cut short, 1: grown, 2: rewritten in place with a new time
    // Three kinds of change times two modes make six rows.
    for (const auto& [name, change] : {std::pair{"cut short", 0}, {"grown", 1}, {"rewritten", 2}}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, unnamed file").arg(QLatin1String(name))))
            << NewFile::unnamed_when_possible << change;
        QTest::newRow(qPrintable(QStringLiteral("%1, temporary name").arg(QLatin1String(name))))
            << NewFile::temporary_name << change;
    }
}

// Changed from the first block's end: the copy is of no one state of the
// file, so there is none, and the reason says so.
void TestCopier::a_source_changed_while_copied_is_discarded()
{
    QFETCH(NewFile, new_file);
    QFETCH(int, change);
    QTemporaryDir dir;
    const QString source = dir.filePath("source.bin");
    korvel::test::write_file(source, QByteArray(8 << 20, 's'));
    korvel::platform::CopyControl control;
    bool changed = false;
    control.after_each_block([&](std::int64_t) {
        // std::exchange returns the old flag, so the source is changed once, on the first block,
        // and later calls return at once.
        if (std::exchange(changed, true))
            return;
        QFile file(source);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The file is cut to 1 MiB, well before its original 8 MiB end.
        if (change == 0)
            QVERIFY(file.resize(1 << 20));
        // The file is grown to 9 MiB, so its size no longer matches the first look.
        if (change == 1)
            QVERIFY(file.resize(9 << 20));
        // The size stays 8 MiB; only three bytes at 5 MiB and the modification time, set a minute
        // ahead, differ.
        if (change == 2) {
            QVERIFY(file.seek(5 << 20));
            QVERIFY(file.write("new") == 3);
            QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime));
        }
    });
    // copy_file is used here rather than copy_file_no_replace, and it reports a CopyError reason.
    const korvel::platform::CopyError error = korvel::platform::copy_file(
        QFile::encodeName(source).toStdString(), QFile::encodeName(dir.filePath("copy.bin")).toStdString(), &control,
        new_file);
    QVERIFY(changed);
    QCOMPARE(int(error.reason), int(korvel::platform::CopyError::Reason::source_changed));
    // Files and Hidden cover both copy.bin and any dot-named temporary file; only the source may
    // remain.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"source.bin"});
}

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestCopier)
#include "tst_copier.moc"
