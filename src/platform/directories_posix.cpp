#include "directories.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace korvel::platform {
namespace {

CopyError system_error(int code)
{
    return {CopyError::Reason::system_error, code, std::strerror(code)};
}

// statfs f_type values of the file systems that take Windows' names.
constexpr long msdos_magic = 0x4d44;
constexpr long exfat_magic = 0x2011BAB0;
constexpr long ntfs_magic = 0x5346544e;
constexpr long ntfs3_magic = 0x7366746e;

} // namespace

CopyError make_directory(const std::string& path, bool& created)
{
    created = false;
    if (::mkdir(path.c_str(), 0777) == 0) {
        created = true;
        return {};
    }
    const int error = errno;
    if (error != EEXIST)
        return system_error(error);
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return {};
    return {CopyError::Reason::exists, EEXIST, std::strerror(EEXIST)};
}

CopyError copy_directory_time(const std::string& source, const std::string& destination)
{
    struct stat info {};
    if (::stat(source.c_str(), &info) != 0)
        return system_error(errno);
    const struct timespec times[2] = {{0, UTIME_OMIT}, info.st_mtim};
    if (::utimensat(AT_FDCWD, destination.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        return system_error(errno);
    return {};
}

CopyError set_directory_time(const std::string& destination, std::int64_t modified)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(modified), 0}};
    if (::utimensat(AT_FDCWD, destination.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        return system_error(errno);
    return {};
}

FileSystemNames file_system_names(const std::string& dir)
{
    struct statfs info {};
    if (::statfs(dir.c_str(), &info) != 0)
        return {};
    switch (static_cast<long>(info.f_type)) {
    case msdos_magic:
    case exfat_magic:
    case ntfs_magic:
    case ntfs3_magic:
        return {true, true};
    default:
        return {};
    }
}

} // namespace korvel::platform
