/*
 * Maps disc sector numbers onto byte ranges of image files and extracts each sector's user data,
 * whatever layout it is stored in. A SectorRegion ties a run of sectors to a file, an offset and a
 * stored sector size. SectorReader's constructor sorts the regions and trims overlaps, so that
 * find can binary-search them. read copies whole sectors, straight from the file when they are
 * stored bare, or through a buffer of up to 32 stored sectors otherwise. read_held alone reads a
 * region's last sector when the file ends partway through it, and reports how many of the bytes
 * are real.
 */
#include "sectors.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace korvel::disc {
namespace {

constexpr std::array<unsigned char, 12> sync = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
// Bit of a mode 2 sub-header's sub-mode byte that marks the sector as form 2.
constexpr unsigned char form2_flag = 0x20; // the sub-header's sub-mode bit
// Stored sectors fetched per file read when they must be unpacked, which bounds read's buffer at
// 32 stored sectors.
constexpr std::uint32_t sectors_per_read = 32;

// Where a stored sector's user data starts, and whether it is form 2.
struct DataPlace {
    std::size_t offset;
    bool form2;
};

// Bare sectors start at 0, and sectors stored with an 8-byte sub-header first start at 8. Only
// mode2_sector decides form 2, from byte 2 of that sub-header.
DataPlace data_place(const unsigned char* stored, std::uint32_t sector_size)
{
    switch (sector_size) {
    case plain_sector:
        return {0, false};
    case subheader_sector:
        return {8, false};
    case mode2_sector:
        return {8, (stored[2] & form2_flag) != 0};
    default: // 2352 and 2448: sync, header, then mode 1 data or a mode 2 sub-header
        break;
    }
    // A sector whose sync or header is broken still holds its bytes where
    // mode 1 has them, as a drive's raw read gives them.
    if (!std::equal(sync.begin(), sync.end(), stored) || stored[15] != 2)
        return {16, false};
    return {24, (stored[18] & form2_flag) != 0};
}

// A stored sector's user data into out, size bytes: a form 1 sector in a
// form 2 file gives its 2048 bytes and zeros after them.
void copy_user_data(const unsigned char* stored, std::uint32_t sector_size, std::size_t size, std::byte* out)
{
    const DataPlace place = data_place(stored, sector_size);
    // A form 2 read asks for form2_sector_size bytes, but a form 1 sector holds only
    // user_sector_size of them, so the remainder is zeroed.
    const std::size_t available = place.form2 ? form2_sector_size : user_sector_size;
    std::memcpy(out, stored + place.offset, std::min(size, available));
    if (size > available)
        std::memset(out + available, 0, size - available);
}

bool is_cut(const SectorRegion& region, std::uint32_t sector)
{
    // A nonzero last_sector_held marks a region whose last sector the file holds only in part, and
    // gives the byte count of that part.
    return region.last_sector_held != 0 && sector == region.first_sector + region.sector_count - 1;
}

bool has_descriptor_at(const unsigned char* user)
{
    // Recognizes an ISO 9660 descriptor by "CD001" at byte 1, or a High Sierra one by "CDROM" at
    // byte 9.
    return std::memcmp(user + 1, "CD001", 5) == 0 || std::memcmp(user + 9, "CDROM", 5) == 0;
}

} // namespace

bool is_known_sector_size(std::uint32_t size)
{
    return size == plain_sector || size == raw_sector || size == raw_sub_sector || size == mode2_sector ||
           size == subheader_sector;
}

std::optional<std::uint32_t> detect_sector_size(const ByteSource& file, std::uint64_t offset)
{
    // Tries each layout by reading sector 16, where the volume descriptors begin, and takes the
    // first size whose user data holds a descriptor identifier; bare sectors are tried first.
    for (const std::uint32_t size : {plain_sector, raw_sector, raw_sub_sector, mode2_sector, subheader_sector}) {
        std::array<unsigned char, raw_sub_sector> stored{};
        // A file too short to hold sector 16 at this size skips it.
        if (file.read_at(offset + std::uint64_t{16} * size, stored.data(), size) != size)
            continue;
        if (has_descriptor_at(stored.data() + data_place(stored.data(), size).offset))
            return size;
    }
    return std::nullopt;
}

