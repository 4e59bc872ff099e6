/*
 * Reads a cue sheet in two passes. The first pass splits each line into words, opens each FILE
 * beside the sheet, and records for each TRACK its number, mode, file, INDEX 00 and 01 times and
 * PREGAP; REM SESSION raises the session of the tracks after it. The second pass walks the tracks
 * in order. It finds each track's byte offset in its file from the sector sizes of the earlier
 * tracks in that file, and its disc address by counting earlier files, pregaps and session gaps;
 * each track ends at the next track's start in the same file. Data tracks of a known sector size
 * get a region, and errors name the line or the track.
 */
#include "cue_sheet.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

namespace korvel::disc {
namespace {

// A multi-session disc's later session starts after the earlier one's lead-out
// (6750 sectors) and its own lead-in (4500), which no dump holds.
constexpr std::uint32_t session_gap = 6750 + 4500;
// Counts TRACK lines, whatever numbers they carry; the hundredth fails.
constexpr int max_tracks = 99;

// sector_size is the number of bytes each of the track's sectors takes in its file. A size of 0
// marks a data mode given no region, and the arithmetic below then uses 1.
struct Mode {
    std::uint32_t sector_size;
    bool data;
};

std::optional<Mode> mode_of(std::string_view name)
{
    // Built once on first call. Lookups match exactly, so callers upper-case the name first.
    static const std::map<std::string_view, Mode> modes = {
        {"MODE1/2048", {plain_sector, true}},   {"MODE1/2352", {raw_sector, true}},
        {"MODE2/2352", {raw_sector, true}},     {"MODE2/2336", {mode2_sector, true}},
        {"MODE2/2048", {plain_sector, true}},   {"MODE2/2324", {0, true}},
        {"MODE1/2448", {raw_sub_sector, true}}, {"MODE2/2448", {raw_sub_sector, true}},
        {"AUDIO", {raw_sector, false}},         {"CDG", {raw_sub_sector, false}},
        {"CDI/2336", {mode2_sector, true}},     {"CDI/2352", {raw_sector, true}},
    };
    const auto found = modes.find(name);
    if (found == modes.end())
        return std::nullopt;
    return found->second;
}

// The words of a line; a quoted word keeps its spaces.
std::vector<std::string> words_of(std::string_view line)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        // '\r' counts as space, so CRLF sheets split the same as LF ones.
        while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at])))
            ++at;
        if (at == line.size())
            break;
        std::string word;
        if (line[at] == '"') {
            const std::size_t end = line.find('"', at + 1);
            word = std::string(line.substr(at + 1, (end == std::string_view::npos ? line.size() : end) - at - 1));
            at = end == std::string_view::npos ? line.size() : end + 1;
        } else {
            while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at])))
                word += line[at++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

// "mm:ss:ff" in frames (sectors).
std::optional<std::uint32_t> frames_of(std::string_view text)
{
    // Exactly three parts, each at least one digit long. Seconds must be under 60 and frames under
    // 75. Once a part has reached 100000, any further digit fails the parse.
    unsigned parts[3] = {0, 0, 0};
    int part = 0;
    bool digit = false;
    for (const char c : text) {
        if (c == ':') {
            if (!digit || ++part > 2)
                return std::nullopt;
            digit = false;
        } else if (c >= '0' && c <= '9' && parts[part] < 100000) {
            parts[part] = parts[part] * 10 + static_cast<unsigned>(c - '0');
            digit = true;
        } else {
            return std::nullopt;
        }
    }
    // "1:2" fails because part is only 1, and "01:02:" fails because its last part has no digit.
    if (part != 2 || !digit || parts[1] >= 60 || parts[2] >= 75)
        return std::nullopt;
    // Example: "01:02:03" gives (1*60+2)*75+3 = 4653 frames.
    return (parts[0] * 60 + parts[1]) * 75 + parts[2];
}

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// file is the track's position in files. index0 and index1 count frames from the start of that
// file, while pregap counts frames that come before the track on the disc but lie in no file.
struct CueTrack {
    int number = 0;
    int session = 1;
    std::string mode_name;
    Mode mode{};
    std::size_t file = 0;
    std::optional<std::uint32_t> index0; // frames into its file
    std::optional<std::uint32_t> index1;
    std::uint32_t pregap = 0; // frames no file holds
};

} // namespace

