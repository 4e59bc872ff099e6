/*
 * Reads an Alcohol .mds descriptor whole into memory and checks its signature. It then walks the
 * session blocks and each session's track blocks, making one DiscTrack for each track numbered 1
 * to 99. Every offset taken from the file is tested with fits before it is read. Each data track
 * gets a sector region in the .mdf of the same stem. That file is opened once, at the first data
 * track, so a disc of audio tracks alone never needs it.
 */
#include "alcohol_image.h"

#include "iso_fields.h"

#include <cstring>

namespace korvel::disc {
namespace {

// Bounds the descriptor that is read whole into memory. The 88-byte minimum covers the header
// fields read at offsets 20 and 80.
constexpr std::uint64_t max_descriptor = 1024 * 1024;
constexpr std::size_t header_size = 88;
constexpr std::size_t session_size = 24;
constexpr std::size_t track_size = 80;
constexpr unsigned char audio_mode = 0xA9;

std::uint64_t le64(const unsigned char* at)
{
    return std::uint64_t{le32(at)} | std::uint64_t{le32(at + 4)} << 32;
}

const char* mode_name(unsigned char mode)
{
    switch (mode) {
    case 0xA9: return "AUDIO";
    case 0xAA: return "MODE1";
    case 0xAB: return "MODE2";
    case 0xAC: case 0xEC: return "MODE2/FORM1";
    case 0xAD: case 0xED: return "MODE2/FORM2";
    default: return nullptr;
    }
}

} // namespace

std::vector<DiscTrack> read_alcohol_image(const std::filesystem::path& mds_path, std::string& error)
{
    std::shared_ptr<const ImageFile> descriptor = ImageFile::open(mds_path, error);
    if (!descriptor)
        return {};
    if (descriptor->size() > max_descriptor || descriptor->size() < header_size) {
        error = "The .mds file is of no size a descriptor has.";
        return {};
    }
    std::vector<unsigned char> bytes(descriptor->size());
    if (descriptor->read_at(0, bytes.data(), bytes.size()) != static_cast<std::int64_t>(bytes.size()) ||
        std::memcmp(bytes.data(), "MEDIA DESCRIPTOR", 16) != 0) {
        error = "The .mds file does not start as an Alcohol descriptor does.";
        return {};
    }
    // Tests at and size against the buffer without adding them, so no offset near 2^64 can wrap:
    // with 200 bytes, at 190 and size 24 gives 24 <= 10, which is false.
    const auto fits = [&bytes](std::uint64_t at, std::uint64_t size) { return at <= bytes.size() && size <= bytes.size() - at; };
    const unsigned sessions = le16(bytes.data() + 20);
    const std::uint32_t sessions_at = le32(bytes.data() + 80);
    if (sessions == 0 || !fits(sessions_at, std::uint64_t{sessions} * session_size)) {
        error = "The .mds file's sessions lie outside it.";
        return {};
    }
    std::filesystem::path data_path = mds_path;
    data_path.replace_extension(".mdf");
    std::shared_ptr<const ImageFile> data;
    std::vector<DiscTrack> disc;
    for (unsigned session = 0; session < sessions; ++session) {
        // In bounds, since fits was checked for all sessions times 24 bytes, and a count of zero
        // sessions was refused.
        const unsigned char* s = bytes.data() + sessions_at + session * session_size;
        const unsigned blocks = s[10];
        const std::uint32_t tracks_at = le32(s + 20);
        if (!fits(tracks_at, std::uint64_t{blocks} * track_size)) {
            error = "The .mds file's track blocks lie outside it.";
            return {};
        }
        for (unsigned block = 0; block < blocks; ++block) {
            const unsigned char* t = bytes.data() + tracks_at + block * track_size;
            const unsigned point = t[4];
            if (point < 1 || point > 99)
                continue; // the table of contents' A0, A1, A2 entries
            DiscTrack track;
            track.number = static_cast<int>(point);
            track.session = static_cast<int>(le16(s + 8));
            const char* mode = mode_name(t[0]);
            const std::uint32_t sector_size = le16(t + 16);
            // An unknown mode still names the track, by its code, as in "of code 176/2352". Only a
            // known mode that is not audio, with a known sector size, makes a data track.
            track.mode = (mode ? std::string(mode) : "of code " + std::to_string(t[0])) + "/" + std::to_string(sector_size);
            track.data = mode && t[0] != audio_mode && is_known_sector_size(sector_size);
            if (track.data) {
                // Opened at the first data track and shared by the rest. On failure, the open's
                // own reason is kept at the end of the message.
                if (!data && !(data = ImageFile::open(data_path, error))) {
                    error = "The .mds file's data \"" + data_path.filename().string() + "\" cannot be opened: " + error;
                    return {};
                }
                // UINT32_MAX stays when the track has no extra block or its block lies outside the
                // file. Only a block that is there gives limit_sectors a count of its own.
                std::uint64_t length = UINT32_MAX;
                const std::uint32_t extra_at = le32(t + 12);
                if (extra_at != 0 && fits(extra_at, 8))
                    length = le32(bytes.data() + extra_at + 4);
                SectorRegion region = whole_file_region(data, sector_size, le64(t + 40), le32(t + 36));
                limit_sectors(region, length);
                track.region = region;
            }
            disc.push_back(std::move(track));
        }
    }
    return disc;
}

} // namespace korvel::disc
