#pragma once
// Opening a disc image by its path: a file of sectors (told by content) or a
// container's descriptor or data file, as the sectors of the data track its
// volume is read from. The one entry point the program needs.

#include "disc_index.h"
#include "sectors.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace korvel::disc {

struct DiscSource {
    std::shared_ptr<const SectorReader> reader;
    // The sector the volume's descriptors count from (16 sectors on).
    std::uint32_t volume_start = 0;
};

// The sectors of the image at path; no value, and why in error, when it is
// no image this reader knows.
std::optional<DiscSource> open_disc_source(const std::filesystem::path& path, Problem& error);

// Whether the file at path starts as a CHD image does, read or not: the
// program then names it an image, and says why it cannot read one.
bool is_chd_image(const std::filesystem::path& path);

// The index of the image at path (names as DiscIndex::build chooses them when none are given).
std::unique_ptr<const DiscIndex> open_disc(const std::filesystem::path& path, Problem& error,
                                           std::optional<NameSource> names = std::nullopt);

} // namespace korvel::disc
