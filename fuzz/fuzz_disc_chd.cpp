// Arbitrary bytes as a CHD image: its header, hunk map (Huffman and run
// length coded), metadata and hunks of every codec. Opening must answer
// without crashing or hanging; what opens must give its first sectors or say
// why not, and its volume, if any, must be walked and read within bounds.
#include "disc/disc_source.h"
#include "disc_walk.h"
#include "scratch_path.h"

#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path& path = korvel::fuzz::scratch_path("fuzz_disc_chd", ".chd");
    // The input always starts as a CHD, so every run reaches the CHD layer
    // rather than the probes of the other containers.
    std::string input(reinterpret_cast<const char*>(data), size);
    input.replace(0, std::min<std::size_t>(input.size(), 8), "MComprHD");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
    }
    korvel::disc::Problem error;
    std::optional<korvel::disc::DiscSource> source = korvel::disc::open_disc_source(path, error);
    korvel::fuzz::require(source || (error.failed() && !error.text.empty()));
    if (!source)
        return 0;
    // The sectors the volume's descriptors lie in, each read alone and in one run.
    constexpr std::uint32_t sectors = 24;
    std::vector<std::byte> buffer(std::size_t{sectors} * korvel::disc::form2_sector_size);
    for (std::uint32_t sector = source->volume_start; sector < source->volume_start + sectors; ++sector)
        (void)source->reader->read(sector, 1, true, buffer);
    (void)source->reader->read(source->volume_start, sectors, false, buffer);
    std::unique_ptr<const korvel::disc::DiscIndex> index =
        korvel::disc::DiscIndex::build(source->reader, source->volume_start, std::nullopt, error);
    korvel::fuzz::require(index || (error.failed() && !error.text.empty()));
    if (index)
        korvel::fuzz::walk_disc(*index);
    return 0;
}
