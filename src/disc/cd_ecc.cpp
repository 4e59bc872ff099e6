#include "cd_ecc.h"

#include <array>
#include <cstring>

namespace korvel::disc {
namespace {

constexpr std::array<unsigned char, 12> sync = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

struct Tables {
    std::array<unsigned char, 256> forward{}; // multiplication by alpha
    std::array<unsigned char, 256> backward{};
};

constexpr Tables make_tables()
{
    Tables tables;
    for (unsigned value = 0; value < 256; ++value) {
        const unsigned doubled = (value << 1) ^ ((value & 0x80) != 0 ? 0x11D : 0);
        tables.forward[value] = static_cast<unsigned char>(doubled);
        tables.backward[value ^ doubled] = static_cast<unsigned char>(value);
    }
    return tables;
}

constexpr Tables tables = make_tables();

// One parity kind: major_count code words of minor_count bytes each, read
// across the sector from offset 12 in the stride the standard gives.
void parity(const unsigned char* from, unsigned major_count, unsigned minor_count, unsigned major_mult,
            unsigned minor_inc, unsigned char* into)
{
    const unsigned size = major_count * minor_count;
    for (unsigned major = 0; major < major_count; ++major) {
        unsigned index = (major >> 1) * major_mult + (major & 1);
        unsigned char a = 0;
        unsigned char b = 0;
        for (unsigned minor = 0; minor < minor_count; ++minor) {
            const unsigned char byte = from[index];
            index += minor_inc;
            if (index >= size)
                index -= size;
            a ^= byte;
            b ^= byte;
            a = tables.forward[a];
        }
        a = tables.backward[tables.forward[a] ^ b];
        into[major] = a;
        into[major + major_count] = a ^ b;
    }
}

} // namespace

void restore_sync_and_ecc(std::span<unsigned char, 2352> sector)
{
    std::memcpy(sector.data(), sync.data(), sync.size());
    parity(sector.data() + 12, 86, 24, 2, 86, sector.data() + 0x81C);  // P, over header to EDC
    parity(sector.data() + 12, 52, 43, 86, 88, sector.data() + 0x8C8); // Q, over all that and P
}

} // namespace korvel::disc
