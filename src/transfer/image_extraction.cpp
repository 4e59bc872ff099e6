#include "image_extraction.h"

#include <algorithm>
#include <vector>

namespace korvel {
namespace {

// What one read asks of the reader: large enough that a file is a few reads
// per megabyte, small enough that a cancel takes effect at once.
constexpr std::size_t block_size = std::size_t{1} << 20;

// An entry's data from the reader, block after block.
class EntryBlocks final : public platform::BlockSource {
public:
    EntryBlocks(const disc::DiscIndex& disc, disc::EntryId id, std::vector<std::byte>& buffer)
        : disc_(disc)
        , id_(id)
        , size_(disc.entry(id).size)
        , buffer_(buffer)
    {
    }

    bool next(const char*& data, std::size_t& size, platform::CopyError& error) override
    {
        if (offset_ >= size_)
            return false;
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size_ - offset_, buffer_.size()));
        const disc::ReadResult read = disc_.read(id_, offset_, std::span(buffer_).first(wanted));
        if (!read.error.empty() || read.size == 0) {
            error = {platform::CopyError::Reason::source_unreadable, 0,
                     read.error.empty() ? std::string("The file's data ends before its size.") : read.error};
            return false;
        }
        data = reinterpret_cast<const char*>(buffer_.data());
        size = read.size;
        offset_ += read.size;
        return true;
    }

    // A file of a plain image, one range of the image file per extent, is
    // copied by the copier as it copies a file, without passing through a
    // buffer of ours.
    std::vector<platform::FileRange> ranges() const override
    {
        std::vector<platform::FileRange> ranges;
        for (const disc::StoredRange& range : disc_.stored_ranges(id_))
            ranges.push_back({range.file->native_handle(), static_cast<std::int64_t>(range.offset),
                              static_cast<std::int64_t>(range.size)});
        return ranges;
    }

private:
    const disc::DiscIndex& disc_;
    disc::EntryId id_;
    std::uint64_t size_;
    std::uint64_t offset_ = 0;
    std::vector<std::byte>& buffer_;
};

} // namespace

bool extract_from_image(const ImageIndex& index, QList<Extraction> extractions, platform::Copier& copier,
                        platform::CopyControl& control, const ExtractionEvents& events)
{
    if (extractions.isEmpty())
        return true;
    // In the order of the sectors that carry their data, the same entry's
    // extractions side by side.
    const auto key_of = [&index](const Extraction& extraction) {
        return std::pair{index.first_sector(extraction.node), extraction.node};
    };
    std::stable_sort(extractions.begin(), extractions.end(),
                     [&](const Extraction& a, const Extraction& b) { return key_of(a) < key_of(b); });
    const auto settle = [&](int item, const platform::CopyError& error) {
        if (error.reason == platform::CopyError::Reason::cancelled)
            return false;
        return error.failed() ? events.failed(item, error) : events.done(item);
    };
    const auto place = [&](const QString& path, platform::DestinationEntry& entry) {
        entry = platform::DestinationEntry(path.toStdString());
        return events.place ? events.place(path, entry) : platform::CopyError{};
    };
    std::vector<std::byte> buffer(block_size);
    for (qsizetype next = 0; next < extractions.size();) {
        const Extraction& first = extractions.at(next);
        events.starting(first.item);
        EntryBlocks blocks(index.disc(), first.node, buffer);
        platform::DestinationEntry entry(std::string{});
        platform::CopyError error = place(first.destination, entry);
        if (!error.failed())
            error = platform::write_new_file(entry, blocks, index.modified(first.node), control);
        if (!settle(first.item, error))
            return false;
        const QString& written = first.settled.isEmpty() ? first.destination : first.settled;
        // Others of the same entry: copies of the file just written, or each
        // its own failure when it could not be written.
        for (++next; next < extractions.size() && extractions.at(next).node == first.node; ++next) {
            const Extraction& same = extractions.at(next);
            events.starting(same.item);
            platform::CopyError same_error = error.failed() ? error : place(same.destination, entry);
            if (!same_error.failed())
                same_error = copier.copy(written.toStdString(), entry, control);
            if (!settle(same.item, same_error))
                return false;
        }
    }
    return true;
}

} // namespace korvel
