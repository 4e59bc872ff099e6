#pragma once

// One paste's copies, run away from the windows on a worker thread: the files
// in order, their progress in files and bytes for a window to show, a stop
// that takes effect within one block, and the first failure with the file it
// happened to.

#include "platform/copier.h"

#include <QList>
#include <QString>
#include <atomic>
#include <optional>

namespace korvel {

// One file of a job.
struct CopyItem {
    QString source;      // full path of the file to copy
    QString destination; // full path of the file to create, which must not exist
    QString name;        // its long name, for the progress and the messages
    // False for an entry the transfer list may not carry: the job stops there.
    bool allowed = true;
};

// The files a transfer list asks for, in its order, each into destination_dir
// under its name. Reading stops at an entry that breaks off, as a paste does.
QList<CopyItem> paste_items(const QString& transfer_list, const QString& destination_dir);

// Where a job stands, as any thread may read it.
struct CopyJobProgress {
    qint64 bytes_done = 0;
    qint64 bytes_total = 0; // 0 until the sources are sized
    int files_done = 0;
    int files_total = 0;
    int current = -1; // the item being copied, -1 before the first
};

// The file a job stopped at, and why.
struct CopyJobFailure {
    platform::CopyError error;
    QString name;
};

struct InImage;

class CopyJob {
public:
    CopyJob(platform::Copier& copier, QList<CopyItem> items);
    CopyJob(const CopyJob&) = delete;
    CopyJob& operator=(const CopyJob&) = delete;

    // On the worker: sizes every source (one that cannot be sized counts as
    // 0), then copies the items in order until the first failure or a cancel.
    // The files the items take from one disc image are written out of it in
    // one pass, in the image's order, when the first of them is reached.
    void run();
    // From any thread: the file in progress stops within one block and is not
    // left behind; the files done stay.
    void cancel();
    CopyJobProgress progress() const;
    const QList<CopyItem>& items() const { return items_; }

    // Once run() has returned: the failure that stopped the job (a cancel is none).
    const std::optional<CopyJobFailure>& failure() const { return failure_; }
    bool was_cancelled() const { return control_.cancelled(); }

private:
    // The items of the image that the item first lies in, from first on; false
    // when the job is to stop.
    bool extract_image_of(qsizetype first, const QList<std::optional<InImage>>& in_images, QList<bool>& done);

    platform::Copier& copier_;
    const QList<CopyItem> items_;
    platform::CopyControl control_;
    std::atomic<qint64> bytes_total_{0};
    std::atomic<int> files_done_{0};
    std::atomic<int> current_{-1};
    std::optional<CopyJobFailure> failure_;
};

} // namespace korvel
