#include "figures.h"

#include "disc_tree.h"

#include "browse/image_cache.h"
#include "browse/image_index.h"
#include "platform/copier.h"
#include "transfer/copy_job.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <functional>
#include <map>
#include <optional>
#include <unistd.h>

namespace korvel::bench {
namespace {

constexpr double copy_limit = 1.0;         // all files out, against bsdtar -xf
constexpr double large_copy_limit = 1.1;   // large files out, against cp -a of the extracted tree
constexpr double last_file_limit = 1.2;    // one file out, against dd of its extent
constexpr double directories_limit = 9;    // 2,000 directories over 250
constexpr double dry_run_limit = 1.2;      // against bsdtar -tf
constexpr double disk_read_limit = 1.25;   // over the pages of the directories and tables
constexpr qint64 memory_margin = qint64{20} << 20;
constexpr double listing_limit = 2;        // one directory of a million, against find -printf
constexpr double bytes_per_entry_limit = 150;
constexpr int copy_runs = 3;

std::string native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// directories directories, a fiftieth of them at the top and 49 below each,
// with files_each files in every one, the k-th of size_of(k) bytes.
void build_tree(const QString& root, int directories, int files_each, const std::function<qint64(int)>& size_of)
{
    make_dir(root);
    int k = 0;
    const auto fill = [&](const QString& dir) {
        make_dir(dir);
        for (int f = 0; f < files_each; ++f, ++k)
            write_bytes(dir + QStringLiteral("/file %1.dat").arg(f), QByteArray(size_of(k), char('a' + k % 26)));
    };
    for (int top = 0; top < directories / 50; ++top) {
        const QString part = root + QStringLiteral("/part %1").arg(top, 3, 10, QChar(u'0'));
        fill(part);
        for (int section = 0; section < 49; ++section)
            fill(part + QStringLiteral("/section %1").arg(section, 2, 10, QChar(u'0')));
    }
}

// An image under ISO 9660 names with tables, as 1990s discs were mastered.
QString master(const QString& tree, const QString& image, const std::vector<std::string>& options = {"-T"})
{
    std::vector<std::string> arguments = {"genisoimage", "-quiet"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), {"-o", native(image), native(tree)});
    run_program(arguments);
    return image;
}

// Its pages written back and dropped from the page cache, so the next read of it comes from the disk.
void make_cold(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fdatasync(fd) != 0 || ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) != 0)
        give_up("cannot drop " + path.toStdString() + " from the page cache");
    ::close(fd);
}

struct CopyAll {
    Timings times;
    qint64 korvel_peak = 0;
    qint64 bsdtar_peak = 0;
};

// korvel --restore of the whole image against bsdtar -xf of it (and cp -a of
// the tree it was made from, when given), side by side; then each one's peak
// resident set.
CopyAll copy_all(const QString& image, const QString& destination, const QString& tree = {})
{
    // The last run's copy written back before the next starts: otherwise each
    // run's writes meet the one before's writeback, a cost of whichever came first.
    const auto clean = [&] {
        remove_and_recreate(destination);
        ::sync();
    };
    const std::vector<std::string> restore = {KORVEL_BINARY, "--restore", native(image), native(destination)};
    const std::vector<std::string> bsdtar = {"bsdtar", "-x", "-f", native(image), "-C", native(destination)};
    Trials trials;
    trials.add("restore", {[&] { run_program(restore); }, clean, copy_runs, Clock::process_and_children_cpu});
    trials.add("bsdtar", {[&] { run_program(bsdtar); }, clean, copy_runs, Clock::process_and_children_cpu});
    if (!tree.isEmpty())
        trials.add("cp -a", {[&] { run_program({"cp", "-a", native(tree), native(destination)}); }, clean, copy_runs,
                             Clock::process_and_children_cpu});
    CopyAll result;
    result.times = trials.measure();
    clean();
    result.korvel_peak = peak_resident_of(restore);
    clean();
    result.bsdtar_peak = peak_resident_of(bsdtar);
    clean();
    return result;
}

