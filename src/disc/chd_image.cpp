/*
 * Turns a CHD of a CD into a list of DiscTrack entries. read_chd_image opens the hunks, walks the
 * metadata chain, records every tag it meets and parses each CHT2 or CHTR text into a MetaTrack
 * keyed by track number. It then refuses a file with no tracks, with hunks that are not whole
 * frames, or with a codec this build lacks. Tracks are laid out in number order, advancing a frame
 * position in the CHD, padded to four frames, and an address on the disc that counts pregaps and
 * postgaps. Each data track gets a ChdTrackFile that reads its sectors through the shared hunk
 * cache.
 */
#include "chd_image.h"

#include "chd_codecs.h"
#include "chd_hunks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <map>
#include <set>

namespace korvel::disc {
namespace {

constexpr std::uint32_t track_tag = codec_tag("CHT2");
constexpr std::uint32_t old_track_tag = codec_tag("CHTR");
// Each track's frames in the CHD take a multiple of this many frames; for example a 1,001-frame
// track takes 1,004.
constexpr std::uint32_t track_padding = 4;
// Bounds the chain walk, so a chain of ever new offsets still ends.
constexpr int max_metadata_entries = 1000;
// At most this much of a track entry's text is read; any more is ignored.
constexpr std::uint32_t max_metadata_text = 4096;

// A track's sectors in the CHD as a file of them end to end: sector n is the
// first sector_size bytes of the track's frame n. Reads go through the
// hunks' cache; a hunk that fails its check makes the read fail.
class ChdTrackFile final : public ByteSource {
public:
    // first_frame is the CHD frame of the track's index 1, and frames counts only the frames the
    // CHD actually holds.
    ChdTrackFile(std::shared_ptr<const ChdHunks> hunks, std::uint64_t first_frame, std::uint32_t frames,
                 std::uint32_t sector_size)
        : hunks_(std::move(hunks)), first_frame_(first_frame), frames_(frames), sector_size_(sector_size)
    {
    }

    std::uint64_t size() const override { return std::uint64_t{frames_} * sector_size_; }

    // Copies from offset up to the clamped end, one hunk per outer pass: the inner loop takes the
    // wanted part of each sector in that hunk and skips the rest of each frame. A hunk that fails
    // returns -1 even when some bytes were already copied.
    std::int64_t read_at(std::uint64_t offset, void* into, std::size_t size) const override
    {
        // end is clamped to the track's size, so a read running past the last sector copies only
        // up to it.
        const std::uint64_t end = std::min<std::uint64_t>(offset + size, this->size());
        // hunk_bytes is a multiple of cd_frame_size, which read_chd_image checks before any track
        // file is made; for example 19,584-byte hunks hold 8 frames.
        const std::uint32_t frames_per_hunk = hunks_->hunk_bytes() / cd_frame_size;
        auto* out = static_cast<unsigned char*>(into);
        std::uint64_t at = offset;
        while (at < end) {
            const std::uint64_t frame = first_frame_ + at / sector_size_;
            const std::shared_ptr<const std::vector<unsigned char>> hunk =
                hunks_->hunk(static_cast<std::uint32_t>(frame / frames_per_hunk));
            if (!hunk)
                return -1;
            // Every sector of this hunk the read wants.
            for (std::uint64_t in_hunk = frame % frames_per_hunk; in_hunk < frames_per_hunk && at < end; ++in_hunk) {
                // Example: with 2048-byte sectors and at = 5000 the read is in track sector 2, so
                // it skips 904 bytes and copies up to 1,144, ending that sector.
                const std::size_t skip = at % sector_size_;
                const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(sector_size_ - skip, end - at));
                // Frames lie cd_frame_size apart in the hunk and only a sector's first sector_size
                // bytes are taken, so subchannel bytes never reach the output.
                std::memcpy(out, hunk->data() + in_hunk * cd_frame_size + skip, count);
                out += count;
                at += count;
            }
        }
        // When offset is already at or past end the loop never runs and 0 is returned.
        return static_cast<std::int64_t>(at > offset ? at - offset : 0);
    }

private:
    std::shared_ptr<const ChdHunks> hunks_;
    std::uint64_t first_frame_;
    std::uint32_t frames_;
    std::uint32_t sector_size_;
};

// A metadata TYPE name and the bytes per frame a ChdTrackFile reads as a sector.
struct TrackType {
    const char* name;
    std::uint32_t sector_size; // 0: no sectors the reader takes files from
};

// A TYPE absent from this list is treated like those given 0: the track is kept but gets no data
// region.
constexpr std::array<TrackType, 8> track_types = {{{"MODE1", plain_sector},
                                                   {"MODE1_RAW", raw_sector},
                                                   {"MODE2", mode2_sector},
                                                   {"MODE2_FORM1", plain_sector},
                                                   {"MODE2_FORM2", 0},
                                                   {"MODE2_FORM_MIX", mode2_sector},
                                                   {"MODE2_RAW", raw_sector},
                                                   {"AUDIO", 0}}};

// One metadata track entry as parsed; all counts are in frames, and type is the TYPE text as it
// stands.
struct MetaTrack {
    std::uint32_t frames = 0;
    std::uint32_t pregap = 0;
    std::uint32_t postgap = 0;
    bool pregap_stored = false; // a pregap type starting "V": its frames are the track's first
    std::string type;
};

// "KEY:value KEY:value ..." as a map.
std::map<std::string, std::string, std::less<>> fields_of(std::string_view text)
{
    // Words are split on single spaces and at each word's first colon; a word with no colon is
    // skipped, and a repeated key keeps its last value. For example "TRACK:1 TYPE:AUDIO" gives
    // TRACK=1 and TYPE=AUDIO.
    std::map<std::string, std::string, std::less<>> fields;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        if (const std::size_t colon = word.find(':'); colon != std::string_view::npos)
            fields[std::string(word.substr(0, colon))] = std::string(word.substr(colon + 1));
        // Past the space; after the last word end equals the size, so at passes it and the loop
        // ends.
        at = end + 1;
    }
    return fields;
}

