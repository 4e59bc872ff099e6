#include "copy_job.h"

#include "browse/directory_source.h"
#include "browse/image_cache.h"
#include "browse/paths.h"
#include "image_extraction.h"
#include "transfer_list.h"

#include <QFileInfo>
#include <QHash>
#include <cerrno>
#include <cstring>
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

// Where a source lies when it lies inside a disc image.
struct InImage {
    QString image;
    std::shared_ptr<const ImageIndex> index;
    std::optional<ImageIndex::Node> node; // none: not a file of the image
    QString error;                        // why the image could not be read
};

namespace {

// The sources' places, each directory and each image looked at once however
// many files of the paste it holds.
class SourcePlaces {
public:
    std::optional<InImage> place(const QString& source)
    {
        const QString clean = clean_path(source);
        const QString dir = clean.left(std::max<qsizetype>(clean.lastIndexOf(u'/'), 0));
        auto location = locations_.constFind(dir);
        if (location == locations_.cend())
            location = locations_.insert(dir, dir.isEmpty() ? std::nullopt : locate_image(dir));
        if (!*location)
            return std::nullopt;
        auto reading = readings_.find((*location)->image);
        if (reading == readings_.end())
            reading = readings_.insert((*location)->image, shared_image_index((*location)->image, (*location)->probe));
        InImage in_image{(*location)->image, reading->index, std::nullopt, reading->error};
        if (in_image.index) {
            const QString inner = clean.mid(in_image.image.size() + 1);
            in_image.node = in_image.index->find(inner);
            if (in_image.node && in_image.index->is_directory(*in_image.node))
                in_image.node.reset();
        }
        return in_image;
    }

private:
    QHash<QString, std::optional<ImageLocation>> locations_;
    QHash<QString, ImageReading> readings_;
};

} // namespace

void CopyJob::run()
{
    SourcePlaces places;
    QList<std::optional<InImage>> in_images;
    in_images.reserve(items_.size());
    QList<qint64> sizes;
    sizes.reserve(items_.size());
    qint64 total = 0;
    for (const CopyItem& item : items_) {
        in_images.append(item.allowed ? places.place(item.source) : std::nullopt);
        if (const std::optional<InImage>& in_image = in_images.back()) {
            sizes.append(in_image->node ? in_image->index->size(*in_image->node) : 0);
        } else {
            const QFileInfo source(item.source);
            sizes.append(item.allowed && source.isFile() ? source.size() : 0);
        }
        total += sizes.back();
    }
    bytes_total_.store(total, std::memory_order_relaxed);

    QList<bool> done(items_.size(), false);
    for (qsizetype i = 0; i < items_.size() && !control_.cancelled(); ++i) {
        if (done.at(i))
            continue;
        const CopyItem& item = items_.at(i);
        current_.store(static_cast<int>(i), std::memory_order_relaxed);
        if (!item.allowed) {
            failure_ = CopyJobFailure{{platform::CopyError::Reason::unsafe_name, 0, {}}, item.name};
            return;
        }
        if (in_images.at(i)) {
            if (!extract_image_of(i, in_images, done))
                return;
            continue;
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

bool CopyJob::extract_image_of(qsizetype first, const QList<std::optional<InImage>>& in_images, QList<bool>& done)
{
    const InImage& in_image = *in_images.at(first);
    if (!in_image.index) {
        failure_ = CopyJobFailure{{platform::CopyError::Reason::system_error, EIO, in_image.error.toStdString()},
                                  items_.at(first).name};
        return false;
    }
    if (!in_image.node) {
        failure_ = CopyJobFailure{{platform::CopyError::Reason::system_error, ENOENT, std::strerror(ENOENT)},
                                  items_.at(first).name};
        return false;
    }
    // Every other file of the paste from this image goes in the same pass; one
    // that is no file of it is left for its own turn, where it fails.
    QList<Extraction> extractions;
    for (qsizetype i = first; i < items_.size(); ++i) {
        const std::optional<InImage>& other = in_images.at(i);
        if (other && other->node && other->image == in_image.image && !done.at(i))
            extractions.append({*other->node, items_.at(i).destination, static_cast<int>(i)});
    }
    const ExtractionEvents events{
        [this](int item) { current_.store(item, std::memory_order_relaxed); },
        [this, &done](int item) {
            done[item] = true;
            files_done_.fetch_add(1, std::memory_order_relaxed);
        }};
    const ExtractionFailure failure =
        extract_from_image(in_image.image, *in_image.index, std::move(extractions), copier_, control_, events);
    if (failure.error.reason == platform::CopyError::Reason::cancelled)
        return false;
    if (failure.error.failed()) {
        failure_ = CopyJobFailure{failure.error, items_.at(failure.item).name};
        return false;
    }
    return true;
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
