/*
 * Reads an ISO 9660 or High Sierra volume's descriptors, path table and root place through a
 * SectorReader's 2048-byte user data. read_volume_descriptors scans the descriptor set, and
 * parse_descriptor decodes one sector, moving fields for High Sierra's layout. PathTable::read
 * decodes the little-endian table, or the big-endian one when that read fails, into extents by
 * number and a map keyed by parent number and name, which child searches. find_root tries the
 * descriptor's root record first and calls the path_table function only when that record does not
 * lead to itself, then checks the table's root the same way.
 */
#include "volume.h"

#include "directory_record.h"

#include <array>
#include <cstring>

namespace korvel::disc {
namespace {

using Sector = std::array<unsigned char, user_sector_size>;

// True when one sector's 2048 bytes of user data, never form 2, were read without a problem.
bool read_sector(const SectorReader& reader, std::uint32_t sector, Sector& into)
{
    return !reader.read(sector, 1, false, std::as_writable_bytes(std::span(into))).failed();
}

// A volume set hardly holds more than a handful of descriptors; a run of
// sectors that all look like descriptors ends here rather than at the disc's end.
constexpr std::uint32_t descriptors_looked_at = 64;
constexpr unsigned char primary_type = 1;
constexpr unsigned char supplementary_type = 2;
constexpr unsigned char terminator_type = 255;
// A path table is read whole when it is needed; a bigger claim is not believed.
constexpr std::uint32_t max_path_table = 32 * 1024 * 1024;

bool is_joliet_escape(const unsigned char* escape)
{
    return escape[0] == 0x25 && escape[1] == 0x2F && (escape[2] == 0x40 || escape[2] == 0x43 || escape[2] == 0x45);
}

// High Sierra fields are mostly the ISO ones moved 8 bytes on, but the big-endian table, the root
// record and both dates sit at their own offsets, and its dates take 16 bytes rather than 17.
VolumeDescriptor parse_descriptor(const Sector& sector, bool high_sierra)
{
    // High Sierra puts an 8-byte block number first; most fields sit 8 bytes later.
    const std::size_t shift = high_sierra ? 8 : 0;
    VolumeDescriptor volume;
    volume.high_sierra = high_sierra;
    volume.volume_sectors = both32(sector.data() + 80 + shift);
    volume.path_table_size = both32(sector.data() + 132 + shift);
    volume.path_table_l = le32(sector.data() + 140 + shift);
    volume.path_table_m = be32(sector.data() + (high_sierra ? 164 : 148));
    const Bytes root = Bytes(sector).subspan(high_sierra ? 180 : 156, 34);
    // The root record's own length byte is not believed: 1990s discs have
    // 68-byte ones. Its fields are read from its first 34 bytes.
    volume.root_extent = both32(root.data() + 2);
    volume.root_size = both32(root.data() + 10);
    volume.root_date = record_date(root.subspan(18, 7), high_sierra);
    if (high_sierra) {
        volume.created = descriptor_date(Bytes(sector).subspan(766, 16), true);
        volume.modified = descriptor_date(Bytes(sector).subspan(782, 16), true);
    } else {
        volume.created = descriptor_date(Bytes(sector).subspan(813, 17), false);
        volume.modified = descriptor_date(Bytes(sector).subspan(830, 17), false);
    }
    return volume;
}

} // namespace

VolumeDescriptors read_volume_descriptors(const SectorReader& reader, std::uint32_t start)
{
    VolumeDescriptors found;
    // Stops at the first unreadable sector, the first one with neither identifier, or the
    // terminator; only the first primary and the first Joliet descriptor are kept, and later ones
    // are ignored.
    for (std::uint32_t index = 0; index < descriptors_looked_at; ++index) {
        Sector sector{};
        if (!read_sector(reader, start + 16 + index, sector))
            break;
        const bool iso = std::memcmp(sector.data() + 1, "CD001", 5) == 0;
        // The High Sierra identifier sits at 9, after its 8-byte block number, which is also why
        // its type byte is read at 8.
        const bool high_sierra = !iso && std::memcmp(sector.data() + 9, "CDROM", 5) == 0;
        if (!iso && !high_sierra)
            break;
        const unsigned char type = sector[high_sierra ? 8 : 0];
        if (type == terminator_type)
            break;
        if (type == primary_type && !found.primary)
            found.primary = parse_descriptor(sector, high_sierra);
        else if (type == supplementary_type && iso && !found.joliet && is_joliet_escape(sector.data() + 88)) {
            found.joliet = parse_descriptor(sector, false);
            found.joliet->joliet = true;
        }
    }
    return found;
}

std::optional<std::uint32_t> directory_leads_to_itself(const SectorReader& reader, std::uint32_t extent,
                                                       bool high_sierra)
{
    Sector sector{};
    // holds is checked first, so an extent outside every region is refused without a read.
    if (!reader.holds(extent) || !read_sector(reader, extent, sector))
        return std::nullopt;
    const std::optional<DirectoryRecord> self = parse_record(Bytes(sector), high_sierra);
    // The first record must be the "." record of a directory whose extent is this one and whose
    // size is not 0; that size is what find_root uses when it falls back on the path table.
    if (!self || !is_self(*self) || (self->flags & record_flag::directory) == 0 || self->extent != extent ||
        self->size == 0)
        return std::nullopt;
    return self->size;
}

PathTable PathTable::read(const SectorReader& reader, const VolumeDescriptor& volume, Problem& problem)
{
    PathTable table;
    const std::uint32_t size = volume.path_table_size;
    if (size == 0 || size > max_path_table) {
        problem = {ProblemCode::path_table, "The path table's size (" + std::to_string(size) + " bytes) is not believable."};
        return table;
    }
    // Rounded up to whole sectors: a 4097-byte table reads (4097 + 2047) / 2048 = 3 sectors, and
    // the resize below drops the 2047 bytes of padding before parsing.
    const std::uint32_t sectors = (size + user_sector_size - 1) / user_sector_size;
    std::vector<unsigned char> bytes(std::size_t{sectors} * user_sector_size);
    bool big_endian = false;
    if (reader.read(volume.path_table_l, sectors, false, std::as_writable_bytes(std::span(bytes))).failed()) {
        // The big-endian read writes into the same buffer, so whatever the failed read left behind
        // is overwritten.
        if (reader.read(volume.path_table_m, sectors, false, std::as_writable_bytes(std::span(bytes))).failed()) {
            problem = {ProblemCode::path_table, "The path table lies past the end of the image."};
            return table;
        }
        big_endian = true;
    }
    bytes.resize(size);
    std::size_t at = 0;
    // Each entry needs its 8-byte header; the count stays under UINT16_MAX so every number, from 1
    // up, fits in 16 bits.
    while (at + 8 <= bytes.size() && table.extents_.size() < UINT16_MAX) {
        const unsigned char* entry = bytes.data() + at;
        std::size_t name_size;
        std::uint32_t extent;
        std::uint16_t parent;
        // Both layouts have the name at 8 and the parent at 6; High Sierra has the extent at 0 and
        // the name length at 5, ISO the name length at 0 and the extent at 2.
        if (volume.high_sierra) {
            extent = big_endian ? be32(entry) : le32(entry);
            name_size = entry[5];
            parent = big_endian ? be16(entry + 6) : le16(entry + 6);
        } else {
            name_size = entry[0];
            extent = big_endian ? be32(entry + 2) : le32(entry + 2);
            parent = big_endian ? be16(entry + 6) : le16(entry + 6);
        }
        // An empty name, or a name running past the table's size, ends parsing; the entries read
        // so far are kept.
        if (name_size == 0 || at + 8 + name_size > bytes.size())
            break;
        const std::uint16_t number = static_cast<std::uint16_t>(table.extents_.size() + 1);
        table.extents_.push_back(extent);
        // A parent must come before its children; an entry naming a later
        // one is kept only as a number, never reached by a lookup.
        if (parent <= number) {
            // The key is the parent's two bytes in host order followed by the name's bytes; child
            // builds the same key.
            std::string key(reinterpret_cast<const char*>(&parent), sizeof parent);
            key.append(reinterpret_cast<const char*>(entry + 8), name_size);
            table.by_parent_and_name_.emplace(std::move(key), number);
        }
        // Names of odd length carry one pad byte: a 5-byte name puts the next entry 14 bytes on.
        at += 8 + name_size + (name_size % 2);
    }
    if (table.extents_.empty())
        problem = {ProblemCode::path_table, "The path table holds no directory."};
    return table;
}

std::optional<PathTable::Found> PathTable::child(std::uint16_t parent, std::string_view name) const
{
    std::string key(reinterpret_cast<const char*>(&parent), sizeof parent);
    key.append(name);
    const auto found = by_parent_and_name_.find(key);
    // An entry that names its parent as itself, as the root does, is never given as a child, so a
    // walk cannot loop into one directory.
    if (found == by_parent_and_name_.end() || found->second == parent)
        return std::nullopt;
    return Found{found->second, extents_[found->second - 1]};
}

std::optional<std::uint32_t> PathTable::root_extent() const
{
    if (extents_.empty())
        return std::nullopt;
    return extents_[0];
}

std::optional<RootPlace> find_root(const SectorReader& reader, const VolumeDescriptor& volume,
                                   const std::function<const PathTable&()>& path_table, Problem& problem)
{
    // A root size larger than the whole image is not believable: 1000 sectors allow at most
    // 2,048,000 bytes.
    const std::uint64_t image_bytes = std::uint64_t{reader.end_sector()} * user_sector_size;
    const bool sane = reader.holds(volume.root_extent) && volume.root_size >= 34 && volume.root_size <= image_bytes;
    if (sane && directory_leads_to_itself(reader, volume.root_extent, volume.high_sierra))
        return RootPlace{volume.root_extent, volume.root_size};
    const PathTable& table = path_table();
    if (const std::optional<std::uint32_t> extent = table.root_extent()) {
        if (const std::optional<std::uint32_t> size =
                directory_leads_to_itself(reader, *extent, volume.high_sierra)) {
            problem = {ProblemCode::place_from_path_table,
                       "The volume's root directory record is damaged; the root was found through the path table."};
            return RootPlace{*extent, *size};
        }
    }
    if (sane) {
        // With no place that leads to itself, a sane descriptor record is still used, and the
        // problem says so.
        problem = {ProblemCode::no_directory, "The root directory does not begin with its own \".\" record."};
        return RootPlace{volume.root_extent, volume.root_size};
    }
    problem = {ProblemCode::no_root,
               "The volume's root directory cannot be found: its record is damaged and the path table gives none."};
    return std::nullopt;
}

} // namespace korvel::disc
