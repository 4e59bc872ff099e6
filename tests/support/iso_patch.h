#pragma once
// Writing the numbers of ISO 9660 structures into an image's bytes, in plain
// C++ so that the Qt tests, the Windows test and the fuzz harnesses that
// build or patch images share one writer. Bytes is any container of char
// with operator[] (std::string, QByteArray); the caller keeps at within it.

#include <cstddef>
#include <cstdint>

namespace korvel::test {

// A 32-bit number in both byte orders: 4 bytes little-endian, then 4 big-endian.
template <typename Bytes> void put_both32(Bytes& image, std::size_t at, std::uint32_t value)
{
    for (std::size_t byte = 0; byte < 4; ++byte) {
        image[at + byte] = static_cast<char>(value >> (8 * byte));
        image[at + 7 - byte] = static_cast<char>(value >> (8 * byte));
    }
}

// A 16-bit number in both byte orders: 2 bytes little-endian, then 2 big-endian.
template <typename Bytes> void put_both16(Bytes& image, std::size_t at, std::uint16_t value)
{
    image[at] = static_cast<char>(value);
    image[at + 1] = static_cast<char>(value >> 8);
    image[at + 2] = static_cast<char>(value >> 8);
    image[at + 3] = static_cast<char>(value);
}

} // namespace korvel::test
