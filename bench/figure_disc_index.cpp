/*
 * Builds 100 directories of 1,000 two-byte files and masters them with Rock Ridge and Joliet. It
 * then times building the disc reader's index of that image against bsdtar -tf, five rounds each.
 * The index's entry count is checked after measuring. The time ratio and the memory per entry are
 * then reported against their limits, and the image and tree are deleted.
 */
#include "figures.h"

#include "disc/disc_source.h"

#include <QDir>
#include <QFile>

namespace korvel::bench {
namespace {

// The index may take at most a quarter of bsdtar's time.
constexpr double index_limit = 0.25;
constexpr double bytes_per_entry_limit = 64;
constexpr int directories = 100;
constexpr int files_per_directory = 1000;

} // namespace

void disc_index_figure(Report& report, const QString& work)
{
    report.heading("indexing an image of 100,000 entries with the disc reader, against bsdtar -tf");
    const QString tree = make_dir(work + QStringLiteral("/disc index tree"));
    for (int d = 0; d < directories; ++d) {
        // Names run from "directory 000" to "directory 099".
        const QString dir = make_dir(tree + QStringLiteral("/directory %1").arg(d, 3, 10, QLatin1Char('0')));
        for (int i = 0; i < files_per_directory; ++i) {
            QFile file(dir + QStringLiteral("/file number %1.txt").arg(i, 4, 10, QLatin1Char('0')));
            if (!file.open(QIODevice::WriteOnly) || file.write("x\n") != 2)
                give_up("cannot write the image's files");
        }
    }
    const QString image = work + QStringLiteral("/disc index.iso");
    const std::string image_path = QFile::encodeName(image).toStdString();
    run_program({"genisoimage", "-quiet", "-R", "-J", "-o", image_path, QFile::encodeName(tree).toStdString()});

    std::size_t entries = 0;
    std::size_t bytes_per_entry = 0;
    Trials trials;
    // Each round opens the image afresh; entries and bytes_per_entry keep the last round's values
    // for the checks after measuring.
    trials.add("disc index", {[&] {
                                  disc::Problem error;
                                  const std::unique_ptr<const disc::DiscIndex> index =
                                      disc::open_disc(image_path, error);
                                  if (!index)
                                      give_up("the disc reader cannot read the image: " + error.text);
                                  entries = index->entry_count();
                                  // Integer division, so the figure is rounded down to whole
                                  // bytes.
                                  bytes_per_entry = index->memory_bytes() / entries;
                              },
                              {}, 5});
    trials.add("bsdtar -tf", {[&] { run_program({"bsdtar", "-tf", image_path}); }, {}, 5,
                              Clock::process_and_children_cpu});
    const Timings times = trials.measure();
    // 100 × (1,000 + 1) + 1 = 100,101: each directory with its files, plus the root.
    if (entries != directories * (files_per_directory + 1) + 1)
        give_up("the disc index holds " + std::to_string(entries) + " entries");
    report.limit("disc index built", format_seconds(times.at("disc index")), format_seconds(times.at("bsdtar -tf")),
                 times.at("disc index") / times.at("bsdtar -tf"), index_limit, "x");
    report.limit("disc index memory per entry", std::to_string(bytes_per_entry) + " B", {},
                 static_cast<double>(bytes_per_entry), bytes_per_entry_limit, " B");
    QFile::remove(image);
    QDir(tree).removeRecursively();
}

} // namespace korvel::bench
