#pragma once

// What copying a whole tree needs of the system beyond copying files: making
// (or entering) its directories, giving them their source's time once they
// are filled, and what names the destination's file system can hold.

#include "copier.h"

#include <cstdint>
#include <string>

namespace korvel::platform {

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

} // namespace korvel::platform
