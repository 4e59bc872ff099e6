// Korvel's benchmark: listing, translation, selection, copy and memory at scale,
// each figure printed beside its target. Not part of the test suite.
//   korvel_bench           every size
//   korvel_bench --check   under a minute: the figures that are judged at sizes measured
//                          in seconds (no growth, --restore or copy out of an image, a
//                          smaller image to enter, the quadratic yardstick at 1,000 only);
//                          exit status 1 when a target is missed
//   korvel_bench --images  the disc image figures alone
//   korvel_bench --window  the window's own figures alone: the filter as it is typed, and memory
//   korvel_bench --mount   the korvel --mount figures alone
//   korvel_bench --chd     the CHD figure alone
//   korvel_bench --pause   the pauses of the event loop alone, at 1,000,000 files
//   korvel_bench --copy-out copying out of images alone: --restore and --dry-run against bsdtar
#include "disc_tree.h"
#include "figures.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

namespace korvel::bench {
namespace {

// "Intel(R) Xeon(R) Processor, 2 cores, Qt 6.4.2", for the record of the figures.
std::string machine_description()
{
    QString cpu = QStringLiteral("unknown processor");
    QFile info(QStringLiteral("/proc/cpuinfo"));
    if (info.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : info.readAll().split('\n')) {
            if (line.startsWith("model name")) {
                cpu = QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
                break;
            }
        }
    }
    return cpu.toStdString() + ", " + std::to_string(::sysconf(_SC_NPROCESSORS_ONLN)) + " cores, Qt " + qVersion();
}

void image_figures(Report& report, const QString& work, const Options& options)
{
    image_browse_figure(report, work, options);
    if (options.check)
        return;
    disc_index_figure(report, work);
    image_copy_figure(report, work);
    chd_restore_figure(report, work);
}

int run_benchmark(const Options& options)
{
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/korvel-bench-XXXXXX"));
    if (!work.isValid())
        give_up("cannot create a temporary folder");
    std::printf("korvel_bench%s, %s, %s\nworking in %s\n", options.check ? " --check" : "",
                qUtf8Printable(QDateTime::currentDateTime().toString(Qt::ISODate)), machine_description().c_str(),
                qUtf8Printable(work.path()));
    std::printf("each figure is the best of its rounds, in CPU time (cp's own counted too)\n");
    std::printf("  %-40s %11s %11s %9s %11s\n", "figure", "measured", "against", "value", "target");

    Report report;
    if (options.chd_only) {
        chd_restore_figure(report, work.path());
        return report.all_met() ? 0 : 1;
    }
    if (options.copy_out_only) {
        image_copy_figure(report, work.path());
        return report.all_met() ? 0 : 1;
    }
    if (options.images_only) {
        image_figures(report, work.path(), options);
        return report.all_met() ? 0 : 1;
    }
    if (options.window_only) {
        const DiscTrees judged{{judged_listing, make_dir(work.path() + QStringLiteral("/disc judged"))}};
        build_disc_tree(judged.at(judged_listing), judged_listing);
        filter_figure(report, options, judged);
        memory_figure(report, work.path(), judged.at(judged_listing));
        return report.all_met() ? 0 : 1;
    }
    if (options.pause_only) {
        const DiscTrees largest{{growth_from * 10, make_dir(work.path() + QStringLiteral("/disc largest"))}};
        build_disc_tree(largest.begin()->second, largest.begin()->first);
        pause_figure(report, work.path(), largest);
        return report.all_met() ? 0 : 1;
    }
    if (options.mount_only) {
        mount_figure(report, work.path());
        return report.all_met() ? 0 : 1;
    }
    DiscTrees discs;
    for (const int n : options.listing_sizes()) {
        discs[n] = make_dir(work.path() + QStringLiteral("/disc ") + QString::number(n));
        build_disc_tree(discs[n], n);
    }

    GrowthRecord growth;
    rescan_figure(report, growth, options, discs);
    translation_figure(report, growth, options, discs);
    selection_figure(report, growth, options, discs);
    pause_figure(report, work.path(), discs);
    filter_figure(report, options, discs);
    growth_figure(report, growth);
    paste_figure(report, work.path());
    abort_figure(report, work.path());
    if (options.check)
        report.heading("--restore and copying out of an image: not in --check, which has no time for their sizes");
    else
        restore_figure(report, work.path());
    image_figures(report, work.path(), options);
    if (!options.check)
        mount_figure(report, work.path());
    memory_figure(report, work.path(), discs.at(judged_listing));

    if (report.all_met()) {
        std::printf("\nEvery target met.\n");
        return 0;
    }
    std::printf("\n%zu target(s) missed.\n", report.missed().size());
    return options.check ? 1 : 0;
}

} // namespace
} // namespace korvel::bench

int main(int argc, char** argv)
{
    using namespace korvel;
    // The windows need no screen; a set platform is left as it is.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments.at(1) == u"--memory-probe")
        return bench::memory_probe(arguments.at(2));
    bench::Options options;
    if (arguments.size() == 2 && arguments.at(1) == u"--check") {
        options.check = true;
    } else if (arguments.size() == 2 && arguments.at(1) == u"--images") {
        options.images_only = true;
    } else if (arguments.size() == 2 && arguments.at(1) == u"--window") {
        options.window_only = true;
    } else if (arguments.size() == 2 && arguments.at(1) == u"--mount") {
        options.mount_only = true;
    } else if (arguments.size() == 2 && arguments.at(1) == u"--pause") {
        options.pause_only = true;
    } else if (arguments.size() == 2 && arguments.at(1) == u"--chd") {
        options.chd_only = true;
    } else if (arguments.size() == 2 && arguments.at(1) == u"--copy-out") {
        options.copy_out_only = true;
    } else if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: korvel_bench [--check | --images | --window | --mount | --chd | --pause | --copy-out]\n");
        return 2;
    }
    return bench::run_benchmark(options);
}
