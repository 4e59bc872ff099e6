#pragma once
// Alcohol 120%'s images: a binary .mds descriptor ("MEDIA DESCRIPTOR", its
// sessions and their track blocks, each with its mode, sector size, first
// sector and offset in the data file) beside the .mdf that holds the sectors.

#include "disc_tracks.h"

#include <filesystem>
#include <string>
#include <vector>

namespace korvel::disc {

// The tracks an .mds describes; empty, and why in error, when it cannot be read.
std::vector<DiscTrack> read_alcohol_image(const std::filesystem::path& mds_path, std::string& error);

} // namespace korvel::disc
