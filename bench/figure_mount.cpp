/*
 * Times korvel --mount in three ways, each against a baseline: reading every file through a FUSE
 * mount against reading the image file itself, find -ls over a fresh mount against an extracted
 * copy, and mounting against indexing the image in process. Each figure builds a tree, packs it
 * with genisoimage and keeps the smallest CPU time over several rounds. It then reports the ratio
 * against a limit and deletes what it built. ForegroundMount starts a mount, waits until its point
 * shows in the mount table, sums its threads' CPU time and stops it when destroyed. Nothing is
 * measured without /dev/fuse.
 */
#include "figures.h"

#include "browse/image_index.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace korvel::bench {
namespace {

// The ratio is mount time over image time, so a speed of at least 0.8x means a ratio of at most
// 1.25.
constexpr double read_limit = 1 / 0.8; // reading through the mount at >= 0.8x the image's own speed
constexpr double listing_limit = 1.5;
constexpr double mount_limit = 1.5;
// Each figure keeps the least of this many rounds, so one disturbed round does not count.
constexpr int rounds = 5;

// CPU time of the calling thread alone, user and kernel, in seconds; wall time spent waiting is
// not counted.
double thread_seconds()
{
    timespec time{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

// Counts only children that have been waited for. The find helper and the ForegroundMount
// destructor reap their processes for this reason, before a reading is taken.
double children_seconds()
{
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(children.ru_utime) + seconds(children.ru_stime);
}

bool is_mount_point(const QString& dir)
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        give_up("cannot read the mount table");
    // The table writes space, tab, newline and backslash as octal escapes.
    QByteArray escaped;
    // For example, "/tmp/a b" becomes "/tmp/a\040b", because space is 32, which is octal 040.
    for (const char c : QFile::encodeName(dir)) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\')
            escaped += '\\' + QByteArray::number(static_cast<unsigned char>(c), 8).rightJustified(3, '0');
        else
            escaped += c;
    }
    // Fields in the table are separated by spaces, so padding the path on both sides stops a
    // longer path from matching a shorter one.
    const QByteArray point = ' ' + escaped + ' ';
    return table.readAll().contains(point);
}

// A mount in the foreground, its CPU time read from its threads' scheduler
// statistics (nanoseconds; the mount's work is done in its threads, not in
// the reading program).
class ForegroundMount {
public:
    ForegroundMount(const QString& image, const QString& point)
        : point_(point)
        , pid_(start_program({KORVEL_BINARY, "--mount", "--foreground", QFile::encodeName(image).toStdString(),
                              QFile::encodeName(point).toStdString()}))
    {
        // The mount table is polled: the only sign the mount is in place.
        for (int i = 0; !is_mount_point(point_); ++i) {
            // After 20,000 polls with a 1 ms sleep each, at least 20 seconds, the mount is
            // interrupted and the run stops.
            if (i == 20000) {
                ::kill(pid_, SIGINT);
                give_up("the mount did not appear");
            }
            ::usleep(1000);
        }
    }
    // Reaping the mount here means its CPU enters RUSAGE_CHILDREN before the next round's starting
    // reading, so it is not counted a second time.
    ~ForegroundMount()
    {
        ::kill(pid_, SIGINT);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    ForegroundMount(const ForegroundMount&) = delete;
    ForegroundMount& operator=(const ForegroundMount&) = delete;

    double seconds() const
    {
        double total = 0;
        QDirIterator tasks(QStringLiteral("/proc/%1/task").arg(pid_), QDir::Dirs | QDir::NoDotAndDotDot);
        while (tasks.hasNext()) {
            // The first field of schedstat is time spent on the CPU in nanoseconds. Only the
            // threads present at the moment of the call are summed.
            QFile stat(tasks.next() + QStringLiteral("/schedstat"));
            if (stat.open(QIODevice::ReadOnly))
                total += static_cast<double>(stat.readAll().split(' ').value(0).toLongLong()) * 1e-9;
        }
        return total;
    }

private:
    QString point_;
    pid_t pid_;
};

std::vector<QString> files_below(const QString& dir)
{
    std::vector<QString> files;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.push_back(it.next());
    // Sorting makes every round read the files in the same order.
    std::ranges::sort(files);
    return files;
}

void read_whole(const QString& path, std::vector<char>& buffer)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        give_up("cannot open " + path.toStdString());
    // The data is thrown away. The loop ends at end of file (0) or on an error (-1).
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
}

void write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        give_up("cannot write " + path.toStdString());
}

