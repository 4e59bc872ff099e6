#pragma once

// What the POSIX side of the platform layer shares between its files: a
// descriptor that closes itself, and the clearing of a copier's leftovers in
// an open directory.

#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace korvel::platform {

// A directory handle to look up names in, make entries in and take times
// from; O_PATH where there is one, so that a directory its owner may write
// and search but not list is entered as it is by path.
#ifdef O_PATH
inline constexpr int directory_handle_flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
inline constexpr int directory_handle_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// errno, or EIO where a call failed without setting it.
int last_error();

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other) {
            if (fd_ >= 0)
                ::close(fd_);
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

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

// Removes the regular files with the copier's temporary prefix in the
// directory open as dir (any descriptor of it, O_PATH ones included).
void remove_copy_temporaries_in(int dir);

} // namespace korvel::platform
