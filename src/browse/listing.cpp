#include "listing.h"

#include <algorithm>

#ifdef _WIN32
#include <QDirIterator>
#include <QFileInfo>
#else
#include "utf8_name.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>
#endif

namespace korvel {
namespace {

// UTF-16 orders supplementary characters (surrogates, D800-DFFF) below
// E000-FFFF; shifting the two ranges gives code point order.
char16_t code_point_rank(char16_t unit)
{
    if (unit >= 0xE000)
        return static_cast<char16_t>(unit - 0x800);
    if (unit >= 0xD800)
        return static_cast<char16_t>(unit + 0x2000);
    return unit;
}

bool code_point_less(const QString& a, const QString& b)
{
    const auto mismatch = std::mismatch(a.cbegin(), a.cend(), b.cbegin(), b.cend());
    if (mismatch.second == b.cend())
        return false;
    if (mismatch.first == a.cend())
        return true;
    return code_point_rank(mismatch.first->unicode()) < code_point_rank(mismatch.second->unicode());
}

} // namespace

void sort_names(QStringList& names)
{
    std::sort(names.begin(), names.end(), code_point_less);
}

#ifdef _WIN32

// Hidden and system are attributes here, which only the toolkit reads.
QStringList list_directory(const QString& dir, EntryKind kind)
{
    const QDir::Filters filters = kind == EntryKind::directory ? QDir::Dirs | QDir::Drives
                                                                 : QDir::Files | QDir::NoSymLinks;
    QStringList names;
    QDirIterator it(dir, filters);
    while (it.hasNext()) {
        it.next();
        names.append(it.fileName());
    }
    sort_names(names);
    return names;
}

void list_directory(const QString& dir, EntryKind kind, const std::function<void(QString)>& take)
{
    for (QString& name : list_directory(dir, kind))
        take(std::move(name));
}

bool list_every_entry(const QString& dir, const std::function<void(QString, EntryKind)>& take)
{
    if (!QFileInfo(dir).isReadable())
        return false;
    QList<std::pair<QString, EntryKind>> entries;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const EntryKind type = info.isSymLink() || info.isJunction() ? EntryKind::link
                               : info.isDir()                        ? EntryKind::directory
                               : info.isFile()                       ? EntryKind::file
                                                                     : EntryKind::special;
        entries.append({info.fileName(), type});
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return code_point_less(a.first, b.first); });
    for (auto& [name, type] : entries)
        take(std::move(name), type);
    return true;
}

QStringList entry_names(const QString& dir)
{
    QStringList names;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        names.append(it.fileName());
    }
    return names;
}

#else

namespace {

// The directory read gives each entry's type, so only links (and file systems
// that leave the type unknown) cost a stat: a stat per entry would double the
// time of a large directory.
unsigned char entry_type(int dir_fd, const dirent& entry)
{
    if (entry.d_type != DT_UNKNOWN)
        return entry.d_type;
    struct stat info {};
    if (::fstatat(dir_fd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return DT_UNKNOWN;
    return IFTODT(info.st_mode);
}

// A link shows among the directories unless it is broken or ends at a regular
// file (which it would list as a file, were links listed among files).
bool is_listed_link_as_directory(int dir_fd, const char* name)
{
    struct stat target {};
    return ::fstatat(dir_fd, name, &target, 0) == 0 && !S_ISREG(target.st_mode);
}

// Hidden entries are those whose name begins with a dot, "." and ".." excepted;
// sockets, devices, FIFOs and broken links are system entries.
bool is_listed(int dir_fd, const dirent& entry, EntryKind kind)
{
    const char* name = entry.d_name;
    const bool dot_or_dot_dot = name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
    if (name[0] == '.' && !dot_or_dot_dot)
        return false;
    const unsigned char type = entry_type(dir_fd, entry);
    if (kind == EntryKind::file)
        return type == DT_REG;
    if (type == DT_DIR)
        return true;
    return type == DT_LNK && is_listed_link_as_directory(dir_fd, name);
}

// Hands each entry of a directory to each(dir_fd, entry, name). The
// directory's path may hold bytes that are no UTF-8 (name_from_bytes). An
// unreadable directory has no entries.
template <typename Each>
bool for_each_entry(const QString& dir, Each each)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> stream(::opendir(name_to_bytes(dir).constData()), ::closedir);
    if (!stream)
        return false;
    const int dir_fd = ::dirfd(stream.get());
    while (const dirent* entry = ::readdir(stream.get()))
        each(dir_fd, *entry, QByteArrayView(entry->d_name));
    return true;
}

EntryKind type_of(unsigned char type)
{
    switch (type) {
    case DT_REG:
        return EntryKind::file;
    case DT_DIR:
        return EntryKind::directory;
    case DT_LNK:
        return EntryKind::link;
    default:
        return EntryKind::special;
    }
}

// Names gathered as their bytes, each ended by a NUL, with where each one
// starts: sorted there, a large listing costs no string object until it is in order.
class NameBytes {
public:
    std::size_t add(QByteArrayView name)
    {
        starts_.push_back(bytes_.size());
        bytes_.append(name.data(), static_cast<std::size_t>(name.size()));
        bytes_.push_back('\0');
        return starts_.size() - 1;
    }
    // Hands each name over with its number from add(), in unsigned byte
    // order, which for UTF-8 is code point order, the order sort_names gives;
    // a name that is no UTF-8 with its bytes escaped (name_from_bytes).
    template <typename Take>
    void take_sorted(Take take)
    {
        std::vector<std::size_t> order(starts_.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
            return std::strcmp(&bytes_[starts_[a]], &bytes_[starts_[b]]) < 0;
        });
        for (const std::size_t i : order)
            take(name_from_bytes(&bytes_[starts_[i]]), i);
    }

private:
    std::string bytes_;
    std::vector<std::size_t> starts_;
};

} // namespace

void list_directory(const QString& dir, EntryKind kind, const std::function<void(QString)>& take)
{
    NameBytes names;
    for_each_entry(dir, [&](int dir_fd, const dirent& entry, QByteArrayView name) {
        if (is_listed(dir_fd, entry, kind))
            names.add(name);
    });
    names.take_sorted([&take](QString name, std::size_t) { take(std::move(name)); });
}

bool list_every_entry(const QString& dir, const std::function<void(QString, EntryKind)>& take)
{
    NameBytes names;
    std::vector<EntryKind> types;
    const bool read = for_each_entry(dir, [&](int dir_fd, const dirent& entry, QByteArrayView name) {
        if (name == "." || name == "..")
            return;
        names.add(name);
        types.push_back(type_of(entry_type(dir_fd, entry)));
    });
    names.take_sorted([&](QString name, std::size_t i) { take(std::move(name), types[i]); });
    return read;
}

QStringList list_directory(const QString& dir, EntryKind kind)
{
    QStringList names;
    list_directory(dir, kind, [&names](QString name) { names.append(std::move(name)); });
    return names;
}

QStringList entry_names(const QString& dir)
{
    QStringList names;
    for_each_entry(dir, [&names](int, const dirent&, QByteArrayView name) { names.append(name_from_bytes(name)); });
    return names;
}

#endif

} // namespace korvel
