#pragma once

// The directories a copy writes a tree into, entered one by one from the
// directory it is copied into, so that nothing below that directory is reached
// through a symbolic link, not even one put in place of a directory while the
// copy runs, and so that a tree deeper than the longest path the system takes
// is written whole: paths grow only in messages.
//
// On POSIX each directory below the top is opened by name relative to its
// parent's descriptor with O_NOFOLLOW | O_DIRECTORY, and what is made in it is
// made relative to that descriptor; the top, the directory the user names, is
// opened by its path with links followed. Only the last max_open directories
// of the current path stay open (and the top): one further up is opened again
// through ".." of its child and must be the directory it was, so descriptors
// stay bounded at any depth. The directory written into is looked up by name
// again before each entry, so that one swapped for a link fails the next
// entry (ENOTDIR) rather than leaving files in the directory moved away. On Windows the same calls go by path, and a
// directory below the top that is a reparse point (a junction or a link) is
// refused when it is entered: replacing a directory by a junction in between
// needs rights a copy into one's own folder does not give.
//
// Threads: one object per copy, used by the one thread that runs it.

#include "copier.h"
#include "directories.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace korvel::platform {

class DestinationTree {
public:
    // At most this many directories of the current path are held open at once, the top apart.
    static constexpr std::size_t max_open = 64;

    DestinationTree();
    ~DestinationTree();
    DestinationTree(const DestinationTree&) = delete;
    DestinationTree& operator=(const DestinationTree&) = delete;

    // The entry of the full path (UTF-8, "/" separators) in its directory,
    // which is entered first. The entry's directory handle stays valid until
    // the next call of this object. A path that lies neither in nor below the
    // top makes its directory the new top; a top that cannot be opened gives
    // an entry by the path alone. Fails when a directory below the top is
    // missing or is no directory (ENOTDIR for a link in its place).
    CopyError place(const std::string& path, DestinationEntry& entry);

    // Creates the directory at path, or enters one that is there already:
    // created tells which. Anything else under that name, a link to a
    // directory included, is the reason exists.
    CopyError make_directory(const std::string& path, bool& created);
    // Gives the directory at path a modification time in seconds since 1970, UTC.
    CopyError set_directory_time(const std::string& path, std::int64_t modified);
    // Gives the directory at path the modification time of the one at source.
    CopyError copy_directory_time(const std::string& source, const std::string& path);
    // Removes the copier's temporaries that an interrupted copy left in the directory at path.
    void remove_copy_temporaries(const std::string& path);

    // The directories open now, the top included: for the tests of the bound.
    std::size_t open_directories() const;

private:
    struct Levels;
    std::unique_ptr<Levels> levels_;
};

// The stamp of the regular file at entry, never through a link; none for
// anything else or nothing.
std::optional<FileStamp> file_stamp_at(const DestinationEntry& entry);
// Whether anything, a dangling link included, has entry's name.
bool entry_taken(const DestinationEntry& entry);
// Puts the finished file whole over old in one step, both in the same directory.
CopyError replace_entry(const DestinationEntry& whole, const DestinationEntry& old);
// Removes the file at entry.
void remove_entry(const DestinationEntry& entry);

} // namespace korvel::platform
