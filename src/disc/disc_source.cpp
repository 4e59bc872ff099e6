#include "disc_source.h"

namespace korvel::disc {

std::optional<DiscSource> open_disc_source(const std::filesystem::path& path, std::string& error)
{
    std::shared_ptr<const ImageFile> file = ImageFile::open(path, error);
    if (!file)
        return std::nullopt;
    const std::optional<std::uint32_t> sector_size = detect_sector_size(*file);
    if (!sector_size) {
        error = "The file holds no disc volume in any sector layout known.";
        return std::nullopt;
    }
    std::vector<SectorRegion> regions{whole_file_region(std::move(file), *sector_size)};
    return DiscSource{std::make_shared<const SectorReader>(std::move(regions)), 0};
}

std::unique_ptr<const DiscIndex> open_disc(const std::filesystem::path& path, std::string& error,
                                           std::optional<NameSource> names)
{
    std::optional<DiscSource> source = open_disc_source(path, error);
    if (!source)
        return nullptr;
    return DiscIndex::build(std::move(source->reader), source->volume_start, names, error);
}

} // namespace korvel::disc
