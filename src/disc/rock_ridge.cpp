#include "rock_ridge.h"

#include <algorithm>
#include <vector>

namespace korvel::disc {
namespace {

// Continuation areas one record may chain: as many as Linux's isofs follows
// (mkisofs writes one at most). Each lies within one block, as isofs requires,
// so that a record costs at most this many one-sector reads.
constexpr std::size_t max_continuations = 31;

// An area read, to stop a chain that comes back to one.
struct Area {
    std::uint32_t sector;
    std::uint32_t offset;
    std::uint32_t length;

    bool overlaps(const Area& other) const
    {
        return sector == other.sector && offset < other.offset + other.length && other.offset < offset + length;
    }
};

struct Reading {
    RockRidge result;
    std::string symlink;
    bool symlink_seen = false;
    bool symlink_slash = false; // a "/" before the next component
    std::string name;
    bool name_seen = false;
    // A pending continuation area.
    std::optional<std::uint32_t> next_sector;
    std::uint32_t next_offset = 0;
    std::uint32_t next_length = 0;
    bool stopped = false;
    // Reading a continuation area rather than the record's own.
    bool continued = false;
};

void take_timestamps(Reading& reading, Bytes body)
{
    if (body.empty())
        return;
    const unsigned char flags = body[0];
    const bool long_form = (flags & 0x80) != 0;
    const std::size_t stamp = long_form ? 17 : 7;
    std::size_t at = 1;
    for (int bit = 0; bit < 7; ++bit) {
        if ((flags & (1 << bit)) == 0)
            continue;
        if (at + stamp > body.size())
            return;
        constexpr int modify_bit = 1;
        if (bit == modify_bit)
            reading.result.modified = long_form ? descriptor_date(body.subspan(at, stamp), false)
                                                : record_date(body.subspan(at, stamp), false);
        at += stamp;
    }
}

void take_symlink(Reading& reading, Bytes body)
{
    if (body.empty())
        return;
    reading.symlink_seen = true;
    std::size_t at = 1;
    while (at + 2 <= body.size()) {
        const unsigned char flags = body[at];
        const std::size_t size = body[at + 1];
        if (at + 2 + size > body.size())
            break;
        if (reading.symlink_slash)
            reading.symlink += '/';
        if (flags & 0x08) {
            reading.symlink += '/';
            reading.symlink_slash = false;
        } else {
            if (flags & 0x02)
                reading.symlink += '.';
            else if (flags & 0x04)
                reading.symlink += "..";
            else
                reading.symlink.append(reinterpret_cast<const char*>(body.data() + at + 2), size);
            // A component flagged "continue" goes on in the next one, with no "/" between.
            reading.symlink_slash = (flags & 0x01) == 0;
        }
        at += 2 + size;
    }
}

void take_entries(Reading& reading, Bytes area)
{
    std::size_t at = 0;
    while (at + 4 <= area.size() && !reading.stopped) {
        const unsigned char* entry = area.data() + at;
        const std::size_t size = entry[2];
        if (size < 4 || at + size > area.size())
            break;
        const Bytes body = area.subspan(at + 4, size - 4);
        // Every entry SUSP and RRIP define is of version 1; a body of another
        // version has a layout this reader does not know, and is skipped.
        const auto is = [entry](const char* signature) {
            return entry[0] == static_cast<unsigned char>(signature[0]) &&
                   entry[1] == static_cast<unsigned char>(signature[1]) && entry[3] == 1;
        };
        // The sharing protocol is told in the record's own area, once: an SP
        // met later, or in a continuation area, would move every record's entries.
        if (is("SP") && !reading.continued && !reading.result.sharing_protocol && body.size() >= 3 && body[0] == 0xBE
            && body[1] == 0xEF) {
            reading.result.sharing_protocol = true;
            reading.result.skip = body[2];
        } else if (is("CE") && body.size() >= 24) {
            reading.next_sector = both32(body.data());
            reading.next_offset = both32(body.data() + 8);
            reading.next_length = both32(body.data() + 16);
        } else if (is("ST")) {
            reading.stopped = true;
        } else if (is("ER")) {
            reading.result.extension_reference = true;
        } else if (is("NM") && !body.empty() && (body[0] & ~0x07) == 0) {
            // A name of the host (0x20) or of flags not defined is no name
            // of the entry: left out, as Linux's isofs leaves it.
            reading.name_seen = true;
            if (body[0] & 0x06)
                reading.result.name_is_self_or_parent = true;
            reading.name.append(reinterpret_cast<const char*>(body.data() + 1), body.size() - 1);
        } else if (is("PX") && body.size() >= 8) {
            reading.result.mode = both32(body.data());
        } else if (is("TF")) {
            take_timestamps(reading, body);
        } else if (is("SL")) {
            take_symlink(reading, body);
        } else if (is("PN")) {
            reading.result.device = true;
        } else if (is("CL") && body.size() >= 8) {
            reading.result.child_link = both32(body.data());
        } else if (is("PL")) {
            reading.result.parent_link = true;
        } else if (is("RE")) {
            reading.result.relocated = true;
        }
        at += size;
    }
}

} // namespace

RockRidge read_rock_ridge(Bytes system_use, std::size_t skip, const SectorReader& reader)
{
    Reading reading;
    if (skip < system_use.size())
        take_entries(reading, system_use.subspan(skip));
    std::vector<std::byte> block(user_sector_size);
    std::vector<Area> areas;
    while (reading.next_sector && !reading.stopped) {
        const Area area{*reading.next_sector, reading.next_offset, reading.next_length};
        reading.next_sector.reset();
        if (areas.size() == max_continuations) {
            reading.result.problem = {ProblemCode::continuation_chain_long,
                                      "A chain of Rock Ridge continuation areas is too long."};
            break;
        }
        if (std::uint64_t{area.offset} + area.length > user_sector_size) {
            reading.result.problem = {ProblemCode::continuation_bounds,
                                      "A Rock Ridge continuation area has an impossible size or offset."};
            break;
        }
        if (std::any_of(areas.begin(), areas.end(), [&area](const Area& read) { return read.overlaps(area); })) {
            reading.result.problem = {ProblemCode::continuation_loop,
                                      "A chain of Rock Ridge continuation areas comes back to an area it has read."};
            break;
        }
        areas.push_back(area);
        if (area.length == 0)
            continue; // an empty area, which holds no further one
        if (reader.read(area.sector, 1, false, block).failed()) {
            reading.result.problem = {ProblemCode::continuation_past_end,
                                      "A Rock Ridge continuation area lies past the end of the image."};
            break;
        }
        reading.continued = true;
        take_entries(reading, Bytes(reinterpret_cast<const unsigned char*>(block.data()) + area.offset, area.length));
    }
    if (reading.name_seen)
        reading.result.name = std::move(reading.name);
    if (reading.symlink_seen)
        reading.result.symlink = std::move(reading.symlink);
    return std::move(reading.result);
}

} // namespace korvel::disc
