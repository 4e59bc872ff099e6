#include "command_runner.h"

#include <cstdio>
#include <optional>
#include <windows.h>

namespace korvel::platform {
namespace {

constexpr int not_run = -1;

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

std::wstring environment_variable(const wchar_t* name)
{
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
    if (length >= size)
        return {};
    value.resize(length);
    return value;
}

// cmd.exe from the directories of PATH only. The current directory is left out,
// unlike the C runtime's own search: a cmd.exe lying in whatever directory the
// program was started from must never stand in for the interpreter.
std::wstring interpreter_from_search_path()
{
    const std::wstring path = environment_variable(L"PATH");
    if (path.empty())
        return {};
    const auto search = [&](std::wstring& found) {
        return SearchPathW(path.c_str(), L"cmd.exe", nullptr, static_cast<DWORD>(found.size()), found.data(), nullptr);
    };
    std::wstring found(MAX_PATH, L'\0');
    DWORD length = search(found);
    if (length >= found.size()) {
        found.assign(length, L'\0');
        length = search(found);
    }
    if (length == 0 || length >= found.size())
        return {};
    found.resize(length);
    return found;
}

class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
    ~OwnedHandle() { CloseHandle(handle_); }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// Starts the interpreter with "/c" and the line and waits for it to end.
// Nothing when it could not be started, so the caller can try the next one.
std::optional<int> run_with(const std::wstring& interpreter, const std::wstring& line)
{
    if (interpreter.empty())
        return std::nullopt;
    std::wstring command = L'"' + interpreter + L"\" /c " + line;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // Handles are inherited as the C runtime's system() does, so the interpreter
    // writes where this program's own output goes.
    if (!CreateProcessW(interpreter.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &started))
        return std::nullopt;
    const OwnedHandle process(started.hProcess);
    const OwnedHandle thread(started.hThread);
    DWORD status = 0;
    if (WaitForSingleObject(process.get(), INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(process.get(), &status))
        return not_run;
    return static_cast<int>(status);
}

} // namespace

// Not the C runtime's _wsystem: not every runtime falls back to cmd.exe when
// COMSPEC is empty or names nothing that can be started (Wine's returns -1),
// and the fall-back's search must leave the current directory out.
int run_interpreter(const std::string& command_line)
{
    if (command_line.find('%') != std::string::npos)
        return not_run;
    std::wstring line;
    if (!to_utf16(command_line, line) || line.empty())
        return not_run;
    std::fflush(nullptr);
    if (const std::optional<int> status = run_with(environment_variable(L"COMSPEC"), line))
        return *status;
    return run_with(interpreter_from_search_path(), line).value_or(not_run);
}

// cmd.exe's copy replaces an existing destination without asking, and has been
// seen to exit 0 without copying (a path over MAX_PATH): the runner checks both.
int copy_through_interpreter(const CopyCommand& command)
{
    std::wstring destination;
    if (!to_utf16(command.destination, destination) || destination.empty())
        return not_run;
    if (GetFileAttributesW(destination.c_str()) != INVALID_FILE_ATTRIBUTES)
        return not_run;
    const int status = run_interpreter(command.command_line);
    if (status == 0 && GetFileAttributesW(destination.c_str()) == INVALID_FILE_ATTRIBUTES)
        return not_run;
    return status;
}

} // namespace korvel::platform
