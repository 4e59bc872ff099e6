/*
 * Parses one directory record at the start of a byte span. It checks that the length byte covers
 * the 33 fixed bytes and the name and stays inside the span, then reads the fixed fields and views
 * the name and system use bytes in place. High Sierra's flags sit one byte earlier.
 */
#include "directory_record.h"

namespace korvel::disc {

std::optional<DirectoryRecord> parse_record(Bytes bytes, bool high_sierra)
{
    constexpr std::size_t fixed = 33;
    if (bytes.empty() || bytes[0] < fixed || bytes[0] > bytes.size())
        return std::nullopt;
    const unsigned char* at = bytes.data();
    DirectoryRecord record;
    record.length = at[0];
    const std::size_t name_size = at[32];
    if (fixed + name_size > record.length)
        return std::nullopt;
    record.attribute_sectors = at[1];
    record.extent = both32(at + 2);
    record.size = both32(at + 10);
    record.recorded = record_date(bytes.subspan(18, 7), high_sierra);
    // High Sierra has a 6-byte date and its flags straight after it.
    record.flags = at[high_sierra ? 24 : 25];
    record.file_unit = at[26];
    record.gap = at[27];
    record.name = bytes.subspan(fixed, name_size);
    // An even-length name is followed by one pad byte. Example: a 12-byte name puts system use at
    // 46, while an 11-byte name puts it at 44.
    const std::size_t use_start = fixed + name_size + (name_size % 2 == 0 ? 1 : 0);
    if (use_start < record.length)
        record.system_use = bytes.subspan(use_start, record.length - use_start);
    return record;
}

} // namespace korvel::disc
