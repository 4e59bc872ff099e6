#pragma once
// CloneCD images: a .ccd text of INI sections (the disc's table of contents,
// entry by entry, and each track's mode) beside an .img of raw 2352-byte
// sectors (the subchannel apart, in a .sub). A track is data where its
// control field says so.

#include "disc_tracks.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::disc {

// The tracks of a .ccd's text; the .img of the same name beside it holds them.
std::vector<DiscTrack> read_clone_cd(const std::filesystem::path& ccd_path, std::string_view text,
                                     std::string& error);

} // namespace korvel::disc
