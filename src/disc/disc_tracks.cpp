/*
 * Chooses, from the tracks a container reader gives, the track whose volume is read, and builds
 * one SectorReader over every data track's sectors. It also confines the names a descriptor gives
 * for its files to the descriptor's own directory.
 */
#include "disc_tracks.h"

#include "disc_source.h"

#include <algorithm>

namespace korvel::disc {

std::optional<DiscSource> choose_data_track(const std::vector<DiscTrack>& tracks, std::string_view container,
                                            std::string& error)
{
    if (tracks.empty()) {
        error = "The " + std::string(container) + " describes no track.";
        return std::nullopt;
    }
    const DiscTrack* chosen = nullptr;
    // The highest session holding a data track. It stays 0 when no track is data, and then none is
    // chosen.
    int last_session = 0;
    for (const DiscTrack& track : tracks)
        if (track.data)
            last_session = std::max(last_session, track.session);
    // Of that session's data tracks, the lowest number wins whatever the list order. For example,
    // session 1 data #1, session 2 audio #2 and session 2 data #3 give #3.
    for (const DiscTrack& track : tracks)
        if (track.data && track.session == last_session && (!chosen || track.number < chosen->number))
            chosen = &track;
    if (!chosen) {
        const DiscTrack& first = tracks.front();
        // The message names the list's first track and its mode, for example "track 1 (of 12) is
        // an audio track".
        error = "The " + std::string(container) + " holds no data track: track " + std::to_string(first.number) +
                (tracks.size() > 1 ? " (of " + std::to_string(tracks.size()) + ")" : std::string()) + " is " +
                (first.mode == "AUDIO" ? std::string("an audio track") : "of mode " + first.mode) +
                ", which holds no files.";
        return std::nullopt;
    }
    if (chosen->region.sector_count == 0 || !chosen->region.file) {
        error = "Track " + std::to_string(chosen->number) + " of the " + std::string(container) +
                " is a data track, but its file holds none of its sectors.";
        return std::nullopt;
    }
    // Every data track of every session is included. volume_start is the chosen track's disc
    // address, so sectors are addressed disc-wide.
    std::vector<SectorRegion> regions;
    for (const DiscTrack& track : tracks)
        if (track.data)
            regions.push_back(track.region);
    return DiscSource{std::make_shared<const SectorReader>(std::move(regions)), chosen->region.first_sector};
}

std::optional<std::filesystem::path> beside(const std::filesystem::path& descriptor, std::string_view named)
{
    // Slash, backslash and colon each cut the name, so "..\\data\\disc.bin" and "C:disc.bin" both
    // become "disc.bin".
    const std::size_t cut = named.find_last_of("/\\:");
    const std::string_view last = cut == std::string_view::npos ? named : named.substr(cut + 1);
    // A name ending in a separator (such as "dir/") leaves an empty last part and is refused, as
    // are "." and "..", which would name a directory, and a NUL byte.
    if (last.empty() || last == "." || last == ".." || last.find('\0') != std::string_view::npos)
        return std::nullopt;
    // UTF-8 on Windows; on POSIX the bytes are the name as they stand.
    return descriptor.parent_path() / std::filesystem::path(std::u8string(last.begin(), last.end()));
}

} // namespace korvel::disc
