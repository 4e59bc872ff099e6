#include "copier.h"

#include "copy_line.h"
#include "directories.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <windows.h>

namespace korvel::platform {
namespace {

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

std::string to_utf8(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

struct LocalMemoryRelease {
    void operator()(wchar_t* memory) const { LocalFree(memory); }
};

// The system's own words for an error code, without the line end it comes with.
std::string system_message(DWORD code)
{
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const std::unique_ptr<wchar_t, LocalMemoryRelease> owned(buffer);
    if (length == 0)
        return {};
    std::wstring text(buffer, length);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    return to_utf8(text);
}

CopyError system_error(DWORD code)
{
    return {CopyError::Reason::system_error, code, system_message(code)};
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
// Nothing when it could not be started, with the system's reason in
// start_error, so the caller can try the next one.
std::optional<CopyError> run_with(const std::wstring& interpreter, const std::wstring& line, DWORD& start_error)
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
                        &started)) {
        start_error = GetLastError();
        return std::nullopt;
    }
    const OwnedHandle process(started.hProcess);
    const OwnedHandle thread(started.hThread);
    DWORD status = 0;
    if (WaitForSingleObject(process.get(), INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(process.get(), &status))
        return system_error(GetLastError());
    if (status != 0)
        return CopyError{CopyError::Reason::interpreter_failed, status, {}};
    return CopyError{};
}

// The source as it was before a copy: its size and last write, in the
// system's own units, so that a change within the same second is seen too.
struct SourceStamp {
    std::uint64_t size = 0;
    std::uint64_t written = 0;
    bool operator==(const SourceStamp&) const = default;
};

std::optional<SourceStamp> source_stamp(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    return SourceStamp{(std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow,
                       (std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32)
                           | data.ftLastWriteTime.dwLowDateTime};
}

CopyError unreadable(DWORD code)
{
    return {CopyError::Reason::source_unreadable, code, system_message(code)};
}

// The source opened for reading as the interpreter's copy will open it: others
// may go on reading, writing or deleting it, but a file held without sharing
// (or one that is not there) fails here.
HANDLE open_source(const std::wstring& path)
{
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

// Whether the source can be opened and read to its end: the system's reason
// when not. A cancel ends the reading with no verdict.
std::optional<DWORD> read_failure(const std::wstring& path, CopyControl& control)
{
    const HANDLE handle = open_source(path);
    if (handle == INVALID_HANDLE_VALUE)
        return GetLastError();
    const OwnedHandle file(handle);
    std::vector<char> buffer(1 << 20);
    while (!control.cancelled()) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
            return GetLastError();
        if (got == 0)
            break;
    }
    return std::nullopt;
}

// Removes what a copy left at a destination that did not exist before it; a
// copy of a read-only source is read-only itself.
void discard(const std::wstring& target)
{
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(target.c_str());
}

// cmd.exe's copy replaces an existing destination without asking, and has been
// seen to exit 0 without copying (a path over MAX_PATH): the copier checks both.
// It gives no reason when it fails and cannot tell a source that changed under
// it, so the copier looks at the source itself before and after.
class WindowsCopier final : public Copier {
public:
    CopyError copy(const std::string& source, const DestinationEntry& to, CopyControl& control) override
    {
        const std::string& destination = to.path;
        if (control.cancelled())
            return {CopyError::Reason::cancelled, 0, {}};
        const std::optional<std::string> line = interpreter_copy_line(source, destination);
        if (!line || destination.empty())
            return {CopyError::Reason::unsafe_name, 0, {}};
        std::wstring target;
        std::wstring from;
        if (!to_utf16(destination, target) || !to_utf16(source, from))
            return system_error(GetLastError());
        std::replace(from.begin(), from.end(), L'/', L'\\');
        if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES)
            return {CopyError::Reason::exists, ERROR_FILE_EXISTS, system_message(ERROR_FILE_EXISTS)};
        // A directory in a file's place fails as the copy of a file would,
        // not as a source that cannot be read (opening it for reading fails).
        if (const DWORD kind = GetFileAttributesW(from.c_str());
            kind != INVALID_FILE_ATTRIBUTES && (kind & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return system_error(ERROR_ACCESS_DENIED);
        const HANDLE opened = open_source(from);
        if (opened == INVALID_HANDLE_VALUE)
            return unreadable(GetLastError());
        CloseHandle(opened);
        const std::optional<SourceStamp> before = source_stamp(from);
        if (!before)
            return unreadable(GetLastError());
        const CopyError error = run_interpreter(*line);
        const std::optional<SourceStamp> copied = source_stamp(target);
        if (error.failed() || !copied) {
            if (copied)
                discard(target);
            if (const std::optional<DWORD> code = read_failure(from, control))
                return unreadable(*code);
            if (source_stamp(from) != before)
                return {CopyError::Reason::source_changed, 0, {}};
            return error.failed() ? error : CopyError{CopyError::Reason::interpreter_failed, 0, {}};
        }
        // A copy shorter than the source was ended early; one of a source that
        // is no longer as it was is a copy of neither.
        if (copied->size != before->size || source_stamp(from) != before) {
            discard(target);
            return {CopyError::Reason::source_changed, 0, {}};
        }
        return {};
    }
};

// The temporary file beside the destination; deleted unless it was given its name.
class TemporaryFile {
public:
    explicit TemporaryFile(std::wstring path) : path_(std::move(path)) {}
    ~TemporaryFile()
    {
        if (!path_.empty())
            DeleteFileW(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::wstring& path() const { return path_; }
    void release() { path_.clear(); }

private:
    std::wstring path_;
};

// Seconds since 1970 as the system's file time: 100 ns units since 1601.
FILETIME file_time(std::int64_t seconds)
{
    constexpr std::int64_t seconds_from_1601_to_1970 = 11644473600;
    const auto ticks = static_cast<std::uint64_t>((seconds + seconds_from_1601_to_1970) * 10000000);
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// The blocks into file, then its date; the source's failure or the system's, or none.
CopyError write_blocks(HANDLE file, BlockSource& blocks, std::int64_t modified, CopyControl& control)
{
    const char* data = nullptr;
    std::size_t size = 0;
    CopyError source_error;
    for (;;) {
        if (control.cancelled())
            return {CopyError::Reason::cancelled, 0, {}};
        if (!blocks.next(data, size, source_error))
            break;
        for (std::size_t done = 0; done < size;) {
            DWORD put = 0;
            const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
            if (!WriteFile(file, data + done, chunk, &put, nullptr))
                return system_error(GetLastError());
            done += put;
        }
        control.add_bytes(static_cast<std::int64_t>(size));
    }
    if (source_error.failed())
        return source_error;
    const FILETIME written = file_time(modified);
    if (!SetFileTime(file, nullptr, nullptr, &written))
        return system_error(GetLastError());
    return {};
}

} // namespace

// Written under a hidden temporary name beside the destination, then moved
// to its name: a move without MOVEFILE_REPLACE_EXISTING fails on an existing file.
CopyError write_new_file(const DestinationEntry& to, BlockSource& blocks, std::int64_t modified,
                         CopyControl& control)
{
    const std::string& destination = to.path;
    std::wstring target;
    if (!to_utf16(destination, target))
        return system_error(ERROR_NO_UNICODE_TRANSLATION);
    if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES)
        return {CopyError::Reason::exists, ERROR_FILE_EXISTS, system_message(ERROR_FILE_EXISTS)};
    const std::size_t slash = target.find_last_of(L"/\\");
    const std::wstring dir = slash == std::wstring::npos ? std::wstring(L".") : target.substr(0, slash);
    for (unsigned attempt = 0;; ++attempt) {
        const std::wstring path = dir + L"\\.korvel-copy-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(attempt);
        const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS && attempt < 100)
                continue;
            return system_error(GetLastError());
        }
        TemporaryFile temporary(path);
        {
            const OwnedHandle file(handle);
            if (const CopyError error = write_blocks(file.get(), blocks, modified, control); error.failed())
                return error;
        }
        if (!MoveFileExW(path.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
            const DWORD code = GetLastError();
            if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS)
                return {CopyError::Reason::exists, code, system_message(code)};
            return system_error(code);
        }
        temporary.release();
        SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
        return {};
    }
}

Copier& system_copier()
{
    static WindowsCopier copier;
    return copier;
}

ErrorCause error_cause(std::int64_t code)
{
    switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ErrorCause::no_space;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return ErrorCause::permission_denied;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ErrorCause::not_found;
    case ERROR_WRITE_PROTECT:
        return ErrorCause::read_only;
    case ERROR_FILE_TOO_LARGE:
        return ErrorCause::too_large;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
        return ErrorCause::input_output;
    default:
        return ErrorCause::other;
    }
}

// Windows has no file-size signal.
void ignore_file_size_signal() {}

std::optional<std::int64_t> regular_file_size(const std::string& path)
{
    std::wstring wide;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!to_utf16(path, wide) || !GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)
        || (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
        return std::nullopt;
    return static_cast<std::int64_t>((std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
}

// Not the C runtime's _wsystem: not every runtime falls back to cmd.exe when
// COMSPEC is empty or names nothing that can be started (Wine's returns -1),
// and the fall-back's search must leave the current directory out.
CopyError run_interpreter(const std::string& command_line)
{
    std::wstring line;
    if (!to_utf16(command_line, line))
        return system_error(GetLastError());
    std::fflush(nullptr);
    DWORD start_error = ERROR_FILE_NOT_FOUND;
    if (std::optional<CopyError> result = run_with(environment_variable(L"COMSPEC"), line, start_error))
        return *result;
    if (std::optional<CopyError> result = run_with(interpreter_from_search_path(), line, start_error))
        return *result;
    return system_error(start_error);
}

namespace {

// A directory opened for its times only; FILE_FLAG_BACKUP_SEMANTICS is what
// lets CreateFileW open a directory at all.
struct HandleClose {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleClose>;

Handle open_directory(const std::wstring& path, DWORD access)
{
    HANDLE handle = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    return Handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

} // namespace

CopyError make_directory(const std::string& path, bool& created)
{
    created = false;
    std::wstring wide;
    if (!to_utf16(path, wide))
        return {CopyError::Reason::unsafe_name, 0, {}};
    if (CreateDirectoryW(wide.c_str(), nullptr)) {
        created = true;
        return {};
    }
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS)
        return system_error(error);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
        && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return {};
    return {CopyError::Reason::exists, static_cast<std::int64_t>(error), system_message(error)};
}

namespace {

CopyError set_time(const std::string& destination, const FILETIME& written)
{
    std::wstring wide;
    if (!to_utf16(destination, wide))
        return {CopyError::Reason::unsafe_name, 0, {}};
    const Handle to = open_directory(wide, FILE_WRITE_ATTRIBUTES);
    if (!to || !SetFileTime(to.get(), nullptr, nullptr, &written))
        return system_error(GetLastError());
    return {};
}

} // namespace

CopyError copy_directory_time(const std::string& source, const std::string& destination)
{
    std::wstring wide_source;
    if (!to_utf16(source, wide_source))
        return {CopyError::Reason::unsafe_name, 0, {}};
    const Handle from = open_directory(wide_source, FILE_READ_ATTRIBUTES);
    FILETIME written{};
    if (!from || !GetFileTime(from.get(), nullptr, nullptr, &written))
        return system_error(GetLastError());
    return set_time(destination, written);
}

CopyError set_directory_time(const std::string& destination, std::int64_t modified)
{
    return set_time(destination, file_time(modified));
}

FileSystemNames file_system_names(const std::string&)
{
    return {true, true};
}

namespace {

std::wstring windows_path(const std::string& path)
{
    std::wstring wide;
    if (!to_utf16(path, wide))
        return {};
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    return wide;
}

// Seconds since 1970 of a FILETIME, which counts 100 ns since 1601.
std::int64_t unix_seconds(const FILETIME& time)
{
    const std::int64_t ticks = (static_cast<std::int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return ticks / 10'000'000 - 11'644'473'600LL;
}

} // namespace

std::optional<FileStamp> file_stamp(const std::string& path, bool follow_links)
{
    const std::wstring wide = windows_path(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (wide.empty() || !GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        || (!follow_links && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)))
        return std::nullopt;
    const std::int64_t size = (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return FileStamp{size, unix_seconds(data.ftLastWriteTime)};
}

bool path_taken(const std::string& path)
{
    const std::wstring wide = windows_path(path);
    return !wide.empty() && GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

CopyError replace_file(const std::string& whole, const std::string& old)
{
    const std::wstring from = windows_path(whole);
    const std::wstring to = windows_path(old);
    if (from.empty() || to.empty())
        return {CopyError::Reason::unsafe_name, 0, {}};
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return system_error(GetLastError());
    return {};
}

std::optional<std::int64_t> free_bytes(const std::string& dir)
{
    const std::wstring wide = windows_path(dir);
    ULARGE_INTEGER available{};
    if (wide.empty() || !GetDiskFreeSpaceExW(wide.c_str(), &available, nullptr, nullptr))
        return std::nullopt;
    return static_cast<std::int64_t>(available.QuadPart);
}

std::int64_t allocation_unit(const std::string& dir)
{
    const std::wstring wide = windows_path(dir);
    std::wstring volume(MAX_PATH + 1, L'\0');
    DWORD sectors_per_cluster = 0;
    DWORD bytes_per_sector = 0;
    DWORD free_clusters = 0;
    DWORD clusters = 0;
    if (wide.empty() || !GetVolumePathNameW(wide.c_str(), volume.data(), static_cast<DWORD>(volume.size()))
        || !GetDiskFreeSpaceW(volume.c_str(), &sectors_per_cluster, &bytes_per_sector, &free_clusters, &clusters)
        || sectors_per_cluster == 0 || bytes_per_sector == 0)
        return 1;
    return std::int64_t{sectors_per_cluster} * bytes_per_sector;
}

void remove_copy_temporaries(const std::string& dir)
{
    const std::wstring wide = windows_path(dir);
    if (wide.empty())
        return;
    const std::wstring prefix = windows_path(std::string(copy_temporary_prefix));
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((wide + L"\\" + prefix + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
            DeleteFileW((wide + L"\\" + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

} // namespace korvel::platform
