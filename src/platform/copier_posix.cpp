#include "copier.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace korvel::platform {
namespace {

int last_error()
{
    return errno != 0 ? errno : EIO;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closing reports write-back errors, so the caller must see its result.
    int close()
    {
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0 ? 0 : last_error();
    }

private:
    int fd_;
};

// The temporary copy beside the destination; removed unless it was put in place.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    ~TemporaryFile()
    {
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& path() const { return path_; }
    void release() { path_.clear(); }

private:
    std::string path_;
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

bool kernel_copy_unavailable(int error)
{
    return error == ENOSYS || error == EXDEV || error == EINVAL || error == EOPNOTSUPP || error == EBADF;
}

int copy_contents(int in, int out)
{
#ifdef __linux__
    for (;;) {
        const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, std::size_t{1} << 30, 0);
        if (copied > 0)
            continue;
        if (copied == 0)
            return 0;
        if (errno == EINTR)
            continue;
        if (kernel_copy_unavailable(errno))
            break;
        return last_error();
    }
#endif
    std::vector<char> buffer(std::size_t{1} << 20);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return last_error();
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return last_error();
            }
            done += put;
        }
    }
}

// Moves the finished copy to its name, failing if that name exists by now.
int place_without_replacing(TemporaryFile& temporary, const std::string& destination)
{
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, temporary.path().c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0) {
        temporary.release();
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS)
        return last_error();
#endif
    // For file systems without that rename: link() fails on an existing name as
    // well, and the guard removes the temporary name afterwards.
    return ::link(temporary.path().c_str(), destination.c_str()) == 0 ? 0 : last_error();
}

// The contents, the permissions (made writable by the owner) and the times of the source.
int write_copy(int in, const struct stat& info, int out)
{
    if (const int error = copy_contents(in, out))
        return error;
    const mode_t mode = (info.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO)) | S_IWUSR;
    if (::fchmod(out, mode) != 0)
        return last_error();
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    return ::futimens(out, times) == 0 ? 0 : last_error();
}

int copy_through_temporary_name(int in, const struct stat& info, const std::string& dir,
                                const std::string& destination)
{
    std::string pattern = dir + "/.korvel-copy-XXXXXX";
    FileDescriptor out(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!out.valid())
        return last_error();
    TemporaryFile temporary(pattern);
    if (const int error = write_copy(in, info, out.get()))
        return error;
    if (const int error = out.close())
        return error;
    return place_without_replacing(temporary, destination);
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
int copy_as_unnamed_file(int in, const struct stat& info, const std::string& dir, const std::string& destination)
{
    FileDescriptor out(::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!out.valid())
        return -1;
    if (const int error = write_copy(in, info, out.get()))
        return error;
    // Fails on an existing name like the rename does.
    const std::string self = "/proc/self/fd/" + std::to_string(out.get());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, destination.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return last_error();
    if (const int error = out.close()) {
        ::unlink(destination.c_str());
        return error;
    }
    return 0;
}

#endif

class PosixCopier final : public Copier {
public:
    CopyError copy(const std::string& source, const std::string& destination) override
    {
        const int error = copy_file_no_replace(source, destination);
        if (error == 0)
            return {};
        if (error == EEXIST)
            return {CopyError::Reason::exists, error, std::strerror(error)};
        return {CopyError::Reason::system_error, error, std::strerror(error)};
    }
};

} // namespace

Copier& system_copier()
{
    static PosixCopier copier;
    return copier;
}

int copy_file_no_replace(const std::string& source, const std::string& destination)
{
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
    FileDescriptor in(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!in.valid())
        return last_error();
    struct stat info {};
    if (::fstat(in.get(), &info) != 0)
        return last_error();
    if (!S_ISREG(info.st_mode))
        return EINVAL;
    const int flags = ::fcntl(in.get(), F_GETFL);
    if (flags < 0 || ::fcntl(in.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return last_error();

    struct stat existing {};
    if (::lstat(destination.c_str(), &existing) == 0)
        return EEXIST;

    const std::string dir = directory_of(destination);
#if defined(__linux__) && defined(O_TMPFILE)
    if (unnamed_files_usable()) {
        const int result = copy_as_unnamed_file(in.get(), info, dir, destination);
        if (result >= 0)
            return result;
        if (!unnamed_files_unsupported(errno))
            return last_error();
    }
#endif
    return copy_through_temporary_name(in.get(), info, dir, destination);
}

} // namespace korvel::platform
