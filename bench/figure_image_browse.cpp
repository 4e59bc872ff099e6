/*
 * Masters an image of many two-byte files in one directory and measures it in one trial set. It
 * times building its index cold, rescanning a window that already shows it, and finding the last
 * file's name through the window's search. As references it also times bsdtar -tf of the image and
 * readdir plus stat of the source directory, which stays on disk until the end for that read.
 * After measuring, it checks the counts the trials left behind and reports four figures against
 * their limits.
 */
#include "figures.h"

#include "browse/disc_image.h"
#include "browse/image_index.h"
#include "window/korvel.h"
#include "window/list_box.h"
#include "window/name_search.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace korvel::bench {
namespace {

constexpr double cold_limit = 0.25;
constexpr double enter_limit = 1.5;
constexpr double bytes_per_entry_limit = 64;
// The find may take at most 1.5 times the cold index build.
constexpr double find_limit = 1.5;

// readdir + stat of every entry, what listing the extracted directory costs.
std::size_t bare_read(const std::string& dir)
{
    // Counts the entries stat succeeds on, "." and ".." included; the trial discards the count and
    // times only the work.
    std::size_t count = 0;
    DIR* stream = ::opendir(dir.c_str());
    if (!stream)
        give_up("cannot read " + dir);
    while (const dirent* entry = ::readdir(stream)) {
        struct stat info {};
        const std::string path = dir + '/' + entry->d_name;
        count += ::stat(path.c_str(), &info) == 0 ? 1 : 0;
    }
    ::closedir(stream);
    return count;
}

} // namespace

void image_browse_figure(Report& report, const QString& work, const Options& options)
{
    // Smaller in --check, which has seconds for writing and reading the image.
    const int image_files = options.check ? 10000 : 100000;
    report.heading("entering a disc image of " + count_text(image_files)
                   + " files, against bsdtar -tf and readdir + stat");
    const QString tree = make_dir(work + QStringLiteral("/image tree"));
    const QString files_dir = make_dir(tree + QStringLiteral("/files"));
    for (int i = 0; i < image_files; ++i) {
        QFile file(files_dir + QStringLiteral("/f%1.txt").arg(i, 7, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write("x\n") != 2)
            give_up("cannot write the image's files");
    }
    const QString image = work + QStringLiteral("/many files.iso");
    run_program({"genisoimage", "-quiet", "-R", "-o", QFile::encodeName(image).toStdString(),
                 QFile::encodeName(tree).toStdString()});
    // run_program has already checked genisoimage's exit; this checks that its output is
    // recognised as an image.
    if (!is_disc_image(image))
        give_up("genisoimage wrote no image");

    std::size_t listed = 0;
    std::size_t bytes_per_entry = 0;
    // Each call reads the image afresh and lists only the files under "files", resetting listed so
    // that the last round's count is the one checked.
    const auto enter_cold = [&] {
        const ImageReading reading = ImageIndex::read(image);
        if (!reading.index)
            give_up("the image cannot be read: " + reading.error.toStdString());
        listed = 0;
        reading.index->list(*reading.index->find(QStringLiteral("files")), EntryKind::file,
                            [&listed](const QString&) { ++listed; });
        bytes_per_entry = reading.index->tree_bytes() / reading.index->entry_count();
    };
    // The window is opened on a path inside the image; the count check confirms it lists every
    // file before anything is timed.
    const std::unique_ptr<Korvel> window = open_window(image + QStringLiteral("/files"));
    if (window->files()->count() != image_files)
        give_up("the window on the image lists " + std::to_string(window->files()->count()) + " files");
    Trials trials;
    trials.add("cold", {enter_cold, {}, 5});
    trials.add("bsdtar -tf", {[&] { run_program({"bsdtar", "-tf", QFile::encodeName(image).toStdString()}); },
                              {}, 5, Clock::process_and_children_cpu});
    trials.add("again", {[&window] {
                             window->rescan();
                             // Settling inside the trial puts the layout and paint after a rescan
                             // into its time.
                             settle();
                         },
                         {}, options.timed_runs()});
    // Edit > Find... in the window inside the image: the whole image walked on
    // the search's thread for the last file's name, the index the window's.
    int found = 0;
    // The last file's name: with 10,000 files it is "f0009999".
    const QString sought = QStringLiteral("f%1").arg(image_files - 1, 7, 10, QLatin1Char('0'));
    trials.add("find", {[&] {
                            // Built on the window's shared source, so the search walks the
                            // window's index instead of building one.
                            NameSearch search(window->view().shared_source(), window->view().table_encoding(),
                                              image, sought);
                            QEventLoop loop;
                            found = 0;
                            QObject::connect(&search, &NameSearch::found, &loop,
                                             [&found](const QList<NameSearch::Match>& matches) {
                                                 // found may arrive in several batches, so their
                                                 // sizes are summed; found is reset at the start of
                                                 // each round.
                                                 found += static_cast<int>(matches.size());
                                             });
                            // The loop runs until the search reports it has finished.
                            QObject::connect(&search, &NameSearch::finished, &loop, &QEventLoop::quit);
                            loop.exec();
                        },
                        {}, 5, Clock::process_and_children_cpu});
    trials.add("bare read",
               {[path = QFile::encodeName(files_dir).toStdString()] { bare_read(path); }, {}, options.timed_runs()});
    const Timings times = trials.measure();
    // Checked only after measure, on the counts the last rounds left.
    if (listed != static_cast<std::size_t>(image_files))
        give_up("the index lists " + std::to_string(listed) + " files");
    report.limit("enter, index built cold", format_seconds(times.at("cold")), format_seconds(times.at("bsdtar -tf")),
                 times.at("cold") / times.at("bsdtar -tf"), cold_limit, "x");
    if (found != 1)
        give_up("the find in the image found " + std::to_string(found) + " entries");
    report.limit("find a name in the image, against indexing it", format_seconds(times.at("find")),
                 format_seconds(times.at("cold")), times.at("find") / times.at("cold"), find_limit, "x");
    report.limit("enter again, index built", format_seconds(times.at("again")), format_seconds(times.at("bare read")),
                 times.at("again") / times.at("bare read"), enter_limit, "x");
    report.limit("index memory per entry", std::to_string(bytes_per_entry) + " B", {},
                 static_cast<double>(bytes_per_entry), bytes_per_entry_limit, " B");
    QFile::remove(image);
    QDir(tree).removeRecursively();
}

} // namespace korvel::bench