std::vector<DiscTrack> read_cue_sheet(const std::filesystem::path& cue_path, std::string_view text,
                                      std::string& error)
{
    // One entry per FILE line, in order; every TRACK refers to the most recent one.
    std::vector<std::shared_ptr<const ImageFile>> files;
    std::vector<CueTrack> tracks;
    int session = 1;
    std::size_t line_number = 0;
    // line_number counts every line from 1, blank ones included, so the message matches an
    // editor's numbering.
    const auto fail = [&](const std::string& why) {
        error = "Line " + std::to_string(line_number) + " of the cue sheet: " + why;
        return std::vector<DiscTrack>{};
    };
    // A UTF-8 byte order mark at the start is skipped so that the first command is still
    // recognised.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::vector<std::string> words = words_of(text.substr(at, end - at));
        at = end + 1;
        ++line_number;
        if (words.empty())
            continue;
        // Commands ignore case. Any command not tested below, and any REM other than SESSION, is
        // passed over.
        const std::string command = upper(words[0]);
        if (command == "FILE") {
            if (words.size() < 2)
                return fail("FILE names no file.");
            const std::optional<std::filesystem::path> path = beside(cue_path, words[1]);
            if (!path)
                return fail("\"" + words[1] + "\" is no file name.");
            std::string why;
            std::shared_ptr<const ImageFile> file = ImageFile::open(*path, why);
            if (!file)
                return fail("the file \"" + path->filename().string() + "\" cannot be opened: " + why);
            files.push_back(std::move(file));
        } else if (command == "TRACK") {
            // A track binds to the file named last, which must exist.
            if (files.empty() || words.size() < 3)
                return fail("TRACK before any FILE, or without its mode.");
            if (tracks.size() == max_tracks)
                return fail("more than 99 tracks.");
            CueTrack track;
            // atoi reads a non-number as 0; the number is only carried into the output.
            track.number = std::atoi(words[1].c_str());
            track.session = session;
            track.mode_name = upper(words[2]);
            const std::optional<Mode> mode = mode_of(track.mode_name);
            if (!mode)
                return fail("track mode \"" + words[2] + "\" is not known.");
            track.mode = *mode;
            track.file = files.size() - 1;
            tracks.push_back(std::move(track));
        } else if (command == "INDEX" || command == "PREGAP") {
            if (tracks.empty())
                return fail(command + " before any TRACK.");
            // The time is always the last word. INDEX also needs its index number between the
            // command and the time.
            const std::optional<std::uint32_t> frames = frames_of(words.back());
            if (!frames || (command == "INDEX" && words.size() < 3))
                return fail("\"" + words.back() + "\" is no time of minutes:seconds:frames.");
            // Index numbers above 1 are ignored, and a repeated INDEX 00 or 01 replaces the
            // earlier one.
            if (command == "PREGAP")
                tracks.back().pregap = *frames;
            else if (std::atoi(words[1].c_str()) == 0)
                tracks.back().index0 = *frames;
            else if (std::atoi(words[1].c_str()) == 1)
                tracks.back().index1 = *frames;
        } else if (command == "REM" && words.size() >= 3 && upper(words[1]) == "SESSION") {
            // The session only rises, and it applies to the TRACK lines that follow.
            session = std::max(session, std::atoi(words[2].c_str()));
        }
    }
    if (tracks.empty()) {
        error = "The cue sheet describes no track.";
        return {};
    }
    // Where each track's index 1 lies: in its file, by the sector sizes of
    // the tracks before it in that file; on the disc, after all before it,
    // their pregaps and the gaps between sessions.
    const auto sheet_fail = [&](const std::string& why) {
        error = "In the cue sheet, " + why;
        return std::vector<DiscTrack>{};
    };
    std::vector<DiscTrack> disc;
    std::uint64_t file_address = 0; // disc address of the current file's first sector
    std::uint64_t gaps = 0;         // sectors no file holds, before the current track
    std::uint64_t start_offset = 0; // in its file, of the current track's first sector
    int previous_session = 1;
    for (std::size_t index = 0; index < tracks.size(); ++index) {
        const CueTrack& track = tracks[index];
        if (!track.index1)
            return sheet_fail("track " + std::to_string(track.number) + " has no INDEX 01.");
        // A track's first sector in its file is INDEX 00 when it has one, so a pregap the file
        // holds belongs to this track.
        const std::uint32_t start = track.index0.value_or(*track.index1);
        const bool same_file = index > 0 && tracks[index - 1].file == track.file;
        if (same_file) {
            const CueTrack& before = tracks[index - 1];
            const std::uint32_t before_start = before.index0.value_or(*before.index1);
            // Ensures before_start <= before.index1 <= start, so the subtraction below cannot
            // wrap.
            if (start < *before.index1)
                return sheet_fail("track " + std::to_string(track.number) + " starts before the one ahead of it.");
            // Those frames belong to the track before, so they are counted at its sector size.
            // Example: a MODE1/2352 track 1 starting at 0, followed by track 2 with INDEX 00 at
            // 00:02:00, puts track 2 at 150 times that track's sector size.
            start_offset += std::uint64_t{start - before_start} * std::max(before.mode.sector_size, 1u);
        } else {
            // A new file starts its offsets over from its own first byte.
            start_offset = std::uint64_t{start} * std::max(track.mode.sector_size, 1u);
        }
        // This can only fail when INDEX 00 lies after INDEX 01.
        if (*track.index1 < start)
            return sheet_fail("track " + std::to_string(track.number) + " has its INDEX 01 before its INDEX 00.");
        // Adds one gap per rise in session, even when the number jumps by more than one.
        if (track.session > previous_session)
            gaps += session_gap;
        previous_session = track.session;
        // Pregaps accumulate, so every later track's address includes all earlier ones.
        gaps += track.pregap;
        // Using at least 1 keeps the divisions below defined for modes of size 0.
        const std::uint64_t size = std::max(track.mode.sector_size, 1u);
        const std::uint64_t index1_offset = start_offset + std::uint64_t{*track.index1 - start} * size;
        // Example: in one file, track 2 with INDEX 01 at 00:04:00 (300 frames) and PREGAP 00:02:00
        // (150) sits at disc address 450.
        const std::uint64_t index1_address = file_address + gaps + *track.index1;
        const std::shared_ptr<const ImageFile>& file = files[track.file];
        // The track runs to the next track's start in the same file, else to the file's end.
        std::uint64_t end_offset = file->size();
        const bool next_in_file = index + 1 < tracks.size() && tracks[index + 1].file == track.file;
        if (next_in_file) {
            const CueTrack& next = tracks[index + 1];
            // If the next track has neither index, its start counts as this track's start and puts
            // no bound here; the next loop round then fails on it.
            const std::uint32_t next_start = next.index0.value_or(next.index1.value_or(start));
            if (next_start >= start)
                end_offset = std::min(end_offset, start_offset + std::uint64_t{next_start - start} * size);
        }
        // Tests that the last sector's disc address still fits 32 bits, since the region stores
        // addresses that wide.
        if (index1_address + (end_offset > index1_offset ? (end_offset - index1_offset) / size : 0) > UINT32_MAX)
            return sheet_fail("its tracks lie beyond any disc's size.");
        DiscTrack out;
        out.number = track.number;
        out.session = track.session;
        out.data = track.mode.data && track.mode.sector_size != 0;
        out.mode = track.mode_name;
        if (out.data) {
            // Only whole sectors count: a trailing partial sector is dropped from the region, and
            // an end before INDEX 01 gives zero sectors.
            const std::uint64_t bytes = end_offset > index1_offset ? end_offset - index1_offset : 0;
            out.region = {file, index1_offset, track.mode.sector_size, static_cast<std::uint32_t>(index1_address),
                          static_cast<std::uint32_t>(bytes / size)};
        }
        disc.push_back(std::move(out));
        // The next file's first sector follows this file's last on the disc.
        if (!next_in_file)
            file_address += start + (end_offset > start_offset ? (end_offset - start_offset) / size : 0);
    }
    return disc;
}

} // namespace korvel::disc
