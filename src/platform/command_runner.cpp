/*
 * Runs one copy the system's way: through the command interpreter on Windows, and elsewhere by the
 * built-in copier from the copy's two paths.
 */
#include "command_runner.h"

namespace korvel::platform {
namespace {

class SystemCommandRunner final : public CommandRunner {
public:
    int run(const CopyCommand& command) override
    {
#ifdef _WIN32
        return copy_through_interpreter(command);
#else
        return copy_file_no_replace(command.source, command.destination);
#endif
    }
};

} // namespace

CommandRunner& system_command_runner()
{
    // Made on the first call, then shared by every caller for the rest of the program.
    static SystemCommandRunner runner;
    return runner;
}

} // namespace korvel::platform
