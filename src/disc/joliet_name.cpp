/*
 * Converts a recorded Joliet name to UTF-8. It first finds and drops a trailing version such as
 * ";1". It then decodes the big-endian 16-bit units, joining each high surrogate with a low one
 * that follows and encoding every other unit on its own, a lone surrogate included, which it
 * flags.
 */
#include "joliet_name.h"

namespace korvel::disc {
namespace {

void append_utf8(std::string& out, std::uint32_t code)
{
    // The usual one- to four-byte UTF-8 layout. A surrogate value falls in the three-byte branch,
    // which gives the generalized form kept for lone surrogates.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

JolietName joliet_name(Bytes recorded)
{
    // An odd trailing byte is left out of the units.
    std::size_t units = recorded.size() / 2;
    // ";1" and the like: a version, not part of the name.
    std::size_t version = units;
    // Walks back over trailing units that are ASCII digits with a zero high byte.
    while (version > 0 && recorded[2 * (version - 1)] == 0 && recorded[2 * (version - 1) + 1] >= '0' &&
           recorded[2 * (version - 1) + 1] <= '9')
        --version;
    // Only a ';' followed by at least one digit, with at least one unit before it, counts as a
    // version: "A;1" keeps one unit, while ";1" alone and "A;" stay whole.
    if (version < units && version > 1 && recorded[2 * (version - 1)] == 0 && recorded[2 * (version - 1) + 1] == ';')
        units = version - 1;
    JolietName name;
    name.utf8.reserve(units);
    for (std::size_t index = 0; index < units; ++index) {
        const std::uint32_t unit = be16(recorded.data() + 2 * index);
        // A high surrogate is joined only with a low one inside the name: D83D DE00 gives 0x10000
        // + (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit < 0xDC00 && index + 1 < units) {
            const std::uint32_t low = be16(recorded.data() + 2 * (index + 1));
            if (low >= 0xDC00 && low < 0xE000) {
                append_utf8(name.utf8, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++index;
                continue;
            }
        }
        // An unpaired surrogate is still encoded, so the name keeps its bytes, and the flag tells
        // the caller the result is not valid UTF-8.
        if (unit >= 0xD800 && unit < 0xE000)
            name.lone_surrogate = true;
        append_utf8(name.utf8, unit);
    }
    return name;
}

} // namespace korvel::disc
