#pragma once
// The codecs of a CD's hunks in a CHD: each hunk is whole frames of 2352
// sector bytes and 96 subchannel bytes, the sectors and the subchannel
// compressed apart. "cdzl" and "cdlz" store a bitmap of the frames whose sync
// and parity were left out (to be computed again), the length of the sectors'
// stream, then the sectors' stream (deflate or LZMA) and the subchannel's
// (deflate). "cdfl" stores the sectors as 16-bit big-endian stereo samples
// in FLAC frames without a stream header, then the subchannel's deflate.
// Decoding state lives on the calling thread's stack: any thread may call.

#include <cstdint>
#include <span>

namespace korvel::disc {

inline constexpr std::uint32_t cd_frame_size = 2448;
inline constexpr std::uint32_t cd_sector_bytes = 2352;
inline constexpr std::uint32_t cd_subcode_bytes = 96;

constexpr std::uint32_t codec_tag(const char (&name)[5])
{
    return std::uint32_t(static_cast<unsigned char>(name[0])) << 24 |
           std::uint32_t(static_cast<unsigned char>(name[1])) << 16 |
           std::uint32_t(static_cast<unsigned char>(name[2])) << 8 | static_cast<unsigned char>(name[3]);
}

// Whether this build decodes hunks of the codec.
bool decodes_codec(std::uint32_t codec);

// Decompresses one hunk of whole frames into out (its size is the hunk's);
// false when the bytes do not decode to exactly that.
bool decompress_cd_hunk(std::uint32_t codec, std::span<const unsigned char> in, std::span<unsigned char> out);

} // namespace korvel::disc
