#pragma once
// What every image container gives the reader: the disc's tracks, each with
// the sectors of it the container's files hold, and the choice among them of
// the track whose volume is read: the first data track of the last session
// (the one a multi-session disc's drive mounts), with the other sessions'
// data tracks readable too, since a later session's volume points into them.

#include "sectors.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvel::disc {

struct DiscSource;

struct DiscTrack {
    int number = 0;
    int session = 1;
    bool data = false;
    std::string mode;    // as the container names it: "AUDIO", "MODE1/2352"...
    SectorRegion region; // its sectors from index 1 on; first_sector is its disc address
};

// The source of the chosen track; no value, and why in error (naming the
// tracks found and why none is data), when there is none.
std::optional<DiscSource> choose_data_track(const std::vector<DiscTrack>& tracks, std::string_view container,
                                            std::string& error);

// A file a descriptor names, looked for only in the descriptor's own
// directory: a path in the name (a drive, folders, "..") is dropped to its
// last component, so a descriptor can never make the reader open a file elsewhere.
std::optional<std::filesystem::path> beside(const std::filesystem::path& descriptor, std::string_view named);

} // namespace korvel::disc
