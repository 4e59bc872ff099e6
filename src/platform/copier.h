#pragma once

// The copier Paste hands each file to: one source, one destination that must
// not exist yet, the bytes copied so far, a stop between blocks, and the
// reason when the file was not copied.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvel::platform {

// Why a copy did not happen, in the system's terms; the window turns it into words.
struct CopyError {
    enum class Reason {
        none,               // the file was copied
        exists,             // the destination exists already and is left as it was
        unsafe_name,        // a path the copier will not hand on
        system_error,       // the system refused: code is errno or GetLastError()
        interpreter_failed, // the command interpreter ran but did not copy: code is its exit status
        cancelled,          // stopped on request; nothing of the file is left
        source_unreadable,  // the source could not be read: message is the reader's own words
        source_missing,     // the source is no longer where the list says
        source_changed,     // the source's size or time changed while it was copied, or it ended early
    };

    Reason reason = Reason::none;
    std::int64_t code = 0;
    // The system's own words for a system error (strerror, FormatMessage), or
    // the reader's for an unreadable source, UTF-8. An unreadable source with
    // a code failed in the system's terms (EIO, ENOENT, EACCES).
    std::string message;

    bool failed() const { return reason != Reason::none; }
};

// The usual causes of a system error, told apart so that the window can say
// them in the user's language; the rest keep the system's own words.
enum class ErrorCause { other, no_space, permission_denied, not_found, read_only, too_large, input_output };

// The cause behind a system error's code (errno, or GetLastError() on Windows).
ErrorCause error_cause(std::int64_t code);

// What a copy running on one thread shares with the thread that watches it:
// the bytes written so far and the request to stop. Relaxed atomics, so that
// being watched costs the copier no lock and no message per block.
class CopyControl {
public:
    void cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return cancelled_.load(std::memory_order_relaxed); }
    void add_bytes(std::int64_t count)
    {
        const std::int64_t total = bytes_.fetch_add(count, std::memory_order_relaxed) + count;
        if (after_each_block_)
            after_each_block_(total);
    }
    std::int64_t bytes() const { return bytes_.load(std::memory_order_relaxed); }

    // Runs on the copying thread after each block is counted, with the bytes
    // so far; set before the copy starts. For acting at a chosen point of a
    // copy (a cancel half-way) where a watching thread would race the copy.
    void after_each_block(std::function<void(std::int64_t bytes)> hook) { after_each_block_ = std::move(hook); }

private:
    std::atomic<bool> cancelled_{false};
    std::atomic<std::int64_t> bytes_{0};
    std::function<void(std::int64_t)> after_each_block_;
};

// Where a new file goes: a name in a directory the caller holds open, and the
// file's full path (UTF-8, "/" separators). On POSIX the file is made by name
// relative to the directory's descriptor, so that no link on the way to it is
// followed; Windows goes by the path. Made from a path alone, the directory is
// the current one and the name is the whole path, followed as the caller
// names it.
struct DestinationEntry {
    // The current directory as a directory handle.
    static constexpr std::intptr_t current_directory = -100;

    DestinationEntry(std::string full_path) : name(full_path), path(std::move(full_path)) {}
    DestinationEntry(const char* full_path) : DestinationEntry(std::string(full_path)) {}
    DestinationEntry(std::intptr_t dir, std::string entry_name, std::string full_path)
        : directory(dir), name(std::move(entry_name)), path(std::move(full_path))
    {
    }

    std::intptr_t directory = current_directory; // a descriptor (POSIX); unused on Windows
    std::string name;
    std::string path;
};

// Copies one file and waits until it is done. The source is a path, UTF-8 with
// "/" as separator; the destination is the new file's place. A copier
// that copies block by block adds each block to the control's bytes and stops
// at the next block once the control is cancelled; one that cannot (the
// command interpreter) looks at the control only before it starts.
class Copier {
public:
    virtual ~Copier() = default;
    virtual CopyError copy(const std::string& source, const DestinationEntry& destination, CopyControl& control) = 0;
};

