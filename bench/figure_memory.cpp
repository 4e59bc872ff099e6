/*
 * Measures how much resident memory a window adds for each entry it lists. The benchmark runs its
 * own executable again with --memory-probe, once on a new empty directory and once on the judged
 * disc. Each child opens a window, reads its peak and current resident set from /proc/self/status
 * and prints both on one line. The parent divides the peak difference by judged_listing, judges it
 * against a byte limit, and reports the current-set figures for information only.
 */
#include "figures.h"

#include "window/korvel.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <cstdio>

namespace korvel::bench {
namespace {

constexpr double bytes_per_entry_limit = 300;

// Peak and current resident set of this process, in bytes.
std::pair<qint64, qint64> resident_set()
{
    QFile status(QStringLiteral("/proc/self/status"));
    // Both stay -1 when the status file cannot be opened or a field is absent, and memory_probe
    // then exits with 2.
    qint64 peak = -1;
    qint64 current = -1;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            // A line such as "VmHWM:   51200 kB" gives "51200" here; the kernel counts in kB,
            // hence the factor 1024 below.
            const QByteArray value = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0);
            if (line.startsWith("VmHWM:"))
                peak = value.toLongLong() * 1024;
            else if (line.startsWith("VmRSS:"))
                current = value.toLongLong() * 1024;
        }
    }
    return {peak, current};
}

// A fresh process each, so that one window's heap never pads the other's figure.
std::pair<qint64, qint64> probe_memory(const QString& dir)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory-probe"), dir});
    // Waits up to ten minutes; a timeout, a crash or a nonzero exit stops the benchmark with the
    // child's stderr.
    if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        give_up("the memory probe failed: " + child.readAllStandardError().toStdString());
    const QList<QByteArray> values = child.readAllStandardOutput().trimmed().split(' ');
    return {values.value(0).toLongLong(), values.value(1).toLongLong()};
}

std::string mebibytes(qint64 bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
    return text;
}

} // namespace

int memory_probe(const QString& dir)
{
    // The window stays alive while the resident set is read, so its heap is counted.
    const std::unique_ptr<Korvel> window = open_window(dir);
    const auto [peak, current] = resident_set();
    std::printf("%lld %lld\n", static_cast<long long>(peak), static_cast<long long>(current));
    return peak > 0 ? 0 : 2;
}

void memory_figure(Report& report, const QString& work, const QString& judged_disc)
{
    report.heading("Resident set of a window showing N entries, against one showing an empty directory");
    const auto [empty_peak, empty_current] = probe_memory(make_dir(work + QStringLiteral("/empty")));
    const auto [full_peak, full_current] = probe_memory(judged_disc);
    // For example, peaks of 100 MiB and 40 MiB over 200,000 entries give 62,914,560 / 200,000,
    // about 315 B, which is over the limit.
    report.limit("peak (VmHWM) per entry, " + count_text(judged_listing), mebibytes(full_peak),
                 mebibytes(empty_peak), static_cast<double>(full_peak - empty_peak) / judged_listing,
                 bytes_per_entry_limit, " B");
    report.info("resident (VmRSS) per entry, " + count_text(judged_listing), mebibytes(full_current),
                mebibytes(empty_current));
}

} // namespace korvel::bench
