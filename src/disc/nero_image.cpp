/*
 * Builds a Nero image's track list from the chain of chunks that its footer points to. footer_of
 * reads the file's last 12 bytes to find where the chain starts. read_nero_image reads the whole
 * chain into memory and walks chunks made of a 4-byte id, a big-endian 32-bit length and a body.
 * From them it collects track extents from disc-at-once or track-at-once chunks, index 1 addresses
 * from cue chunks, and session sizes from SINF. It then makes one DiscTrack per track, and gives a
 * readable region only to data tracks of a known sector size.
 */
#include "nero_image.h"

#include "iso_fields.h"

#include <array>
#include <cstring>
#include <map>

namespace korvel::disc {
namespace {

// The chunks of a real image take a few kilobytes; more is not believed.
constexpr std::uint64_t max_chunk_bytes = 16 * 1024 * 1024;
// Caps the tracks kept from track chunks and each SINF count; a CD holds at most 99 tracks.
constexpr std::size_t max_tracks = 99;

struct NeroMode {
    std::uint32_t sector_size;
    bool data;
    const char* name;
};

// Maps a mode code to its stored sector size, whether the track holds data, and the name shown.
// Codes not listed give no value, and such tracks are then never data.
std::optional<NeroMode> nero_mode(std::uint32_t code)
{
    switch (code) {
    case 0x00: return NeroMode{plain_sector, true, "MODE1/2048"};
    case 0x02: return NeroMode{plain_sector, true, "MODE2/2048"};
    case 0x03: return NeroMode{mode2_sector, true, "MODE2/2336"};
    case 0x05: return NeroMode{raw_sector, true, "MODE1/2352"};
    case 0x06: return NeroMode{raw_sector, true, "MODE2/2352"};
    case 0x07: return NeroMode{raw_sector, false, "AUDIO"};
    case 0x0F: return NeroMode{raw_sub_sector, true, "MODE1/2448"};
    case 0x10: return NeroMode{raw_sub_sector, false, "AUDIO"};
    case 0x11: return NeroMode{raw_sub_sector, true, "MODE2/2448"};
    default: return std::nullopt;
    }
}

std::uint64_t be64(const unsigned char* at)
{
    return std::uint64_t{be32(at)} << 32 | be32(at + 4);
}

int from_bcd(unsigned char value)
{
    // Packed BCD: 0x42 gives 4*10 + 2 = 42. Nibbles above 9 are not checked.
    return (value >> 4) * 10 + (value & 0x0F);
}

struct Footer {
    std::uint64_t chunks;
    bool version2;
};

std::optional<Footer> footer_of(const ImageFile& file)
{
    // A version 2 footer fills all 12 bytes ("NER5" and a 64-bit offset). Version 1 uses only the
    // last 8 ("NERO" and a 32-bit offset), so its id sits at byte 4.
    std::array<unsigned char, 12> tail{};
    if (file.size() < tail.size() || file.read_at(file.size() - tail.size(), tail.data(), tail.size()) != 12)
        return std::nullopt;
    if (std::memcmp(tail.data(), "NER5", 4) == 0)
        return Footer{be64(tail.data() + 4), true};
    if (std::memcmp(tail.data() + 4, "NERO", 4) == 0)
        return Footer{be32(tail.data() + 8), false};
    return std::nullopt;
}

struct NeroTrack {
    std::uint64_t start = 0; // index 1's offset in the file
    // End offset in the file, one past the track's last byte; the track's sector count is (end -
    // start) / sector_size.
    std::uint64_t end = 0;
    // Nero's mode code, looked up with nero_mode when the track is output.
    std::uint32_t mode = 0;
    std::uint32_t sector_size = 0;
    // Disc address given by the track-at-once chunks. Disc-at-once entries leave it unset, so the
    // cue chunk or the running address supplies it.
    std::optional<std::uint32_t> address;
};

} // namespace

bool has_nero_footer(const ImageFile& file)
{
    return footer_of(file).has_value();
}

std::vector<DiscTrack> read_nero_image(std::shared_ptr<const ImageFile> file, std::string& error)
{
    const std::optional<Footer> footer = footer_of(*file);
    // footer_size is used only once the next test has found a footer.
    const std::uint64_t footer_size = footer && footer->version2 ? 12 : 8;
    // The chunks lie between their offset and the footer; an offset into the footer itself holds none.
    if (!footer || footer->chunks > file->size() - footer_size ||
        file->size() - footer_size - footer->chunks > max_chunk_bytes) {
        error = "The Nero image's footer points to no chunks.";
        return {};
    }
    // The chain is held in memory whole, no more than max_chunk_bytes, and every chunk below is
    // parsed from this buffer.
    std::vector<unsigned char> bytes(file->size() - footer_size - footer->chunks);
    if (file->read_at(footer->chunks, bytes.data(), bytes.size()) != static_cast<std::int64_t>(bytes.size())) {
        error = "The Nero image's chunks cannot be read.";
        return {};
    }
    std::vector<NeroTrack> tracks;
    std::vector<int> session_sizes;
    std::map<int, std::uint32_t> index1_address; // by track number, from the cue chunk
    std::size_t at = 0;
    bool ended = false;
    // The walk stops at END!, or when fewer than 8 bytes remain for another chunk header.
    while (at + 8 <= bytes.size() && !ended) {
        const std::string id(reinterpret_cast<const char*>(bytes.data() + at), 4);
        const std::uint32_t size = be32(bytes.data() + at + 4);
        // Compared by subtraction, which cannot underflow because at + 8 <= bytes.size() holds
        // here.
        if (size > bytes.size() - at - 8) {
            error = "The Nero image's chunk " + id + " runs past the end of the file.";
            return {};
        }
        const unsigned char* body = bytes.data() + at + 8;
        if (id == "DAOI" || id == "DAOX") {
            const bool wide = id == "DAOX";
            const std::size_t block = wide ? 42 : 30;
            constexpr std::size_t header = 22;
            // Entries follow a 22-byte header: 30 bytes each in DAOI, and 42 in DAOX, whose
            // offsets are 64-bit. A partial last entry, and any entry past the track cap, is
            // skipped.
            for (std::size_t entry = header; entry + block <= size && tracks.size() < max_tracks; entry += block) {
                const unsigned char* t = body + entry;
                NeroTrack track;
                track.sector_size = be16(t + 12);
                track.mode = t[14];
                track.start = wide ? be64(t + 26) : be32(t + 22);
                track.end = wide ? be64(t + 34) : be32(t + 26);
                tracks.push_back(track);
            }
        } else if (id == "ETNF" || id == "ETN2") {
            const bool wide = id == "ETN2";
            const std::size_t block = wide ? 32 : 20;
            // Track-at-once entries have no header: 20 bytes each in ETNF, 32 in ETN2. The second
            // field is a length, which is added to get the end offset.
            for (std::size_t entry = 0; entry + block <= size && tracks.size() < max_tracks; entry += block) {
                const unsigned char* t = body + entry;
                NeroTrack track;
                track.start = wide ? be64(t) : be32(t);
                track.end = track.start + (wide ? be64(t + 8) : be32(t + 4));
                track.mode = be32(t + (wide ? 16 : 8));
                track.address = be32(t + (wide ? 20 : 12));
                const std::optional<NeroMode> mode = nero_mode(track.mode);
                track.sector_size = mode ? mode->sector_size : 0;
                tracks.push_back(track);
            }
        } else if (id == "CUES" || id == "CUEX") {
            for (std::size_t entry = 0; entry + 8 <= size; entry += 8) {
                const unsigned char* c = body + entry;
                const int number = id == "CUEX" ? from_bcd(c[1]) : from_bcd(c[1]);
                // Entries of indexes other than 1, and of track numbers outside 1 to 99, are
                // passed over.
                if (from_bcd(c[2]) != 1 || number < 1 || number > 99)
                    continue;
                if (id == "CUEX") {
                    index1_address[number] = be32(c + 4);
                } else {
                    // CUES records minutes, seconds and frames in BCD, with 75 frames a second.
                    // The 150-frame offset is taken off, so 00:02:00 is address 0, and earlier
                    // times are clamped to 0.
                    const std::int64_t msf = (from_bcd(c[5]) * 60 + from_bcd(c[6])) * 75 + from_bcd(c[7]) - 150;
                    index1_address[number] = static_cast<std::uint32_t>(std::max<std::int64_t>(msf, 0));
                }
            }
        } else if (id == "SINF" && size >= 4) {
            // Each SINF chunk holds one session's track count, capped at 99.
            session_sizes.push_back(static_cast<int>(std::min<std::uint32_t>(be32(body), max_tracks)));
        } else if (id == "END!") {
            ended = true;
        }
        // Chunks of any other id are skipped by their length.
        at += 8 + size;
    }
    if (tracks.empty()) {
        error = "The Nero image describes no track.";
        return {};
    }
    std::vector<DiscTrack> disc;
    std::uint64_t running = 0; // the disc address a track without one follows the ones before at
    std::size_t session = 0;
    // Without any SINF chunk, all tracks fall in session 1.
    int left_in_session = session_sizes.empty() ? static_cast<int>(tracks.size()) : session_sizes[0];
    for (std::size_t index = 0; index < tracks.size(); ++index) {
        // When a session's count is used up, moves to the next session that has tracks. Past the
        // last SINF, the remaining tracks stay in the last session as the count goes negative:
        // sizes {2, 1} with 4 tracks put tracks 3 and 4 in session 2.
        while (left_in_session <= 0 && session + 1 < session_sizes.size())
            left_in_session = session_sizes[++session];
        --left_in_session;
        const NeroTrack& track = tracks[index];
        const std::optional<NeroMode> mode = nero_mode(track.mode);
        DiscTrack out;
        // Tracks are numbered by their order in the chunks, not by any number recorded in them.
        out.number = static_cast<int>(index + 1);
        out.session = static_cast<int>(session + 1);
        out.mode = mode ? mode->name : "of code " + std::to_string(track.mode);
        out.data = mode && mode->data && is_known_sector_size(track.sector_size);
        const auto cue = index1_address.find(out.number);
        // The address comes from the track-at-once chunk's own field, else the cue chunk's index
        // 1, else right after the previous track. It is capped at UINT32_MAX.
        const std::uint64_t address = std::min<std::uint64_t>(track.address                 ? *track.address
                                                              : cue != index1_address.end() ? cue->second
                                                                                            : running,
                                                              UINT32_MAX);
        // Start 0, end 352800 and sector size 2352 give 150 sectors. An empty or reversed range,
        // or an unknown mode's size of 0, gives 0.
        const std::uint64_t count =
            track.end > track.start && track.sector_size > 0 ? (track.end - track.start) / track.sector_size : 0;
        running = address + count;
        // A region is made only for data tracks whose bytes end before the chunk chain, with the
        // count cut so that the address plus the count stays within 32 bits.
        if (out.data && count > 0 && track.end <= footer->chunks)
            out.region = {file, track.start, track.sector_size, static_cast<std::uint32_t>(address),
                          static_cast<std::uint32_t>(std::min<std::uint64_t>(count, UINT32_MAX - address))};
        disc.push_back(std::move(out));
    }
    return disc;
}

} // namespace korvel::disc