void report_copy_all(Report& report, const std::string& label, const CopyAll& measured)
{
    report.limit("all out, " + label, format_seconds(measured.times.at("restore")),
                 format_seconds(measured.times.at("bsdtar")),
                 measured.times.at("restore") / measured.times.at("bsdtar"), copy_limit, "x");
    report.limit("peak resident over bsdtar's, " + label, std::to_string(measured.korvel_peak >> 20) + " MiB",
                 std::to_string(measured.bsdtar_peak >> 20) + " MiB",
                 static_cast<double>(measured.korvel_peak - measured.bsdtar_peak) / (1 << 20),
                 static_cast<double>(memory_margin >> 20), " MiB");
}

// The file whose data comes last in the image, and its path inside it.
ImageIndex::Node last_file(const ImageIndex& index, ImageIndex::Node dir, ImageIndex::Node best = 0)
{
    index.disc().for_each_child(dir, [&](disc::EntryId id) {
        if (index.is_directory(id))
            best = last_file(index, id, best);
        else if (best == 0 || index.first_sector(id) > index.first_sector(best))
            best = id;
    });
    return best;
}

// One file copied out of an image a window holds (its index built), against
// dd of the file's extent alone into the same place.
void last_file_figure(Report& report, const QString& image, const QString& destination)
{
    const ImageReading reading = shared_image_index(image);
    if (!reading.index)
        give_up("the image cannot be read: " + reading.error.toStdString());
    const ImageIndex::Node last = last_file(*reading.index, ImageIndex::root);
    const std::vector<disc::StoredRange> ranges = reading.index->disc().stored_ranges(last);
    if (ranges.size() != 1)
        give_up("the last file is not one range of the image");
    const QString copy = destination + QStringLiteral("/last");
    const QList<CopyItem> items{{image + u'/' + reading.index->inner_path(last), copy, QStringLiteral("last")}};
    const auto copy_out = [&] {
        CopyJob job(platform::system_copier(), items);
        job.run();
        if (job.failure())
            give_up("the copy out of the image failed: " + job.failure()->error.message);
    };
    const std::vector<std::string> dd = {"dd", "if=" + native(image), "of=" + native(copy), "bs=1M",
                                         "iflag=skip_bytes,count_bytes", "skip=" + std::to_string(ranges[0].offset),
                                         "count=" + std::to_string(ranges[0].size), "status=none"};
    // The last run's copy written back before the next starts: otherwise each
    // run's writes meet the one before's writeback, a cost of whichever came first.
    const auto clean = [&] {
        remove_and_recreate(destination);
        ::sync();
    };
    Trials trials;
    trials.add("job", {copy_out, clean, 5, Clock::process_and_children_cpu});
    trials.add("dd", {[&] { run_program(dd); }, clean, 5, Clock::process_and_children_cpu});
    const Timings times = trials.measure();
    report.limit("the last file, " + std::to_string(ranges[0].size >> 10) + " KiB, index held",
                 format_seconds(times.at("job")), format_seconds(times.at("dd")), times.at("job") / times.at("dd"),
                 last_file_limit, "x");
    clean();
}

// The bytes a cold reading of the image's directories and tables would read,
// in whole pages: every directory's extent, every table, and the first 64
// KiB past the system area for the descriptors and path tables.
std::int64_t metadata_pages(const ImageIndex& index)
{
    const auto pages = [](std::uint64_t bytes) { return static_cast<std::int64_t>((bytes + 4095) / 4096 * 4096); };
    std::int64_t total = std::int64_t{64} << 10;
    const std::function<void(disc::EntryId)> add = [&](disc::EntryId dir) {
        total += pages(index.disc().entry(dir).size);
        if (const std::optional<disc::EntryId> table = index.disc().table(dir))
            total += pages(index.disc().entry(*table).size);
        index.disc().for_each_child(dir, [&](disc::EntryId id) {
            if (index.is_directory(id))
                add(id);
        });
    };
    add(ImageIndex::root);
    return total;
}

