#pragma once

// One paste's copies, run away from the windows on a worker thread: the files
// and directories in order, their progress in files and bytes for a window to
// show, a stop that takes effect within one block, the first failure with the
// entry it happened to, and what was renamed or left out on the way.

#include "copy_plan.h"
#include "browse/destination_names.h"
#include "platform/copier.h"
#include "platform/destination_tree.h"
#include "transfer_list.h"

#include <QList>
#include <QSet>
#include <QString>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <vector>

namespace korvel {

// The entries a transfer list asks for, in its order, each into destination_dir
// under its name as the destination's file system can hold it, with the names
// given out. Reading stops at an entry that breaks off, as a paste does, and
// at a stop asked for.
CopyPlan paste_items(const QString& transfer_list, const QString& destination_dir, const std::stop_token& stop = {});
CopyPlan paste_items(const QString& transfer_list, const QString& destination_dir, FileSystemNames names,
                     const std::stop_token& stop = {});

// Collects a job's items entry by entry, each placed by one TreeDestination:
// paste_items() with the entries of a list, a restore with those of a walk.
class CopyItemList {
public:
    CopyItemList(const QString& destination_dir, FileSystemNames names, bool root_is_destination = false);
    void add(const TransferEntry& entry);
    void add(const TreeEntry& entry);
    // The item an entry of a walk becomes, placed as add() places it but not kept.
    CopyItem place(const TreeEntry& entry);
    // An item placed before, kept as it is.
    void keep(const CopyItem& item) { items_.append(item); }
    // The items, with the names given out where a copy may be kept beside
    // another (which a job that never keeps both need not hold).
    CopyPlan take(bool keep_names = true);

private:
    QString name_of(const TreeEntry& entry) const;

    std::shared_ptr<TreeDestination> destination_;
    bool root_is_destination_;
    CopyPlan items_;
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

// A file a job went past without copying it, and why: a different file of its
// name in the destination (the reason exists), or a source that could not be read.
struct CopyJobSkip {
    qsizetype item;
    platform::CopyError error;
};

// What a job asks when something stands in its way, asked on the job's
// worker thread while it waits for the answer.
class CopyQuestions {
public:
    enum class Conflict { skip, keep_both, replace, stop };
    enum class Unreadable { skip, stop };

    virtual ~CopyQuestions() = default;
    // A file of the item's name is in the destination and is not its copy
    // made before (not the same size and modification time).
    virtual Conflict conflict(const CopyItem& item) = 0;
    // The item's source cannot be read; nothing of it was written.
    virtual Unreadable unreadable(const CopyItem& item, const platform::CopyError& error) = 0;
    // Before the first copy: the destination has fewer free bytes than the
    // copy needs. True to go on all the same.
    virtual bool short_of_space(qint64 free, qint64 needed) = 0;
};

// The room a job found too small before it started.
struct SpaceShortfall {
    qint64 free = 0;
    qint64 needed = 0;
};

struct InImage;
class ImagePlaces;

// Threads: made, and read once done (items, failure, unreadable, renamed, not_copied), by
// the thread that owns it; run() on one worker thread at a time; cancel() and
// progress() from any thread while it runs, through atomics and the
// CopyControl, never a lock. Nothing else is shared.
class CopyJob {
public:
    // Without questions a job stops at the first conflict or unreadable
    // source and starts whatever the free space. space_dir is the directory
    // whose file system the room is looked for in.
    CopyJob(platform::Copier& copier, CopyPlan items, CopyQuestions* questions = nullptr,
            QString space_dir = QString());
    CopyJob(const CopyJob&) = delete;
    CopyJob& operator=(const CopyJob&) = delete;

