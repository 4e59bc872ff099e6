// Arbitrary bytes as the directories of a volume, behind a descriptor when
// they hold none (volume_prefix.h). The index built must walk and read within bounds.
#include "disc/disc_index.h"
#include "disc/sectors.h"
#include "disc_walk.h"
#include "volume_prefix.h"
#include "scratch_path.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path& path = korvel::fuzz::scratch_path("fuzz_disc_volume", ".iso");
    const std::string image = korvel::fuzz::with_descriptor(std::string_view(reinterpret_cast<const char*>(data), size));
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(image.data(), static_cast<std::streamsize>(image.size()));
    }
    std::string error;
    std::shared_ptr<const korvel::disc::ImageFile> file = korvel::disc::ImageFile::open(path, error);
    korvel::fuzz::require(file != nullptr);
    auto reader = std::make_shared<const korvel::disc::SectorReader>(
        std::vector{korvel::disc::whole_file_region(file, korvel::disc::plain_sector)});
    // Each name source in turn: each reads the same bytes its own way.
    for (const korvel::disc::NameSource names :
         {korvel::disc::NameSource::rock_ridge, korvel::disc::NameSource::iso9660, korvel::disc::NameSource::joliet}) {
        korvel::disc::Problem failure;
        std::unique_ptr<const korvel::disc::DiscIndex> index = korvel::disc::DiscIndex::build(reader, 0, names, failure);
        korvel::fuzz::require(index || (failure.failed() && !failure.text.empty()));
        if (index)
            korvel::fuzz::walk_disc(*index);
    }
    return 0;
}
