/*
 * Builds the cmd.exe line that copies one path to another, or nothing when a path holds a
 * character that double quotes cannot hold.
 */
#include "copy_line.h"

#include <algorithm>

namespace korvel::platform {
namespace {

bool may_be_quoted(const std::string& path)
{
    return std::none_of(path.begin(), path.end(), [](char c) {
        // The cast keeps UTF-8 bytes above 0x7f, negative where char is signed, from counting as
        // control characters.
        return c == '"' || c == '%' || static_cast<unsigned char>(c) < 0x20;
    });
}

} // namespace

std::optional<std::string> interpreter_copy_line(const std::string& source, const std::string& destination)
{
    if (!may_be_quoted(source) || !may_be_quoted(destination))
        return std::nullopt;
    std::string line = "copy \"" + source + "\" \"" + destination + '"';
    std::replace(line.begin(), line.end(), '/', '\\');
    return line;
}

} // namespace korvel::platform
