#pragma once
// What the volume harnesses put in front of bytes that hold no volume
// descriptor of their own: a primary descriptor whose root (and path table)
// is the bytes' first sector, then a terminator, so that the fuzzer spends its
// time in the directory records, Rock Ridge entries and continuation areas
// rather than on finding a descriptor. The descriptor's fields are those
// genisoimage writes (block size 2048, structure version 1, at least 21
// sectors), so that a strict reader such as libarchive takes it too.

#include "support/iso_patch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace korvel::fuzz {

inline std::string with_descriptor(std::string_view input)
{
    constexpr std::size_t sector = 2048;
    if (input.size() > 17 * sector && std::memcmp(input.data() + 16 * sector + 1, "CD001", 5) == 0)
        return std::string(input);
    using korvel::test::put_both16;
    using korvel::test::put_both32;
    const std::uint32_t first = 18;
    const auto sectors = std::max<std::uint32_t>(static_cast<std::uint32_t>((input.size() + sector - 1) / sector), 1);
    const std::uint32_t total = std::max<std::uint32_t>(first + sectors, 21);
    std::string image(first * sector, '\0');
    image.append(input);
    image.resize(total * sector, '\0');
    const std::size_t pvd = 16 * sector;
    image[pvd] = 1;
    std::memcpy(image.data() + pvd + 1, "CD001", 5);
    image[pvd + 6] = 1;
    put_both32(image, pvd + 80, total);
    put_both16(image, pvd + 120, 1); // volume set size
    put_both16(image, pvd + 124, 1); // volume sequence number
    put_both16(image, pvd + 128, static_cast<std::uint16_t>(sector));
    put_both32(image, pvd + 132, static_cast<std::uint32_t>(std::min<std::size_t>(input.size(), sector)));
    for (std::size_t byte = 0; byte < 4; ++byte)
        image[pvd + 140 + byte] = static_cast<char>(first >> (8 * byte));
    const std::size_t root = pvd + 156;
    image[root] = 34;
    put_both32(image, root + 2, first);
    put_both32(image, root + 10, sectors * static_cast<std::uint32_t>(sector));
    image[root + 25] = 2;
    put_both16(image, root + 28, 1);
    image[pvd + 881] = 1; // file structure version
    image[17 * sector] = static_cast<char>(255);
    std::memcpy(image.data() + 17 * sector + 1, "CD001", 5);
    image[17 * sector + 6] = 1;
    return image;
}

} // namespace korvel::fuzz
