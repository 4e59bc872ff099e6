/*
 * Checks that bytes are well-formed UTF-8, one sequence at a time: utf8_sequence_length decodes a
 * single sequence and checks its code point, and valid_utf8 steps through a string by those
 * lengths until it ends or a length of 0 stops it.
 */
#include "utf8_sequence.h"

#include <cstdint>

namespace korvel::disc {

std::size_t utf8_sequence_length(std::string_view bytes)
{
    if (bytes.empty())
        return 0;
    const auto byte = static_cast<unsigned char>(bytes.front());
    std::size_t more = 0;
    std::uint32_t code = 0;
    if (byte < 0x80)
        return 1;
    if ((byte & 0xE0) == 0xC0) {
        more = 1;
        code = byte & 0x1F;
    } else if ((byte & 0xF0) == 0xE0) {
        more = 2;
        code = byte & 0x0F;
    } else if ((byte & 0xF8) == 0xF0) {
        more = 3;
        code = byte & 0x07;
    } else {
        return 0;
    }
    // A lead byte calling for more continuation bytes than remain is a sequence cut short.
    if (bytes.size() <= more)
        return 0;
    for (std::size_t index = 1; index <= more; ++index) {
        const auto next = static_cast<unsigned char>(bytes[index]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (next & 0x3F);
    }
    // The least code point each length may encode: C0 80 decodes to 0, below least[1] = 0x80, so
    // it is refused as overlong, while C3 A9 decodes to 0xE9 and gives 2.
    constexpr std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (code < least[more] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
        return 0;
    return more + 1;
}

bool valid_utf8(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t length = utf8_sequence_length(text);
        if (length == 0)
            return false;
        text.remove_prefix(length);
    }
    return true;
}

} // namespace korvel::disc
