#pragma once
// The field encodings of ISO 9660 and High Sierra structures: numbers recorded
// in both byte orders, and the two forms of dates, turned into seconds since
// the epoch (UTC). Reading never goes past the bytes given.

#include <cstdint>
#include <optional>
#include <span>

namespace korvel::disc {

using Bytes = std::span<const unsigned char>;

inline std::uint16_t le16(const unsigned char* at)
{
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}
inline std::uint16_t be16(const unsigned char* at)
{
    return static_cast<std::uint16_t>(at[0] << 8 | at[1]);
}
inline std::uint32_t le32(const unsigned char* at)
{
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}
inline std::uint32_t be32(const unsigned char* at)
{
    return std::uint32_t{at[3]} | std::uint32_t{at[2]} << 8 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[0]} << 24;
}

// A both-endian field: the little-endian half is what is read. Mastering
// tools of the 1990s left the big-endian half zero or wrong, and the DOS and
// Linux readers only ever read the little-endian one, so discs rely on it.
inline std::uint32_t both32(const unsigned char* at)
{
    return le32(at);
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day);

// A directory record's date: 7 bytes (years since 1900, month, day, hour,
// minute, second, offset from UTC in 15-minute steps), or 6 in High Sierra,
// which records no offset. No value for a date of zeros or out of range.
std::optional<std::int64_t> record_date(Bytes bytes, bool high_sierra);

// A volume descriptor's date: 16 digits "YYYYMMDDHHMMSScc" and, outside High
// Sierra, a 17th byte of offset. No value for an unset or unreadable date.
std::optional<std::int64_t> descriptor_date(Bytes bytes, bool high_sierra);

} // namespace korvel::disc
