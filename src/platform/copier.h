#pragma once

// The copier Paste hands each file to: one source, one destination that must
// not exist yet, and the reason when the file was not copied.

#include <cstdint>
#include <string>

namespace korvel::platform {

// Why a copy did not happen, in the system's terms; the window turns it into words.
struct CopyError {
    enum class Reason {
        none,               // the file was copied
        exists,             // the destination exists already and is left as it was
        unsafe_name,        // a path the copier will not hand on
        system_error,       // the system refused: code is errno or GetLastError()
        interpreter_failed, // the command interpreter ran but did not copy: code is its exit status
    };

    Reason reason = Reason::none;
    std::int64_t code = 0;
    // The system's own words for a system error (strerror, FormatMessage), UTF-8.
    std::string message;

    bool failed() const { return reason != Reason::none; }
};

// Copies one file and waits until it is done. Both paths are UTF-8 and use "/"
// as separator; the destination is the full path of the new file.
class Copier {
public:
    virtual ~Copier() = default;
    virtual CopyError copy(const std::string& source, const std::string& destination) = 0;
};

// The copier of the system the program runs on: the command interpreter's copy
// on Windows, a built-in copier elsewhere.
Copier& system_copier();

#ifdef _WIN32
// Hands a line to the command interpreter (COMSPEC, falling back to cmd.exe
// from PATH) with "/c" and waits for it; fails when its exit status is not 0.
CopyError run_interpreter(const std::string& command_line);
#else
// Copies a regular file to a destination that must not exist yet; 0 or the
// errno value of the failure. The copy keeps the source's modification time,
// is writable by its owner, and appears whole or not at all.
int copy_file_no_replace(const std::string& source, const std::string& destination);
#endif

} // namespace korvel::platform
