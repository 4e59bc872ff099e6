#include "figures.h"

#include "disc_tree.h"
#include "platform/copier.h"
#include "transfer/copy_job.h"

#include <QDir>
#include <QFile>

namespace korvel::bench {
namespace {

constexpr double copy_limit = 1.15;

// The files of a set copied out of an image with the copy job, against
// bsdtar -x of the same files into the same place.
void copy_set(Report& report, const QString& work, const std::string& label, int count, qint64 size, int runs)
{
    const QString tree = make_dir(work + QStringLiteral("/copy tree"));
    build_payload(tree, count, size);
    const QString image = work + QStringLiteral("/copy.iso");
    run_program({"genisoimage", "-quiet", "-R", "-o", QFile::encodeName(image).toStdString(),
                 QFile::encodeName(tree).toStdString()});
    const QString destination = make_dir(work + QStringLiteral("/copied"));
    QList<CopyItem> items;
    for (const QString& name : QDir(tree).entryList(QDir::Files))
        items.append({image + u'/' + name, destination + u'/' + name, name});
    // The image holds these files alone: bsdtar extracts them all without a
    // list of names, which it would match against every entry.
    const std::vector<std::string> bsdtar = {"bsdtar", "-x", "-f", QFile::encodeName(image).toStdString(), "-C",
                                             QFile::encodeName(destination).toStdString()};
    const auto copy_out = [&] {
        CopyJob job(platform::system_copier(), items);
        job.run();
        if (job.failure())
            give_up("the copy out of the image failed: " + job.failure()->error.message);
    };
    const auto clean = [&] { remove_and_recreate(destination); };
    Trials trials;
    trials.add("job", {copy_out, clean, runs, Clock::process_and_children_cpu});
    trials.add("bsdtar", {[&] { run_program(bsdtar); }, clean, runs, Clock::process_and_children_cpu});
    const Timings times = trials.measure();
    report.limit("copy out, " + label, format_seconds(times.at("job")), format_seconds(times.at("bsdtar")),
                 times.at("job") / times.at("bsdtar"), copy_limit, "x");
    QFile::remove(image);
    QDir(tree).removeRecursively();
    QDir(destination).removeRecursively();
}

} // namespace

void image_copy_figure(Report& report, const QString& work)
{
    report.heading("copying out of a disc image with the copy job, against bsdtar -x of the same files");
    copy_set(report, work, "20,000 files of 1 KiB", 20000, 1024, 5);
    copy_set(report, work, "16 files of 64 MiB (1 GiB)", 16, qint64{64} << 20, 3);
}

} // namespace korvel::bench
