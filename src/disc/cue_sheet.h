#pragma once
// Cue sheets: the text that describes a disc dumped into one .bin or one file
// per track (as Redump dumps come), with each track's mode (MODE1/2048,
// MODE1/2352, MODE2/2352, MODE2/2336, AUDIO...), its INDEX 00 and 01 points,
// PREGAP and POSTGAP (which no file holds) and REM SESSION lines.

#include "disc_tracks.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::disc {

// The tracks of a cue sheet's text; its files are opened beside cue_path.
// Empty, and why in error, when the text is no cue sheet or a file it names
// cannot be opened.
std::vector<DiscTrack> read_cue_sheet(const std::filesystem::path& cue_path, std::string_view text,
                                      std::string& error);

} // namespace korvel::disc
