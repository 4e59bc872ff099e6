/*
 * Turns the dates of ISO 9660 and High Sierra records and volume descriptors into seconds since
 * the epoch in UTC. Both readers check the length first, then the field ranges, and pass the
 * fields to seconds_of. seconds_of counts days with days_from_civil and takes off the recorded
 * offset from UTC; High Sierra records no offset, so it is taken as zero.
 */
#include "iso_fields.h"

namespace korvel::disc {
namespace {

std::int64_t seconds_of(std::int64_t year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                        unsigned second, int quarter_hours)
{
    // The offset is local time minus UTC, so it is subtracted: 1970-01-01 01:00:00 at +4 quarter
    // hours (UTC+1) gives 3600 - 3600 = 0.
    return ((days_from_civil(year, month, day) * 24 + hour) * 60 + minute) * 60 + second -
           std::int64_t{quarter_hours} * 15 * 60;
}

bool in_range(unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second)
{
    // Only coarse bounds are checked: day 31 passes in any month, and second 60 allows a leap
    // second. A zero month or day, as in a date of zeros, fails.
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour < 24 && minute < 60 && second < 61;
}

// The offset byte as a signed count of quarter hours; out-of-range ones (the
// standard allows -48..52) are taken as UTC, as the Linux reader does.
int quarter_hours_of(unsigned char byte)
{
    // Reads the byte as two's complement: 0xF8 becomes -8, which is UTC-2.
    const int value = static_cast<signed char>(byte);
    return value >= -48 && value <= 52 ? value : 0;
}

} // namespace

std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day)
{
    // Counts years from March, so the leap day falls at the end of the year and January and
    // February belong to the year before.
    year -= month <= 2 ? 1 : 0;
    // Eras are 400-year cycles of 146097 days. Subtracting 399 makes the division round negative
    // years down instead of toward zero.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t year_of_era = year - era * 400;
    // Day within the March-based year: 1 March gives (0*153+2)/5 + 0 = 0, and 1 January gives
    // (153*10+2)/5 = 306.
    const std::int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // For 1970-01-01 the year becomes 1969, giving era 4, year of era 369 and day of era 135080;
    // 4*146097 + 135080 = 719468, so the result is 0.
    return era * 146097 + day_of_era - 719468;
}

std::optional<std::int64_t> record_date(Bytes bytes, bool high_sierra)
{
    // Byte 0 counts years from 1900, so values 0 to 255 cover 1900 to 2155.
    if (bytes.size() < (high_sierra ? 6u : 7u))
        return std::nullopt;
    if (!in_range(bytes[1], bytes[2], bytes[3], bytes[4], bytes[5]))
        return std::nullopt;
    return seconds_of(1900 + bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5],
                      high_sierra ? 0 : quarter_hours_of(bytes[6]));
}

std::optional<std::int64_t> descriptor_date(Bytes bytes, bool high_sierra)
{
    if (bytes.size() < (high_sierra ? 16u : 17u))
        return std::nullopt;
    // Only the first 14 digits, down to seconds, are checked and used. The hundredths in bytes 14
    // and 15 are ignored.
    unsigned digits[14];
    for (int index = 0; index < 14; ++index) {
        if (bytes[index] < '0' || bytes[index] > '9')
            return std::nullopt;
        digits[index] = bytes[index] - '0';
    }
    const auto number = [&](int from, int count) {
        unsigned value = 0;
        for (int index = from; index < from + count; ++index)
            value = value * 10 + digits[index];
        return value;
    };
    const unsigned year = number(0, 4);
    // A year of 0, as in an unset date of all '0' digits, gives no value.
    if (year == 0 || !in_range(number(4, 2), number(6, 2), number(8, 2), number(10, 2), number(12, 2)))
        return std::nullopt;
    return seconds_of(year, number(4, 2), number(6, 2), number(8, 2), number(10, 2), number(12, 2),
                      high_sierra ? 0 : quarter_hours_of(bytes[16]));
}

} // namespace korvel::disc