SectorRegion whole_file_region(std::shared_ptr<const ByteSource> file, std::uint32_t sector_size,
                               std::uint64_t offset, std::uint32_t first_sector)
{
    // An offset at or past the end of the file gives an empty region.
    const std::uint64_t bytes = file->size() > offset ? file->size() - offset : 0;
    std::uint64_t count = bytes / sector_size;
    // A partial last sector counts as a sector, with its byte count kept: 5000 bytes of 2352-byte
    // sectors give count 3 and held 296.
    auto held = static_cast<std::uint32_t>(bytes % sector_size);
    if (held != 0)
        ++count;
    // The count is capped so that first_sector + count fits in 32 bits. The cap drops the partial
    // sector, so held is cleared.
    if (count > UINT32_MAX - first_sector) {
        count = UINT32_MAX - first_sector;
        held = 0;
    }
    return {std::move(file), offset, sector_size, first_sector, static_cast<std::uint32_t>(count), held};
}

void limit_sectors(SectorRegion& region, std::uint64_t count)
{
    // Only shortens. The new last sector is whole, so the partial mark is cleared.
    if (count >= region.sector_count)
        return;
    region.sector_count = static_cast<std::uint32_t>(count);
    region.last_sector_held = 0;
}

SectorReader::SectorReader(std::vector<SectorRegion> regions)
    : regions_(std::move(regions))
{
    // Empty and fileless regions are dropped before sorting, so they play no part in trimming
    // overlaps.
    std::erase_if(regions_, [](const SectorRegion& region) { return region.sector_count == 0 || !region.file; });
    std::sort(regions_.begin(), regions_.end(),
              [](const SectorRegion& a, const SectorRegion& b) { return a.first_sector < b.first_sector; });
    // A region that overlaps the one before it is cut to start after it.
    std::vector<SectorRegion> kept;
    for (SectorRegion& region : regions_) {
        // A whole sector of the next region rather than one held in part.
        if (!kept.empty() && kept.back().last_sector_held != 0 &&
            region.first_sector < std::uint64_t{kept.back().first_sector} + kept.back().sector_count) {
            // If the previous region covers 100 to 109 with 109 partial and this one starts at
            // 105, the previous region loses 109; the trim below then starts this one at 109.
            limit_sectors(kept.back(), kept.back().sector_count - 1);
            if (kept.back().sector_count == 0)
                kept.pop_back();
        }
        const std::uint64_t end = std::uint64_t{region.first_sector} + region.sector_count;
        if (!kept.empty()) {
            const std::uint64_t previous_end = std::uint64_t{kept.back().first_sector} + kept.back().sector_count;
            // A region lying wholly inside the one before adds no sectors and is dropped.
            if (end <= previous_end)
                continue;
            if (region.first_sector < previous_end) {
                // Starts the region at the previous end and moves its file offset past the sectors
                // cut: a region starting at 105 after one ending at 110 loses 5 sectors and 5
                // stored sectors of offset.
                const std::uint64_t cut = previous_end - region.first_sector;
                region.offset += cut * region.sector_size;
                region.first_sector = static_cast<std::uint32_t>(previous_end);
                region.sector_count -= static_cast<std::uint32_t>(cut);
            }
        }
        kept.push_back(std::move(region));
    }
    regions_ = std::move(kept);
    // end_ is set to one past the highest sector held, and only when some region remains.
    if (!regions_.empty())
        end_ = regions_.back().first_sector + regions_.back().sector_count;
}

