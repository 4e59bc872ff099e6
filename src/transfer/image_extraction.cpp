#include "image_extraction.h"

#include <algorithm>

namespace korvel {
namespace {

// An entry's data from the reader, block after block.
class EntryBlocks final : public platform::BlockSource {
public:
    EntryBlocks(const ImageIndex& index, ImageIndex::Node node, std::vector<std::byte>& buffer)
        : index_(index)
        , node_(node)
        , size_(static_cast<std::uint64_t>(index.size(node)))
        , buffer_(buffer)
    {
    }

    bool next(const char*& data, std::size_t& size, platform::CopyError& error) override
    {
        if (offset_ >= size_)
            return false;
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size_ - offset_, buffer_.size()));
        const disc::ReadResult read = index_.read(node_, offset_, std::span(buffer_).first(wanted));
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
    std::vector<platform::FileRange> ranges() const override { return index_.stored_ranges(node_); }

private:
    const ImageIndex& index_;
    ImageIndex::Node node_;
    std::uint64_t size_;
    std::uint64_t offset_ = 0;
    std::vector<std::byte>& buffer_;
};

} // namespace

platform::CopyError write_out_of_image(const ImageIndex& index, ImageIndex::Node node,
                                       const platform::DestinationEntry& entry, platform::CopyControl& control,
                                       std::vector<std::byte>& buffer)
{
    EntryBlocks blocks(index, node, buffer);
    return platform::write_new_file(entry, blocks, index.modified(node), control);
}

} // namespace korvel
