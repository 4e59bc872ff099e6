// Arbitrary bytes as an image container and its data: a plain or raw sector
// file, a cue sheet, a CloneCD descriptor, an Alcohol descriptor or a Nero
// image, picked by the first byte; the rest is the descriptor, a NUL, then the
// data file. Opening must answer without crashing or hanging, and whatever
// opens must be walked and read within its own bounds.
#include "disc/disc_source.h"
#include "disc_walk.h"
#include "scratch_path.h"

#include <filesystem>
#include <fstream>
#include <string_view>

namespace {

void write(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path& dir = korvel::fuzz::scratch_path("fuzz_disc_sectors");
    [[maybe_unused]] static const bool made = std::filesystem::create_directories(dir);
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t split = std::min(input.find('\0'), input.size());
    const std::string_view descriptor = input.substr(0, split);
    const std::string_view payload = split < input.size() ? input.substr(split + 1) : std::string_view();
    struct Kind {
        const char* descriptor;
        const char* data;
    };
    static constexpr Kind kinds[] = {{nullptr, "disc.iso"}, {"disc.cue", "disc.bin"}, {"disc.ccd", "disc.img"},
                                     {"disc.mds", "disc.mdf"}, {nullptr, "disc.nrg"}};
    const Kind& kind = kinds[data[0] % std::size(kinds)];
    std::filesystem::path open_path;
    if (kind.descriptor) {
        write(dir / kind.descriptor, descriptor);
        write(dir / kind.data, payload);
        open_path = dir / ((data[0] & 0x80) ? kind.data : kind.descriptor);
    } else {
        write(dir / kind.data, input);
        open_path = dir / kind.data;
    }
    korvel::disc::Problem error;
    std::unique_ptr<const korvel::disc::DiscIndex> index = korvel::disc::open_disc(open_path, error);
    korvel::fuzz::require(index || (error.failed() && !error.text.empty()));
    if (index)
        korvel::fuzz::walk_disc(*index);
    return 0;
}
