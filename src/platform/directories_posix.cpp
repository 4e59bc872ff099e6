/*
 * Answers what the copier asks of a POSIX file system. statfs tells whether a directory's file
 * system takes Windows' names. stat or lstat gives a regular file's stamp, and statvfs gives the
 * free room and the allocation unit. Leftover temporaries are cleared through a directory
 * descriptor.
 */
#include "directories.h"

#include "descriptor.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace korvel::platform {
namespace {

// statfs f_type values of the file systems that take Windows' names.
constexpr long msdos_magic = 0x4d44;
constexpr long exfat_magic = 0x2011BAB0;
constexpr long ntfs_magic = 0x5346544e;
constexpr long ntfs3_magic = 0x7366746e;

} // namespace

FileSystemNames file_system_names(const std::string& dir)
{
    struct statfs info {};
    // If statfs fails, the system's own rules apply.
    if (::statfs(dir.c_str(), &info) != 0)
        return {};
    // The cast is needed because the type of f_type differs between systems.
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

std::optional<FileStamp> file_stamp(const std::string& path, bool follow_links)
{
    struct stat info {};
    // lstat sees a link itself, which is no regular file.
    const int result = follow_links ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
    if (result != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    // Only whole seconds are kept, so two times within one second give equal stamps.
    return FileStamp{info.st_size, info.st_mtim.tv_sec};
}

std::optional<std::int64_t> free_bytes(const std::string& dir)
{
    struct statvfs fs {};
    // A file system that reports no blocks at all is taken as telling no size.
    if (::statvfs(dir.c_str(), &fs) != 0 || fs.f_blocks == 0)
        return std::nullopt;
    // The blocks reserved for root are free to it.
    const auto free_blocks = ::geteuid() == 0 ? fs.f_bfree : fs.f_bavail;
    // Both sides are widened before multiplying. Example: 1000 blocks of 4096 bytes give 4096000.
    return static_cast<std::int64_t>(free_blocks) * static_cast<std::int64_t>(fs.f_frsize);
}

std::int64_t allocation_unit(const std::string& dir)
{
    struct statvfs fs {};
    // A reported unit of 0 also gives 1.
    if (::statvfs(dir.c_str(), &fs) != 0 || fs.f_frsize == 0)
        return 1;
    return static_cast<std::int64_t>(fs.f_frsize);
}

void remove_copy_temporaries_in(int dir)
{
    // A listing of its own: the handle may be one that cannot be listed.
    const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // If the directory cannot be opened for listing, nothing is removed.
    if (fd < 0)
        return;
    // On success, fdopendir owns fd and closedir closes it; on failure fd stays ours, hence the
    // close below.
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(::fdopendir(fd), &::closedir);
    if (!entries) {
        ::close(fd);
        return;
    }
    // readdir returns null at the end and on error, and both end the loop.
    while (const dirent* entry = ::readdir(entries.get())) {
        const std::string_view name(entry->d_name);
        if (!name.starts_with(copy_temporary_prefix))
            continue;
        struct stat info {};
        // A link or a directory with the prefix is left alone; only regular files are unlinked.
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            ::unlinkat(fd, entry->d_name, 0);
    }
}

} // namespace korvel::platform
