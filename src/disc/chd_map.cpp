/*
 * Decodes the compressed hunk map of a version 5 CHD and computes the CRC-16 used for the map and
 * for hunks. decode_chd_map reads the map's 16-byte header, then a Huffman code for 16 symbols,
 * then a first pass of one symbol per hunk, with run-length symbols repeating the last kind. A
 * second pass reads each hunk's length, CRC or reference as its kind needs, placing stored hunks
 * one after another from the header's first offset. Each entry is also packed into a 12-byte row,
 * and the CRC-16 of all the rows must match the CRC in the header.
 */
#include "chd_map.h"

#include <array>

namespace korvel::disc {
namespace {

// Bits most significant first; reading past the end gives zeros and marks it.
class BitReader {
public:
    explicit BitReader(std::span<const unsigned char> bytes) : bytes_(bytes) {}

    // Up to 64 bits, the first bit read becoming the most significant; for example byte 0xA5 read
    // as 4 then 4 bits gives 0xA then 0x5.
    std::uint64_t read(unsigned count)
    {
        std::uint64_t value = 0;
        for (unsigned bit = 0; bit < count; ++bit) {
            const std::size_t byte = position_ / 8;
            const unsigned got = byte < bytes_.size() ? (bytes_[byte] >> (7 - position_ % 8)) & 1u : 0u;
            value = value << 1 | got;
            ++position_;
        }
        return value;
    }
    // Reads from a copy, so the position stays; bits past the end read as zeros.
    unsigned peek(unsigned count) const
    {
        BitReader copy = *this;
        return static_cast<unsigned>(copy.read(count));
    }
    // May move past the end, which overran() then reports.
    void skip(unsigned count) { position_ += count; }
    // Ending exactly on the last bit is not an overrun.
    bool overran() const { return position_ > bytes_.size() * 8; }

private:
    std::span<const unsigned char> bytes_;
    std::size_t position_ = 0;
};

// Symbols 0 to 15, each coded in at most 8 bits, so the decode table has 256 entries.
constexpr unsigned symbols = 16;
constexpr unsigned max_bits = 8;

// The map's Huffman code: lengths read run-length coded, canonical codes
// given longest first (the longest codes take the lowest values), decoded
// through a table of max_bits-bit prefixes.
class Huffman {
public:
    // Each length is 4 bits, and 1 is an escape: 1 followed by 1 is a length of 1, while 1
    // followed by L and a count c gives L for c + 3 symbols. For example nibbles 1, 0, 2 give five
    // symbols of length 0.
    bool read_lengths(BitReader& bits)
    {
        std::array<unsigned, symbols> lengths{};
        unsigned symbol = 0;
        while (symbol < symbols) {
            unsigned length = static_cast<unsigned>(bits.read(4));
            if (length != 1) {
                lengths[symbol++] = length;
                continue;
            }
            length = static_cast<unsigned>(bits.read(4));
            if (length == 1) {
                lengths[symbol++] = length;
                continue;
            }
            unsigned repeat = static_cast<unsigned>(bits.read(4)) + 3;
            // A run may not reach past the 16th symbol.
            if (symbol + repeat > symbols)
                return false;
            while (repeat-- > 0)
                lengths[symbol++] = length;
        }
        return assign(lengths);
    }

    // The next symbol; no value for a prefix no code has.
    std::optional<unsigned> decode(BitReader& bits) const
    {
        // A full max_bits is peeked even for a short code; every prefix starting with that code
        // holds its entry, so only entry.length bits are consumed.
        const Entry entry = table_[bits.peek(max_bits)];
        if (entry.length == 0)
            return std::nullopt;
        bits.skip(entry.length);
        return entry.symbol;
    }

private:
    struct Entry {
        std::uint8_t symbol = 0;
        std::uint8_t length = 0; // 0: no code
    };