std::optional<std::uint32_t> number_field(const std::map<std::string, std::string, std::less<>>& fields,
                                          std::string_view key, bool required)
{
    // A missing required key gives no value and a missing optional one gives 0; a present value
    // must be all decimal digits within 32 bits, so "12a", "-1" or an empty value give no value.
    const auto found = fields.find(key);
    if (found == fields.end())
        return required ? std::nullopt : std::optional<std::uint32_t>(0);
    std::uint32_t value = 0;
    const std::string& text = found->second;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// What the CHD holds, by the metadata of a kind that is no CD's.
std::string not_a_cd(const std::set<std::uint32_t>& tags)
{
    // Tested in this order, so a file with tags of two kinds gets the first matching message.
    if (tags.count(codec_tag("GDDD")) || tags.count(codec_tag("IDNT")))
        return "The CHD holds a hard disk, not a CD.";
    if (tags.count(codec_tag("CHGD")) || tags.count(codec_tag("CHGT")))
        return "The CHD holds a GD-ROM, not a CD: its tracks are not read.";
    if (tags.count(codec_tag("DVD ")))
        return "The CHD holds a DVD, not a CD.";
    if (tags.count(codec_tag("AVAV")) || tags.count(codec_tag("AVLD")))
        return "The CHD holds a LaserDisc's video, not a CD.";
    // Any other set of tags, including none at all, ends here.
    return "The CHD holds no CD: it has no track list.";
}

} // namespace