const SectorRegion* SectorReader::find(std::uint32_t sector) const
{
    // The regions are sorted and disjoint, so the last one starting at or before the sector is the
    // only one that can hold it.
    auto after = std::upper_bound(regions_.begin(), regions_.end(), sector,
                                  [](std::uint32_t value, const SectorRegion& region) {
                                      return value < region.first_sector;
                                  });
    if (after == regions_.begin())
        return nullptr;
    const SectorRegion& region = *std::prev(after);
    // A sector in a gap between regions, or past the last one, gives null.
    return sector - region.first_sector < region.sector_count ? &region : nullptr;
}

bool SectorReader::stores_form2(std::uint32_t sector) const
{
    const SectorRegion* region = find(sector);
    // Only layouts that keep a sub-header can give form 2 data. Bare and subheader_sector regions
    // always give user_sector_size bytes.
    return region != nullptr && region->sector_size != plain_sector && region->sector_size != subheader_sector;
}

std::size_t SectorReader::data_size(std::uint32_t sector, bool form2) const
{
    return form2 && stores_form2(sector) ? form2_sector_size : user_sector_size;
}

std::optional<StoredRange> SectorReader::stored_range(std::uint32_t first, std::uint64_t size) const
{
    const SectorRegion* region = find(first);
    // Only bare sectors lie in the file exactly as they are read.
    if (region == nullptr || region->sector_size != plain_sector)
        return std::nullopt;
    // Only a file on disk holds its sectors as they are read; a compressed
    // container's are made on reading.
    const auto* file = dynamic_cast<const ImageFile*>(region->file.get());
    const std::uint64_t sectors_left = std::uint64_t{region->first_sector} + region->sector_count - first;
    // Bytes missing from a partial last sector, so a range may end inside that sector but not past
    // the file's last byte.
    const std::uint64_t missing = region->last_sector_held != 0 ? plain_sector - region->last_sector_held : 0;
    if (file == nullptr || size > sectors_left * plain_sector - missing)
        return std::nullopt;
    return StoredRange{file,
                       region->offset + std::uint64_t{first - region->first_sector} * plain_sector, size};
}

Problem SectorReader::read(std::uint32_t first, std::uint32_t count, bool form2, std::span<std::byte> out) const
{
    std::size_t written = 0;
    std::vector<unsigned char> stored;
    while (count > 0) {
        const SectorRegion* region = find(first);
        if (region == nullptr)
            return {ProblemCode::past_end, "Sector " + std::to_string(first) + " lies past the end of the image."};
        // A cut last sector is read by read_held alone, which says how much of it there is.
        const std::uint32_t in_region =
            region->first_sector + region->sector_count - first - (region->last_sector_held != 0 ? 1 : 0);
        if (in_region == 0)
            return {ProblemCode::past_end, "Sector " + std::to_string(first) + " is cut short in the image file."};
        // File offset of sector first within this region.
        const std::uint64_t at = region->offset + std::uint64_t{first - region->first_sector} * region->sector_size;
        const std::size_t size = data_size(first, form2);
        if (region->sector_size == plain_sector) {
            // User sectors alone: the run is one range of the file, read straight into place.
            const std::uint32_t run = std::min(count, in_region);
            const std::size_t bytes = std::size_t{run} * plain_sector;
            // The buffer is checked before each read, so a short one returns bad_request after the
            // sectors before it have been written.
            if (out.size() < written + bytes)
                return {ProblemCode::bad_request, "The read does not fit its buffer."};
            if (region->file->read_at(at, out.data() + written, bytes) != static_cast<std::int64_t>(bytes))
                return {ProblemCode::unreadable,
                        "Sector " + std::to_string(first) + " cannot be read from the image file."};
            written += bytes;
            first += run;
            count -= run;
            continue;
        }
        // Other layouts are fetched at most 32 stored sectors at a time, reusing the stored
        // buffer.
        const std::uint32_t run = std::min({count, in_region, sectors_per_read});
        stored.resize(std::size_t{run} * region->sector_size);
        // A short read of any sector in the run fails the whole request.
        if (region->file->read_at(at, stored.data(), stored.size()) != static_cast<std::int64_t>(stored.size()))
            return {ProblemCode::unreadable,
                    "Sector " + std::to_string(first) + " cannot be read from the image file."};
        for (std::uint32_t index = 0; index < run; ++index) {
            if (out.size() < written + size)
                return {ProblemCode::bad_request, "The read does not fit its buffer."};
            // Each sector gives size bytes, so out must hold count * data_size; form 1 sectors in
            // a form 2 read are padded with zeros.
            copy_user_data(stored.data() + std::size_t{index} * region->sector_size, region->sector_size, size,
                           out.data() + written);
            written += size;
        }
        first += run;
        count -= run;
    }
    return {};
}

