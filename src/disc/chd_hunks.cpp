/*
 * Opens a version 5 CHD and serves its hunks. open checks the 124-byte header, then builds the
 * hunk map, either from the plain table of an uncompressed file or through decode_chd_map, and
 * keeps the codecs, logical size and metadata offset. hunk() answers from a most-recently-used
 * list under the mutex; on a miss it calls load() outside the lock and puts the result at the
 * front, dropping the oldest beyond cache_hunks_. load() follows self copies, reads or
 * decompresses by the entry's kind, and for compressed files checks each hunk's CRC-16 against the
 * map.
 */
#include "chd_hunks.h"

#include "chd_codecs.h"

#include <algorithm>
#include <cstring>

namespace korvel::disc {
namespace {

// The version 5 header's length in bytes; open reads the first 16 bytes, then all 124 only once
// the header's own length field allows it.
constexpr std::size_t header_v5 = 124;
// A CD of 99 minutes is some 870,000 frames; a CHD claiming more than this is no CD's.
constexpr std::uint64_t max_logical_bytes = std::uint64_t{1} << 31;
// Largest hunk accepted (1 MiB); open rejects a header giving more, which bounds the buffer load
// allocates for each hunk.
constexpr std::uint32_t max_hunk_bytes = 1 << 20;
// The hunks kept: a few megabytes, at least the run of sectors one read spans.
constexpr std::size_t cache_bytes = 4 << 20;
// chdman points a copy at the first hunk of those bytes, so one step is the rule.
constexpr int max_self_chain = 16;

// Big-endian unsigned value of the next bytes bytes, at most 8; for example 00 00 01 00 read as 4
// bytes gives 256.
std::uint64_t be(const unsigned char* at, int bytes)
{
    std::uint64_t value = 0;
    for (int index = 0; index < bytes; ++index)
        value = value << 8 | at[index];
    return value;
}

// The four tag bytes, highest first, as text; a byte outside printable ASCII becomes '?', so a
// damaged header puts no control bytes into an error message.
std::string codec_name(std::uint32_t codec)
{
    std::string name;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = static_cast<char>(codec >> shift);
        name += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return name;
}

// True only when read_at returns exactly size; a short read or a negative return both count as
// failure.
bool read_exact(const ImageFile& file, std::uint64_t offset, void* into, std::size_t size)
{
    return file.read_at(offset, into, size) == static_cast<std::int64_t>(size);
}

} // namespace

std::shared_ptr<const ChdHunks> ChdHunks::open(std::shared_ptr<const ImageFile> file, std::string& error)
{
    std::array<unsigned char, header_v5> header{};
    // Only tag, length and version are read before the version is known, so an old or short file
    // still gets the precise message below.
    if (!read_exact(*file, 0, header.data(), 16) || std::memcmp(header.data(), "MComprHD", 8) != 0) {
        error = "The file is no CHD.";
        return nullptr;
    }
    const auto version = static_cast<std::uint32_t>(be(header.data() + 12, 4));
    if (version != 5) {
        error = "The CHD is of version " + std::to_string(version) +
                "; only version 5 is read (chdman copy makes one of an older CHD).";
        return nullptr;
    }
    // Offset 8 holds the header's declared length; anything under 124 cannot hold the fields read
    // below.
    if (be(header.data() + 8, 4) < header_v5 || !read_exact(*file, 0, header.data(), header_v5)) {
        error = "The CHD's header is cut short.";
        return nullptr;
    }
    // Offsets 56 and 60 hold the hunk size and unit size, each 4 bytes big-endian.
    const auto hunk_bytes = static_cast<std::uint32_t>(be(header.data() + 56, 4));
    const auto unit_bytes = static_cast<std::uint32_t>(be(header.data() + 60, 4));
    auto chd = std::make_shared<ChdHunks>(std::move(file), hunk_bytes);
    // Offsets 16 to 28 name four codecs; load indexes this array with a hunk's kind 0 to 3.
    for (int index = 0; index < 4; ++index)
        chd->codecs_[index] = static_cast<std::uint32_t>(be(header.data() + 16 + 4 * index, 4));
    chd->logical_bytes_ = be(header.data() + 32, 8);
    const std::uint64_t map_offset = be(header.data() + 40, 8);
    chd->metadata_offset_ = be(header.data() + 48, 8);
    // Bytes 104 to 123 identify a parent; any nonzero byte means hunks may live in a parent file,
    // which this reader never opens.
    if (std::any_of(header.begin() + 104, header.begin() + 124, [](unsigned char byte) { return byte != 0; })) {
        error = "The CHD holds only what differs from a parent CHD, which is needed to read it and is not found.";
        return nullptr;
    }
    // A whole number of units per hunk keeps units_per_hunk exact in decode_chd_map, and the
    // logical limit keeps hunk_count within 32 bits.
    if (hunk_bytes == 0 || hunk_bytes > max_hunk_bytes || unit_bytes == 0 || hunk_bytes % unit_bytes != 0 ||
        chd->logical_bytes_ > max_logical_bytes) {
        error = "The CHD's header gives sizes no CD image has.";
        return nullptr;
    }
    // Rounded up; for example 10,000 logical bytes in 4,896-byte hunks give 3 hunks.
    const auto hunk_count = static_cast<std::uint32_t>((chd->logical_bytes_ + hunk_bytes - 1) / hunk_bytes);
    // A first codec of zero marks an uncompressed file; load branches on this for offset 0 and for
    // the CRC check.
    chd->compressed_ = chd->codecs_[0] != 0;
    const ImageFile& source = *chd->file_;
    if (!chd->compressed_) {
        // A plain map: each hunk's offset in hunks, 0 for one never written.
        std::vector<unsigned char> raw(std::size_t{hunk_count} * 4);
        // The offset is checked against the size first, so read_exact is never asked to start past
        // the end.
        if (map_offset > source.size() || !read_exact(source, map_offset, raw.data(), raw.size())) {
            error = "The CHD's hunk map is cut short.";
            return nullptr;
        }
        chd->map_.resize(hunk_count);
        // Raw entries count in hunks, so each is multiplied by hunk_bytes; 0 stays 0, which load
        // reads as a hunk of zeros.
        for (std::uint32_t hunk = 0; hunk < hunk_count; ++hunk)
            chd->map_[hunk] = {ChdHunk::none, hunk_bytes, be(raw.data() + std::size_t{hunk} * 4, 4) * hunk_bytes, 0};
    } else {
        std::array<unsigned char, 4> length{};
        if (map_offset > source.size() || !read_exact(source, map_offset, length.data(), length.size())) {
            error = "The CHD's hunk map is cut short.";
            return nullptr;
        }
        // The first 4 bytes give the compressed map's length after its 16-byte header.
        const std::uint64_t map_bytes = 16 + be(length.data(), 4);
        // Compared against the bytes left rather than added to the offset, so a huge length cannot
        // overflow; map_offset is already known to be within the file.
        if (map_bytes > source.size() - map_offset) {
            error = "The CHD's hunk map is cut short.";
            return nullptr;
        }
        std::vector<unsigned char> map(map_bytes);
        if (!read_exact(source, map_offset, map.data(), map.size())) {
            error = "The CHD's hunk map cannot be read.";
            return nullptr;
        }
        // decode_chd_map sets error itself when it fails.
        std::optional<std::vector<ChdHunk>> hunks = decode_chd_map(map, {hunk_count, hunk_bytes, unit_bytes}, error);
        if (!hunks)
            return nullptr;
        chd->map_ = std::move(*hunks);
    }
    // For example 19,584-byte hunks (8 frames) give 4 MiB / 19,584 = 214 hunks; very large hunks
    // still keep at least 4.
    chd->cache_hunks_ = std::max<std::size_t>(4, cache_bytes / hunk_bytes);
    return chd;
}

std::string ChdHunks::unread_codec() const
{
    // Unused slots are zero and skipped; the first listed codec this build lacks is the one named.
    for (const std::uint32_t codec : codecs_)
        if (codec != 0 && !decodes_codec(codec))
            return codec_name(codec);
    return {};
}

// A hit moves to the front under the lock; a miss loads with the lock released, so other threads'
// hits are not held up, then goes to the front and the least recent entry is dropped once over
// cache_hunks_. A failed load is not cached, so the next call tries again.
std::shared_ptr<const std::vector<unsigned char>> ChdHunks::hunk(std::uint32_t index) const
{
    {
        const std::lock_guard lock(cache_mutex_);
        const auto found = std::find_if(cached_.begin(), cached_.end(),
                                        [index](const auto& entry) { return entry.first == index; });
        if (found != cached_.end()) {
            // splice relinks the node without invalidating found, so found->second is still read
            // from the moved entry.
            cached_.splice(cached_.begin(), cached_, found);
            return found->second;
        }
    }
    std::shared_ptr<const std::vector<unsigned char>> bytes = load(index, 0);
    if (bytes) {
        const std::lock_guard lock(cache_mutex_);
        cached_.emplace_front(index, bytes);
        if (cached_.size() > cache_hunks_)
            cached_.pop_back();
    }
    return bytes;
}

std::shared_ptr<const std::vector<unsigned char>> ChdHunks::load(std::uint32_t index, int depth) const
{
    if (index >= map_.size())
        return nullptr;
    const ChdHunk& entry = map_[index];
    // The output is hunk_bytes_ long, and the decompressor must fill exactly this size.
    auto bytes = std::make_shared<std::vector<unsigned char>>(hunk_bytes_);
    switch (entry.kind) {
    case ChdHunk::self:
        // A copy of an earlier hunk; always earlier, so the chain ends.
        if (entry.offset >= index || depth >= max_self_chain)
            return nullptr;
        // The copy returns the target's bytes, checked by the target's own load; the self entry
        // adds no check of its own.
        return load(static_cast<std::uint32_t>(entry.offset), depth + 1);
    case ChdHunk::parent:
        // open refuses files with a parent, so a parent entry here cannot be resolved and reads as
        // a failure.
        return nullptr;
    case ChdHunk::none:
        // Offset 0 means never written only in an uncompressed file; in a compressed one a none
        // entry holds raw bytes at its offset.
        if (!compressed_ && entry.offset == 0)
            return bytes; // never written: zeros
        if (!read_exact(*file_, entry.offset, bytes->data(), bytes->size()))
            return nullptr;
        break;
    default: {
        std::vector<unsigned char> stored(entry.length);
        // The stored range must lie inside the file; the test subtracts, so offset plus length
        // cannot overflow.
        if (entry.offset > file_->size() || entry.length > file_->size() - entry.offset ||
            !read_exact(*file_, entry.offset, stored.data(), stored.size()) ||
            !decompress_cd_hunk(codecs_[entry.kind], stored, *bytes))
            return nullptr;
        break;
    }
    }
    // Only a compressed map carries each hunk's CRC-16 of its decoded bytes, so uncompressed hunks
    // go unchecked.
    if (compressed_ && chd_crc16(*bytes) != entry.crc)
        return nullptr;
    return bytes;
}

} // namespace korvel::disc
