#pragma once
// The error correction bytes of a raw mode 1 sector (ECMA-130 annex A: P and Q
// parity, Reed-Solomon over GF(2^8)), which a CHD leaves out where they can be
// computed again from the sector itself.

#include <cstdint>
#include <span>

namespace korvel::disc {

// Fills in the 12 sync bytes and the P and Q parity of a 2352-byte sector,
// computed from its header, data and EDC as they stand.
void restore_sync_and_ecc(std::span<unsigned char, 2352> sector);

} // namespace korvel::disc
