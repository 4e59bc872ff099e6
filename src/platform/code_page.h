#pragma once

// Text in one of the system's code pages, decoded by the system itself. Qt for
// Windows is built without ICU, so there the names of a table written in a
// DOS, Windows or Japanese code page are decoded through this.

#include <cstddef>
#include <string>

namespace korvel::platform {

// The code pages a table may be written in, by their Windows numbers.
enum class CodePage : unsigned {
    windows_1252 = 1252,
    dos_437 = 437,
    dos_850 = 850,
    shift_jis = 932,
    euc_jp = 20932,
};

// Whether the system has the code page's table installed.
bool code_page_available(CodePage page);

// The bytes as UTF-16 (wchar_t is 16 bits on Windows). A byte or sequence the
// code page does not define becomes the system's replacement character; never
// an error, so a name always has a text. Empty when the code page is missing.
std::wstring decode_code_page(CodePage page, const char* data, std::size_t size);

} // namespace korvel::platform
