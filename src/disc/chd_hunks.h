#pragma once
// A CHD file's hunks: its version 5 header ("MComprHD"), its map, and each
// hunk decompressed on demand and checked by its CRC, with a few of the last
// ones kept, so that reading a file decompresses each of its hunks once.
// Any thread may read at once: the cache is behind a mutex, decompression runs outside it.

#include "chd_map.h"
#include "image_file.h"

#include <array>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace korvel::disc {

class ChdHunks {
public:
    // The CHD in file; null and why in error when its header or map cannot
    // be used (another version, a parent needed).
    static std::shared_ptr<const ChdHunks> open(std::shared_ptr<const ImageFile> file, std::string& error);

    const ImageFile& file() const { return *file_; }
    std::uint32_t hunk_bytes() const { return hunk_bytes_; }
    std::uint64_t logical_bytes() const { return logical_bytes_; }
    std::uint64_t metadata_offset() const { return metadata_offset_; }

    // The name of a codec the header lists that this build does not decode;
    // empty when it decodes them all.
    std::string unread_codec() const;

    // The bytes of hunk index; null when they cannot be read, do not
    // decompress or fail their CRC.
    std::shared_ptr<const std::vector<unsigned char>> hunk(std::uint32_t index) const;

    ChdHunks(std::shared_ptr<const ImageFile> file, std::uint32_t hunk_bytes)
        : file_(std::move(file))
        , hunk_bytes_(hunk_bytes)
    {
    }

private:
    std::shared_ptr<const std::vector<unsigned char>> load(std::uint32_t index, int depth) const;

    std::shared_ptr<const ImageFile> file_;
    std::uint32_t hunk_bytes_ = 0;
    std::uint64_t logical_bytes_ = 0;
    std::uint64_t metadata_offset_ = 0;
    std::array<std::uint32_t, 4> codecs_{};
    bool compressed_ = true;
    std::vector<ChdHunk> map_;

    // Guards cached_, the most recently used first.
    mutable std::mutex cache_mutex_;
    mutable std::list<std::pair<std::uint32_t, std::shared_ptr<const std::vector<unsigned char>>>> cached_;
    std::size_t cache_hunks_ = 0;
};

} // namespace korvel::disc
