#include "image_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel::disc {
namespace {

// Reads below this size are a directory's or a table's few sectors; at or
// above it (a run of 32 raw sectors is 75,264 bytes) they sweep over data.
constexpr std::size_t small_read = std::size_t{64} << 10;

// The file opened, as status, again without readahead; -1 when it cannot be,
// or the path no longer leads to it, and every read takes the first descriptor.
int open_for_small_reads(const std::filesystem::path& path, const struct stat& opened)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || status.st_dev != opened.st_dev || status.st_ino != opened.st_ino ||
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::unique_ptr<ImageFile> ImageFile::open(const std::filesystem::path& path, std::string& error)
{
    // O_NONBLOCK: a FIFO given as an image must not block the open; it is
    // turned away below as not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        error = "It is not a regular file.";
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<ImageFile>(
        new ImageFile(fd, static_cast<std::uint64_t>(status.st_size), open_for_small_reads(path, status)));
}

ImageFile::~ImageFile()
{
    ::close(static_cast<int>(handle_));
    if (small_reads_ >= 0)
        ::close(static_cast<int>(small_reads_));
}

std::int64_t ImageFile::read_at(std::uint64_t offset, void* into, std::size_t size) const
{
    const int fd = static_cast<int>(size < small_read && small_reads_ >= 0 ? small_reads_ : handle_);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, static_cast<char*>(into) + done, size - done,
                                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

} // namespace korvel::disc
