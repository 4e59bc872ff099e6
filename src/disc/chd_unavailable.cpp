// The CHD reader where the build has no LZMA or FLAC library to decode its hunks.
#include "chd_image.h"

namespace korvel::disc {

std::vector<DiscTrack> read_chd_image(std::shared_ptr<const ImageFile>, std::string& error)
{
    error = "The file is a CHD image, which is not readable in this build of the program.";
    return {};
}

} // namespace korvel::disc
