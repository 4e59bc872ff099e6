/*
 * Parses a .ccd text into INI-style sections keyed by lowercased names, keeps the
 * table-of-contents entries whose point is a track (1 to 99) or the lead-out, and sorts them into
 * disc order. It then lays the tracks out one after another in the .img that shares the .ccd's
 * stem. Each track's length is the distance to the next entry's address in the same session, or
 * else whatever the image has left. Data tracks get a sector region at their running file offset;
 * audio tracks get none. Returns the tracks, or nothing with the reason in error.
 */
#include "clone_cd.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

namespace korvel::disc {
namespace {

// An entry with this point makes no track: it only ends the track before it in its session, and
// the sort puts it after every track of that session.
constexpr int lead_out_point = 0xA2;
// Only this bit of an entry's control field is tested; when it is set, the track is data.
constexpr int data_control = 0x04;

// Section and key names are lowered so that lookups ignore case. Each byte goes through unsigned
// char so that bytes above 0x7F are not passed to tolower as negative values.
std::string lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Returns a narrower view and copies nothing. Since '\r' counts as space, lines ending in CRLF
// lose their carriage return here.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// A decimal or 0x-prefixed number; -1 when there is none.
long long number_of(std::string_view text)
{
    // Examples: "0x1F" gives 31 and " 150 " gives 150. "12abc" gives -1 because from_chars stops
    // before the end. A lone "0x" is too short for the prefix test, so it is read in base 10 and
    // also fails.
    text = trimmed(text);
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    long long value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size() ? value : -1;
}

using Section = std::map<std::string, std::string>;

// A missing session falls back to 1, and an address of -1 marks a PLBA that is absent or not a
// number.
struct TocEntry {
    int session = 1;
    int point = 0;
    int control = 0;
    long long address = -1;
};

} // namespace

std::vector<DiscTrack> read_clone_cd(const std::filesystem::path& ccd_path, std::string_view text,
                                     std::string& error)
{
    // A header that repeats adds to the same section, and a repeated key keeps its last value.
    std::map<std::string, Section> sections;
    // Stays null until the first header, so key lines before any header are dropped.
    Section* current = nullptr;
    for (std::size_t at = 0; at < text.size();) {
        // For the last line, find gives npos and min clamps it to the text's end; at then passes
        // the size and the loop ends.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = trimmed(text.substr(at, end - at));
        at = end + 1;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            // Example: "[ Entry 3 ]" is stored as "entry 3".
            current = &sections[lower(trimmed(line.substr(1, line.size() - 2)))];
        } else if (const std::size_t equals = line.find('='); current && equals != std::string_view::npos) {
            (*current)[lower(trimmed(line.substr(0, equals)))] = std::string(trimmed(line.substr(equals + 1)));
        }
    }
    // Either section is enough to take the text as a .ccd; nothing else in them is read.
    if (!sections.count("clonecd") && !sections.count("disc")) {
        error = "The .ccd file has no [CloneCD] or [Disc] section.";
        return {};
    }
    std::vector<TocEntry> entries;
    for (const auto& named : sections) {
        // A prefix test: because names were lowered, "[Entry 0]" and "[ENTRY 12]" both match.
        if (named.first.rfind("entry ", 0) != 0)
            continue;
        const Section& section = named.second;
        TocEntry entry;
        // Gives -1 both when the key is absent and when its value is not a number.
        const auto field = [&section](const char* key) {
            const auto found = section.find(key);
            return found == section.end() ? -1 : number_of(found->second);
        };
        // A session missing, zero or negative counts as session 1.
        entry.session = static_cast<int>(std::max(field("session"), 1LL));
        // A missing point becomes -1 and is dropped by the test below, as is every point that is
        // neither a track nor the lead-out.
        entry.point = static_cast<int>(field("point"));
        entry.control = static_cast<int>(field("control"));
        entry.address = field("plba");
        if ((entry.point >= 1 && entry.point <= 99) || entry.point == lead_out_point)
            entries.push_back(entry);
    }
    // In disc order: by session, its tracks by number, its lead-out last.
    std::sort(entries.begin(), entries.end(), [](const TocEntry& a, const TocEntry& b) {
        // The lead-out maps to 1000 so that it sorts after tracks 1 to 99 of its own session but
        // before the next session. Entries with equal keys are left in no set order.
        const auto key = [](const TocEntry& entry) {
            return std::pair(entry.session, entry.point == lead_out_point ? 1000 : entry.point);
        };
        return key(a) < key(b);
    });
    std::filesystem::path image_path = ccd_path;
    // Example: "game.ccd" leads to "game.img" in the same directory.
    image_path.replace_extension(".img");
    std::string why;
    std::shared_ptr<const ImageFile> image = ImageFile::open(image_path, why);
    if (!image) {
        error = "The .ccd's image \"" + image_path.filename().string() + "\" cannot be opened: " + why;
        return {};
    }
    // Each track's sectors follow the ones before it in the .img, the
    // sessions' lead-outs and lead-ins left out.
    std::vector<DiscTrack> disc;
    // The number of .img sectors taken by the tracks placed so far, audio tracks included.
    std::uint64_t file_sector = 0;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const TocEntry& entry = entries[index];
        // Lead-outs, entries without a PLBA, and addresses that a 32-bit disc address cannot hold
        // make no track.
        if (entry.point == lead_out_point || entry.address < 0 || entry.address > UINT32_MAX)
            continue;
        long long end = -1;
        // The next entry bounds this track only inside one session, and that entry may be the
        // session's lead-out. Across sessions the image's remainder is used.
        if (index + 1 < entries.size() && entries[index + 1].session == entry.session)
            end = entries[index + 1].address;
        // Whole raw sectors of the image not yet given to earlier tracks; min keeps the result at
        // zero rather than wrapping.
        const std::uint64_t sectors_left = image->size() / raw_sector - std::min(file_sector, image->size() / raw_sector);
        // Example: track 1 at PLBA 0 and track 2 at PLBA 1000 in the same session give track 1 a
        // length of 1000 sectors. A next address at or below this one also falls back to the
        // remainder.
        const std::uint64_t length = end > entry.address ? static_cast<std::uint64_t>(end - entry.address) : sectors_left;
        DiscTrack track;
        track.number = entry.point;
        track.session = entry.session;
        track.data = (entry.control & data_control) != 0;
        const auto section = sections.find("track " + std::to_string(entry.point));
        const std::string mode =
            section != sections.end() && section->second.count("mode") ? section->second.at("mode") : "";
        // Example: MODE=2 in "[Track 2]" gives "MODE2/2352"; without a MODE key a data track is
        // "MODE1/2352".
        track.mode = track.data ? "MODE" + (mode.empty() ? std::string("1") : mode) + "/2352" : "AUDIO";
        if (track.data) {
            // The region starts at this track's byte offset in the .img, is addressed on the disc
            // from its PLBA, and is then cut to the track's length.
            SectorRegion region = whole_file_region(image, raw_sector, file_sector * raw_sector,
                                                    static_cast<std::uint32_t>(entry.address));
            limit_sectors(region, length);
            track.region = region;
        }
        disc.push_back(std::move(track));
        // Audio tracks advance the offset too, so a data track after them is found past their
        // sectors.
        file_sector += length;
    }
    // The empty vector is returned in any case; only the message differs.
    if (disc.empty())
        error = "The .ccd describes no track.";
    return disc;
}

} // namespace korvel::disc
