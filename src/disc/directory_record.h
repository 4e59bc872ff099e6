#pragma once
// One directory record of ISO 9660 or High Sierra, read from the bytes of a
// sector: a record never reaches past the sector's end, and a record whose
// length cannot hold its own fields is no record.

#include "iso_fields.h"

#include <cstdint>
#include <optional>

namespace korvel::disc {

namespace record_flag {
inline constexpr unsigned char hidden = 0x01;
inline constexpr unsigned char directory = 0x02;
inline constexpr unsigned char associated = 0x04;
inline constexpr unsigned char multi_extent = 0x80;
} // namespace record_flag

struct DirectoryRecord {
    std::uint8_t length = 0;
    std::uint8_t attribute_sectors = 0; // extended attribute record before the data
    std::uint32_t extent = 0;
    std::uint32_t size = 0;
    std::optional<std::int64_t> recorded;
    std::uint8_t flags = 0;
    std::uint8_t file_unit = 0; // interleaving: sectors of data, then gap sectors
    std::uint8_t gap = 0;
    Bytes name;       // as recorded; "\0" for ".", "\1" for ".."
    Bytes system_use; // after the name and its padding byte
};

// The record at the start of bytes (which end where its sector ends); no
// value when its length byte is 0, too short for its fields or past the end.
std::optional<DirectoryRecord> parse_record(Bytes bytes, bool high_sierra);

inline bool is_self(const DirectoryRecord& record)
{
    return record.name.size() == 1 && record.name[0] == 0;
}
inline bool is_parent(const DirectoryRecord& record)
{
    return record.name.size() == 1 && record.name[0] == 1;
}

} // namespace korvel::disc