// The dry run's listing against bsdtar -tf, and what a cold one reads from the disk.
void dry_run_figure(Report& report, const QString& image, const QString& work)
{
    const std::vector<std::string> dry_run = {KORVEL_BINARY, "--restore", "--dry-run", native(image),
                                              native(work + QStringLiteral("/dry run"))};
    Trials trials;
    trials.add("dry run", {[&] { run_program(dry_run); }, {}, 5, Clock::process_and_children_cpu});
    trials.add("bsdtar -tf", {[&] { run_program({"bsdtar", "-tf", native(image)}); }, {}, 5,
                              Clock::process_and_children_cpu});
    const Timings times = trials.measure();
    report.limit("--restore --dry-run", format_seconds(times.at("dry run")), format_seconds(times.at("bsdtar -tf")),
                 times.at("dry run") / times.at("bsdtar -tf"), dry_run_limit, "x");
    const ImageReading reading = ImageIndex::read(image);
    if (!reading.index)
        give_up("the image cannot be read: " + reading.error.toStdString());
    const std::int64_t wanted = metadata_pages(*reading.index);
    make_cold(image);
    const std::int64_t read = disk_reads_of(dry_run);
    report.limit("--restore --dry-run cold, read from disk", std::to_string(read >> 10) + " KiB",
                 std::to_string(wanted >> 10) + " KiB", static_cast<double>(read) / static_cast<double>(wanted),
                 disk_read_limit, "x");
}

// One directory of a million entries listed by a dry run, against find
// -printf of the tree the image was made from; the dry run's memory per
// entry over a dry run of an image of one file, and a real restore's of the
// extracted directory over one of a directory of one file.
void million_figure(Report& report, const QString& work)
{
    constexpr int entries = 1000000;
    const QString tree = make_dir(work + QStringLiteral("/million"));
    const QString files = make_dir(tree + QStringLiteral("/files"));
    for (int k = 0; k < entries; ++k)
        write_bytes(files + QStringLiteral("/f%1.txt").arg(k, 7, 10, QChar(u'0')), {});
    const QString image = master(tree, work + QStringLiteral("/million.iso"), {"-R"});
    QDir(files).removeRecursively();
    const QString small_tree = make_dir(work + QStringLiteral("/one file"));
    write_bytes(small_tree + QStringLiteral("/f0000000.txt"), {});
    const QString small = master(small_tree, work + QStringLiteral("/one file.iso"), {"-R"});
    // find lists the extracted directory: extracted once, outside the timing.
    const QString extracted = make_dir(work + QStringLiteral("/million extracted"));
    run_program({"bsdtar", "-x", "-f", native(image), "-C", native(extracted)});
    const auto dry_run = [&](const QString& from) {
        return std::vector<std::string>{KORVEL_BINARY, "--restore", "--dry-run", native(from),
                                        native(work + QStringLiteral("/dry run"))};
    };
    const std::vector<std::string> listing = dry_run(image + QStringLiteral("/files"));
    Trials trials;
    trials.add("dry run", {[&] { run_program(listing); }, {}, 3, Clock::process_and_children_cpu});
    trials.add("find", {[&] { run_program({"find", native(extracted + QStringLiteral("/files")), "-printf", "%P\\n"}); },
                        {}, 3, Clock::process_and_children_cpu});
    const Timings times = trials.measure();
    report.limit("--dry-run of one directory of 1,000,000", format_seconds(times.at("dry run")),
                 format_seconds(times.at("find")), times.at("dry run") / times.at("find"), listing_limit, "x");
    const qint64 per_entry = (peak_resident_of(listing) - peak_resident_of(dry_run(small))) / entries;
    report.limit("--dry-run memory per entry, 1,000,000", std::to_string(per_entry) + " B", {},
                 static_cast<double>(per_entry), bytes_per_entry_limit, " B");
    // A real restore of the extracted directory, which holds the whole plan
    // besides the names given out, over one of a directory of one file.
    const auto restore = [&](const QString& from, const QString& to) {
        return std::vector<std::string>{KORVEL_BINARY, "--restore", native(from), native(work + u'/' + to)};
    };
    const qint64 restored
        = peak_resident_of(restore(extracted + QStringLiteral("/files"), QStringLiteral("million restored")));
    const qint64 restored_one = peak_resident_of(restore(small_tree, QStringLiteral("one restored")));
    const qint64 restore_per_entry = (restored - restored_one) / entries;
    report.limit("--restore memory per entry, 1,000,000 files of a directory", std::to_string(restore_per_entry) + " B",
                 {}, static_cast<double>(restore_per_entry), bytes_per_entry_limit, " B");
    QDir(work + QStringLiteral("/million restored")).removeRecursively();
    QDir(work + QStringLiteral("/one restored")).removeRecursively();
    QFile::remove(image);
    QFile::remove(small);
    QDir(tree).removeRecursively();
    QDir(small_tree).removeRecursively();
    QDir(extracted).removeRecursively();
}

