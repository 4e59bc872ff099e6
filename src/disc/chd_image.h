#pragma once
// CHD images of CDs (chdman createcd): the tracks their metadata lists
// ("CHT2", or the older "CHTR": number, type, frames, pregap), stored one
// after another as frames of 2352 sector bytes and 96 subchannel bytes, each
// track padded to a multiple of four frames. A track's sectors are the first
// bytes of each of its frames, as many as its type stores.

#include "disc_tracks.h"
#include "image_file.h"

#include <memory>
#include <string>
#include <vector>

namespace korvel::disc {

// The tracks of the CD in the CHD file; none, and why in error, when it
// holds no CD (a hard disk, a GD-ROM) or cannot be read by this build.
std::vector<DiscTrack> read_chd_image(std::shared_ptr<const ImageFile> file, std::string& error);

} // namespace korvel::disc
