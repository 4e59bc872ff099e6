#include "temporary_copies.h"

#include "copy_failure.h"

#include <QDir>

namespace korvel {

TemporaryCopies::TemporaryCopies(QString parent_dir)
    : parent_dir_(std::move(parent_dir))
{
}

TemporaryCopies::Batch TemporaryCopies::prepare(const QString& transfer_list)
{
    // Made on first use: a program that never opens a file makes nothing.
    if (!root_)
        root_.emplace(parent_dir_ + QStringLiteral("/korvel-XXXXXX"));
    if (!root_->isValid())
        return {{}, {}, tr("No temporary folder could be made: %1").arg(root_->errorString())};
    // A folder a batch, so that a file another program still has open is never
    // written over by the next one of the same name.
    const QString folder = root_->filePath(QString::number(++batches_));
    if (!QDir().mkdir(folder))
        return {{}, {}, tr("No temporary folder could be made: %1").arg(folder)};
    return {folder, paste_items(transfer_list, folder), {}};
}

TemporaryCopies::Copied TemporaryCopies::copy(const QString& transfer_list, platform::Copier& copier)
{
    Batch batch = prepare(transfer_list);
    if (!batch.error.isEmpty())
        return {{}, batch.error};
    CopyJob job(copier, batch.items);
    job.run();
    return finish(batch, job);
}

TemporaryCopies::Copied TemporaryCopies::finish(const Batch& batch, const CopyJob& job)
{
    Copied copied;
    if (const std::optional<CopyJobFailure>& failure = job.failure())
        copied.error = CopyFailure::message(*failure);
    if (!copied.error.isEmpty() || job.was_cancelled()) {
        QDir(batch.folder).removeRecursively();
        return copied;
    }
    for (const CopyItem& item : job.items()) {
        if (item.kind == EntryKind::file)
            copied.files.append(item.destination);
    }
    return copied;
}

} // namespace korvel
