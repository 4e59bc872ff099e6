#pragma once
// The hunk map of a version 5 CHD: where each hunk's bytes lie and how they
// are stored. A compressed map is one bit stream: a Huffman code of 16
// symbols (code lengths up to 8 bits, themselves run-length coded), the
// hunks' kinds in that code with runs of the kind before, then each hunk's
// length, offset and CRC-16 in as many bits as the map's header gives, or
// nothing where the offset follows from the hunk before. The CRC-16 of the
// map the entries make, 12 bytes a hunk, must match the header's.
// Plain functions of their input; any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvel::disc {

struct ChdHunk {
    enum Kind : std::uint8_t { codec0 = 0, codec1, codec2, codec3, none, self, parent };
    Kind kind = none;
    std::uint32_t length = 0; // stored bytes, for codec hunks
    std::uint64_t offset = 0; // in the file; a hunk number for self, a unit for parent
    std::uint16_t crc = 0;    // of the hunk's bytes, for codec and stored hunks
};

struct ChdMapLayout {
    std::uint32_t hunk_count = 0;
    std::uint32_t hunk_bytes = 0;
    std::uint32_t unit_bytes = 0;
};

// CRC-16/CCITT (polynomial 0x1021, starting at 0xFFFF), as CHD checks hunks and maps.
std::uint16_t chd_crc16(std::span<const unsigned char> bytes);

// The entries of a compressed map: its 16-byte header and the bit stream
// after it; no value, and why in error, when it does not decode or its CRC fails.
std::optional<std::vector<ChdHunk>> decode_chd_map(std::span<const unsigned char> map, const ChdMapLayout& layout,
                                                   std::string& error);

} // namespace korvel::disc