    // Fails when a length exceeds max_bits, when a length's codes plus those carried from longer
    // lengths are odd, or when a code would run past the table.
    bool assign(const std::array<unsigned, symbols>& lengths)
    {
        std::array<unsigned, max_bits + 1> count{};
        for (const unsigned length : lengths) {
            if (length > max_bits)
                return false;
            ++count[length];
        }
        // Starting codes from the longest length up: each length's codes
        // must pair up into the next shorter one's.
        std::array<unsigned, max_bits + 1> next{};
        unsigned start = 0;
        // Example: lengths 1, 2, 3, 3 give codes 1, 01, 000 and 001, so the two 3-bit codes fill
        // prefixes 0 to 63, the 2-bit one 64 to 127 and the 1-bit one 128 to 255.
        for (unsigned length = max_bits; length > 0; --length) {
            const unsigned total = start + count[length];
            if (length != 1 && total % 2 != 0)
                return false;
            next[length] = start;
            start = total / 2;
        }
        for (unsigned symbol = 0; symbol < symbols; ++symbol) {
            const unsigned length = lengths[symbol];
            if (length == 0)
                continue;
            const unsigned code = next[length]++;
            const unsigned shift = max_bits - length;
            // Stops a code that would index past the 256 entries, which happens when the lengths
            // claim more codes than max_bits can hold.
            if ((code + 1) << shift > table_.size())
                return false;
            for (unsigned prefix = code << shift; prefix < (code + 1) << shift; ++prefix)
                table_[prefix] = {static_cast<std::uint8_t>(symbol), static_cast<std::uint8_t>(length)};
        }
        return true;
    }

    std::array<Entry, 1u << max_bits> table_{};
};

// The kinds a compressed map's first pass codes, beyond the stored ones.
enum Coded : unsigned {
    rle_small = 7,
    rle_large,
    self_same,
    self_next,
    parent_self,
    parent_same,
    parent_next
};

// Big-endian, lowest byte last; bits above bytes * 8 are dropped, so 0x01020304 in 3 bytes gives
// 02 03 04.
void put(unsigned char* into, std::uint64_t value, int bytes)
{
    for (int index = bytes - 1; index >= 0; --index, value >>= 8)
        into[index] = static_cast<unsigned char>(value);
}

} // namespace

// CRC-16 with polynomial 0x1021, bits most significant first, starting at 0xFFFF with no final
// XOR; the byte table is built once.
std::uint16_t chd_crc16(std::span<const unsigned char> bytes)
{
    static const std::array<std::uint16_t, 256> table = [] {
        std::array<std::uint16_t, 256> made{};
        for (unsigned value = 0; value < 256; ++value) {
            std::uint16_t crc = static_cast<std::uint16_t>(value << 8);
            for (int bit = 0; bit < 8; ++bit)
                crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);
            made[value] = crc;
        }
        return made;
    }();
    std::uint16_t crc = 0xFFFF;
    for (const unsigned char byte : bytes)
        crc = static_cast<std::uint16_t>((crc << 8) ^ table[(crc >> 8) ^ byte]);
    return crc;
}

