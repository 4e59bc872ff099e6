// The disc reader built for Windows and run under Wine: its one unit of file
// calls (ReadFile at an OVERLAPPED offset) under the layers above it, on an
// image whose name is not ASCII and on a cue sheet naming its bin.
//   tst_windows_disc WORK_DIR (the rest of the arguments are ignored)
#include "disc/disc_source.h"
#include "../../support/iso_patch.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <io.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using korvel::test::put_both32;

// Logical sector size of the plain image; raw_of and small_image both lay data out in units of it.
constexpr std::size_t sector = 2048;

// Writes an ISO 9660 directory record for name at byte at of image and returns its length, so
// callers can step to the next record.
std::size_t record(std::string& image, std::size_t at, std::uint32_t extent, std::uint32_t size, char flags,
                   const std::string& name)
{
    // The record is 33 fixed bytes plus the name, padded to an even length: "HELLO.TXT;1" (11
    // bytes) gives 44, and the one-byte names "\0" and "\1" give 34.
    const std::size_t length = 33 + name.size() + (name.size() % 2 == 0 ? 1 : 0);
    image[at] = static_cast<char>(length);
    put_both32(image, at + 2, extent);
    put_both32(image, at + 10, size);
    // Recording date as years since 1900, month and day; the time and offset bytes stay zero, so
    // read_hello expects 981158400, midnight UTC on that day.
    image[at + 18] = 101; // 2001-02-03
    image[at + 19] = 2;
    image[at + 20] = 3;
    // Flag 2 marks a directory; 0 is a plain file.
    image[at + 25] = flags;
    image[at + 32] = static_cast<char>(name.size());
    image.replace(at + 33, name.size(), name);
    return length;
}

// A volume of one directory holding HELLO.TXT;1, "hello, windows".
std::string small_image()
{
    // 21 sectors: 16 reserved, the primary descriptor at 16, the terminator at 17, the root
    // directory at 18, an unused sector 19 and the file's data at 20.
    std::string image(21 * sector, '\0');
    image[16 * sector] = 1;
    std::memcpy(image.data() + 16 * sector + 1, "CD001", 5);
    // Volume space size, 21 sectors, written in both byte orders.
    put_both32(image, 16 * sector + 80, 21);
    // The root directory's record inside the primary descriptor points at sector 18.
    record(image, 16 * sector + 156, 18, sector, 2, std::string(1, '\0'));
    // Descriptor type 255 ends the descriptor set.
    image[17 * sector] = static_cast<char>(255);
    std::memcpy(image.data() + 17 * sector + 1, "CD001", 5);
    std::size_t at = 18 * sector;
    // The root lists itself ("\0") and its parent ("\1"), both sector 18, before the file.
    at += record(image, at, 18, sector, 2, std::string(1, '\0'));
    at += record(image, at, 18, sector, 2, std::string(1, '\1'));
    record(image, at, 20, 14, 0, "HELLO.TXT;1");
    std::memcpy(image.data() + 20 * sector, "hello, windows", 14);
    return image;
}

// Wraps each 2048-byte sector as a 2352-byte mode 1 sector with the sync pattern and mode byte
// set; every other header and trailer byte stays zero.
std::string raw_of(const std::string& plain)
{
    std::string raw;
    for (std::size_t at = 0; at < plain.size(); at += sector) {
        std::string stored(2352, '\0');
        std::memset(stored.data() + 1, 0xFF, 10);
        stored[15] = 1;
        stored.replace(16, sector, plain, at, sector);
        raw += stored;
    }
    return raw;
}

void write(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::optional<std::string> read_hello(const std::filesystem::path& path)
{
    korvel::disc::Problem error;
    const std::unique_ptr<const korvel::disc::DiscIndex> index = korvel::disc::open_disc(path, error);
    if (!index)
        return "cannot open: " + error.text;
    const std::optional<korvel::disc::EntryId> hello = index->find("HELLO.TXT;1");
    if (!hello)
        return std::string("HELLO.TXT;1 is not found");
    std::vector<std::byte> buffer(100);
    // Reading from offset 7 of "hello, windows" must give exactly "windows".
    const korvel::disc::ReadResult got = index->read(*hello, 7, buffer);
    if (!got.error.empty() || std::string(reinterpret_cast<const char*>(buffer.data()), got.size) != "windows")
        return "HELLO.TXT;1 reads wrong: " + got.error;
    if (index->entry(*hello).modified != 981158400)
        return std::string("HELLO.TXT;1 has the wrong date");
    return std::nullopt;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // Binary stdout keeps the C runtime from turning "\n" into "\r\n" in the report.
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc < 2) {
        std::printf("usage: tst_windows_disc WORK_DIR\n0 passed, 1 failed\n");
        return 2;
    }
    const std::filesystem::path work(argv[1]);
    int passed = 0;
    int failed = 0;
    // Runs one case, prints PASS or FAIL with its message, and counts it; a case returns nullopt
    // on success.
    const auto check = [&](const char* what, const std::function<std::optional<std::string>()>& run) {
        const std::optional<std::string> failure = run();
        std::printf("%s: %s\n", failure ? "FAIL" : "PASS", what);
        if (failure)
            std::printf("  %s\n", failure->c_str());
        ++(failure ? failed : passed);
    };
    check("an image whose name is not ASCII", [&] {
        const std::filesystem::path path = work / L"Gr\u00f6\u00dfe \u30c7\u30a3\u30b9\u30af.iso";
        write(path, small_image());
        return read_hello(path);
    });
    check("a cue sheet and its raw bin", [&] {
        write(work / L"disc.bin", raw_of(small_image()));
        // The sheet names the bin at another path, yet the case passes only if the reader opens
        // the disc.bin written beside the cue.
        write(work / L"disc.cue", "FILE \"C:\\elsewhere\\disc.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n"
                                  "    INDEX 01 00:00:00\r\n");
        return read_hello(work / L"disc.cue");
    });
    // Cutting the image to 20 sectors drops the file's data sector: opening must still succeed,
    // the one read fails as past_end, and the index lists data_past_end as its first problem.
    check("a read past the end of a cut image fails that read only", [&]() -> std::optional<std::string> {
        const std::filesystem::path path = work / L"cut.iso";
        write(path, small_image().substr(0, 20 * sector));
        korvel::disc::Problem error;
        const std::unique_ptr<const korvel::disc::DiscIndex> index = korvel::disc::open_disc(path, error);
        if (!index)
            return "cannot open: " + error.text;
        std::vector<std::byte> buffer(14);
        if (index->read(*index->find("HELLO.TXT;1"), 0, buffer).code != korvel::disc::ProblemCode::past_end)
            return std::string("the read past the end does not fail as past the end");
        if (index->problems().empty() || index->problems().front().code != korvel::disc::ProblemCode::data_past_end)
            return std::string("the cut is not said");
        return std::nullopt;
    });
    std::printf("%d passed, %d failed\n", passed, failed);
    // Exit code 0 only when no case failed; 2 is kept for a missing work directory.
    return failed == 0 ? 0 : 1;
}
