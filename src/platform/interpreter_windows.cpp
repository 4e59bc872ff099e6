#include "command_runner.h"

#include <cstdio>
#include <cstdlib>
#include <windows.h>

namespace korvel::platform {
namespace {

constexpr int refused = -1;

bool to_utf16(const std::string& text, std::wstring& wide)
{
    if (text.empty()) {
        wide.clear();
        return true;
    }
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0)
        return false;
    wide.assign(static_cast<std::size_t>(length), L'\0');
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length) == length;
}

} // namespace

int run_interpreter(const std::string& command_line)
{
    if (command_line.find('%') != std::string::npos)
        return refused;
    std::wstring wide;
    if (!to_utf16(command_line, wide) || wide.empty())
        return refused;
    std::fflush(nullptr);
    return _wsystem(wide.c_str());
}

} // namespace korvel::platform
