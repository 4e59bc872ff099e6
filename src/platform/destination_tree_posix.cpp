#include "destination_tree.h"

#include "descriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace korvel::platform {
namespace {

constexpr int handle_flags = directory_handle_flags;

CopyError system_error(int code)
{
    return {CopyError::Reason::system_error, code, std::strerror(code)};
}

int descriptor_of(const DestinationEntry& entry)
{
    return entry.directory == DestinationEntry::current_directory ? AT_FDCWD : static_cast<int>(entry.directory);
}

// A name that lookup takes as itself: never empty, ".", ".." or with a "/".
bool plain_name(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

bool within(const std::string& path, const std::string& top)
{
    if (path == top)
        return true;
    if (top == "/")
        return path.starts_with('/');
    return path.size() > top.size() && path.starts_with(top) && path[top.size()] == '/';
}

struct Level {
    std::string name; // empty for the top
    Descriptor fd;    // closed while the level is not held open
    dev_t device = 0;
    ino_t inode = 0;
};

int set_time_at(int dir, const char* name, const struct timespec& modified, int flags)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, modified};
    return ::utimensat(dir, name, times, flags) == 0 ? 0 : last_error();
}

} // namespace

// The current path as a stack of levels, the top first. Levels [1,
// lowest_open) are closed; the rest, and always the deepest, are open.
struct DestinationTree::Levels {
    std::string top;
    std::vector<Level> stack;
    std::size_t lowest_open = 1;

    int open_top(const std::string& dir)
    {
        stack.clear();
        lowest_open = 1;
        Descriptor fd(::open(dir.c_str(), handle_flags));
        struct stat info {};
        if (!fd.valid() || ::fstat(fd.get(), &info) != 0)
            return last_error();
        top = dir;
        stack.push_back({std::string(), std::move(fd), info.st_dev, info.st_ino});
        return 0;
    }

    // Opens the parent of level i, whose own handle is open, through "..":
    // false when that is not the directory it was.
    bool reopen_parent(std::size_t i)
    {
        Descriptor fd(::openat(stack[i].fd.get(), "..", handle_flags | O_NOFOLLOW));
        struct stat info {};
        if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || info.st_dev != stack[i - 1].device
            || info.st_ino != stack[i - 1].inode)
            return false;
        stack[i - 1].fd = std::move(fd);
        lowest_open = i - 1;
        return true;
    }

    // Leaves the first count levels, their deepest open.
    void keep(std::size_t count)
    {
        while (stack.size() > count) {
            const std::size_t i = stack.size() - 1;
            if (i >= 2 && lowest_open == i && !reopen_parent(i)) {
                // Moved since: the path is walked again by name from the top.
                stack.resize(1);
                lowest_open = 1;
                return;
            }
            stack.pop_back();
        }
        lowest_open = std::min(lowest_open, std::max<std::size_t>(stack.size() - 1, 1));
    }

    int push(std::string_view name)
    {
        if (!plain_name(name))
            return EINVAL;
        Descriptor fd(::openat(stack.back().fd.get(), std::string(name).c_str(), handle_flags | O_NOFOLLOW));
        if (!fd.valid())
            // A link in the place of a directory is no directory to this walk.
            return errno == ELOOP ? ENOTDIR : last_error();
        struct stat info {};
        if (::fstat(fd.get(), &info) != 0)
            return last_error();
        // O_PATH with O_NOFOLLOW opens a link itself rather than failing.
        if (!S_ISDIR(info.st_mode))
            return ENOTDIR;
        stack.push_back({std::string(name), std::move(fd), info.st_dev, info.st_ino});
        if (stack.size() - lowest_open > max_open) {
            stack[lowest_open].fd = Descriptor();
            ++lowest_open;
        }
        return 0;
    }

    // Whether the deepest level is still the directory of its name in its
    // parent: a swap of the directory written into fails its next entry
    // rather than leaving the files in the directory moved away. One further
    // up is met when the walk enters through it again.
    bool still_in_place() const
    {
        const Level& deepest = stack.back();
        const Level& parent = stack[stack.size() - 2];
        if (!parent.fd.valid())
            return true;
        struct stat info {};
        return ::fstatat(parent.fd.get(), deepest.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISDIR(info.st_mode) && info.st_dev == deepest.device && info.st_ino == deepest.inode;
    }

    // Makes dir the deepest level; 0 or an errno value.
    int enter(const std::string& dir)
    {
        if (stack.empty() || !within(dir, top))
            return open_top(dir);
        std::vector<std::string_view> names;
        const std::string_view below = std::string_view(dir).substr(top.size());
        for (std::size_t start = 0; start < below.size();) {
            std::size_t end = below.find('/', start);
            if (end == std::string_view::npos)
                end = below.size();
            if (end > start)
                names.push_back(below.substr(start, end - start));
            start = end + 1;
        }
        std::size_t same = 0;
        while (same < names.size() && same + 1 < stack.size() && stack[same + 1].name == names[same])
            ++same;
        keep(same + 1);
        if (stack.size() >= 2 && stack.size() - 1 == names.size() && !still_in_place())
            keep(stack.size() - 1);
        for (std::size_t i = stack.size() - 1; i < names.size(); ++i) {
            if (const int error = push(names[i]))
                return error;
        }
        return 0;
    }
};

