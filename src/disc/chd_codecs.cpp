/*
 * Decodes the CHD's three CD hunk codecs, tagged for zlib, LZMA and FLAC, into frames of a sector
 * followed by its subchannel bytes. decompress_cd_hunk first checks that out is a whole number of
 * frames. It then decodes all sectors and all subchannel bytes into one scratch buffer, each part
 * to its exact size, and interleave writes them frame by frame into out. For zlib and LZMA, the
 * hunk starts with a bitmap of sectors whose sync and parity must be recomputed, then the
 * compressed sectors' length. For FLAC, the sectors come first, and their length is learned from
 * the decoder's position. Output that falls short of its span fails the hunk.
 */
#include "chd_codecs.h"

#include "cd_ecc.h"

#include <FLAC/stream_decoder.h>
#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace korvel::disc {
namespace {

constexpr std::uint32_t cd_zlib = codec_tag("cdzl");
constexpr std::uint32_t cd_lzma = codec_tag("cdlz");
constexpr std::uint32_t cd_flac = codec_tag("cdfl");

// Raw deflate (no zlib header), to exactly out.size() bytes.
bool inflate_exact(std::span<const unsigned char> in, std::span<unsigned char> out)
{
    // Negative window bits select raw deflate. The deleter ends the stream on every return below.
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&stream, inflateEnd);
    stream.next_in = const_cast<unsigned char*>(in.data()); // zlib's API predates const
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // A single call with Z_FINISH. The result counts only when out is filled to its last byte, so
    // a stream that ends early fails even when inflate reports Z_STREAM_END.
    const int result = inflate(&stream, Z_FINISH);
    return (result == Z_STREAM_END || result == Z_OK || result == Z_BUF_ERROR) && stream.avail_out == 0;
}

