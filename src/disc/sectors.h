#pragma once
// The sector layer: a disc as numbered sectors, whatever way the image stores
// them. A region is a run of sectors in one file, 2048 bytes of user data each
// or raw (2352 with sync and header, 2448 with subchannel after that, 2336 of
// mode 2 without sync and header, 2056 with an 8-byte sub-header); the reader
// hands out their user data: 2048 bytes, or 2324 for mode 2 form 2 sectors
// when the caller asks for form 2. Every read is positioned, by whole stored
// sectors, so nothing is read that the caller did not ask for.
// Immutable once made; any thread may read at once.

#include "image_file.h"
#include "problem.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvel::disc {

inline constexpr std::size_t user_sector_size = 2048;
inline constexpr std::size_t form2_sector_size = 2324;

// Stored sector sizes the reader knows.
inline constexpr std::uint32_t plain_sector = 2048;
inline constexpr std::uint32_t raw_sector = 2352;
inline constexpr std::uint32_t raw_sub_sector = 2448;
inline constexpr std::uint32_t mode2_sector = 2336;
inline constexpr std::uint32_t subheader_sector = 2056;
bool is_known_sector_size(std::uint32_t size);

// A run of consecutive disc sectors stored in one file.
struct SectorRegion {
    std::shared_ptr<const ByteSource> file;
    std::uint64_t offset = 0;      // where its first sector starts in the file
    std::uint32_t sector_size = plain_sector;
    std::uint32_t first_sector = 0; // the disc address of its first sector
    std::uint32_t sector_count = 0; // how many the file holds from offset, a cut last one too
    // The stored bytes the file holds of its last sector when it ends inside
    // it (an image cut short, or written without its last sector's padding);
    // 0 when the last sector is whole.
    std::uint32_t last_sector_held = 0;
};

// The region cut to at most count sectors (a track's length); a cut last
// sector that falls away is no longer cut.
void limit_sectors(SectorRegion& region, std::uint64_t count);

// Bytes of user data that lie in an image file as they are: a run of
// 2048-byte sectors, which a copier may copy straight from the file.
struct StoredRange {
    const ImageFile* file = nullptr;
    std::uint64_t offset = 0; // in the file
    std::uint64_t size = 0;
};

// The stored sector size of the file's sectors from offset, told by a volume
// descriptor ("CD001", or High Sierra's "CDROM") in the user data of sector
// 16 from there; no value when no layout shows one.
std::optional<std::uint32_t> detect_sector_size(const ByteSource& file, std::uint64_t offset = 0);

// The region a whole file holds from offset in sectors of that size; a last
// sector the file holds only in part counts, with the bytes it holds.
SectorRegion whole_file_region(std::shared_ptr<const ByteSource> file, std::uint32_t sector_size,
                               std::uint64_t offset = 0, std::uint32_t first_sector = 0);

class SectorReader {
public:
    explicit SectorReader(std::vector<SectorRegion> regions);

    // One past the last sector any region holds.
    std::uint32_t end_sector() const { return end_; }
    bool holds(std::uint32_t sector) const { return find(sector) != nullptr; }
    // Whether a sector may hold 2324 bytes of form 2 data (a raw layout).
    bool stores_form2(std::uint32_t sector) const;

    // The user data of count sectors from first into out, each 2048 bytes, or
    // form2_sector_size when form2 and the layout stores it. No problem, or
    // why the read failed (a sector past the image's end or cut short in it,
    // a device error).
    Problem read(std::uint32_t first, std::uint32_t count, bool form2, std::span<std::byte> out) const;
    // One sector's user data into out (data_size bytes) as far as the image
    // holds it, zeros after; held is how many bytes of it the image holds:
    // all of them but in a cut last sector. No problem, or why it failed.
    Problem read_held(std::uint32_t sector, bool form2, std::span<std::byte> out, std::size_t& held) const;
    // How many of the sectors from first on lie whole, up to count.
    std::uint32_t whole_sectors(std::uint32_t first, std::uint32_t count) const;
    // Where size bytes of user data from sector first lie in one file as they
    // are; no value when they are stored raw, span two regions or pass the
    // end of the bytes the file held when opened.
    std::optional<StoredRange> stored_range(std::uint32_t first, std::uint64_t size) const;
    // The data size of a sector read as form2 asks.
    std::size_t data_size(std::uint32_t sector, bool form2) const;

private:
    const SectorRegion* find(std::uint32_t sector) const;
    std::vector<SectorRegion> regions_; // in disc order, not overlapping
    std::uint32_t end_ = 0;
};

} // namespace korvel::disc
