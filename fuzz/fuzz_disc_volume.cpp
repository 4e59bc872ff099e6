// Arbitrary bytes as the directories of a volume: when they hold no volume
// descriptor of their own, a primary descriptor is put in front of them whose
// root (and path table) is their first sector, so the fuzzer spends its time
// in the directory records, Rock Ridge entries and continuation areas rather
// than on finding a descriptor. The index built must then walk and read within bounds.
#include "disc/disc_index.h"
#include "disc/sectors.h"
#include "disc_walk.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr std::size_t sector = 2048;

void both_endian(std::string& image, std::size_t at, std::uint32_t value)
{
    for (int byte = 0; byte < 4; ++byte) {
        image[at + byte] = static_cast<char>(value >> (8 * byte));
        image[at + 7 - byte] = static_cast<char>(value >> (8 * byte));
    }
}

std::string with_descriptor(std::string_view input)
{
    if (input.size() > 17 * sector && std::memcmp(input.data() + 16 * sector + 1, "CD001", 5) == 0)
        return std::string(input);
    const std::uint32_t first = 18;
    const auto sectors = static_cast<std::uint32_t>((input.size() + sector - 1) / sector);
    std::string image(first * sector, '\0');
    image.append(input);
    image.resize((first + std::max<std::uint32_t>(sectors, 1)) * sector, '\0');
    char* pvd = image.data() + 16 * sector;
    pvd[0] = 1;
    std::memcpy(pvd + 1, "CD001", 5);
    pvd[6] = 1;
    both_endian(image, 16 * sector + 80, first + sectors);
    both_endian(image, 16 * sector + 132, static_cast<std::uint32_t>(std::min<std::size_t>(input.size(), sector)));
    for (int byte = 0; byte < 4; ++byte)
        pvd[140 + byte] = static_cast<char>(first >> (8 * byte));
    pvd[156] = 34;
    both_endian(image, 16 * sector + 156 + 2, first);
    both_endian(image, 16 * sector + 156 + 10, std::max<std::uint32_t>(sectors, 1) * sector);
    pvd[156 + 25] = 2;
    image[17 * sector] = static_cast<char>(255);
    std::memcpy(image.data() + 17 * sector + 1, "CD001", 5);
    return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("fuzz_disc_volume." + std::to_string(::getpid()) + ".iso");
    const std::string image = with_descriptor(std::string_view(reinterpret_cast<const char*>(data), size));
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
        std::unique_ptr<const korvel::disc::DiscIndex> index = korvel::disc::DiscIndex::build(reader, 0, names, error);
        korvel::fuzz::require(index || !error.empty());
        if (index)
            korvel::fuzz::walk_disc(*index);
    }
    return 0;
}
