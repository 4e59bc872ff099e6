#pragma once

// The command line the Windows copier hands to the command interpreter. Plain
// text work, built and tested on every system.

#include <optional>
#include <string>

namespace korvel::platform {

// copy "SOURCE" "DESTINATION" with every "/" turned into "\", from UTF-8 paths.
// Nothing when a path holds a double quote or a control character, which would
// end the quoted argument or the line, or a "%", which cmd.exe expands as
// %NAME% even inside double quotes.
std::optional<std::string> interpreter_copy_line(const std::string& source, const std::string& destination);

} // namespace korvel::platform
