/*
 * Windows' DestinationTree works by path and holds no handles: it remembers only a top directory.
 * place refuses an entry whose own directory, below that top, is a reparse point or no directory.
 * Everything else goes to the path-based calls of directories.h, and the entry helpers use the
 * entry's path alone.
 */
#include "destination_tree.h"

#include <windows.h>

namespace korvel::platform {
namespace {

// Example: top "C:/a" takes "C:/a/b" but not "C:/ab", where the character after the prefix is no
// slash.
bool within(const std::string& path, const std::string& top)
{
    return path == top || (path.size() > top.size() && path.starts_with(top) && path[top.size()] == '/');
}

// The path in UTF-16; empty for one that is not valid UTF-8.
std::wstring utf16(const std::string& path)
{
    // With no buffer, the call returns the length needed in UTF-16 units. MB_ERR_INVALID_CHARS
    // makes invalid UTF-8 give 0.
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()),
                                           nullptr, 0);
    // An empty path also gives 0, and so an empty result.
    if (length <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    // The explicit size keeps the terminator out of the count; c_str supplies one.
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()), wide.data(), length);
    return wide;
}

// A directory below the top that is a junction or a link is not entered.
bool plain_directory(const std::string& path)
{
    const std::wstring wide = utf16(path);
    if (wide.empty())
        return false;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    // A missing path gives INVALID_FILE_ATTRIBUTES and is refused as well.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
        && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::string directory_of(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    // A path with no slash has the empty string as its directory.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

// Windows goes by path: only the top is kept.
struct DestinationTree::Levels {
    std::string top;
};

DestinationTree::DestinationTree() : levels_(std::make_unique<Levels>()) {}

DestinationTree::~DestinationTree() = default;

CopyError DestinationTree::place(const std::string& path, DestinationEntry& entry)
{
    const std::string dir = directory_of(path);
    // Example: "D:/out/a/f" first makes "D:/out/a" the top. "D:/out/a/b/g" then has "D:/out/a/b"
    // checked, and "D:/x/h" makes "D:/x" the new top. Only the entry's own directory is checked,
    // not those above it.
    if (levels_->top.empty() || !within(dir, levels_->top))
        levels_->top = dir;
    else if (dir != levels_->top && !plain_directory(dir))
        return {CopyError::Reason::system_error, ERROR_DIRECTORY, "The directory name is invalid."};
    entry = DestinationEntry(path);
    return {};
}

CopyError DestinationTree::make_directory(const std::string& path, bool& created)
{
    created = false;
    DestinationEntry entry(path);
    if (const CopyError error = place(path, entry); error.failed())
        return error;
    // place checks only the parent; the directory itself is made by its path.
    return platform::make_directory(path, created);
}

CopyError DestinationTree::set_directory_time(const std::string& path, std::int64_t modified)
{
    return platform::set_directory_time(path, modified);
}

CopyError DestinationTree::copy_directory_time(const std::string& source, const std::string& path)
{
    return platform::copy_directory_time(source, path);
}

void DestinationTree::remove_copy_temporaries(const std::string& path)
{
    platform::remove_copy_temporaries(path);
}

std::size_t DestinationTree::open_directories() const
{
    // No directory handles are held here, so there are none to count.
    return 0;
}

std::optional<FileStamp> file_stamp_at(const DestinationEntry& entry)
{
    // false: a link at the entry gives no stamp.
    return file_stamp(entry.path, false);
}

bool entry_taken(const DestinationEntry& entry)
{
    return path_taken(entry.path);
}

CopyError replace_entry(const DestinationEntry& whole, const DestinationEntry& old)
{
    return replace_file(whole.path, old.path);
}

void remove_entry(const DestinationEntry& entry)
{
    // Failure, including a path that is not valid UTF-8, is not reported.
    if (const std::wstring wide = utf16(entry.path); !wide.empty())
        DeleteFileW(wide.c_str());
}

} // namespace korvel::platform
