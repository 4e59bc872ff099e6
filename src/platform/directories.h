#pragma once

// What copying a whole tree needs of the system beyond copying files and
// making its directories (DestinationTree): what names the destination's file
// system can hold, what is there already, and the room left.

#include "copier.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvel::platform {

// The names a directory's file system takes: Windows' rules (no < > : " \ | ? *,
// no trailing dot or space, no device names), and whether it tells names
// apart by letter case.
struct FileSystemNames {
    bool windows_rules = false;
    bool case_blind = false;
};

// On Windows always Windows' rules, case-blind; elsewhere a FAT, exFAT or NTFS
// file system where the system says which it is, and the system's own rules
// otherwise (a FUSE mount such as ntfs-3g cannot be told apart).
FileSystemNames file_system_names(const std::string& dir);

// A regular file's size and modification time (whole seconds since 1970,
// UTC): what tells a copy made before from another file of its name.
struct FileStamp {
    std::int64_t size = 0;
    std::int64_t modified = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the regular file at path; none for anything else or nothing.
// With follow_links false a symbolic link is no regular file, so a link in a
// destination never counts as a copy made before.
std::optional<FileStamp> file_stamp(const std::string& path, bool follow_links);

// The bytes the user may still write in the file system of dir; none where
// the system tells no size.
std::optional<std::int64_t> free_bytes(const std::string& dir);
// The unit a file on dir's file system takes room in (a block, a cluster on
// FAT and NTFS): a file of one byte takes one of them. 1 when it cannot be told.
std::int64_t allocation_unit(const std::string& dir);

// The prefix of the temporary names the copier writes a file under before it
// gets its own name. No other program writes such a name.
inline constexpr std::string_view copy_temporary_prefix = ".korvel-copy-";

#ifdef _WIN32
// The same by path, which Windows' DestinationTree goes by; POSIX makes and
// dates a tree's directories relative to their parents' descriptors only.

// Creates the directory at path (UTF-8, "/" separators). created tells
// whether it was made here; a directory that is there already is entered and
// is no failure. Anything else under that name, a symbolic link to a
// directory included, is the reason exists: a tree is never written through
// a link it did not make.
CopyError make_directory(const std::string& path, bool& created);

// Gives the directory at destination the modification time of the one at source.
CopyError copy_directory_time(const std::string& source, const std::string& destination);
// Gives the directory at destination a modification time in seconds since
// 1970, UTC: a directory of a disc image has no file to take it from.
CopyError set_directory_time(const std::string& destination, std::int64_t modified);

// Whether anything, a dangling link included, has that path.
bool path_taken(const std::string& path);

// Puts the finished file whole over old, in one step: the old file stays as
// it was on any failure, and whole is then left for the caller to remove.
CopyError replace_file(const std::string& whole, const std::string& old);

// Removes the regular files with the temporary prefix in dir, which an
// interrupted copy left behind; anything else of such a name is left alone.
void remove_copy_temporaries(const std::string& dir);
#endif

} // namespace korvel::platform
