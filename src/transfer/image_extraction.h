#pragma once
// Copying a file out of a disc image: read through the disc reader's random
// access block by block into a new file or, where the image holds its bytes
// as they are, copied by the copier's way with the image file's ranges,
// without passing through a buffer of ours.
//
// Threads: runs on the copy job's worker; the index is shared read only.

#include "browse/image_index.h"
#include "platform/copier.h"

#include <cstddef>
#include <vector>

namespace korvel {

// What one read asks of the reader: large enough that a file is a few reads
// per megabyte, small enough that a cancel takes effect at once.
inline constexpr std::size_t image_block_size = std::size_t{1} << 20;

// Writes the image's file node as the new file entry, with the file's time;
// buffer is image_block_size long. A read that fails is the copy's failure,
// in the reader's words; a cancel leaves nothing behind.
platform::CopyError write_out_of_image(const ImageIndex& index, ImageIndex::Node node,
                                       const platform::DestinationEntry& entry, platform::CopyControl& control,
                                       std::vector<std::byte>& buffer);

} // namespace korvel