// The copier of the system the program runs on: the command interpreter's copy
// on Windows, a built-in copier elsewhere.
Copier& system_copier();

// Bytes that lie as they are in a file open for reading: size bytes from
// offset of the descriptor (POSIX) or HANDLE (Windows) handle.
struct FileRange {
    std::intptr_t handle = -1;
    std::int64_t offset = 0;
    std::int64_t size = 0;
};

// The contents of a file that does not lie in the file system as one (an
// entry of a disc image), handed over block by block.
class BlockSource {
public:
    virtual ~BlockSource() = default;
    // The next block in data and size; false at the end. A failure sets error
    // and ends the blocks.
    virtual bool next(const char*& data, std::size_t& size, CopyError& error) = 0;
    // The whole contents as ranges of open files, in order, when they lie so:
    // a copier may then copy them in the kernel (copy_file_range) rather than
    // through next(). Empty when they do not, and for an empty file.
    virtual std::vector<FileRange> ranges() const { return {}; }
};

// Writes a new file at destination, which must not exist, from the blocks
// the source hands over, under the same rules as a copy: never over an
// existing file, the file whole or not at all, each block added to the
// control's bytes, a cancel taking effect before the next block. The file
// gets modified (seconds since the epoch) as its modification time. Where the
// source gives ranges the POSIX copier copies them as it copies a file: in
// the kernel, through a buffer where the kernel refuses, failing at once with
// ENOSPC when they cannot fit; Windows reads the blocks.
CopyError write_new_file(const DestinationEntry& destination, BlockSource& blocks, std::int64_t modified,
                         CopyControl& control);

#ifdef _WIN32
// Hands a line to the command interpreter (COMSPEC, falling back to cmd.exe
// from PATH) with "/c" and waits for it; fails when its exit status is not 0.
CopyError run_interpreter(const std::string& command_line);
#else
// How the copy comes into being before it gets its name: as an unnamed file
// where the system offers one, or under a hidden temporary name beside the
// destination (the way used where unnamed files are missing).
enum class NewFile { unnamed_when_possible, temporary_name };

// Copies a regular file to a destination that must not exist yet; 0 or the
// errno value of the failure. The copy keeps the source's modification time
// and holes, is writable by its owner, and appears whole or not at all.
// Refused: a source that is no regular file or lies on one of the kernel's
// pseudo file systems such as /proc and /sys (EINVAL), a symbolic link as the
// last component (ELOOP). No more than the size the source had when it was opened is
// copied, and a copy that the destination's free space cannot hold fails at
// once with ENOSPC. With a control, the bytes written are added to it as they
// go and a cancel stops the copy within one block (ECANCELED).
int copy_file_no_replace(const std::string& source, const DestinationEntry& destination,
                         CopyControl* control = nullptr, NewFile new_file = NewFile::unnamed_when_possible);
// The same copy with its failure told apart: what failed on the source's side
// (opening or reading it) is source_unreadable with the errno value as code,
// a source that ends early or whose size or time differ after the copy from
// before it is source_changed, and the copy is discarded in both cases.
CopyError copy_file(const std::string& source, const DestinationEntry& destination, CopyControl* control,
                    NewFile new_file = NewFile::unnamed_when_possible);

// The copier above with the temporary-name way forced, as on a file system
// without unnamed files.
Copier& temporary_name_copier();
#endif

// The size of the regular file at path (UTF-8, links followed); none for
// anything else or nothing. Sizing a paste's files before it starts asks this
// once per file, so it stays one system call.
std::optional<std::int64_t> regular_file_size(const std::string& path);

// Makes a write past the file-size limit (ulimit -f) fail with EFBIG rather
// than end the whole program with SIGXFSZ. The program calls it at its start,
// and so does every test that runs the copier under such a limit.
void ignore_file_size_signal();

} // namespace korvel::platform