    // On the worker: sizes every file (one that cannot be sized counts as
    // 0) and looks whether the destination has room for them, then creates
    // the directories and copies the files in order until the first failure
    // or a cancel, and at the end gives every directory it created its
    // source's time, so that filling it changed nothing. Each file is
    // settled (a conflict answered), copied and put in place before the next
    // is looked at, wherever its source lies. A destination file of the same
    // size and modification time as its source is its copy made before:
    // counted and left alone, never read or written. A directory it enters
    // that was there loses the temporaries an interrupted copy left in it.
    // The files between two directories (or a refused entry) that lie in one
    // disc image are copied one after the other in the order of their data
    // on the disc, when the first of them is reached, so that a drive reads
    // them in one pass. Everything is made by name in directories entered
    // one by one from the one the first item lies in, so no link below it is
    // followed and a tree of any depth is written whole (DestinationTree).
    void run();
    // From any thread: the file in progress stops within one block and is not
    // left behind; the files done stay.
    void cancel();
    CopyJobProgress progress() const;
    const CopyPlan& items() const { return items_; }

    // Once run() has returned: the failure that stopped the job (a cancel is none).
    const std::optional<CopyJobFailure>& failure() const { return failure_; }
    // The entries whose name changed in the destination, and those that are
    // not copied (links, special files, unreadable directories), in order.
    QList<CopyItem> renamed() const;
    QList<CopyItem> not_copied() const;
    bool was_cancelled() const { return control_.cancelled(); }
    // The files gone past (conflicts skipped, unreadable sources), in order.
    const QList<CopyJobSkip>& skipped() const { return skipped_; }
    // The files found copied before.
    int already_there() const { return already_there_; }
    // Set when the job did not start for want of room.
    const std::optional<SpaceShortfall>& shortfall() const { return shortfall_; }

private:
    // Where an item's file is written, and what it is put over once whole.
    struct Target {
        QString write_to;
        QString replace = {};
    };
    enum class Step { go, skip, stop };

    bool room_for(qint64 needed);
    // Whether the item's file is written, and where: a conflict is answered here.
    Step settle(qsizetype i, Target& target);
    // After a failed copy of item i: true when the job goes past it.
    bool went_past(qsizetype i, const platform::CopyError& error);
    // Puts a whole file in place over the old one, when the target says so.
    bool finish(qsizetype i, const Target& target);
    platform::CopyError copy(const CopyItem& item, const QString& write_to, qint64 size);
    // The entry of path in its directory, entered on the way.
    platform::CopyError place(const QString& path, platform::DestinationEntry& entry);
    bool taken(const QString& path);
    // A name beside destination that no file has: the copy is written under it
    // and put over the old file once whole.
    QString temporary_beside(const QString& destination);
    void set_directory_times(const QList<qsizetype>& created, const ImagePlaces& in_images);
    // The items from first up to the next directory or refused entry, which
    // the items after it may need or stop at, in the order they are copied.
    QList<qsizetype> copy_order(qsizetype first, const ImagePlaces& in_images) const;
    // Settles, copies and puts in place item i, a file; false when the job is to stop.
    bool copy_file(qsizetype i, const ImagePlaces& in_images);
    platform::CopyError copy_out_of_image(const InImage& in_image, const QString& write_to);

    // The file of an image written last, and where it lies once whole: the
    // same entry again is copied from there rather than read again.
    struct Written {
        const ImageIndex* index = nullptr;
        std::uint32_t node = 0;
        QString path;
    };

    platform::Copier& copier_;
    const CopyPlan items_;
    CopyQuestions* questions_;
    const QString space_dir_;
    // Per item, read and written on the worker only while it runs.
    QList<qint64> sizes_;
    QList<qint64> modified_; // -1 when unknown: such a source is never found copied before
    QSet<QString> made_here_; // the directories the job created
    platform::DestinationTree tree_;
    QList<CopyJobSkip> skipped_;
    QList<std::pair<qsizetype, QString>> kept_both_; // item, its new path below the destination
    Written written_;
    std::vector<std::byte> image_buffer_; // one block read out of an image, made when first needed
    int already_there_ = 0;
    std::optional<SpaceShortfall> shortfall_;
    platform::CopyControl control_;
    const int files_total_;
    std::atomic<qint64> bytes_total_{0};
    std::atomic<int> files_done_{0};
    std::atomic<int> current_{-1};
    std::optional<CopyJobFailure> failure_;
};

} // namespace korvel
