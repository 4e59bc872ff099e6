#include "disc_tree.h"
#include "figures.h"

#include "platform/copier.h"
#include "transfer/copy_job.h"

#include <QDir>
#include <QFile>
#include <chrono>
#include <thread>

namespace korvel::bench {
namespace {

constexpr double abort_limit_ms = 200;
constexpr qint64 payload_size = qint64{1} << 30;

// One abort: the job copies the payload on its own thread, as a paste does,
// and is cancelled once it is well into the file. The time is from the cancel
// to the job's end, the file in progress discarded.
double one_abort(const QString& source, const QString& destination)
{
    QFile::remove(destination);
    CopyJob job(platform::system_copier(), {{source, destination, QStringLiteral("payload")}});
    std::atomic<bool> ended{false};
    std::thread worker([&] {
        job.run();
        ended.store(true);
    });
    while (job.progress().bytes_done < payload_size / 8 && !ended.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto cancelled_at = std::chrono::steady_clock::now();
    job.cancel();
    worker.join();
    const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - cancelled_at;
    if (!job.was_cancelled() || job.progress().files_done != 0)
        give_up("the copy of 1 GiB ended before it could be aborted");
    if (QFile::exists(destination))
        give_up("an aborted copy left its file behind");
    return waited.count();
}

} // namespace

void abort_figure(Report& report, const QString& work)
{
    report.heading("Abort Copy in the middle of a 1 GiB file: the wait until the copy has stopped");
    const QString dir = make_dir(work + QStringLiteral("/abort"));
    build_payload(dir, 1, payload_size);
    const QString source = QDir(dir).filePath(QDir(dir).entryList(QDir::Files).constFirst());
    const QString destination = dir + QStringLiteral("/copy");
    double best = one_abort(source, destination);
    for (int round = 1; round < 5; ++round)
        best = std::min(best, one_abort(source, destination));
    report.limit("Abort Copy, 1 GiB file", format_seconds(best), {}, best * 1000, abort_limit_ms, " ms");
    QDir(dir).removeRecursively();
}

} // namespace korvel::bench
