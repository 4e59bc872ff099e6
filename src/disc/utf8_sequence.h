#pragma once
// Where UTF-8 is valid: names on discs and in file systems are bytes, and
// only the valid sequences among them are text.

#include <cstddef>
#include <string_view>

namespace korvel::disc {

// The length of the valid UTF-8 sequence that starts bytes (1 to 4), or 0
// when none does: overlong forms, surrogates and code points past U+10FFFF
// are no UTF-8, nor is a sequence cut short.
std::size_t utf8_sequence_length(std::string_view bytes);

// Whether all of text is valid UTF-8.
bool valid_utf8(std::string_view text);

} // namespace korvel::disc
