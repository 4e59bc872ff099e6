#pragma once

// One paste's copies, run away from the windows on a worker thread: the files
// and directories in order, their progress in files and bytes for a window to
// show, a stop that takes effect within one block, the first failure with the
// entry it happened to, and what was renamed or left out on the way.

#include "destination_names.h"
#include "platform/copier.h"
#include "transfer_list.h"

#include <QList>
#include <QString>
#include <atomic>
#include <optional>

namespace korvel {

// Where an item came from: a plain file entry of a transfer list, the copied
// directory of a tree, or an entry below it.
enum class ItemOrigin : quint8 { file_entry, tree_root, tree_entry };

// One entry of a job: a file to copy, a directory to create or enter, or an
// entry of a tree that is only reported.
struct CopyItem {
    QString source;      // full path of the file or directory to copy
    QString destination; // full path of the file to create, which must not exist
    QString name;        // its long name (its path in a tree), for the progress and the messages
    // False for an entry the transfer list may not carry: the job stops there.
    bool allowed = true;
    EntryKind kind = EntryKind::file;
    // The destination's path below the pasted-into directory, when the name
    // had to change there; empty when it did not.
    QString renamed_to = {};
    ItemOrigin origin = ItemOrigin::file_entry;
};

} // namespace korvel

// A list of a whole disc's items grows by moving their bytes, not each item.
Q_DECLARE_TYPEINFO(korvel::CopyItem, Q_RELOCATABLE_TYPE);

namespace korvel {

// The entries a transfer list asks for, in its order, each into destination_dir
// under its name as the destination's file system can hold it. Reading stops
// at an entry that breaks off, as a paste does.
QList<CopyItem> paste_items(const QString& transfer_list, const QString& destination_dir);
QList<CopyItem> paste_items(const QString& transfer_list, const QString& destination_dir, FileSystemNames names);

// Collects a job's items entry by entry, each placed by one TreeDestination:
// paste_items() with the entries of a list, a restore with those of a walk.
class CopyItemList {
public:
    CopyItemList(const QString& destination_dir, FileSystemNames names, bool root_is_destination = false);
    void add(const TransferEntry& entry);
    void add(const TreeEntry& entry);
    QList<CopyItem> take();

private:
    QString name_of(const TreeEntry& entry) const;

    TreeDestination destination_;
    bool root_is_destination_;
    QList<CopyItem> items_;
};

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

// Threads: made, and read once done (items, failure, unreadable, renamed, not_copied), by
// the thread that owns it; run() on one worker thread at a time; cancel() and
// progress() from any thread while it runs, through atomics and the
// CopyControl, never a lock. Nothing else is shared.
class CopyJob {
public:
    CopyJob(platform::Copier& copier, QList<CopyItem> items);
    CopyJob(const CopyJob&) = delete;
    CopyJob& operator=(const CopyJob&) = delete;

    // On the worker: sizes every file (one that cannot be sized counts as
    // 0), then creates and copies the items in order until the first failure
    // or a cancel, and at the end gives every directory it created its
    // source's time, so that filling it changed nothing. The files the items
    // take from one disc image are written out of it in one sweep, in the
    // order of their data on the disc, when the first of them is reached.
    void run();
    // Before run(): a file of a disc image whose data cannot be read is left
    // out and told in unreadable(), and the job goes on, as a restore does to
    // restore all that can be read; a paste stops there, as at any failure.
    void go_on_past_unreadable_files() { go_on_past_unreadable_ = true; }
    // From any thread: the file in progress stops within one block and is not
    // left behind; the files done stay.
    void cancel();
    CopyJobProgress progress() const;
    const QList<CopyItem>& items() const { return items_; }

    // Once run() has returned: the failure that stopped the job (a cancel is none).
    const std::optional<CopyJobFailure>& failure() const { return failure_; }
    // The files of disc images left out since their data could not be read, in
    // the order they were met; only with go_on_past_unreadable_files().
    const QList<CopyJobFailure>& unreadable() const { return unreadable_; }
    // The entries whose name changed in the destination, and those that are
    // not copied (links, special files, unreadable directories), in order.
    QList<CopyItem> renamed() const;
    QList<CopyItem> not_copied() const;
    bool was_cancelled() const { return control_.cancelled(); }

private:
    platform::CopyError copy(const CopyItem& item, qint64 size);
    void set_directory_times(const QList<qsizetype>& created, const QList<std::optional<InImage>>& in_images);
    // The items of the image that the item first lies in, from first on; false
    // when the job is to stop.
    bool extract_image_of(qsizetype first, const QList<std::optional<InImage>>& in_images, QList<bool>& done);

    platform::Copier& copier_;
    const QList<CopyItem> items_;
    platform::CopyControl control_;
    const int files_total_;
    std::atomic<qint64> bytes_total_{0};
    std::atomic<int> files_done_{0};
    std::atomic<int> current_{-1};
    std::optional<CopyJobFailure> failure_;
    bool go_on_past_unreadable_ = false;
    QList<CopyJobFailure> unreadable_;
};

} // namespace korvel
