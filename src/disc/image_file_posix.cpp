#include "image_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel::disc {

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
    return std::unique_ptr<ImageFile>(new ImageFile(fd, static_cast<std::uint64_t>(status.st_size)));
}

ImageFile::~ImageFile()
{
    ::close(static_cast<int>(handle_));
}

std::int64_t ImageFile::read_at(std::uint64_t offset, void* into, std::size_t size) const
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(static_cast<int>(handle_), static_cast<char*>(into) + done, size - done,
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
