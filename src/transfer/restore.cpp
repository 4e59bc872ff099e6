#include "restore.h"

#include "browse/paths.h"
#include "browse/typed_path.h"
#include "copy_failure.h"
#include "destination_names.h"
#include "tree_report.h"
#include "tree_walk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <thread>

namespace korvel {
namespace {

void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// The part of a path below dir, which it lies in.
QString below(const QString& path, const QString& dir)
{
    QString relative = path.sliced(std::min(path.size(), dir.size()));
    while (relative.startsWith(u'/'))
        relative.remove(0, 1);
    return relative;
}

QString byte_size(qint64 bytes)
{
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QString duration(qint64 seconds)
{
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar(u'0'));
}

// The file system of the destination, or of where it will be created.
FileSystemNames names_at(const QString& destination)
{
    QString existing = destination;
    while (!QFileInfo(existing).isDir() && !is_root_path(existing))
        existing = clean_path(existing + QStringLiteral("/.."));
    return destination_names(existing);
}

void print_plan(const QList<CopyItem>& items, const QString& source, const QString& destination, std::FILE* out)
{
    for (const CopyItem& item : items) {
        // The destination itself, and what only the report names.
        if (item.destination.isEmpty() || item.destination == destination)
            continue;
        const QString mark = item.kind == EntryKind::directory ? QStringLiteral("/") : QString();
        print(out, below(item.source, source) + mark + QStringLiteral(" -> ") + below(item.destination, destination)
                       + mark + u'\n');
    }
}

// Runs the job on a worker, the bar redrawn a few times a second meanwhile.
void run_job(CopyJob& job, const RestoreStreams& streams)
{
    QElapsedTimer clock;
    clock.start();
    std::atomic<bool> done{false};
    std::jthread worker([&job, &done] {
        job.run();
        done.store(true);
    });
    if (!streams.progress_bar)
        return;
    const auto draw = [&] {
        print(streams.err, u'\r' + Restore::progress_line(job.progress(), clock.elapsed()) + QStringLiteral("\x1b[K"));
        std::fflush(streams.err);
    };
    using namespace std::chrono_literals;
    while (!done.load()) {
        draw();
        for (int i = 0; i < 5 && !done.load(); ++i)
            std::this_thread::sleep_for(50ms);
    }
    draw();
    print(streams.err, QStringLiteral("\n"));
}

} // namespace

QString Restore::progress_line(const CopyJobProgress& progress, qint64 elapsed_ms)
{
    constexpr int width = 20;
    const double share = progress.bytes_total > 0 ? double(progress.bytes_done) / double(progress.bytes_total)
                         : progress.files_total > 0 ? double(progress.files_done) / double(progress.files_total)
                                                    : 0.0;
    const int filled = std::clamp(static_cast<int>(share * width), 0, width);
    QString line = u'[' + QString(filled, u'#') + QString(width - filled, u'-') + u']';
    line += QStringLiteral(" %1%").arg(static_cast<int>(share * 100), 3);
    line += QStringLiteral("  %1 / %2").arg(byte_size(progress.bytes_done), byte_size(progress.bytes_total));
    line += tr("  %1/%2 files").arg(progress.files_done).arg(progress.files_total);
    if (elapsed_ms > 0 && progress.bytes_done > 0) {
        const double rate = double(progress.bytes_done) * 1000.0 / double(elapsed_ms);
        line += QStringLiteral("  %1/s").arg(byte_size(static_cast<qint64>(rate)));
        const auto left = static_cast<qint64>(double(progress.bytes_total - progress.bytes_done) / rate);
        line += tr("  %1 left").arg(duration(left));
    }
    return line;
}

int Restore::run(const RestoreRequest& request, platform::Copier& copier, const RestoreStreams& streams,
                 TableEncoding encoding)
{
    QString source = absolute_path(request.source, QDir::currentPath());
    const QString destination = absolute_path(request.destination, QDir::currentPath());
    // Inside a disc image a directory may be named by its long name too.
    std::optional<TypedPathResult> resolved;
    if (!QFileInfo(source).isDir())
        resolved = resolve_image_path(source, nullptr, encoding, [](const std::function<void()>& work) { work(); });
    if (resolved && !resolved->dir.isEmpty())
        source = resolved->dir;
    const SourceChoice reading = !resolved         ? source_for(source, nullptr)
                                 : resolved->source ? SourceChoice{resolved->source, resolved->note}
                                                    : SourceChoice{nullptr, resolved->error};
    if (!reading.source) {
        print(streams.err, QStringLiteral("korvel: %1\n").arg(reading.error));
        return 1;
    }
    // An image read only in part: what could be read is restored, and the rest is said to be missing.
    if (!reading.error.isEmpty())
        print(streams.err, QStringLiteral("korvel: %1\n").arg(reading.error));
    const DirectorySource& reader = *reading.source;
    if (!reader.is_directory(source)) {
        print(streams.err, tr("korvel: %1: not a directory\n").arg(request.source));
        return 2;
    }
    if (QFileInfo::exists(destination) && !QFileInfo(destination).isDir()) {
        print(streams.err, tr("korvel: %1: exists and is not a directory\n").arg(request.destination));
        return 2;
    }

    CopyItemList items(destination, names_at(destination), true);
    walk_tree(reader, encoding, source, QFileInfo(source).fileName(), [&items](const TreeEntry& entry) { items.add(entry); });
    CopyJob job(copier, items.take());
    job.go_on_past_unreadable_files();
    if (request.dry_run)
        print_plan(job.items(), source, destination, streams.out);
    else
        run_job(job, streams);

    if (const QString report = TreeReport::text(job); !report.isEmpty())
        print(streams.err, report + u'\n');
    const auto not_restored = [&streams](const CopyJobFailure& failure) {
        print(streams.err, tr("korvel: %1: not restored: %2\n").arg(failure.name, CopyFailure::reason(failure.error)));
    };
    for (const CopyJobFailure& unreadable : job.unreadable())
        not_restored(unreadable);
    if (const std::optional<CopyJobFailure>& failure = job.failure()) {
        not_restored(*failure);
        return 1;
    }
    return job.not_copied().isEmpty() && job.unreadable().isEmpty() && reading.error.isEmpty() ? 0 : 1;
}

} // namespace korvel