DestinationTree::DestinationTree() : levels_(std::make_unique<Levels>()) {}

DestinationTree::~DestinationTree() = default;

CopyError DestinationTree::place(const std::string& path, DestinationEntry& entry)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        entry = DestinationEntry(path);
        return {};
    }
    const std::string name = path.substr(slash + 1);
    if (!plain_name(name))
        return system_error(EINVAL);
    if (const int error = levels_->enter(slash == 0 ? std::string("/") : path.substr(0, slash))) {
        // A top that cannot be opened is the user's to name: the entry goes
        // by its path, and whatever is done with it fails as it would there.
        if (levels_->stack.empty()) {
            entry = DestinationEntry(path);
            return {};
        }
        return system_error(error);
    }
    entry = DestinationEntry(levels_->stack.back().fd.get(), name, path);
    return {};
}

CopyError DestinationTree::make_directory(const std::string& path, bool& created)
{
    created = false;
    DestinationEntry entry(path);
    if (const CopyError error = place(path, entry); error.failed())
        return error;
    const int dir = descriptor_of(entry);
    if (::mkdirat(dir, entry.name.c_str(), 0777) == 0) {
        created = true;
        return {};
    }
    if (errno != EEXIST)
        return system_error(last_error());
    struct stat info {};
    if (::fstatat(dir, entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode))
        return {};
    return {CopyError::Reason::exists, EEXIST, std::strerror(EEXIST)};
}

namespace {

// The directory at path given modified: the top by its path, as the user
// names it, anything below it by name in its parent, never through a link.
CopyError set_time(DestinationTree& tree, const std::string& top, const std::string& path,
                   const struct timespec& modified)
{
    int error = 0;
    if (top.empty() || !within(path, top) || path == top) {
        error = set_time_at(AT_FDCWD, path.c_str(), modified, 0);
    } else {
        DestinationEntry entry(path);
        if (const CopyError placed = tree.place(path, entry); placed.failed())
            return placed;
        error = set_time_at(descriptor_of(entry), entry.name.c_str(), modified, AT_SYMLINK_NOFOLLOW);
    }
    return error == 0 ? CopyError{} : system_error(error);
}

} // namespace

CopyError DestinationTree::set_directory_time(const std::string& path, std::int64_t modified)
{
    return set_time(*this, levels_->stack.empty() ? std::string() : levels_->top, path,
                    {static_cast<time_t>(modified), 0});
}

CopyError DestinationTree::copy_directory_time(const std::string& source, const std::string& path)
{
    struct stat info {};
    if (::stat(source.c_str(), &info) != 0)
        return system_error(last_error());
    return set_time(*this, levels_->stack.empty() ? std::string() : levels_->top, path, info.st_mtim);
}

void DestinationTree::remove_copy_temporaries(const std::string& path)
{
    DestinationEntry entry(path);
    if (place(path, entry).failed())
        return;
    const Descriptor dir(
        ::openat(descriptor_of(entry), entry.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.valid())
        remove_copy_temporaries_in(dir.get());
}

std::size_t DestinationTree::open_directories() const
{
    if (levels_->stack.empty())
        return 0;
    return 1 + levels_->stack.size() - std::min(levels_->lowest_open, levels_->stack.size());
}

std::optional<FileStamp> file_stamp_at(const DestinationEntry& entry)
{
    struct stat info {};
    if (::fstatat(descriptor_of(entry), entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0
        || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileStamp{info.st_size, info.st_mtim.tv_sec};
}

bool entry_taken(const DestinationEntry& entry)
{
    struct stat info {};
    return ::fstatat(descriptor_of(entry), entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

CopyError replace_entry(const DestinationEntry& whole, const DestinationEntry& old)
{
    if (::renameat(descriptor_of(whole), whole.name.c_str(), descriptor_of(old), old.name.c_str()) != 0)
        return system_error(last_error());
    return {};
}

void remove_entry(const DestinationEntry& entry)
{
    ::unlinkat(descriptor_of(entry), entry.name.c_str(), 0);
}

} // namespace korvel::platform
