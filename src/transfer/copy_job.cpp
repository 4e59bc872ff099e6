#include "copy_job.h"

#include "transfer_list.h"

#include <QFileInfo>
#include <limits>

namespace korvel {

QList<CopyItem> paste_items(const QString& transfer_list, const QString& destination_dir)
{
    QList<CopyItem> items;
    TransferListReader reader(transfer_list);
    while (!reader.at_end()) {
        const std::optional<TransferEntry> entry = reader.next();
        if (!entry)
            break;
        items.append({entry->source, entry_path(destination_dir, entry->name), entry->name,
                      is_safe_transfer_entry(*entry)});
    }
    return items;
}

CopyJob::CopyJob(platform::Copier& copier, QList<CopyItem> items)
    : copier_(copier)
    , items_(std::move(items))
{
}

void CopyJob::run()
{
    QList<qint64> sizes;
    sizes.reserve(items_.size());
    qint64 total = 0;
    for (const CopyItem& item : items_) {
        const QFileInfo source(item.source);
        sizes.append(item.allowed && source.isFile() ? source.size() : 0);
        total += sizes.back();
    }
    bytes_total_.store(total, std::memory_order_relaxed);

    for (qsizetype i = 0; i < items_.size() && !control_.cancelled(); ++i) {
        const CopyItem& item = items_.at(i);
        current_.store(static_cast<int>(i), std::memory_order_relaxed);
        if (!item.allowed) {
            failure_ = CopyJobFailure{{platform::CopyError::Reason::unsafe_name, 0, {}}, item.name};
            return;
        }
        const qint64 before = control_.bytes();
        const platform::CopyError error
            = copier_.copy(item.source.toStdString(), item.destination.toStdString(), control_);
        if (error.reason == platform::CopyError::Reason::cancelled)
            return;
        if (error.failed()) {
            failure_ = CopyJobFailure{error, item.name};
            return;
        }
        // A copier that reports no bytes (the command interpreter), and the
        // holes of a sparse file, still count the whole file as done.
        if (const qint64 written = control_.bytes() - before; written < sizes.at(i))
            control_.add_bytes(sizes.at(i) - written);
        files_done_.fetch_add(1, std::memory_order_relaxed);
    }
}

void CopyJob::cancel()
{
    control_.cancel();
}

CopyJobProgress CopyJob::progress() const
{
    const auto files_total = static_cast<int>(std::min<qsizetype>(items_.size(), std::numeric_limits<int>::max()));
    return {control_.bytes(), bytes_total_.load(std::memory_order_relaxed), files_done_.load(std::memory_order_relaxed),
            files_total, current_.load(std::memory_order_relaxed)};
}

} // namespace korvel