// LZMA without a header or end mark: the properties are those the writer
// uses (lc 3, lp 0, pb 2); a dictionary as big as the output holds every
// distance a match can have.
bool lzma_exact(std::span<const unsigned char> in, std::span<unsigned char> out)
{
    lzma_options_lzma options{};
    if (lzma_lzma_preset(&options, 6) != 0)
        return false;
    // The preset only fills the other options. The dictionary is as large as the output, for
    // example 18,816 bytes for eight sectors, and never below LZMA_DICT_SIZE_MIN.
    options.dict_size = std::max<std::uint32_t>(static_cast<std::uint32_t>(out.size()), LZMA_DICT_SIZE_MIN);
    options.lc = 3;
    options.lp = 0;
    options.pb = 2;
    const std::array<lzma_filter, 2> filters = {lzma_filter{LZMA_FILTER_LZMA1, &options},
                                                lzma_filter{LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_decoder(&stream, filters.data()) != LZMA_OK)
        return false;
    const std::unique_ptr<lzma_stream, void (*)(lzma_stream*)> end(&stream, lzma_end);
    stream.next_in = in.data();
    stream.avail_in = in.size();
    stream.next_out = out.data();
    stream.avail_out = out.size();
    // Runs until out is full. An end of stream counts only when out is filled. Input used up while
    // out is still short fails, instead of looping with nothing left to decode.
    while (stream.avail_out > 0) {
        const lzma_ret result = lzma_code(&stream, LZMA_RUN);
        if (result != LZMA_OK)
            return result == LZMA_STREAM_END && stream.avail_out == 0;
        if (stream.avail_in == 0 && stream.avail_out > 0)
            return false;
    }
    return true;
}

// The FLAC frames of a cdfl hunk, behind a stream header made here (44.1 kHz,
// two channels of 16 bits, the writer's block size) since the hunk has none.
class FlacSectors {
public:
    FlacSectors(std::span<const unsigned char> in, std::span<unsigned char> out)
        : out_(out)
    {
        // The writer's block size: a quarter of the bytes in samples, halved down to one sector's.
        std::uint32_t block = static_cast<std::uint32_t>(out.size() / 4);
        // A hunk of 8 sectors has 18,816 sector bytes, which is 4,704 samples, halved once to
        // 2,352. A hunk of 1 sector stays at 588.
        while (block > cd_sector_bytes)
            block /= 2;
        // The block size is written in two places of the made header, high byte first.
        input_ = {0x66, 0x4C, 0x61, 0x43, 0x80, 0x00, 0x00, 0x22, static_cast<unsigned char>(block >> 8),
                  static_cast<unsigned char>(block), static_cast<unsigned char>(block >> 8),
                  static_cast<unsigned char>(block), 0, 0, 0, 0, 0, 0, 0x0A, 0xC4, 0x42, 0xF0, 0, 0, 0, 0};
        // Zero padding brings the made header to header_size bytes, so decode can subtract
        // header_size from the decoder's position to count the hunk's bytes.
        input_.resize(header_size, 0); // the MD5 sum: none
        input_.insert(input_.end(), in.begin(), in.end());
    }

    // How many of the hunk's bytes the frames took; no value when they do not decode to out.
    std::optional<std::size_t> decode()
    {
        const std::unique_ptr<FLAC__StreamDecoder, void (*)(FLAC__StreamDecoder*)> decoder(
            FLAC__stream_decoder_new(), FLAC__stream_decoder_delete);
        // this is the client data that each callback casts back, so the object must outlive
        // decode. The seek, length, end-of-file and metadata callbacks are left null.
        if (!decoder || FLAC__stream_decoder_init_stream(decoder.get(), &FlacSectors::read, nullptr,
                                                         &FlacSectors::tell, nullptr, nullptr,
                                                         &FlacSectors::write, nullptr, &FlacSectors::error,
                                                         this) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
            return std::nullopt;
        // Processes one block at a time, beginning with the made header, until out is filled, a
        // callback has failed, or the decoder reports end of stream or abort.
        while (written_ < out_.size() && !failed_) {
            if (!FLAC__stream_decoder_process_single(decoder.get()))
                return std::nullopt;
            const FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(decoder.get());
            if (state == FLAC__STREAM_DECODER_END_OF_STREAM || state == FLAC__STREAM_DECODER_ABORTED)
                break;
        }
        FLAC__uint64 position = 0;
        // The position is where the decoder stands in input_. Less the header, it is the count of
        // hunk bytes the frames took, and the deflated subchannel starts there.
        if (failed_ || written_ != out_.size() ||
            !FLAC__stream_decoder_get_decode_position(decoder.get(), &position) || position < header_size ||
            position > input_.size())
            return std::nullopt;
        return static_cast<std::size_t>(position - header_size);
    }

private:
    static constexpr std::size_t header_size = 0x2A;

    static FLAC__StreamDecoderReadStatus read(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                              void* data)
    {
        auto* self = static_cast<FlacSectors*>(data);
        const std::size_t count = std::min(*bytes, self->input_.size() - self->read_);
        std::memcpy(buffer, self->input_.data() + self->read_, count);
        self->read_ += count;
        *bytes = count;
        return count == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
    }

    static FLAC__StreamDecoderTellStatus tell(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* data)
    {
        *offset = static_cast<FlacSectors*>(data)->read_;
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    }

    static FLAC__StreamDecoderWriteStatus write(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                const FLAC__int32* const channels[], void* data)
    {
        auto* self = static_cast<FlacSectors*>(data);
        // A frame that is not two channels of 16 bits, or that would run past out, sets failed_
        // and aborts, so a damaged hunk cannot write out of bounds.
        if (frame->header.channels != 2 || frame->header.bits_per_sample != 16 ||
            self->written_ + std::size_t{frame->header.blocksize} * 4 > self->out_.size()) {
            self->failed_ = true;
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }
        unsigned char* into = self->out_.data() + self->written_;
        // Each sample goes out as channel 0 then channel 1, each 16 bits with the high byte first,
        // so a block of 588 samples fills 2,352 bytes.
        for (unsigned sample = 0; sample < frame->header.blocksize; ++sample)
            for (int channel = 0; channel < 2; ++channel) {
                const auto value = static_cast<std::uint16_t>(channels[channel][sample]);
                *into++ = static_cast<unsigned char>(value >> 8);
                *into++ = static_cast<unsigned char>(value);
            }
        self->written_ += std::size_t{frame->header.blocksize} * 4;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    static void error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data)
    {
        static_cast<FlacSectors*>(data)->failed_ = true;
    }

    std::vector<unsigned char> input_;
    std::size_t read_ = 0;
    std::span<unsigned char> out_;
    std::size_t written_ = 0;
    bool failed_ = false;
};

// Sectors and subchannel, decoded apart, put back together frame by frame.
void interleave(std::span<const unsigned char> sectors, std::span<const unsigned char> subcode,
                std::span<unsigned char> out, std::uint32_t frames)
{
    // Frame k's sector goes to k times cd_frame_size in out, and its subchannel bytes follow right
    // after it.
    for (std::uint32_t frame = 0; frame < frames; ++frame) {
        std::memcpy(out.data() + std::size_t{frame} * cd_frame_size,
                    sectors.data() + std::size_t{frame} * cd_sector_bytes, cd_sector_bytes);
        std::memcpy(out.data() + std::size_t{frame} * cd_frame_size + cd_sector_bytes,
                    subcode.data() + std::size_t{frame} * cd_subcode_bytes, cd_subcode_bytes);
    }
}

bool decompress_flac_hunk(std::span<const unsigned char> in, std::span<unsigned char> out, std::uint32_t frames)
{
    std::vector<unsigned char> parts(std::size_t{frames} * (cd_sector_bytes + cd_subcode_bytes));
    const std::span<unsigned char> sectors(parts.data(), std::size_t{frames} * cd_sector_bytes);
    const std::span<unsigned char> subcode(parts.data() + sectors.size(), std::size_t{frames} * cd_subcode_bytes);
    const std::optional<std::size_t> used = FlacSectors(in, sectors).decode();
    // A FLAC hunk has no ECC bitmap or length prefix. The subchannel is the raw deflate stream
    // right after the bytes the frames took, and used is checked against in.size() before subspan
    // takes it.
    if (!used || *used > in.size() || !inflate_exact(in.subspan(*used), subcode))
        return false;
    interleave(sectors, subcode, out, frames);
    return true;
}

} // namespace

bool decodes_codec(std::uint32_t codec)
{
    return codec == cd_zlib || codec == cd_lzma || codec == cd_flac;
}

bool decompress_cd_hunk(std::uint32_t codec, std::span<const unsigned char> in, std::span<unsigned char> out)
{
    // An empty out, or one that is not a whole number of frames, is refused, since frames is
    // derived by division.
    if (out.empty() || out.size() % cd_frame_size != 0 || !decodes_codec(codec))
        return false;
    const auto frames = static_cast<std::uint32_t>(out.size() / cd_frame_size);
    if (codec == cd_flac)
        return decompress_flac_hunk(in, out, frames);
    // One ECC bit per frame, rounded up: 8 frames take one byte, 9 take two. The compressed
    // sectors' length follows in 2 bytes, or in 3 once out reaches 65,536 bytes.
    const std::size_t ecc_bytes = (frames + 7) / 8;
    const std::size_t length_bytes = out.size() < 65536 ? 2 : 3;
    if (in.size() < ecc_bytes + length_bytes)
        return false;
    std::size_t sectors_length = 0;
    // Read big-endian: the bytes 0x01 0x2C give 300.
    for (std::size_t index = 0; index < length_bytes; ++index)
        sectors_length = sectors_length << 8 | in[ecc_bytes + index];
    const std::size_t sectors_at = ecc_bytes + length_bytes;
    // Compared with what is left instead of added, so a length beyond the hunk fails without
    // wrapping.
    if (sectors_length > in.size() - sectors_at)
        return false;
    std::vector<unsigned char> parts(std::size_t{frames} * (cd_sector_bytes + cd_subcode_bytes));
    const std::span<unsigned char> sectors(parts.data(), std::size_t{frames} * cd_sector_bytes);
    const std::span<unsigned char> subcode(parts.data() + sectors.size(), std::size_t{frames} * cd_subcode_bytes);
    const std::span<const unsigned char> sectors_in = in.subspan(sectors_at, sectors_length);
    const bool sectors_decoded =
        codec == cd_lzma ? lzma_exact(sectors_in, sectors) : inflate_exact(sectors_in, sectors);
    // The subchannel is the deflate stream after the compressed sectors, running to the hunk's
    // end.
    if (!sectors_decoded || !inflate_exact(in.subspan(sectors_at + sectors_length), subcode))
        return false;
    // Frame 10's bit is bit 2 of byte 1. A set bit marks a sector whose sync and P and Q parity
    // are recomputed from its own bytes before interleave copies it to out.
    for (std::uint32_t frame = 0; frame < frames; ++frame)
        if ((in[frame / 8] & (1u << (frame % 8))) != 0)
            restore_sync_and_ecc(std::span<unsigned char, cd_sector_bytes>(
                sectors.data() + std::size_t{frame} * cd_sector_bytes, cd_sector_bytes));
    interleave(sectors, subcode, out, frames);
    return true;
}

} // namespace korvel::disc