std::vector<DiscTrack> read_chd_image(std::shared_ptr<const ImageFile> file, std::string& error)
{
    std::shared_ptr<const ChdHunks> hunks = ChdHunks::open(file, error);
    if (!hunks)
        return {};
    // The metadata: a chain of entries (tag, flags, length, next), each read once.
    std::map<std::uint32_t, MetaTrack> tracks;
    std::set<std::uint32_t> tags;
    std::set<std::uint64_t> seen;
    // A next offset of zero ends the chain, and a metadata offset of 0 means there are no entries.
    for (std::uint64_t at = hunks->metadata_offset(); at != 0;) {
        std::array<unsigned char, 16> header{};
        // An offset met before is refused, so a chain that loops back stops with an error instead
        // of running on.
        if (!seen.insert(at).second || seen.size() > max_metadata_entries ||
            file->read_at(at, header.data(), header.size()) != static_cast<std::int64_t>(header.size())) {
            error = "The CHD's metadata is damaged.";
            return {};
        }
        const std::uint32_t tag = std::uint32_t{header[0]} << 24 | std::uint32_t{header[1]} << 16 |
                                  std::uint32_t{header[2]} << 8 | header[3];
        // Byte 4 holds flags, which are ignored; bytes 5 to 7 give the 24-bit data length and
        // bytes 8 to 15 the next entry's offset.
        const std::uint32_t length = std::uint32_t{header[5]} << 16 | std::uint32_t{header[6]} << 8 | header[7];
        std::uint64_t next = 0;
        for (int index = 8; index < 16; ++index)
            next = next << 8 | header[index];
        // Every tag is kept, even of entries not parsed, so not_a_cd can say what the file holds.
        tags.insert(tag);
        if (tag == track_tag || tag == old_track_tag) {
            // The entry's text follows its 16-byte header.
            std::string text(std::min(length, max_metadata_text), '\0');
            if (file->read_at(at + 16, text.data(), text.size()) != static_cast<std::int64_t>(text.size())) {
                error = "The CHD's track list is cut short.";
                return {};
            }
            // Cut at the first NUL, so a terminator or padding stored in the text is not parsed as
            // fields.
            text.resize(std::strlen(text.c_str()));
            const auto fields = fields_of(text);
            const std::optional<std::uint32_t> number = number_field(fields, "TRACK", true);
            const std::optional<std::uint32_t> frames = number_field(fields, "FRAMES", true);
            const std::optional<std::uint32_t> pregap = number_field(fields, "PREGAP", false);
            const std::optional<std::uint32_t> postgap = number_field(fields, "POSTGAP", false);
            const auto type = fields.find("TYPE");
            // Track numbers must be 1 to 99 and each may appear once; a second entry for a number
            // is an error, not an overwrite.
            if (!number || !frames || !pregap || !postgap || type == fields.end() || *number < 1 || *number > 99 ||
                tracks.count(*number)) {
                error = "The CHD's track list has an entry that cannot be read: \"" + text + "\".";
                return {};
            }
            const auto pregap_type = fields.find("PGTYPE");
            // pregap_stored is true only when PGTYPE starts with 'V'; other pregaps take up no
            // frames in the CHD.
            tracks[*number] = {*frames, *pregap, *postgap,
                               pregap_type != fields.end() && !pregap_type->second.empty() &&
                                   pregap_type->second.front() == 'V',
                               type->second};
        }
        at = next;
    }
    if (tracks.empty()) {
        error = not_a_cd(tags);
        return {};
    }
    // Tested after the metadata, so a file that is no CD gets not_a_cd's message first.
    if (hunks->hunk_bytes() % cd_frame_size != 0) {
        error = "The CHD holds no CD: its hunks are no whole CD frames.";
        return {};
    }
    // Tested before any track file is made, so no read later meets a codec that cannot be decoded.
    if (const std::string codec = hunks->unread_codec(); !codec.empty()) {
        error = "The CHD's hunks are compressed with \"" + codec +
                "\", which no CD image uses and this program does not read.";
        return {};
    }
    // Each track's frames follow the ones before it, padded; its sectors
    // from index 1 on lie on the disc after all before it and its pregap.
    const std::uint64_t stored_frames = hunks->logical_bytes() / cd_frame_size;
    std::vector<DiscTrack> disc;
    // Frame position in the CHD, padded per track.
    std::uint64_t chd_frame = 0;
    // Address on the disc in frames, counting gaps that are not stored.
    std::uint64_t address = 0;
    // std::map yields track numbers in ascending order, whatever order the metadata chain gave.
    for (const auto& [number, meta] : tracks) {
        const std::string& type_name = meta.type;
        const auto type = std::find_if(track_types.begin(), track_types.end(),
                                       [&type_name](const TrackType& known) { return type_name == known.name; });
        // A stored pregap takes frames from the track's own count and is capped at it, so length
        // cannot wrap; for example 1,000 frames with a stored 150-frame pregap give index 1 at
        // frame 150 and a length of 850.
        const std::uint32_t stored_pregap = meta.pregap_stored ? std::min(meta.pregap, meta.frames) : 0;
        const std::uint64_t index1_frame = chd_frame + stored_pregap;
        // The disc address counts the pregap whether it is stored or not.
        const std::uint64_t index1_address = address + meta.pregap;
        const std::uint32_t length = meta.frames - stored_pregap;
        // Summed in 64 bits; over 32 bits is refused, as the region keeps its address in 32 bits.
        if (index1_address + length > UINT32_MAX) {
            error = "The CHD's tracks lie beyond any disc's size.";
            return {};
        }
        DiscTrack track;
        track.number = static_cast<int>(number);
        track.mode = meta.type;
        track.data = type != track_types.end() && type->sector_size != 0;
        if (track.data) {
            // Only the frames that the CHD's logical size covers from index 1 on; a track cut
            // short by the file reads just what exists, and 0 when none does.
            const auto held = static_cast<std::uint32_t>(
                std::min<std::uint64_t>(length, stored_frames > index1_frame ? stored_frames - index1_frame : 0));
            track.region = {std::make_shared<const ChdTrackFile>(hunks, index1_frame, held, type->sector_size), 0,
                            type->sector_size, static_cast<std::uint32_t>(index1_address), held};
        }
        disc.push_back(std::move(track));
        // Padded to four frames: 1,001 frames advance by 1,004, whatever part of them is pregap.
        chd_frame += (std::uint64_t{meta.frames} + track_padding - 1) / track_padding * track_padding;
        // The postgap moves the disc address but not the CHD position; the next pregap is added on
        // that track's own turn.
        address = index1_address + length + meta.postgap;
    }
    return disc;
}

} // namespace korvel::disc
