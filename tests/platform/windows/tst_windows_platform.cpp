// The Windows platform layer against a real cmd.exe and real drives, run under Wine.
//
//   tst_windows_platform WORK_DIR DRIVES NO_DISC_DRIVE
//     WORK_DIR       an empty directory reached through Z:, spelled with "\"
//     DRIVES         the letters of the drives the Wine prefix has, e.g. CZ
//     NO_DISC_DRIVE  a letter set up as a CD drive without a disc
//
// Started with "/c" as its first argument, the program is a stand-in
// interpreter: it writes the command line it was given into a file in its
// current directory and reports success, having run nothing.

#include "platform/code_page.h"
#include "platform/copier.h"
#include "platform/copy_line.h"
#include "platform/destination_tree.h"
#include "platform/directories.h"
#include "platform/drive_probe.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <io.h>
#include <optional>
#include <string>
#include <vector>
#include <windows.h>

// The import slot through which the drive probe reaches GetFileAttributesW.
extern "C" decltype(&GetFileAttributesW) __imp_GetFileAttributesW;

namespace {

using namespace std::string_literals;
using korvel::platform::CopyControl;
using korvel::platform::CopyError;
using korvel::platform::interpreter_copy_line;
using korvel::platform::run_interpreter;
using korvel::platform::system_copier;
using korvel::platform::system_drive_probe;

// A relative file name, so act_as_stand_in writes its record into whatever directory is current
// when the planted program starts; callers change the current directory first and read the record
// back by its full path.
const wchar_t stand_in_record[] = L"stand-in interpreter ran";

// Bytes a text-mode copy would change: CR LF, NUL, Ctrl-Z and bytes above 0x7F.
const std::string binary_content = "first line\r\nsecond\0third\x1a"s + "fourth\xff\xfe end\n"s;

// What went wrong, or nothing when the case passed.
using Failure = std::optional<std::string>;

// Two passes of WideCharToMultiByte: the first, with no buffer, returns the UTF-8 length, and the
// second fills a string of exactly that size; the explicit input length means no terminating NUL
// is counted or written.
std::string utf8(const std::wstring& wide)
{
    // Handled up front so both conversion calls always get at least one character to convert.
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

bool exists(const std::wstring& path)
{
    // True for anything found at the path, file or directory alike.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool make_directory(const std::wstring& path)
{
    // Fails when the path already exists or its parent does not, so each case directory is known
    // to be new.
    return CreateDirectoryW(path.c_str(), nullptr) != 0;
}

bool write_file(const std::wstring& path, const std::string& content)
{
    // Binary mode, so CR LF, NUL and Ctrl-Z reach the disc exactly as given.
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file)
        return false;
    const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    // fclose is checked too, since buffered bytes are only flushed there and a failed flush means
    // the file is incomplete.
    return std::fclose(file) == 0 && written;
}

std::optional<std::string> read_file(const std::wstring& path)
{
    FILE* file = _wfopen(path.c_str(), L"rb");
    // nullopt marks a file that cannot be opened, kept apart from an empty file, which returns an
    // empty string.
    if (!file)
        return std::nullopt;
    std::string content;
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        content.append(buffer, count);
    std::fclose(file);
    return content;
}

std::optional<std::wstring> environment_variable(const wchar_t* name)
{
    // 32768 wide characters is the largest size an environment variable can have, so one call
    // always fits the value.
    std::wstring value(32768, L'\0');
    // Cleared first, because a set but empty variable also returns 0, and only
    // ERROR_ENVVAR_NOT_FOUND marks it as unset.
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND)
        return std::nullopt;
    // Trims the buffer to the length returned, which excludes the terminating NUL; an empty
    // variable becomes an empty string.
    value.resize(length);
    return value;
}

// Sets or removes an environment variable for one case and puts it back afterwards.
class EnvironmentChange {
public:
    EnvironmentChange(const wchar_t* name, const std::optional<std::wstring>& value)
        : name_(name)
        , old_(environment_variable(name))
    {
        // A nullopt value passes a null pointer, which removes the variable for the rest of the
        // case.
        SetEnvironmentVariableW(name, value ? value->c_str() : nullptr);
    }
    // Puts the old value back, or removes the variable again when it was unset before the change.
    ~EnvironmentChange() { SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }
    EnvironmentChange(const EnvironmentChange&) = delete;
    EnvironmentChange& operator=(const EnvironmentChange&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; every caller passes a string
    // literal.
    const wchar_t* name_;
    std::optional<std::wstring> old_;
};

class CurrentDirectoryChange {
public:
    explicit CurrentDirectoryChange(const std::wstring& directory)
    {
        wchar_t old[MAX_PATH];
        // When the buffer is too small, GetCurrentDirectoryW returns the size it would need, so a
        // length of MAX_PATH or more means nothing usable was copied.
        const DWORD length = GetCurrentDirectoryW(MAX_PATH, old);
        old_.assign(old, length < MAX_PATH ? length : 0);
        // Changed only after the old directory is saved, so the destructor can restore it when the
        // scope ends.
        SetCurrentDirectoryW(directory.c_str());
    }
    ~CurrentDirectoryChange() { SetCurrentDirectoryW(old_.c_str()); }
    CurrentDirectoryChange(const CurrentDirectoryChange&) = delete;
    CurrentDirectoryChange& operator=(const CurrentDirectoryChange&) = delete;

private:
    std::wstring old_;
};

// Hands a copy to the copier as the window does: both paths UTF-8, so every
// non-ASCII letter must survive the copier's own conversion.
CopyError copy_file(const std::wstring& source, const std::wstring& destination)
{
    korvel::platform::CopyControl control;
    // Each call gets a CopyControl of its own, so no byte count carries over from one case to the
    // next.
    return system_copier().copy(utf8(source), utf8(destination), control);
}

// Turns every backslash into "/", to hand the platform layer paths spelled the way the rest of the
// program holds them.
std::wstring with_slashes(std::wstring path)
{
    for (wchar_t& c : path) {
        if (c == L'\\')
            c = L'/';
    }
    return path;
}

std::string described(const CopyError& error)
{
    // The table is read by the reason's numeric value; for example, reason 3 with code 5 and no
    // message prints "system error 5".
    const char* const reasons[] = {"no failure",     "destination exists", "unsafe name",
                                   "system error",   "interpreter failed", "cancelled",
                                   "source unreadable", "source missing", "source changed"};
    std::string text = reasons[static_cast<int>(error.reason)] + " "s + std::to_string(error.code);
    // The copier's own message is added in parentheses only when it has one.
    return error.message.empty() ? text : text + " (" + error.message + ")";
}

// Checks run in order: a reported failure, a missing destination, an unreadable destination, then
// a byte-for-byte comparison; the first one that does not hold is returned.
Failure expect_copied(const CopyError& error, const std::wstring& destination, const std::string& content)
{
    if (error.failed())
        return "the copier reported " + described(error);
    if (!exists(destination))
        return "the copier reported success but " + utf8(destination) + " does not exist";
    const std::optional<std::string> copied = read_file(destination);
    if (!copied)
        return utf8(destination) + " cannot be read";
    // Only the sizes are printed, because the content holds NUL and control bytes; equal sizes
    // with different bytes print the same number twice.
    if (*copied != content)
        return "the copy's " + std::to_string(copied->size()) + " bytes differ from the source's " +
               std::to_string(content.size());
    return std::nullopt;
}

// A copy of this program named cmd.exe in the directory, to stand in for the interpreter.
std::optional<std::wstring> plant_stand_in(const std::wstring& directory)
{
    wchar_t self[MAX_PATH];
    // A return of MAX_PATH or more means the module path was cut short, so it is not copied.
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring planted = directory + L"\\cmd.exe";
    // With TRUE as its last argument, CopyFileW fails when cmd.exe already exists, so a directory
    // can hold only one planted copy.
    if (length == 0 || length >= MAX_PATH || !CopyFileW(self, planted.c_str(), TRUE))
        return std::nullopt;
    return planted;
}

// The command line the stand-in interpreter was started with, when it ran.
std::optional<std::string> stand_in_command_line(const std::wstring& directory)
{
    // A record is there only if the planted program ran without KORVEL_STAND_IN_COPY set and with
    // this directory current.
    return read_file(directory + L"\\" + stand_in_record);
}

// The variable that makes the stand-in act on the copy line it is given, and
// how: a copy that goes wrong in one chosen way, at a known point.
const wchar_t stand_in_copy_variable[] = L"KORVEL_STAND_IN_COPY";

// The stand-in's copy: "grow" and "retime" copy, then change the source's size
// or only its time; "short" copies half and reports success; "vanish" deletes
// the source and fails; "half" copies half and fails; "refuse" fails with
// nothing done.
int copy_as_stand_in(const std::wstring& how, const std::wstring& command_line)
{
    // The line ends in copy "SOURCE" "DESTINATION", and no path holds a quote.
    std::vector<std::wstring> quoted;
    // Gathers every double-quoted span in order; an unmatched opening quote returns 2, like every
    // other case that cannot be acted on.
    for (std::size_t open = command_line.find(L'"'); open != std::wstring::npos;) {
        const std::size_t close = command_line.find(L'"', open + 1);
        if (close == std::wstring::npos)
            return 2;
        quoted.push_back(command_line.substr(open + 1, close - open - 1));
        open = command_line.find(L'"', close + 1);
    }
    if (quoted.size() < 2)
        return 2;
    // The last two quoted spans are the source and destination, whatever quoted paths come before
    // them, such as the program's own path.
    const std::wstring source = quoted[quoted.size() - 2];
    const std::wstring destination = quoted.back();
    // Read before any mishap is played out, so "vanish" can delete a source that was readable, and
    // "short" and "half" have bytes to cut.
    const std::optional<std::string> content = read_file(source);
    // Returns 1 as an interpreter would after a failed copy, or 2 when the delete itself fails.
    if (how == L"vanish")
        return DeleteFileW(source.c_str()) ? 1 : 2;
    if (how == L"refuse")
        return 1;
    if (!content)
        return 2;
    // Writes the first half, for example 17 of 35 bytes, then reports 0 for "short" and 1 for
    // "half".
    if (how == L"short" || how == L"half")
        return write_file(destination, content->substr(0, content->size() / 2)) ? (how == L"half" ? 1 : 0) : 2;
    // Fails if the destination exists, so the planted copy never overwrites what the copier's own
    // checks should catch.
    if (!CopyFileW(source.c_str(), destination.c_str(), TRUE))
        return 2;
    // The copy is complete, then four bytes are appended to the source, so its size no longer
    // matches the size it had when the copy started.
    if (how == L"grow")
        return write_file(source, *content + "more") ? 0 : 2;
    if (how == L"retime") {
        // Only FILE_WRITE_ATTRIBUTES is asked for, so the source's bytes stay untouched while its
        // time changes.
        const HANDLE file = CreateFileW(source.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
        FILETIME written{};
        // Adding 1 to the high word moves the write time forward by 2^32 ticks of 100 ns, about
        // 429 seconds; the comma makes SetFileTime run only after GetFileTime succeeded.
        const bool retimed = file != INVALID_HANDLE_VALUE && GetFileTime(file, nullptr, nullptr, &written)
                             && (written.dwHighDateTime += 1, SetFileTime(file, nullptr, nullptr, &written));
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        return retimed ? 0 : 2;
    }
    // Any how not named above returns 2.
    return 2;
}

int act_as_stand_in()
{
    // With the variable set, the planted program carries out the copy line in the chosen way;
    // without it, it only records the line it was given.
    if (const std::optional<std::wstring> how = environment_variable(stand_in_copy_variable))
        return copy_as_stand_in(*how, GetCommandLineW());
    const std::string command_line = utf8(GetCommandLineW());
    // The whole command line is recorded, the program's own path included, which is why readers
    // compare only its end.
    return write_file(stand_in_record, command_line) ? 0 : 1;
}

// Runs a line with COMSPEC naming a stand-in planted in the directory, and
// checks that the stand-in was given "/c" and the line, whole and unchanged.
Failure expect_line_handed_over(const std::wstring& directory, const std::string& line)
{
    const std::optional<std::wstring> stand_in = plant_stand_in(directory);
    if (!stand_in)
        return "cannot plant a stand-in interpreter"s;
    // The inner block restores COMSPEC and the current directory before the record is read by its
    // full path.
    CopyError error;
    {
        const EnvironmentChange comspec(L"COMSPEC", *stand_in);
        const CurrentDirectoryChange current(directory);
        error = run_interpreter(line);
    }
    const std::optional<std::string> seen = stand_in_command_line(directory);
    // Both files are removed, so a later plant in the same directory can succeed, and a later
    // check sees no old record.
    DeleteFileW((directory + L"\\" + stand_in_record).c_str());
    DeleteFileW(stand_in->c_str());
    // Checked before the run's result, because a failure with no record means the COMSPEC program
    // never started.
    if (!seen)
        return "the interpreter that COMSPEC names was not started"s;
    if (error.failed())
        return "the stand-in returns 0, the interpreter's run reported " + described(error);
    // The recorded line starts with the program's own path, so only the tail " /c " plus the line
    // is compared, character for character.
    if (!seen->ends_with(" /c " + line))
        return "the interpreter was given: " + *seen;
    return std::nullopt;
}

// Runs each case as soon as it is added and prints a PASS or FAIL line for it; finish prints the
// totals and gives the exit code.
class Suite {
public:
    explicit Suite(std::wstring work)
        : work_(std::move(work))
    {
    }

    // Each case gets a fresh directory of its own under the work directory.
    void add(const std::string& name, const std::function<Failure(const std::wstring& directory)>& check)
    {
        // Cases are numbered from 1 in the order they are added, for example case1 and case2; the
        // number is used even when the directory cannot be made.
        const std::wstring directory = work_ + L"\\case" + std::to_wstring(++cases_);
        const Failure failure = make_directory(directory) ? check(directory) : "cannot create " + utf8(directory);
        if (failure) {
            ++failed_;
            std::printf("FAIL: %s: %s\n", name.c_str(), failure->c_str());
        } else {
            ++passed_;
            std::printf("PASS: %s\n", name.c_str());
        }
        // Flushed after every case, so the lines already printed are still there if a later case
        // hangs or brings the process down.
        std::fflush(stdout);
    }

    int finish() const
    {
        std::printf("%d passed, %d failed\n", passed_, failed_);
        // An exit code of 0 needs at least one pass and no failures, so a run that checked nothing
        // fails.
        return failed_ == 0 && passed_ > 0 ? 0 : 1;
    }

private:
    std::wstring work_;
    int cases_ = 0;
    int passed_ = 0;
    int failed_ = 0;
};

// What the probe did to the drives while it scanned C: to Z:.
struct DriveScan {
    // Letters of the drives the probe reported, kept in the order C to Z as it scanned them.
    std::string found;
    // The scan thread's error mode before the probe ran and after it finished; the two must be
    // equal.
    UINT error_mode_before = 0;
    UINT error_mode_after = 0;
    ULONGLONG milliseconds = 0;
    // Calls through the watched GetFileAttributesW during the scan, and how many of those left
    // critical error boxes allowed.
    int roots_touched = 0;
    int roots_touched_with_boxes_allowed = 0;
};

// Set only while scan_drives loops over the letters, so calls outside the scan are forwarded
// without being counted.
DriveScan* current_scan = nullptr;
// The original entry from the import slot, kept so that every watched call still reaches the
// system.
decltype(&GetFileAttributesW) real_get_file_attributes = nullptr;

// Every look at a drive root's medium goes through here during the scan: on
// Windows a look without SEM_FAILCRITICALERRORS at a drive without a disc puts
// up "There is no disk in the drive", which Wine never shows.
DWORD WINAPI watched_get_file_attributes(LPCWSTR path)
{
    // The main thread is waiting on the scan at this point, so the counts come only from calls
    // made during the probe's scan.
    if (current_scan) {
        ++current_scan->roots_touched;
        if ((GetThreadErrorMode() & SEM_FAILCRITICALERRORS) == 0)
            ++current_scan->roots_touched_with_boxes_allowed;
    }
    return real_get_file_attributes(path);
}

bool watch_drive_roots()
{
    DWORD protection = 0;
    // The import slot is read-only, so it is made writable, swapped to the watcher, and given back
    // its old protection.
    if (!VirtualProtect(&__imp_GetFileAttributesW, sizeof __imp_GetFileAttributesW, PAGE_READWRITE, &protection))
        return false;
    real_get_file_attributes = __imp_GetFileAttributesW;
    // From here on, every GetFileAttributesW call from this module passes through the watcher, for
    // the rest of the process.
    __imp_GetFileAttributesW = watched_get_file_attributes;
    // Returns false if either protection change fails, which the error-box case reports as a case
    // that cannot watch.
    return VirtualProtect(&__imp_GetFileAttributesW, sizeof __imp_GetFileAttributesW, protection, &protection) != 0;
}

// Scans on a thread of its own, so that a probe that hangs on a drive fails a
// case instead of the whole run.
DWORD WINAPI scan_drives(void* parameter)
{
    DriveScan& scan = *static_cast<DriveScan*>(parameter);
    // The thread starts with error boxes allowed, so only the probe itself can keep them away.
    SetThreadErrorMode(0, nullptr);
    // Read after the reset, so the probe must leave the mode at 0, with boxes allowed, for the
    // after value to match.
    scan.error_mode_before = GetThreadErrorMode();
    const ULONGLONG start = GetTickCount64();
    // Set just before the loop and cleared right after it, so only lookups made by drive_exists
    // are counted.
    current_scan = &scan;
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        if (system_drive_probe().drive_exists(letter))
            scan.found += letter;
    }
    current_scan = nullptr;
    // GetTickCount64 counts milliseconds, so the time in the case name is the whole C to Z scan.
    scan.milliseconds = GetTickCount64() - start;
    scan.error_mode_after = GetThreadErrorMode();
    return 0;
}

// Also named in the first case, as 60000 / 1000 = 60 s.
constexpr DWORD scan_deadline_ms = 60000;

BOOL CALLBACK count_own_visible_window(HWND window, LPARAM count)
{
    // Every top-level window is enumerated; only visible ones owned by this process add to the int
    // that the LPARAM points to.
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(window))
        ++*reinterpret_cast<int*>(count);
    // TRUE keeps EnumWindows going through every window.
    return TRUE;
}

std::string spelled(const std::string& letters)
{
    std::string text;
    // Puts a colon after each letter and a space between letters, so "CZ" becomes "C: Z:"; no
    // letters at all gives "none".
    for (const char letter : letters)
        text += (text.empty() ? ""s : " "s) + letter + ':';
    return text.empty() ? "none" : text;
}

void add_drive_probe_cases(Suite& suite, const std::string& drives, char no_disc)
{
    // Outlives this function, since a scan that hangs still holds it.
    static DriveScan scan;
    // The watcher is installed before the scan thread starts, so the probe's first lookup is
    // already counted.
    const bool watched = watch_drive_roots();
    HANDLE thread = CreateThread(nullptr, 0, scan_drives, &scan, 0, nullptr);
    // A thread that could not be created counts the same as one that missed the deadline.
    const bool returned = thread && WaitForSingleObject(thread, scan_deadline_ms) == WAIT_OBJECT_0;
    // Only the handle is closed; a scan that hung keeps running and still writes into the static
    // scan.
    if (thread)
        CloseHandle(thread);

    // Each check is run inside add, so capturing by reference sees returned, drives and scan while
    // they are still alive.
    suite.add("the drive probe answers for C: to Z: within " + std::to_string(scan_deadline_ms / 1000) + " s" +
                  (returned ? " (took " + std::to_string(scan.milliseconds) + " ms)" : ""s),
              [&](const std::wstring&) -> Failure {
                  if (!returned)
                      return "no answer"s;
                  return std::nullopt;
              });
    // The remaining cases would read a scan still in progress, so they are not added at all.
    if (!returned)
        return;
    suite.add("the drive probe finds exactly the prefix's drives " + spelled(drives),
              [&](const std::wstring&) -> Failure {
                  if (drives.empty())
                      return "the prefix lists no drives, so nothing can be compared"s;
                  // Compared as strings, so DRIVES must name the letters uppercase and in C to Z
                  // order: for "CZ", found must be exactly "CZ".
                  if (scan.found != drives)
                      return "found " + spelled(scan.found);
                  return std::nullopt;
              });
    suite.add("the drive probe passes over the CD drive without a disc, "s + no_disc + ':',
              [&](const std::wstring&) -> Failure {
                  // The disc-less drive must be missing from the found letters, even when it is
                  // one of the prefix's drives.
                  if (scan.found.find(no_disc) != std::string::npos)
                      return "it was reported as a drive"s;
                  return std::nullopt;
              });
    suite.add("the drive probe keeps error boxes away while it looks at a medium, and restores the error mode",
              [&](const std::wstring&) -> Failure {
                  if (!watched)
                      return "cannot watch GetFileAttributesW"s;
                  // With no root lookups counted, the checks below would pass without showing
                  // anything, so that counts as a failure.
                  if (scan.roots_touched == 0)
                      return "the probe looked at no drive root through GetFileAttributesW, so this case sees nothing"s;
                  if (scan.roots_touched_with_boxes_allowed != 0)
                      return std::to_string(scan.roots_touched_with_boxes_allowed) + " of " +
                             std::to_string(scan.roots_touched) + " looks at a drive root allowed error boxes";
                  if (scan.error_mode_after != scan.error_mode_before)
                      return "the thread's error mode went from " + std::to_string(scan.error_mode_before) + " to " +
                             std::to_string(scan.error_mode_after);
                  int windows = 0;
                  // A visible window of this process at this point would be an error box left by
                  // the scan.
                  EnumWindows(count_own_visible_window, reinterpret_cast<LPARAM>(&windows));
                  if (windows != 0)
                      return std::to_string(windows) + " window(s) of this program are showing";
                  return std::nullopt;
              });
}

void add_copy_cases(Suite& suite)
{
    suite.add("a name with spaces, dots and non-ASCII letters is copied through COMSPEC into a directory on Z:",
              [](const std::wstring& directory) -> Failure {
                  // The copy must go through a real interpreter, so the case stops when COMSPEC is
                  // unset or names nothing that exists.
                  const std::optional<std::wstring> comspec = environment_variable(L"COMSPEC");
                  if (!comspec || !exists(*comspec))
                      return "COMSPEC (" + utf8(comspec.value_or(L"unset")) + ") names no interpreter to go through";
                  // Greek, Cyrillic and Japanese share no ANSI code page with the German
                  // letters, so only a UTF-16 hand-over keeps them all.
                  const std::wstring source_dir = directory + L"\\Quellen für Ärger";
                  const std::wstring destination_dir = directory + L"\\Ziel Привет. Ω";
                  const std::wstring source = source_dir + L"\\Ünïcödé résumé. v1.2.Ωμέγα.txt";
                  const std::wstring destination = destination_dir + L"\\Grüße aus Köln. Teil 1.final.日本語.txt";
                  if (!make_directory(source_dir) || !make_directory(destination_dir) ||
                      !write_file(source, binary_content))
                      return "cannot set up the files"s;
                  // Directories and files are made through the wide API, so any loss of letters
                  // comes from the copier's own hand-over.
                  if (Failure failure = expect_copied(copy_file(source, destination), destination, binary_content))
                      return failure;
                  // The source is read back as well, so a copy that changes or moves its source
                  // does not pass.
                  if (read_file(source) != binary_content)
                      return "the source changed"s;
                  return std::nullopt;
              });

    suite.add("a copy of a missing source returns a failure and creates nothing",
              [](const std::wstring& directory) -> Failure {
                  const std::wstring destination = directory + L"\\copy of nothing.txt";
                  const CopyError error = copy_file(directory + L"\\no such file.txt", destination);
                  // The reason, the error cause and a non-empty message must all match.
                  if (error.reason != CopyError::Reason::source_unreadable
                      || korvel::platform::error_cause(error.code) != korvel::platform::ErrorCause::not_found
                      || error.message.empty())
                      return "the copier reported " + described(error);
                  if (exists(destination))
                      return "a destination file appeared"s;
                  return std::nullopt;
              });

    suite.add("a source held open by another without sharing is unreadable and nothing is written",
              [](const std::wstring& directory) -> Failure {
                  const std::wstring source = directory + L"\\locked.txt";
                  const std::wstring destination = directory + L"\\copy of locked.txt";
                  if (!write_file(source, binary_content))
                      return "cannot set up the source"s;
                  // A share mode of 0 makes every other open of the file fail while this handle is
                  // held.
                  const HANDLE lock =
                      CreateFileW(source.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
                  if (lock == INVALID_HANDLE_VALUE)
                      return "cannot hold the source"s;
                  const CopyError error = copy_file(source, destination);
                  // Released before any check, so the case's directory can be cleaned up even when
                  // a check fails.
                  CloseHandle(lock);
                  if (error.reason != CopyError::Reason::source_unreadable
                      || korvel::platform::error_cause(error.code)
                             != korvel::platform::ErrorCause::permission_denied
                      || error.message.empty())
                      return "the copier reported " + described(error);
                  // The copier must give up before creating the destination, not leave an empty
                  // file behind.
                  if (exists(destination))
                      return "a destination file appeared"s;
                  if (read_file(source) != binary_content)
                      return "the source changed"s;
                  return std::nullopt;
              });

    // What the interpreter met, played by the stand-in at a known point of the
    // copy, and what the copier must make of it: never a file left behind.
    struct Mishap {
        std::string name;
        std::wstring how;
        // The reason the copier must report for this how.
        CopyError::Reason reason;
    };
    const std::vector<Mishap> mishaps{
        {"a source that grew during the copy fails as changed", L"grow", CopyError::Reason::source_changed},
        {"a source whose time alone changed during the copy fails as changed", L"retime",
         CopyError::Reason::source_changed},
        {"a copy that ended early and reported success fails as changed", L"short",
         CopyError::Reason::source_changed},
        {"a source that vanished during a failed copy is unreadable", L"vanish",
         CopyError::Reason::source_unreadable},
        {"a failed copy of a readable source is the interpreter's failure, and its half file is removed", L"half",
         CopyError::Reason::interpreter_failed},
        {"a copy refused with the source intact is the interpreter's failure", L"refuse",
         CopyError::Reason::interpreter_failed},
    };
    for (const Mishap& mishap : mishaps) {
        // The check runs inside add while the loop's mishap is still alive, so capturing it by
        // reference is enough.
        suite.add(mishap.name + ", and leaves no copy", [&](const std::wstring& directory) -> Failure {
            const std::wstring source = directory + L"\\Read Me.txt";
            const std::wstring destination = directory + L"\\copy of Read Me.txt";
            const std::optional<std::wstring> stand_in = plant_stand_in(directory);
            if (!stand_in || !write_file(source, binary_content))
                return "cannot set up the files"s;
            CopyError error;
            {
                const EnvironmentChange comspec(L"COMSPEC", *stand_in);
                // Both variables are set only within the inner block, so later cases get the real
                // interpreter and no mishap.
                const EnvironmentChange how(stand_in_copy_variable, mishap.how);
                error = copy_file(source, destination);
            }
            if (error.reason != mishap.reason)
                return "the copier reported " + described(error);
            // Whatever went wrong, any file the planted program wrote must be removed by the
            // copier.
            if (exists(destination))
                return "a copy was left behind"s;
            return std::nullopt;
        });
    }

    suite.add("a copy onto an existing file returns a failure and leaves that file as it was",
              [](const std::wstring& directory) -> Failure {
                  const std::wstring source = directory + L"\\new notes.txt";
                  const std::wstring existing = directory + L"\\Old Notes.txt";
                  if (!write_file(source, binary_content) || !write_file(existing, "precious"))
                      return "cannot set up the files"s;
                  const CopyError error = copy_file(source, existing);
                  // The copier must refuse before running anything, and "precious" must still be
                  // the file's whole content.
                  if (error.reason != CopyError::Reason::exists)
                      return "the copier reported " + described(error);
                  if (read_file(existing) != std::optional<std::string>("precious"))
                      return "the existing file changed"s;
                  return std::nullopt;
              });

    suite.add("a copy into a directory that does not exist returns a failure and creates nothing",
              [](const std::wstring& directory) -> Failure {
                  const std::wstring source = directory + L"\\source.txt";
                  const std::wstring missing_dir = directory + L"\\no such directory";
                  if (!write_file(source, binary_content))
                      return "cannot set up the source"s;
                  // Any failure reason is accepted, as long as the missing directory is not made
                  // along the way.
                  if (!copy_file(source, missing_dir + L"\\source.txt").failed())
                      return "the copier reported success"s;
                  if (exists(missing_dir))
                      return "the directory was created"s;
                  return std::nullopt;
              });
}

void add_interpreter_choice_cases(Suite& suite)
{
    suite.add("the program that COMSPEC names is given /c and the line in UTF-16, unchanged",
              [](const std::wstring& directory) -> Failure {
                  // interpreter_copy_line takes UTF-8 paths spelled with "/"; nullopt means it
                  // refused the paths.
                  const std::optional<std::string> line =
                      interpreter_copy_line(utf8(L"Z:/tmp/Grüße. Ωμέγα.txt"), utf8(L"Z:/tmp/Привет 日本語. a b.txt"));
                  if (!line)
                      return "the copy line was refused"s;
                  return expect_line_handed_over(directory, *line);
              });

    struct FallBack {
        std::string name;
        std::optional<std::wstring> comspec;
    };
    // Four ways COMSPEC can fail to name a usable program: unset, empty, a missing file, and a
    // directory; with each, a real copy must still succeed.
    const std::vector<FallBack> fall_backs{
        {"with COMSPEC unset the copier falls back to cmd.exe", std::nullopt},
        {"with COMSPEC empty the copier falls back to cmd.exe", L""},
        {"with COMSPEC naming a program that does not exist the copier falls back to cmd.exe",
         L"C:\\no such directory\\no such interpreter.exe"},
        {"with COMSPEC naming a directory the copier falls back to cmd.exe", L"C:\\windows"},
    };
    for (const FallBack& fall_back : fall_backs) {
        // Captured by reference, which is safe only because add runs the check at once, while
        // fall_back is alive.
        suite.add(fall_back.name, [&](const std::wstring& directory) -> Failure {
            const std::wstring source = directory + L"\\fall back source.txt";
            const std::wstring destination = directory + L"\\fall back copy.txt";
            if (!write_file(source, binary_content))
                return "cannot set up the source"s;
            // Stays in force for the copy and is undone when the check returns.
            const EnvironmentChange comspec(L"COMSPEC", fall_back.comspec);
            return expect_copied(copy_file(source, destination), destination, binary_content);
        });
    }

    suite.add("the fall-back never takes a cmd.exe from the current directory",
              [](const std::wstring& directory) -> Failure {
                  const std::wstring source = directory + L"\\planted source.txt";
                  const std::wstring destination = directory + L"\\planted copy.txt";
                  // A copy of this program named cmd.exe is planted in the case's directory, which
                  // is then made current.
                  if (!write_file(source, binary_content) || !plant_stand_in(directory))
                      return "cannot set up the files"s;
                  const EnvironmentChange comspec(L"COMSPEC", std::nullopt);
                  const CurrentDirectoryChange current(directory);
                  const CopyError error = copy_file(source, destination);
                  // Without KORVEL_STAND_IN_COPY, the planted program would have left its record,
                  // so a record shows it was chosen over the system's cmd.exe.
                  if (stand_in_command_line(directory))
                      return "the cmd.exe of the current directory ran"s;
                  return expect_copied(error, destination, binary_content);
              });
}

void add_command_line_cases(Suite& suite)
{
    suite.add("paths held with \"/\" run as a copy line with backslashes and copy",
              [](const std::wstring& directory) -> Failure {
                  const std::wstring source = directory + L"\\a b.c.txt";
                  const std::wstring destination = directory + L"\\dest\\a b.c.txt";
                  if (!make_directory(directory + L"\\dest") || !write_file(source, binary_content))
                      return "cannot set up the files"s;
                  // Read back through the backslash path, so the file must land where the "/" path
                  // points.
                  return expect_copied(copy_file(with_slashes(source), with_slashes(destination)), destination,
                                       binary_content);
              });

    suite.add("a line of exactly 599 characters reaches the interpreter whole, runs and copies",
              [](const std::wstring& directory) -> Failure {
                  // cmd.exe's copy takes no path longer than MAX_PATH (Wine's says "File name
                  // is too long." and still returns 0), and two paths that fit make no 599
                  // characters. The source's extra length is in "." steps, which the system
                  // folds away: a source path pasted from elsewhere can hold them.
                  const std::wstring source_dir = directory + L"\\disc";
                  const std::wstring destination_dir = directory + L"\\dest";
                  const std::wstring name_frame = L"\\Read Me First. .txt";
                  // Keeps filler from going below zero, since it is a size_t and would wrap around
                  // instead.
                  if (destination_dir.size() + name_frame.size() + 10 > MAX_PATH)
                      return "the work directory's name is too long: " + utf8(directory);
                  // The destination path stays just under MAX_PATH.
                  const std::size_t filler = MAX_PATH - 10 - destination_dir.size() - name_frame.size();
                  // destination_dir plus 16 frame characters, the filler, and 4 for ".txt" add up
                  // to MAX_PATH - 10 = 250 characters.
                  std::wstring destination =
                      destination_dir + L"\\Read Me First. " + std::wstring(filler, L'x') + L".txt";
                  const auto line_for = [&](const std::wstring& steps) {
                      return interpreter_copy_line(utf8(source_dir + steps + L"\\READ_ME.TXT"), utf8(destination))
                          .value_or("");
                  };
                  // Each "\." step adds two characters, so an even line would step from 598 to
                  // 600; one extra x makes the length odd, so it reaches 599 exactly.
                  if (line_for(L"").size() % 2 == 0)
                      destination.insert(destination.size() - 4, L"x");
                  std::wstring steps;
                  // The steps sit in the source path and are folded away by the system, so the
                  // copy still finds READ_ME.TXT.
                  while (line_for(steps).size() < 599)
                      steps += L"\\.";
                  const std::string line = line_for(steps);
                  // Checked even so, in case the line grows by more than two characters per step.
                  if (line.size() != 599)
                      return "the line has " + std::to_string(line.size()) + " characters";
                  // The hand-over is checked first, with only the planted program running; the
                  // files it would copy are made afterwards.
                  if (Failure failure = expect_line_handed_over(directory, line))
                      return failure;
                  if (!make_directory(source_dir) || !make_directory(destination_dir) ||
                      !write_file(source_dir + L"\\READ_ME.TXT", binary_content))
                      return "cannot set up the files"s;
                  // The same steps are used, so the real interpreter is given the same
                  // 599-character line that was just checked.
                  return expect_copied(copy_file(source_dir + steps + L"\\READ_ME.TXT", destination), destination,
                                       binary_content);
              });

    suite.add("a path that holds %, a double quote or a control character is refused and runs nothing",
              [](const std::wstring& directory) -> Failure {
                  const std::wstring source = directory + L"\\source.txt";
                  if (!write_file(source, binary_content))
                      return "cannot set up the source"s;
                  // Were the line run, cmd.exe would expand the variable into a plain file name.
                  const EnvironmentChange variable(L"KORVEL_EXPANDED", L"expanded");
                  // The literal path is sent, so a run line would create either expanded.txt or a
                  // file whose name holds the percent signs.
                  const std::wstring expanded = directory + L"\\%KORVEL_EXPANDED%.txt";
                  // The first refusal goes to the real interpreter, so that a run line would leave
                  // its destination behind.
                  const CopyError error = copy_file(source, expanded);
                  if (error.reason != CopyError::Reason::unsafe_name)
                      return "the copier reported " + described(error);
                  if (exists(directory + L"\\expanded.txt") || exists(expanded))
                      return "the line was run: its destination appeared"s;
                  // From here on, COMSPEC names a planted program that records any start, so the
                  // refusals below must start nothing at all.
                  const std::optional<std::wstring> stand_in = plant_stand_in(directory);
                  if (!stand_in)
                      return "cannot plant a stand-in interpreter"s;
                  const EnvironmentChange comspec(L"COMSPEC", *stand_in);
                  const CurrentDirectoryChange current(directory);
                  // One percent path, a quote in the source, a quote in the destination, CR LF,
                  // and a BEL character; each one must be refused on its own.
                  const std::vector<std::pair<std::wstring, std::wstring>> refused{
                      {source, expanded},
                      {directory + L"\\quoted\" \"source.txt", directory + L"\\copy.txt"},
                      {source, directory + L"\\quoted\" \"copy.txt"},
                      {source, directory + L"\\line\r\nbreak.txt"},
                      {source, directory + L"\\bell\x07.txt"},
                  };
                  for (const auto& [from, to] : refused) {
                      const CopyError refusal = copy_file(from, to);
                      if (refusal.reason != CopyError::Reason::unsafe_name)
                          return "for " + utf8(to) + " the copier reported " + described(refusal);
                  }
                  // A single record means at least one of the lines reached an interpreter.
                  if (stand_in_command_line(directory))
                      return "an interpreter was started"s;
                  return std::nullopt;
              });
}

// Blocks handed over in turn; with fail_after set, the source fails after that many.
class ListedBlocks final : public korvel::platform::BlockSource {
public:
    // The default of -1 never equals given_, which starts at 0 and only grows, so such a source
    // never fails.
    explicit ListedBlocks(std::vector<std::string> blocks, int fail_after = -1)
        : blocks_(std::move(blocks))
        , fail_after_(fail_after)
    {
    }
    bool next(const char*& data, std::size_t& size, CopyError& error) override
    {
        // Checked before the end of the list, so {"one", "two"} with fail_after 1 hands over
        // "one", then fails on the second call.
        if (given_ == fail_after_) {
            // The error is filled in only here; a plain end of blocks returns false and leaves it
            // as it was.
            error = {CopyError::Reason::system_error, 5, "the source broke off"};
            return false;
        }
        if (given_ == static_cast<int>(blocks_.size()))
            return false;
        // Points into blocks_, so the data stays valid while the object lives and its list is not
        // changed.
        data = blocks_[given_].data();
        size = blocks_[given_].size();
        ++given_;
        return true;
    }

private:
    std::vector<std::string> blocks_;
    int fail_after_;
    int given_ = 0;
};

// The names in a directory, "." and ".." left out.
int entries_in(const std::wstring& directory)
{
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((directory + L"\\*").c_str(), &found);
    // A directory that cannot be searched, such as a missing one, counts as empty.
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    do {
        const std::wstring name = found.cFileName;
        count += name != L"." && name != L".." ? 1 : 0;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}

void add_new_file_cases(Suite& suite)
{
    suite.add("a new file from blocks holds them and the modification time given",
              [](const std::wstring& directory) -> Failure {
                  const std::wstring destination = directory + L"\\aus dem Abbild.txt";
                  // The file's bytes are both blocks joined in order, with nothing added between
                  // them.
                  ListedBlocks blocks({"first block, ", "second"});
                  CopyControl control;
                  constexpr std::int64_t modified = 946684800; // 2000-01-01 00:00:00 UTC
                  const CopyError error =
                      korvel::platform::write_new_file(utf8(with_slashes(destination)), blocks, modified, control);
                  if (Failure failure = expect_copied(error, destination, "first block, second"))
                      return failure;
                  WIN32_FILE_ATTRIBUTE_DATA data;
                  if (!GetFileAttributesExW(destination.c_str(), GetFileExInfoStandard, &data))
                      return "the new file's times cannot be read"s;
                  // FILETIME counts 100 ns ticks since 1601 in two 32-bit halves, joined here with
                  // the high word first.
                  const std::uint64_t ticks = (std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                                              data.ftLastWriteTime.dwLowDateTime;
                  // 11644473600 seconds lie between 1601 and 1970, and there are 10,000,000 ticks
                  // per second, so Unix time 946684800 must appear as (946684800 + 11644473600) *
                  // 10^7 ticks.
                  if (ticks != (std::uint64_t(modified) + 11644473600ULL) * 10000000ULL)
                      return "the new file's modification time is not the one given"s;
                  // "first block, " has 13 bytes and "second" has 6, so the control must have
                  // counted 19.
                  if (control.bytes() != 19)
                      return "the control counted " + std::to_string(control.bytes()) + " bytes, not 19";
                  return std::nullopt;
              });
    suite.add("a new file never replaces one, and a broken source leaves nothing",
              [](const std::wstring& directory) -> Failure {
                  const std::wstring dir = directory + L"\\new files";
                  const std::wstring existing = dir + L"\\existing.txt";
                  if (!make_directory(dir) || !write_file(existing, "kept"))
                      return "cannot set up the files"s;
                  CopyControl control;
                  ListedBlocks blocks({"new"});
                  // The existing file must be refused with Reason::exists and stay "kept".
                  const CopyError refused = korvel::platform::write_new_file(utf8(existing), blocks, 0, control);
                  if (refused.reason != CopyError::Reason::exists)
                      return "writing over an existing file gave " + described(refused);
                  if (read_file(existing) != "kept")
                      return "the existing file changed"s;
                  // Fails on its second call, after "one" was handed over, so some bytes may
                  // already be in the new file.
                  ListedBlocks broken({"one", "two"}, 1);
                  const CopyError failed =
                      korvel::platform::write_new_file(utf8(dir + L"\\broken.txt"), broken, 0, control);
                  if (!failed.failed() || failed.message != "the source broke off")
                      return "a broken source gave " + described(failed);
                  // Only existing.txt may remain, so broken.txt must have been removed together
                  // with its partial bytes.
                  if (entries_in(dir) != 1)
                      return "the broken file left " + std::to_string(entries_in(dir) - 1) + " entries behind";
                  return std::nullopt;
              });
}

// Whether a directory lists exactly these names, "." and ".." left out.
bool lists_exactly(const std::wstring& directory, std::vector<std::wstring> names)
{
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((directory + L"\\*").c_str(), &found);
    // A directory that cannot be searched matches only an empty list.
    if (search == INVALID_HANDLE_VALUE)
        return names.empty();
    std::vector<std::wstring> listed;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            listed.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // Both lists are sorted, so order does not matter; names are compared exactly, case included.
    std::sort(listed.begin(), listed.end());
    std::sort(names.begin(), names.end());
    return listed == names;
}

std::uint64_t write_ticks(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    // 0 marks a path that cannot be read, which never equals a time computed from a real date.
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
}

void add_tree_cases(Suite& suite)
{
    // What the mapping gives "AC/DC: Live?.txt", "CON.txt", "aux", "Notes.",
    // "Trailing " and a second "readme.TXT" beside "README.txt": each must be
    // created under exactly that name, which Windows would otherwise change
    // (trailing dots and spaces dropped) or take for a device.
    suite.add("a tree's mapped names are created as they are, directories and files, with the directories' times",
              [](const std::wstring& directory) -> Failure {
                  const std::wstring source = directory + L"\\tree source.txt";
                  const std::wstring root = directory + L"\\Restored Disc";
                  if (!write_file(source, binary_content))
                      return "cannot set up the source"s;
                  // These are already the mapped names; the case checks that each one is created
                  // exactly as spelled.
                  const std::vector<std::wstring> directories{L"_aux", L"Notes_", L"Trailing_"};
                  const std::vector<std::wstring> files{L"AC_DC_ Live_.txt", L"_CON.txt", L"README.txt",
                                                        L"readme (2).TXT"};
                  bool created = false;
                  // Creating the root must report created as true.
                  if (const CopyError error = korvel::platform::make_directory(utf8(with_slashes(root)), created);
                      error.failed() || !created)
                      return "the tree's root was not made: " + described(error);
                  for (const std::wstring& name : directories) {
                      const CopyError error = korvel::platform::make_directory(utf8(with_slashes(root + L"\\" + name)), created);
                      if (error.failed() || !created)
                          return "the directory " + utf8(name) + " was not made: " + described(error);
                  }
                  // Each file is copied into the root under its mapped name, and its bytes are
                  // checked.
                  for (const std::wstring& name : files) {
                      if (Failure failure = expect_copied(copy_file(source, root + L"\\" + name), root + L"\\" + name,
                                                          binary_content))
                          return utf8(name) + ": " + *failure;
                  }
                  std::vector<std::wstring> all = directories;
                  all.insert(all.end(), files.begin(), files.end());
                  // Three directories and four files: nothing may be added, dropped or renamed,
                  // and "README.txt" and "readme (2).TXT" must be kept apart.
                  if (!lists_exactly(root, all))
                      return "the tree does not list exactly the mapped names"s;
                  // Entering an existing directory is no failure, and makes nothing.
                  if (const CopyError error = korvel::platform::make_directory(utf8(with_slashes(root)), created);
                      error.failed() || created)
                      return "an existing directory was not entered: " + described(error);
                  // Dated only after every entry is made, since adding an entry moves a
                  // directory's write time again.
                  constexpr std::int64_t modified = 789033600; // 1995-01-02 08:00:00 UTC
                  for (const std::wstring& name : directories) {
                      const std::wstring path = root + L"\\" + name;
                      if (const CopyError error = korvel::platform::set_directory_time(utf8(with_slashes(path)), modified);
                          error.failed())
                          return "the time of " + utf8(name) + " was not set: " + described(error);
                      // The same 1601 offset and 10^7 ticks per second as for new files, applied
                      // to 789033600.
                      if (write_ticks(path) != (std::uint64_t(modified) + 11644473600ULL) * 10000000ULL)
                          return "the time of " + utf8(name) + " is not the one given"s;
                  }
                  // The root was dated by its own entries, so it matches _aux only if the copy
                  // took _aux's time.
                  if (const CopyError error = korvel::platform::copy_directory_time(
                          utf8(with_slashes(root + L"\\_aux")), utf8(with_slashes(root)));
                      error.failed() || write_ticks(root) != write_ticks(root + L"\\_aux"))
                      return "the root did not take the time of _aux: " + described(error);
                  return std::nullopt;
              });
}

// The destination tree goes by path on Windows: it makes and enters the
// directories below its top, and refuses one that is a junction or a link
// wherever the system lets the test make one.
void add_destination_tree_cases(Suite& suite)
{
    suite.add("a tree is made and filled below its top, never through a directory link",
              [](const std::wstring& directory) -> Failure {
                  // Both directories are made with the wide API, and elsewhere starts out empty.
                  const std::wstring top = directory + L"\\tree top";
                  const std::wstring elsewhere = directory + L"\\elsewhere";
                  if (!CreateDirectoryW(top.c_str(), nullptr) || !CreateDirectoryW(elsewhere.c_str(), nullptr))
                      return "cannot set up the directories"s;
                  korvel::platform::DestinationTree tree;
                  korvel::platform::DestinationEntry entry(std::string{});
                  // The first place sets the tree's top to the directory of first.txt, which is
                  // why it comes before everything else.
                  if (const CopyError error = tree.place(utf8(with_slashes(top + L"\\first.txt")), entry); error.failed())
                      return "the top was not taken: " + described(error);
                  bool created = false;
                  const std::string sub = utf8(with_slashes(top + L"\\Sub Dir"));
                  if (const CopyError error = tree.make_directory(sub, created); error.failed() || !created)
                      return "the directory was not made: " + described(error);
                  // Placing a file in the new directory goes through the tree, so entry names the
                  // file that write_new_file then creates.
                  if (const CopyError error = tree.place(sub + "/file.txt", entry); error.failed())
                      return "the directory was not entered: " + described(error);
                  korvel::platform::CopyControl control;
                  ListedBlocks blocks({"in the tree"});
                  if (const CopyError error = korvel::platform::write_new_file(entry, blocks, 0, control); error.failed())
                      return "the file was not written: " + described(error);
                  if (read_file(top + L"\\Sub Dir\\file.txt") != std::optional<std::string>("in the tree"))
                      return "the file does not hold its bytes"s;
                  const std::wstring link = top + L"\\Linked";
                  // When the system will not make the link, or what it made is no reparse point,
                  // the case passes without testing the link.
                  if (!CreateSymbolicLinkW(link.c_str(), elsewhere.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY)
                      || !(GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT))
                      return std::nullopt;
                  // Placing through the link must fail, and elsewhere must stay empty.
                  if (!tree.place(utf8(with_slashes(link + L"\\file.txt")), entry).failed())
                      return "a directory link below the top was entered"s;
                  if (!lists_exactly(elsewhere, {}))
                      return "something was written through the link"s;
                  return std::nullopt;
              });
}

// The code pages a table may be written in, each decoded by the system: bytes
// that differ between them, and the five bytes Windows-1252 leaves undefined,
// which keep their values as C1 controls so that no byte is lost.
void add_code_page_cases(Suite& suite)
{
    suite.add("each table code page is there and decodes its own characters", [](const std::wstring&) -> Failure {
        using korvel::platform::CodePage;
        // One page, its encoded bytes, and the exact text the system must decode them to.
        struct Case {
            CodePage page;
            std::string bytes;
            std::wstring text;
        };
        const std::vector<Case> cases{
            {CodePage::windows_1252, "\x80 \x93q\x94 \xe9", L"\u20ac \u201cq\u201d \u00e9"},
            {CodePage::windows_1252, "\x81\x8d\x8f\x90\x9d", L"\u0081\u008d\u008f\u0090\u009d"},
            {CodePage::dos_437, "R\x82sum\x82 \xdb", L"R\u00e9sum\u00e9 \u2588"},
            {CodePage::dos_850, "\x84\x94\x81 \xd5", L"\u00e4\u00f6\u00fc \u0131"},
            {CodePage::shift_jis, "\x93\xfa\x96\x7b\x8c\xea \x83\x5c", L"\u65e5\u672c\u8a9e \u30bd"},
            {CodePage::euc_jp, "\xc6\xfc\xcb\xdc\xb8\xec", L"\u65e5\u672c\u8a9e"},
        };
        for (const Case& c : cases) {
            const unsigned number = static_cast<unsigned>(c.page);
            // Every page must be available before its decoding is checked.
            if (!korvel::platform::code_page_available(c.page))
                return "code page " + std::to_string(number) + " is not available";
            const std::wstring text = korvel::platform::decode_code_page(c.page, c.bytes.data(), c.bytes.size());
            if (text != c.text)
                return "code page " + std::to_string(number) + " decoded " + utf8(c.text) + " as " + utf8(text);
        }
        // An empty input must decode to an empty string.
        if (!korvel::platform::decode_code_page(CodePage::windows_1252, "", 0).empty())
            return "nothing decoded to something"s;
        return std::nullopt;
    });
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // Checked before anything is printed, so the planted program writes only its record and
    // returns.
    if (argc >= 2 && std::wstring(argv[1]) == L"/c")
        return act_as_stand_in();
    // Plain LF line ends, so the closing line reads the same to any checker.
    _setmode(_fileno(stdout), _O_BINARY);
    // Three arguments are needed, and NO_DISC_DRIVE must be a single character.
    if (argc != 4 || std::wstring(argv[3]).size() != 1) {
        // The usage text ends with the same totals line as a run, showing a failure, for whoever
        // reads the last line.
        std::printf("usage: tst_windows_platform WORK_DIR DRIVES NO_DISC_DRIVE\n0 passed, 1 failed\n");
        return 2;
    }
    Suite suite(argv[1]);
    // For an ASCII letter, the UTF-8 form is that one byte, so index 0 is the drive letter.
    add_drive_probe_cases(suite, utf8(argv[2]), utf8(argv[3])[0]);
    add_copy_cases(suite);
    add_interpreter_choice_cases(suite);
    add_command_line_cases(suite);
    add_new_file_cases(suite);
    add_tree_cases(suite);
    add_destination_tree_cases(suite);
    add_code_page_cases(suite);
    // The exit code is 0 only when at least one case passed and none failed.
    return suite.finish();
}
