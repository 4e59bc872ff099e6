#pragma once

#include <string>

namespace korvel::platform {

// One file to copy. All three texts are UTF-8. The command line is the form the
// Windows command interpreter runs; the paths are the same copy spelled as the
// program holds them, for runners that copy by themselves.
struct CopyCommand {
    std::string source;
    std::string destination;
    std::string command_line;
};

// Runs one copy and waits for it. Returns 0 when the file was copied and any
// other value when it was not.
class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    virtual int run(const CopyCommand& command) = 0;
};

// The runner of the system the program runs on: the command interpreter on
// Windows, the built-in copier elsewhere.
CommandRunner& system_command_runner();

#ifdef _WIN32
// Hands the line to the command interpreter (COMSPEC, falling back to cmd.exe).
// A line that holds "%" is refused unrun, since cmd.exe expands %NAME% even
// inside double quotes.
int run_interpreter(const std::string& command_line);

// Runs a copy's command line through the interpreter, refusing a destination
// that exists already and failing a copy that reports success but made nothing.
int copy_through_interpreter(const CopyCommand& command);
#else
// Copies a regular file to a destination that must not exist yet. The copy
// keeps the source's modification time, is writable by its owner, and appears
// whole or not at all.
int copy_file_no_replace(const std::string& source, const std::string& destination);
#endif

} // namespace korvel::platform