std::optional<std::vector<ChdHunk>> decode_chd_map(std::span<const unsigned char> map, const ChdMapLayout& layout,
                                                   std::string& error)
{
    constexpr std::size_t header_size = 16;
    if (map.size() < header_size) {
        error = "The CHD's hunk map is cut short.";
        return std::nullopt;
    }
    // Bytes 4 to 9 give the 48-bit file offset of the first stored hunk; bytes 0 to 3 hold the
    // length the caller read.
    std::uint64_t offset = 0;
    for (int index = 4; index < 10; ++index)
        offset = offset << 8 | map[index];
    // Bytes 10 and 11 hold the CRC of the rows built below; bytes 12 to 14 give the bit widths of
    // lengths, self references and parent references.
    const auto map_crc = static_cast<std::uint16_t>(map[10] << 8 | map[11]);
    const unsigned length_bits = map[12];
    const unsigned self_bits = map[13];
    const unsigned parent_bits = map[14];
    // These limits keep every field that read() returns within what the entry's fields hold.
    if (length_bits > 32 || self_bits > 32 || parent_bits > 48) {
        error = "The CHD's hunk map gives its fields impossible sizes.";
        return std::nullopt;
    }
    BitReader bits(map.subspan(header_size));
    Huffman code;
    const auto bad = [&error](const char* why) {
        error = std::string("The CHD's hunk map is damaged: ") + why;
        return std::nullopt;
    };
    if (!code.read_lengths(bits))
        return bad("its code is no prefix code.");
    std::vector<unsigned char> kinds(layout.hunk_count);
    // Runs repeat the last kind, which is codec0 before any symbol has been read.
    unsigned last = ChdHunk::codec0;
    std::uint32_t repeat = 0;
    for (std::uint32_t hunk = 0; hunk < layout.hunk_count; ++hunk) {
        if (repeat > 0) {
            kinds[hunk] = static_cast<unsigned char>(last);
            --repeat;
            continue;
        }
        const std::optional<unsigned> symbol = code.decode(bits);
        if (!symbol || bits.overran())
            return bad("a hunk's kind cannot be decoded.");
        if (*symbol == rle_small || *symbol == rle_large) {
            const std::optional<unsigned> first = code.decode(bits);
            if (!first)
                return bad("a run's length cannot be decoded.");
            if (*symbol == rle_small) {
                // rle_small with 3 gives this hunk and 5 more; rle_large with 1 and 4 gives 2 + 16
                // + 16 + 4 = 38 more.
                repeat = 2 + *first;
            } else {
                const std::optional<unsigned> second = code.decode(bits);
                if (!second)
                    return bad("a run's length cannot be decoded.");
                repeat = 2 + 16 + (*first << 4) + *second;
            }
            // A run reaching past hunk_count is simply cut off at the loop's end.
            kinds[hunk] = static_cast<unsigned char>(last);
        } else {
            kinds[hunk] = static_cast<unsigned char>(last = *symbol);
        }
    }
    std::vector<ChdHunk> hunks(layout.hunk_count);
    std::vector<unsigned char> raw(std::size_t{layout.hunk_count} * 12);
    // Stored hunks sit back to back, so each one's offset is the previous one's plus its length.
    std::uint64_t next_offset = offset;
    std::uint64_t last_self = 0;
    std::uint64_t last_parent = 0;
    // Whole, as open requires hunk_bytes to divide by unit_bytes; the zero test only guards
    // against dividing by zero.
    const std::uint64_t units_per_hunk = layout.unit_bytes == 0 ? 0 : layout.hunk_bytes / layout.unit_bytes;
    for (std::uint32_t hunk = 0; hunk < layout.hunk_count; ++hunk) {
        ChdHunk& entry = hunks[hunk];
        switch (kinds[hunk]) {
        case ChdHunk::codec0:
        case ChdHunk::codec1:
        case ChdHunk::codec2:
        case ChdHunk::codec3:
            entry.kind = static_cast<ChdHunk::Kind>(kinds[hunk]);
            // Bits come in this order: the stored length, then the 16-bit CRC.
            entry.length = static_cast<std::uint32_t>(bits.read(length_bits));
            entry.offset = next_offset;
            next_offset += entry.length;
            entry.crc = static_cast<std::uint16_t>(bits.read(16));
            break;
        // An uncompressed hunk in a compressed file: hunk_bytes long, with its own CRC, placed
        // like the others.
        case ChdHunk::none:
            entry.kind = ChdHunk::none;
            entry.length = layout.hunk_bytes;
            entry.offset = next_offset;
            next_offset += entry.length;
            entry.crc = static_cast<std::uint16_t>(bits.read(16));
            break;
        case ChdHunk::self:
            entry.kind = ChdHunk::self;
            // An explicit reference also becomes the base for later self_same and self_next
            // entries.
            entry.offset = last_self = bits.read(self_bits);
            break;
        case ChdHunk::parent:
            entry.kind = ChdHunk::parent;
            entry.offset = last_parent = bits.read(parent_bits);
            break;
        case self_next:
            // One past the last self target, for example 40 after 40 gives 41.
            ++last_self;
            [[fallthrough]];
        case self_same:
            entry.kind = ChdHunk::self;
            entry.offset = last_self;
            break;
        case parent_self:
            entry.kind = ChdHunk::parent;
            // The parent's same position in units, for example hunk 5 with 8 units per hunk gives
            // 40.
            entry.offset = last_parent = units_per_hunk * hunk;
            break;
        case parent_next:
            last_parent += units_per_hunk;
            [[fallthrough]];
        case parent_same:
            entry.kind = ChdHunk::parent;
            entry.offset = last_parent;
            break;
        default:
            return bad("a hunk is of no kind known.");
        }
        // The row packs kind, a 24-bit length, a 48-bit offset and the CRC; the header's CRC
        // covers all these rows in hunk order.
        unsigned char* row = raw.data() + std::size_t{hunk} * 12;
        row[0] = static_cast<unsigned char>(entry.kind);
        put(row + 1, entry.length, 3);
        put(row + 4, entry.offset, 6);
        put(row + 10, entry.crc, 2);
    }
    // Checked once after every field is read; reads past the end gave zeros, so no byte outside
    // map was touched.
    if (bits.overran())
        return bad("it ends before its last hunk.");
    // The row CRC catches a map that decodes but differs from the one that was written.
    if (chd_crc16(raw) != map_crc)
        return bad("its CRC does not match.");
    return hunks;
}

} // namespace korvel::disc
