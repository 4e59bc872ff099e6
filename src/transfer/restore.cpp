#include "restore.h"

#include "browse/paths.h"
#include "browse/tree_problem.h"
#include "browse/typed_path.h"
#include "copy_failure.h"
#include "browse/destination_names.h"
#include "browse/printable_name.h"
#include "tree_report.h"
#include "browse/tree_walk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <csignal>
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

// The destination, or the directory it will be created in.
QString existing_dir_of(const QString& destination)
{
    QString existing = destination;
    while (!QFileInfo(existing).isDir() && !is_root_path(existing))
        existing = clean_path(existing + QStringLiteral("/.."));
    return existing;
}

// The file system of the destination, or of where it will be created.
FileSystemNames names_at(const QString& destination)
{
    return destination_names(existing_dir_of(destination));
}

// The part of a source path below dir, its last name as the report names it
// where the reader shows it mapped.
QString recorded_below(const DirectorySource& reader, const QString& path, const QString& dir)
{
    QString relative = below(path, dir);
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return relative;
    if (const QString recorded = reader.name_renamed_from(path.first(slash), path.sliced(slash + 1)); !recorded.isEmpty())
        relative = relative.first(std::max<qsizetype>(0, relative.size() - (path.size() - slash - 1))) + recorded;
    return relative;
}

// One line of a dry run; nothing for the destination itself, and for what
// only the report names.
void print_planned(const DirectorySource& reader, const CopyItem& item, const QString& source, const QString& destination, std::FILE* out)
{
    if (item.destination.isEmpty() || item.destination == destination)
        return;
    const QString mark = item.kind == EntryKind::directory ? QStringLiteral("/") : QString();
    const QString from = item.renamed_to.isEmpty() ? below(item.source, source)
                                                   : recorded_below(reader, item.source, source);
    print(out, printable_name(from) + mark + QStringLiteral(" -> ")
                   + printable_name(below(item.destination, destination)) + mark + u'\n');
}

// The restore's plan. With dry_run_out, each line is printed as the walk
// places its entry, and the plan keeps only what the report names. The names
// given out are gone once it is made, before anything is copied, unless a
// copy may be kept beside a file there (keep_both), which must take none of them.
CopyPlan plan(const DirectorySource& reader, TableEncoding encoding, const QString& source, const QString& destination,
              std::FILE* dry_run_out, bool keep_both)
{
    CopyItemList items(destination, names_at(destination), true);
    const QString root_name = QFileInfo(source).fileName();
    if (dry_run_out == nullptr) {
        walk_tree(reader, encoding, source, root_name, [&items](const TreeEntry& entry) { items.add(entry); });
        return items.take(keep_both);
    }
    walk_tree(reader, encoding, source, root_name, [&](const TreeEntry& entry) {
        CopyItem item = items.place(entry);
        print_planned(reader, item, source, destination, dry_run_out);
        if (!item.renamed_to.isEmpty() || item.destination.isEmpty())
            items.keep(item);
    });
    return items.take(false);
}

// The answers of a restore, which asks no one: a conflict is left as it is
// (or kept beside), an unreadable source gone past, and too little room
// refuses the restore.
class RestoreAnswers final : public CopyQuestions {
public:
    explicit RestoreAnswers(bool keep_both) : keep_both_(keep_both) {}
    Conflict conflict(const CopyItem&) override { return keep_both_ ? Conflict::keep_both : Conflict::skip; }
    Unreadable unreadable(const CopyItem&, const platform::CopyError&) override { return Unreadable::skip; }
    bool short_of_space(qint64, qint64) override { return false; }

private:
    bool keep_both_;
};

// The job SIGINT and SIGTERM cancel, and the signal that came. A signal
// handler touches nothing but these lock-free atomics.
std::atomic<CopyJob*> interruptible_job{nullptr};
std::atomic<int> interrupting_signal{0};
static_assert(std::atomic<CopyJob*>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

extern "C" void interrupt_restore(int signal)
{
    interrupting_signal.store(signal);
    if (CopyJob* job = interruptible_job.load())
        job->cancel();
}

// While it lives, SIGINT and SIGTERM stop the job within one block rather
// than end the program with a file half-written.
class Interruption {
public:
    explicit Interruption(CopyJob& job)
    {
        interrupting_signal.store(0);
        interruptible_job.store(&job);
        previous_interrupt_ = std::signal(SIGINT, interrupt_restore);
        previous_terminate_ = std::signal(SIGTERM, interrupt_restore);
    }
    ~Interruption()
    {
        std::signal(SIGINT, previous_interrupt_);
        std::signal(SIGTERM, previous_terminate_);
        interruptible_job.store(nullptr);
    }
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;

    static int signal() { return interrupting_signal.load(); }

private:
    using Handler = void (*)(int);
    Handler previous_interrupt_;
    Handler previous_terminate_;
};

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
    // DEST as the user names it may be a link to a directory: followed, as
    // no link below it is.
    const QFileInfo named(absolute_path(request.destination, QDir::currentPath()));
    const QString destination = named.isSymLink() && named.isDir() ? named.canonicalFilePath() : named.filePath();
    // Inside a disc image a directory may be named by its long name too.
    std::optional<TypedPathResult> resolved;
    if (!QFileInfo(source).isDir())
        resolved = resolve_image_path(source, nullptr, encoding);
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
        print(streams.err, QStringLiteral("korvel: %1: %2\n").arg(request.source, tree_problem(source, encoding)));
        return 2;
    }
    if (const QString problem = broken_link_problem(destination); !problem.isEmpty()) {
        print(streams.err, QStringLiteral("korvel: %1: %2\n").arg(request.destination, problem));
        return 2;
    }
    if (QFileInfo::exists(destination) && !QFileInfo(destination).isDir()) {
        print(streams.err, tr("korvel: %1: exists and is not a directory\n").arg(request.destination));
        return 2;
    }

    RestoreAnswers answers(request.keep_both);
    CopyJob job(copier, plan(reader, encoding, source, destination, request.dry_run ? streams.out : nullptr, request.keep_both),
                &answers,
                request.space_check ? existing_dir_of(destination) : QString());
    int signal = 0;
    if (!request.dry_run) {
        const Interruption interruption(job);
        run_job(job, streams);
        signal = Interruption::signal();
    }

    if (const std::optional<SpaceShortfall>& shortfall = job.shortfall()) {
        print(streams.err, QStringLiteral("korvel: %1\n").arg(CopyFailure::space_text(request.destination, shortfall->free,
                                                                                     shortfall->needed)));
        return 1;
    }
    if (const QString report = TreeReport::text(job); !report.isEmpty())
        print(streams.err, report + u'\n');
    if (signal != 0) {
        const CopyJobProgress progress = job.progress();
        print(streams.err, tr("korvel: interrupted: %1 of %2 files restored; run the same command again to finish\n")
                               .arg(progress.files_done)
                               .arg(progress.files_total));
        return 128 + signal;
    }
    if (const std::optional<CopyJobFailure>& failure = job.failure()) {
        // The destination itself is named as the user named it.
        const QString name = failure->name == QStringLiteral(".") ? request.destination : failure->name;
        print(streams.err,
              tr("korvel: %1: not restored: %2\n").arg(printable_name(name), CopyFailure::reason(failure->error)));
        return 1;
    }
    return job.not_copied().isEmpty() && job.skipped().isEmpty() && reading.error.isEmpty() ? 0 : 1;
}

} // namespace korvel