Problem SectorReader::read_held(std::uint32_t sector, bool form2, std::span<std::byte> out,
                                   std::size_t& held) const
{
    // held is reset first, so it reads 0 after any failure.
    held = 0;
    const SectorRegion* region = find(sector);
    if (region == nullptr)
        return {ProblemCode::past_end, "Sector " + std::to_string(sector) + " lies past the end of the image."};
    const std::size_t size = data_size(sector, form2);
    if (out.size() < size)
        return {ProblemCode::bad_request, "The read does not fit its buffer."};
    if (!is_cut(*region, sector)) {
        // A sector that is not cut is read as usual and is held in full.
        Problem error = read(sector, 1, form2, out.first(size));
        if (!error.failed())
            held = size;
        return error;
    }
    // Zeros where the file ends, so that a cut sync or header reads as a broken one.
    std::vector<unsigned char> stored(region->sector_size, 0);
    const std::uint64_t at = region->offset + std::uint64_t{sector - region->first_sector} * region->sector_size;
    // Only the bytes the file holds are read; the rest of stored stays zero.
    if (region->file->read_at(at, stored.data(), region->last_sector_held) !=
        static_cast<std::int64_t>(region->last_sector_held))
        return {ProblemCode::unreadable, "Sector " + std::to_string(sector) + " cannot be read from the image file."};
    // Copies whatever is there, including the zeros past the file's end.
    copy_user_data(stored.data(), region->sector_size, size, out.data());
    const DataPlace place = data_place(stored.data(), region->sector_size);
    const std::size_t available = place.form2 ? form2_sector_size : user_sector_size;
    // User bytes the file really holds: 1000 bytes of a raw sector with a good sync and mode 2
    // header give 1000 - 24 = 976.
    const std::size_t user_held = region->last_sector_held > place.offset ? region->last_sector_held - place.offset : 0;
    // The zeros after a form 1 sector's 2048 bytes are the sector's own when all of them are there.
    held = user_held >= available ? size : std::min(size, user_held);
    return {};
}

std::uint32_t SectorReader::whole_sectors(std::uint32_t first, std::uint32_t count) const
{
    std::uint32_t whole = 0;
    // Stops before passing sector UINT32_MAX, so first + whole cannot wrap around.
    while (whole < count && std::uint64_t{first} + whole <= UINT32_MAX) {
        const SectorRegion* region = find(first + whole);
        if (region == nullptr)
            break;
        // A cut last sector is not whole, so a region that has one contributes one fewer sector.
        const std::uint32_t in_region = region->first_sector + region->sector_count - (first + whole) -
                                        (region->last_sector_held != 0 ? 1 : 0);
        if (in_region == 0)
            break;
        // Crosses into the next region while sectors remain: count 10 over regions 0 to 4 and 5 to
        // 20 adds 5, then 5. A gap or a cut sector ends the count.
        whole += std::min(in_region, count - whole);
    }
    // The number of sectors from first, at most count, that read can deliver in full.
    return whole;
}

} // namespace korvel::disc