// Files of 1 MiB and of 4 KiB under short names, with a table giving their long names.
void build_read_tree(const QString& dir)
{
    make_dir(dir);
    QByteArray table;
    // There are 100 files of 1 MiB (the label's 100 MiB) and 300 of 4 KiB. The filler letter
    // cycles from a to z.
    for (int k = 0; k < 400; ++k) {
        const QString name = QStringLiteral("F%1.BIN").arg(k, 5, 10, QChar(u'0'));
        QByteArray bytes(k < 100 ? 1 << 20 : 4096, char('a' + k % 26));
        write_file(dir + u'/' + name, bytes);
        // This writes lines such as "F F00000.BIN;1  Chapter 0 data.bin". The reading check
        // expects exactly 400 files under the mount, so TRANS.TBL must not be listed there.
        table += "F " + name.toUtf8() + ";1  Chapter " + QByteArray::number(k) + " data.bin\n";
    }
    write_file(dir + QStringLiteral("/TRANS.TBL"), table);
}

// 100 directories of 200 files, each level with its table.
void build_listing_tree(const QString& dir)
{
    make_dir(dir);
    QByteArray root_table;
    for (int d = 0; d < 100; ++d) {
        // Names run from D0000 to D0099. The 100 directories plus 100 × 200 files give the 20,100
        // entries in the listing label.
        const QString sub = QStringLiteral("D%1").arg(d, 4, 10, QChar(u'0'));
        root_table += "D " + sub.toUtf8() + "  Part " + QByteArray::number(d) + " of the disc\n";
        make_dir(dir + u'/' + sub);
        QByteArray table;
        for (int k = 0; k < 200; ++k) {
            const QString name = QStringLiteral("F%1.TXT").arg(k, 5, 10, QChar(u'0'));
            write_file(dir + u'/' + sub + u'/' + name, "x\n");
            table += "F " + name.toUtf8() + ";1  Notes on chapter " + QByteArray::number(k) + ".txt\n";
        }
        write_file(dir + u'/' + sub + QStringLiteral("/TRANS.TBL"), table);
    }
    write_file(dir + QStringLiteral("/TRANS.TBL"), root_table);
}

void make_image(const QString& tree, const QString& image, const std::vector<std::string>& options)
{
    std::vector<std::string> arguments{"genisoimage", "-quiet"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), {"-o", QFile::encodeName(image).toStdString(), QFile::encodeName(tree).toStdString()});
    run_program(arguments);
}

void reading_figure(Report& report, const QString& work)
{
    const QString tree = work + QStringLiteral("/mount read tree");
    const QString image = work + QStringLiteral("/mount read.iso");
    const QString point = make_dir(work + QStringLiteral("/mount read point"));
    build_read_tree(tree);
    make_image(tree, image, {});
    // One 128 KiB buffer is reused for every read.
    std::vector<char> buffer(1 << 17);
    // Starting at the largest double lets the first round's time replace it.
    double through_mount = std::numeric_limits<double>::max();
    double image_itself = std::numeric_limits<double>::max();
    for (int round = 0; round < rounds; ++round) {
        {
            // A fresh mount: nothing of it in the kernel's cache yet.
            const ForegroundMount mount(image, point);
            const std::vector<QString> files = files_below(point);
            if (files.size() != 400)
                give_up("the mount shows " + std::to_string(files.size()) + " files");
            // The reader's own thread time is added to the mount's thread time, because the
            // mount's work happens in the mount process.
            const double start = thread_seconds() + mount.seconds();
            for (const QString& file : files)
                read_whole(file, buffer);
            through_mount = std::min(through_mount, thread_seconds() + mount.seconds() - start);
        }
        // The image is read after the mount has gone, timed by this thread alone.
        const double start = thread_seconds();
        read_whole(image, buffer);
        image_itself = std::min(image_itself, thread_seconds() - start);
    }
    report.limit("every file read through the mount, 400 files of 100 MiB", format_seconds(through_mount),
                 format_seconds(image_itself) + " (the image read whole)", through_mount / image_itself, read_limit, "x");
    QFile::remove(image);
    QDir(tree).removeRecursively();
}

