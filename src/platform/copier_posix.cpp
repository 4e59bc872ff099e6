#include "copier.h"

#include "descriptor.h"
#include "directories.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace korvel::platform {

int last_error()
{
    return errno != 0 ? errno : EIO;
}

namespace {

// The temporary copy beside the destination, a name in its directory;
// removed unless it was put in place.
class TemporaryFile {
public:
    TemporaryFile(int dir, std::string name) : dir_(dir), name_(std::move(name)) {}
    ~TemporaryFile()
    {
        if (!name_.empty())
            ::unlinkat(dir_, name_.c_str(), 0);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& name() const { return name_; }
    void release() { name_.clear(); }

private:
    int dir_;
    std::string name_;
};

std::string directory_of(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// A copy of at most this many bytes is written in one call: looking first
// whether it fits or whether its name is taken costs as much as trying.
constexpr off_t one_call = off_t{64} << 10;

// How much is copied between two looks at the control. A block should take
// about block_target: short enough that a cancel takes effect at once, long
// enough that the calls cost nothing beside the copying. A CD drive reads a
// few MB a second, an SSD gigabytes, so the size follows the speed seen.
class BlockSize {
public:
    off_t get() const { return size_; }
    // Called with the time the last block took.
    void took(std::chrono::steady_clock::duration time)
    {
        if (time < block_target / 2 && size_ < largest)
            size_ *= 2;
        else if (time > block_target * 2 && size_ > smallest)
            size_ /= 2;
    }

private:
    static constexpr std::chrono::milliseconds block_target{40};
    static constexpr off_t smallest = one_call;
    static constexpr off_t largest = off_t{16} << 20;
    off_t size_ = off_t{1} << 20;
};

// Copies byte ranges from one file to another: in the kernel where it can,
// through a buffer otherwise, reporting each block to the control and
// stopping with ECANCELED between blocks once it is cancelled.
class RangeCopier {
public:
    RangeCopier(int out, CopyControl* control) : out_(out), control_(control) {}

    // Up to length bytes from offset of in to the same offset of out; fewer
    // when the source ends sooner.
    int copy(int in, off_t offset, off_t length) { return copy(in, offset, offset, length); }

    // Up to length bytes from from of in to to of out; fewer when the source
    // ends sooner, which copied() tells.
    int copy(int in, off_t from, off_t to, off_t length)
    {
        const off_t end = from + length;
#ifdef __linux__
        while (in_kernel_ && from < end) {
            if (cancelled())
                return ECANCELED;
            off_t in_offset = from;
            off_t out_offset = to;
            const std::size_t chunk = static_cast<std::size_t>(std::min(end - from, block_.get()));
            const auto started = std::chrono::steady_clock::now();
            const ssize_t copied = ::copy_file_range(in, &in_offset, out_, &out_offset, chunk, 0);
            if (copied > 0) {
                from += copied;
                to += copied;
                report(copied, started);
                continue;
            }
            if (copied == 0) {
                ended_early_ = true;
                return 0;
            }
            if (errno == EINTR)
                continue;
            // The kernel's copy does not say which side failed: the same
            // range through the buffer does.
            in_kernel_ = false;
        }
#endif
        if (from < end && buffer_.empty())
            buffer_.resize(std::size_t{1} << 20);
        while (from < end) {
            if (cancelled())
                return ECANCELED;
            const std::size_t chunk = static_cast<std::size_t>(
                std::min({end - from, off_t(buffer_.size()), block_.get()}));
            const auto started = std::chrono::steady_clock::now();
            const ssize_t got = ::pread(in, buffer_.data(), chunk, from);
            if (got == 0) {
                ended_early_ = true;
                return 0;
            }
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                source_failed_ = true;
                return last_error();
            }
            for (ssize_t done = 0; done < got;) {
                const ssize_t put = ::pwrite(out_, buffer_.data() + done, static_cast<std::size_t>(got - done),
                                             to + done);
                if (put < 0) {
                    if (errno == EINTR)
                        continue;
                    return last_error();
                }
                done += put;
            }
            from += got;
            to += got;
            report(got, started);
        }
        return 0;
    }

    // Bytes copied so far, by every call.
    std::int64_t copied() const { return copied_; }
    // What went wrong on the source's side: a read that failed, or fewer
    // bytes than asked for because the source is shorter now.
    bool source_failed() const { return source_failed_; }
    bool ended_early() const { return ended_early_; }

private:
    bool cancelled() const { return control_ != nullptr && control_->cancelled(); }
    void report(std::int64_t bytes, std::chrono::steady_clock::time_point started)
    {
        block_.took(std::chrono::steady_clock::now() - started);
        copied_ += bytes;
        if (control_ != nullptr)
            control_->add_bytes(bytes);
    }

    int out_;
    CopyControl* control_;
    BlockSize block_;
    bool in_kernel_ = true;
    std::int64_t copied_ = 0;
    bool source_failed_ = false;
    bool ended_early_ = false;
    std::vector<char> buffer_;
};

// How a copy's source let it down, beside the errno value of the failure.
enum class SourceFault { none, unreadable, changed };

// Fewer allocated blocks than the size says: the file has holes.
bool is_sparse(const struct stat& info)
{
    return info.st_blocks < info.st_size / 512;
}

// The bytes the copy will take: the size the source had when it was opened, or
// for a sparse source only what is allocated.
off_t bytes_to_write(const struct stat& info)
{
    return is_sparse(info) ? info.st_blocks * 512 : info.st_size;
}

// A copy made in one call is not looked at first: its one write fails as soon
// as a look at the free space would, and naming it fails on an existing name.
bool copied_in_one_call(const struct stat& info)
{
    return bytes_to_write(info) <= one_call;
}

// ENOSPC when the destination's file system has fewer free bytes than the copy
// needs, so that a copy that cannot fit fails before it fills the disk. A file
// system that tells no size (some FUSE ones report zeros) is not judged.
int check_room(int out, off_t needed)
{
    struct statvfs fs {};
    if (::fstatvfs(out, &fs) != 0 || fs.f_blocks == 0)
        return 0;
    // The blocks reserved for root are free to it.
    const auto free_blocks = ::geteuid() == 0 ? fs.f_bfree : fs.f_bavail;
    const unsigned long long free_bytes = static_cast<unsigned long long>(free_blocks) * fs.f_frsize;
    return static_cast<unsigned long long>(needed) > free_bytes ? ENOSPC : 0;
}

// The source's bytes up to the size it had when it was opened, holes kept as
// holes the way cp --sparse=auto does: only data ranges are copied, and setting
// the length at the end makes the last hole.
int copy_ranges(RangeCopier& copier, int in, const struct stat& info, int out)
{
    if (!is_sparse(info))
        return copier.copy(in, 0, info.st_size);
    for (off_t offset = 0; offset < info.st_size;) {
        const off_t data = ::lseek(in, offset, SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            break;
        if (data < 0)
            return last_error();
        if (data >= info.st_size)
            break;
        const off_t hole = ::lseek(in, data, SEEK_HOLE);
        if (hole < 0)
            return last_error();
        const off_t end = std::min(hole, info.st_size);
        if (const int error = copier.copy(in, data, end - data))
            return error;
        offset = end;
    }
    return ::ftruncate(out, info.st_size) == 0 ? 0 : last_error();
}

// The copy of the contents, then a second look at the source: a file that
// shrank, grew or was rewritten while it was read is no copy of anything.
int copy_contents(int in, const struct stat& info, int out, CopyControl* control, SourceFault& fault)
{
    RangeCopier copier(out, control);
    const int error = copy_ranges(copier, in, info, out);
    if (copier.source_failed()) {
        fault = SourceFault::unreadable;
        return error;
    }
    if (error != 0)
        return error;
    struct stat after {};
    if (::fstat(in, &after) != 0) {
        fault = SourceFault::unreadable;
        return last_error();
    }
    if (copier.ended_early() || after.st_size != info.st_size || after.st_mtim.tv_sec != info.st_mtim.tv_sec
        || after.st_mtim.tv_nsec != info.st_mtim.tv_nsec) {
        fault = SourceFault::changed;
        return EIO;
    }
    return 0;
}

// Moves the finished copy to its name in the same directory, failing if that
// name exists by now.
int place_without_replacing(int dir, TemporaryFile& temporary, const std::string& name)
{
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(dir, temporary.name().c_str(), dir, name.c_str(), RENAME_NOREPLACE) == 0) {
        temporary.release();
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS)
        return last_error();
#endif
    // For file systems without that rename: link() fails on an existing name as
    // well, and the guard removes the temporary name afterwards.
    return ::linkat(dir, temporary.name().c_str(), dir, name.c_str(), 0) == 0 ? 0 : last_error();
}

// The contents, the permissions (made writable by the owner) and the times of the source.
int write_copy(int in, const struct stat& info, int out, CopyControl* control, SourceFault& fault)
{
    if (!copied_in_one_call(info)) {
        if (const int error = check_room(out, bytes_to_write(info)))
            return error;
    }
    if (const int error = copy_contents(in, info, out, control, fault))
        return error;
    const mode_t mode = (info.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO)) | S_IWUSR;
    if (::fchmod(out, mode) != 0)
        return last_error();
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    return ::futimens(out, times) == 0 ? 0 : last_error();
}

// What goes into a new file before it gets its name; 0 or an errno value.
using Fill = std::function<int(int out)>;

// A new file of a name no file in dir has, made there with O_EXCL and open for writing.
Descriptor make_temporary(int dir, std::string& name)
{
    static constexpr char letters[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        name.assign(copy_temporary_prefix);
        for (int i = 0; i < 6; ++i)
            name += letters[random() % (sizeof letters - 1)];
        Descriptor out(
            ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
        if (out.valid() || errno != EEXIST)
            return out;
    }
    errno = EEXIST;
    return Descriptor();
}

int create_through_temporary_name(int dir, const std::string& name, const Fill& fill)
{
    std::string temporary_name;
    Descriptor out = make_temporary(dir, temporary_name);
    if (!out.valid())
        return last_error();
    TemporaryFile temporary(dir, temporary_name);
    if (const int error = fill(out.get()))
        return error;
    if (const int error = out.close())
        return error;
    return place_without_replacing(dir, temporary, name);
}

#if defined(__linux__) && defined(O_TMPFILE)

// An unnamed file gets its name only once it is complete: one change to the
// directory per copy rather than a create and a rename, which a paste of many
// small files pays for each of them, and nothing is left behind if the program
// stops half-way. Naming it goes through /proc.
bool unnamed_files_usable()
{
    static const bool proc_mounted = ::access("/proc/self/fd", X_OK) == 0;
    return proc_mounted;
}

// Kernels before unnamed files take the flag for O_DIRECTORY; some file systems refuse it.
bool unnamed_files_unsupported(int error)
{
    return error == EISDIR || error == EOPNOTSUPP || error == EINVAL;
}

// -1 with errno set when the directory cannot hold an unnamed file.
int create_as_unnamed_file(int dir, const std::string& name, const Fill& fill)
{
    Descriptor out(::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!out.valid())
        return -1;
    if (const int error = fill(out.get()))
        return error;
    // Fails on an existing name like the rename does. Naming the descriptor
    // itself saves the walk through /proc; kernels before 6.10 allow it to
    // privileged processes only and answer ENOENT to others.
    if (::linkat(out.get(), "", dir, name.c_str(), AT_EMPTY_PATH) != 0) {
        if (errno != ENOENT && errno != EPERM)
            return last_error();
        const std::string self = "/proc/self/fd/" + std::to_string(out.get());
        if (::linkat(AT_FDCWD, self.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) != 0)
            return last_error();
    }
    if (const int error = out.close()) {
        ::unlinkat(dir, name.c_str(), 0);
        return error;
    }
    return 0;
}

#endif

#ifdef __linux__

// The kernel's pseudo file systems: their files are views of the running
// system whose size says nothing of what they read (/proc/self/pagemap reports
// 0 and reads 256 GiB). FUSE and real file systems are not among them.
// EINVAL for a file on one of them, 0 otherwise. None of them lies on a block
// device, so a file on one is not asked about.
int refuse_pseudo_file_system(int fd, const struct stat& info)
{
    if (major(info.st_dev) != 0)
        return 0;
    constexpr unsigned long pseudo_file_systems[] = {
        0x9fa0,     // proc
        0x62656572, // sysfs
        0x64626720, // debugfs
        0x74726163, // tracefs
        0x73636673, // securityfs
        0x27e0eb,   // cgroup
        0x63677270, // cgroup2
        0x62656570, // configfs
        0x6165676c, // pstore
        0xcafe4a11, // bpf
        0xde5e81e4, // efivarfs
        0x42494e4d, // binfmt_misc
        0xf97cff8c, // selinuxfs
        0x43415d53, // smackfs
        0x19800202, // mqueue
        0x65735543, // fusectl
        0x7655821,  // resctrl
    };
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0)
        return last_error();
    const auto type = static_cast<unsigned long>(fs.f_type) & 0xffffffffUL;
    const bool pseudo = std::find(std::begin(pseudo_file_systems), std::end(pseudo_file_systems), type)
                     != std::end(pseudo_file_systems);
    return pseudo ? EINVAL : 0;
}

#endif

// The directory a new file is made in and its name there: the entry's own, or
// for one given by a path alone, its directory opened by that path as the
// caller names it.
struct WhereTo {
    Descriptor opened;
    int dir = AT_FDCWD;
    std::string name;
};

int where_to(const DestinationEntry& destination, WhereTo& where)
{
    if (destination.directory != DestinationEntry::current_directory) {
        where.dir = static_cast<int>(destination.directory);
        where.name = destination.name;
        return 0;
    }
    const auto slash = destination.name.find_last_of('/');
    where.name = slash == std::string::npos ? destination.name : destination.name.substr(slash + 1);
    where.opened = Descriptor(::open(directory_of(destination.name).c_str(), directory_handle_flags));
    if (!where.opened.valid())
        return last_error();
    where.dir = where.opened.get();
    return 0;
}

// Makes destination, which must not exist, from what fill writes: as an
// unnamed file where the system and new_file allow, else under a temporary
// name beside it, both by name in its directory's descriptor. 0 or the errno
// value of the failure. Naming the file fails on an existing name; a copy of
// more than one call looks first, so that it is not made only to be thrown
// away.
int create_no_replace(const DestinationEntry& destination, NewFile new_file, bool look_first, const Fill& fill)
{
    WhereTo where;
    if (const int error = where_to(destination, where))
        return error;
    struct stat existing {};
    if (look_first && ::fstatat(where.dir, where.name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
#if defined(__linux__) && defined(O_TMPFILE)
    if (new_file == NewFile::unnamed_when_possible && unnamed_files_usable()) {
        const int result = create_as_unnamed_file(where.dir, where.name, fill);
        if (result >= 0)
            return result;
        if (!unnamed_files_unsupported(errno))
            return last_error();
    }
#endif
    return create_through_temporary_name(where.dir, where.name, fill);
}

// The ranges one after another into out, as a copy copies a file. A range
// that ends sooner than it said (an image cut since it was opened) is the
// source's failure, left in source_error.
int write_ranges(int out, const std::vector<FileRange>& ranges, CopyControl& control, CopyError& source_error)
{
    off_t total = 0;
    for (const FileRange& range : ranges)
        total += range.size;
    if (total > one_call) {
        if (const int error = check_room(out, total))
            return error;
    }
    RangeCopier copier(out, &control);
    off_t to = 0;
    for (const FileRange& range : ranges) {
        if (const int error = copier.copy(static_cast<int>(range.handle), range.offset, to, range.size)) {
            if (copier.source_failed())
                source_error = {CopyError::Reason::source_unreadable, error, {}};
            return error;
        }
        to += range.size;
        if (copier.copied() != to) {
            source_error = {CopyError::Reason::source_unreadable, 0, "The file's data ends before its size."};
            return EIO;
        }
    }
    return 0;
}

// A written file's permissions (its owner's to write, everyone's to read) and date.
int finish_written_file(int out, std::int64_t modified)
{
    if (::fchmod(out, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH) != 0)
        return last_error();
    const struct timespec times[2] = {{0, UTIME_NOW}, {static_cast<time_t>(modified), 0}};
    return ::futimens(out, times) == 0 ? 0 : last_error();
}

// The blocks into out, stopping with ECANCELED between blocks once the
// control is cancelled, then the file's permissions and date. A failure of
// the source is left in source_error.
int write_blocks(int out, BlockSource& blocks, std::int64_t modified, CopyControl& control, CopyError& source_error)
{
    if (const std::vector<FileRange> ranges = blocks.ranges(); !ranges.empty()) {
        if (const int error = write_ranges(out, ranges, control, source_error))
            return error;
        return finish_written_file(out, modified);
    }
    const char* data = nullptr;
    std::size_t size = 0;
    for (;;) {
        if (control.cancelled())
            return ECANCELED;
        if (!blocks.next(data, size, source_error))
            break;
        for (std::size_t done = 0; done < size;) {
            const ssize_t put = ::write(out, data + done, size - done);
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                return last_error();
            done += static_cast<std::size_t>(put);
        }
        control.add_bytes(static_cast<std::int64_t>(size));
    }
    if (source_error.failed())
        return EIO;
    return finish_written_file(out, modified);
}

CopyError copy_error(int error)
{
    if (error == 0)
        return {};
    if (error == EEXIST)
        return {CopyError::Reason::exists, error, std::strerror(error)};
    if (error == ECANCELED)
        return {CopyError::Reason::cancelled, error, std::strerror(error)};
    return {CopyError::Reason::system_error, error, std::strerror(error)};
}

class PosixCopier final : public Copier {
public:
    explicit PosixCopier(NewFile new_file) : new_file_(new_file) {}
    CopyError copy(const std::string& source, const DestinationEntry& destination, CopyControl& control) override
    {
        return copy_file(source, destination, &control, new_file_);
    }

private:
    NewFile new_file_;
};

CopyError source_error(int error)
{
    return {CopyError::Reason::source_unreadable, error, std::strerror(error)};
}

} // namespace

Copier& system_copier()
{
    static PosixCopier copier(NewFile::unnamed_when_possible);
    return copier;
}

Copier& temporary_name_copier()
{
    static PosixCopier copier(NewFile::temporary_name);
    return copier;
}

ErrorCause error_cause(std::int64_t code)
{
    switch (code) {
    case ENOSPC:
    case EDQUOT:
        return ErrorCause::no_space;
    case EACCES:
    case EPERM:
        return ErrorCause::permission_denied;
    case ENOENT:
        return ErrorCause::not_found;
    case EROFS:
        return ErrorCause::read_only;
    case EFBIG:
        return ErrorCause::too_large;
    case EIO:
        return ErrorCause::input_output;
    default:
        return ErrorCause::other;
    }
}

std::optional<std::int64_t> regular_file_size(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return info.st_size;
}

void ignore_file_size_signal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

int copy_file_no_replace(const std::string& source, const DestinationEntry& destination, CopyControl* control,
                         NewFile new_file)
{
    const CopyError error = copy_file(source, destination, control, new_file);
    if (!error.failed())
        return 0;
    return error.code != 0 ? static_cast<int>(error.code) : EIO;
}

CopyError copy_file(const std::string& source, const DestinationEntry& destination, CopyControl* control,
                    NewFile new_file)
{
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; O_NOFOLLOW
    // copies a link's target only when the path names the target itself.
    Descriptor in(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    if (!in.valid()) {
        const int error = last_error();
        // A link or a FIFO is not unreadable: the list should not name it.
        return error == ELOOP || error == ENXIO ? copy_error(error) : source_error(error);
    }
    struct stat info {};
    if (::fstat(in.get(), &info) != 0)
        return source_error(last_error());
    if (!S_ISREG(info.st_mode))
        return copy_error(EINVAL);
#ifdef __linux__
    if (const int error = refuse_pseudo_file_system(in.get(), info))
        return copy_error(error);
#endif
    // O_NONBLOCK is the only flag of the open that F_SETFL changes.
    if (::fcntl(in.get(), F_SETFL, 0) != 0)
        return copy_error(last_error());

    SourceFault fault = SourceFault::none;
    const int error = create_no_replace(destination, new_file, !copied_in_one_call(info),
                                        [&](int out) { return write_copy(in.get(), info, out, control, fault); });
    if (error == 0)
        return {};
    switch (fault) {
    case SourceFault::unreadable:
        return source_error(error);
    case SourceFault::changed:
        return {CopyError::Reason::source_changed, 0, {}};
    case SourceFault::none:
        break;
    }
    return copy_error(error);
}

CopyError write_new_file(const DestinationEntry& destination, BlockSource& blocks, std::int64_t modified,
                         CopyControl& control)
{
    CopyError source_error;
    const int error = create_no_replace(destination, NewFile::unnamed_when_possible, true, [&](int out) {
        return write_blocks(out, blocks, modified, control, source_error);
    });
    if (source_error.failed())
        return source_error;
    return copy_error(error);
}

} // namespace korvel::platform
