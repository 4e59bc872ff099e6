#pragma once
// Nero's .nrg images: the disc's sectors, then a chain of chunks that a
// footer points to ("NERO" and a 32-bit offset in version 1, "NER5" and a
// 64-bit one in version 2). The tracks come from the disc-at-once chunks
// (DAOI, DAOX) or the track-at-once ones (ETNF, ETN2), their disc addresses
// from the cue chunks (CUES, CUEX) where given, their sessions from SINF.

#include "disc_tracks.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvel::disc {

// Whether the file ends in a Nero footer.
bool has_nero_footer(const ImageFile& file);

// The tracks of a Nero image; empty, and why in error, when its chunks cannot be read.
std::vector<DiscTrack> read_nero_image(std::shared_ptr<const ImageFile> file, std::string& error);

} // namespace korvel::disc