void listing_figure(Report& report, const QString& work)
{
    const QString tree = work + QStringLiteral("/mount listing tree");
    const QString image = work + QStringLiteral("/mount listing.iso");
    const QString point = make_dir(work + QStringLiteral("/mount listing point"));
    const QString copy = work + QStringLiteral("/mount listing copy");
    build_listing_tree(tree);
    make_image(tree, image, {"-T"});
    // The image is restored once, outside the rounds; this copy is the plain-directory baseline.
    run_program({KORVEL_BINARY, "--restore", QFile::encodeName(image).toStdString(), QFile::encodeName(copy).toStdString()});
    const auto find = [](const QString& dir) {
        const pid_t child = start_program({"find", QFile::encodeName(dir).toStdString(), "-ls"});
        int status = 0;
        // Reaping find here is what puts its CPU time into children_seconds.
        if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            give_up("find -ls failed");
    };
    double mounted = std::numeric_limits<double>::max();
    double extracted = std::numeric_limits<double>::max();
    for (int round = 0; round < rounds; ++round) {
        {
            const ForegroundMount mount(image, point);
            // The time of find comes in through the children's usage, and the mount's through its
            // schedstat.
            const double start = children_seconds() + mount.seconds();
            find(point);
            mounted = std::min(mounted, children_seconds() + mount.seconds() - start);
        }
        const double start = children_seconds();
        find(copy);
        extracted = std::min(extracted, children_seconds() - start);
    }
    report.limit("find -ls of a fresh mount, 20,100 entries", format_seconds(mounted),
                 format_seconds(extracted) + " (an extracted copy)", mounted / extracted, listing_limit, "x");
    QFile::remove(image);
    QDir(tree).removeRecursively();
    QDir(copy).removeRecursively();
}

void mounting_figure(Report& report, const QString& work)
{
    // 100 directories of 1,000 files each make 100,100 entries. The index expects 100 × 1001 + 1
    // because the root counts as an entry.
    const QString tree = make_dir(work + QStringLiteral("/mount index tree"));
    for (int d = 0; d < 100; ++d) {
        const QString dir = make_dir(tree + QStringLiteral("/directory %1").arg(d, 3, 10, QLatin1Char('0')));
        for (int i = 0; i < 1000; ++i)
            write_file(dir + QStringLiteral("/file number %1.txt").arg(i, 4, 10, QLatin1Char('0')), "x\n");
    }
    const QString image = work + QStringLiteral("/mount index.iso");
    const QString point = make_dir(work + QStringLiteral("/mount index point"));
    make_image(tree, image, {"-R", "-J"});
    const std::string point_path = QFile::encodeName(point).toStdString();
    Trials trials;
    // The second lambda unmounts only when the point is mounted, so every mount round starts
    // unmounted.
    trials.add("mount", {[&] { run_program({KORVEL_BINARY, "--mount", QFile::encodeName(image).toStdString(), point_path}); },
                         [&] {
                             if (is_mount_point(point))
                                 run_program({"fusermount3", "-u", point_path});
                         },
                         rounds, Clock::process_and_children_cpu});
    trials.add("index", {[&] {
                             const ImageReading reading = ImageIndex::read(image);
                             if (!reading.index || reading.index->entry_count() != 100 * 1001 + 1)
                                 give_up("the image was not indexed whole");
                         },
                         {}, rounds});
    const Timings times = trials.measure();
    // The last mount round leaves the image mounted, so it is unmounted here before the image is
    // deleted.
    if (is_mount_point(point))
        run_program({"fusermount3", "-u", point_path});
    report.limit("korvel --mount of 100,100 entries, until mounted", format_seconds(times.at("mount")),
                 format_seconds(times.at("index")) + " (indexed for a window)", times.at("mount") / times.at("index"),
                 mount_limit, "x");
    QFile::remove(image);
    QDir(tree).removeRecursively();
}

} // namespace

void mount_figure(Report& report, const QString& work)
{
    report.heading("korvel --mount: reading, listing and mounting, against the image, an extracted copy and the index");
    // Without this device no FUSE mount can be made, so all three figures are reported as not
    // measured.
    if (!QFile::exists(QStringLiteral("/dev/fuse"))) {
        report.info("korvel --mount", "not measured: no /dev/fuse");
        return;
    }
    reading_figure(report, work);
    listing_figure(report, work);
    mounting_figure(report, work);
}

} // namespace korvel::bench
