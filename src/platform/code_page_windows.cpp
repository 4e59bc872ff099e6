#include "code_page.h"

#include <climits>
#include <windows.h>

namespace korvel::platform {

bool code_page_available(CodePage page)
{
    return IsValidCodePage(static_cast<UINT>(page)) != 0;
}

// No MB_ERR_INVALID_CHARS: a byte the code page leaves undefined is replaced,
// not the whole name refused. A table is at most 64 MiB, far below INT_MAX.
std::wstring decode_code_page(CodePage page, const char* data, std::size_t size)
{
    if (size == 0 || size > INT_MAX)
        return {};
    const auto page_number = static_cast<UINT>(page);
    const int bytes = static_cast<int>(size);
    const int length = MultiByteToWideChar(page_number, 0, data, bytes, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    if (MultiByteToWideChar(page_number, 0, data, bytes, text.data(), length) != length)
        return {};
    return text;
}

} // namespace korvel::platform