// Small files of 512 to 5,000 bytes, about 2.7 KB on average.
qint64 small_file(int k)
{
    return 512 + k * 1237 % 4500;
}

} // namespace

void image_copy_figure(Report& report, const QString& work)
{
    report.heading("copying out of disc images (korvel --restore, a copy job), side by side with bsdtar -xf, cp -a "
                   "and dd in the same rounds");
    const QString destination = make_dir(work + QStringLiteral("/copied"));

    const QString large_tree = make_dir(work + QStringLiteral("/large files"));
    build_payload(large_tree, 4, qint64{500} * 1000 * 1000);
    const QString large = master(large_tree, work + QStringLiteral("/large.iso"));
    const CopyAll large_out = copy_all(large, destination, large_tree);
    report.limit("all out, 4 files of 500 MB, against cp -a of the tree", format_seconds(large_out.times.at("restore")),
                 format_seconds(large_out.times.at("cp -a")),
                 large_out.times.at("restore") / large_out.times.at("cp -a"), large_copy_limit, "x");
    report_copy_all(report, "4 files of 500 MB", large_out);
    QDir(large_tree).removeRecursively();
    QFile::remove(large);

    // 20,000 files of 1 KB to 200 KB, about 2 GB, in 2,000 directories.
    const QString many_tree = work + QStringLiteral("/many files");
    build_tree(many_tree, 2000, 10, [](int k) { return 1024 + qint64{k} * 7919 % 200000; });
    const QString many = master(many_tree, work + QStringLiteral("/many.iso"));
    QDir(many_tree).removeRecursively();
    last_file_figure(report, many, destination);
    report_copy_all(report, "20,000 files in 2,000 directories, 2 GB", copy_all(many, destination));
    dry_run_figure(report, many, work);
    QFile::remove(many);

    std::map<int, CopyAll> by_directories;
    for (const int directories : {250, 2000}) {
        const QString tree = work + QStringLiteral("/small files");
        build_tree(tree, directories, 10, small_file);
        const QString image = master(tree, work + QStringLiteral("/small.iso"));
        QDir(tree).removeRecursively();
        by_directories[directories] = copy_all(image, destination);
        QFile::remove(image);
    }
    report_copy_all(report, "10 small files in each of 2,000 directories", by_directories.at(2000));
    const double growth = by_directories.at(2000).times.at("restore") / by_directories.at(250).times.at("restore");
    report.limit("all out, 2,000 directories over 250", format_seconds(by_directories.at(2000).times.at("restore")),
                 format_seconds(by_directories.at(250).times.at("restore")), growth, directories_limit, "x");

    million_figure(report, work);
    QDir(destination).removeRecursively();
}

} // namespace korvel::bench
