/*
 * Builds test fixtures that look like a disc read without long-name extensions, and removes them
 * afterwards. build_disc_directory reads the table's F and D lines and turns each recorded short
 * name into the form the chosen system shows, using shown_short_name. It creates an entry under
 * that name, then writes the table itself beside them. remove_deep_tree, run by the RemovedAtEnd
 * destructor, deletes trees whose paths are too deep or too oddly named for QDir alone.
 */
#include "disc_builder.h"

#include "reference_translation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <filesystem>
#include <fstream>
#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#endif

namespace korvel::test {

QString shown_short_name(const QString& recorded, ShortNameStyle style)
{
    // Three of the forms that resolution tries: as recorded, without version,
    // and lower case without version or lone final dot.
    const int variant = style == ShortNameStyle::AsRecorded ? 0 : style == ShortNameStyle::NoVersion ? 1 : 3;
    return reference::disk_name_variant(recorded, variant);
}

QByteArray fixture_table(const QString& file_name)
{
    QFile file(QStringLiteral(KORVEL_TEST_DATA_DIR "/tables/") + file_name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture table %s", qPrintable(file_name));
    return file.readAll();
}

QStringList build_disc_directory(const QString& dir, const QByteArray& table, ShortNameStyle style,
                                 const QString& table_name)
{
    QDir().mkpath(dir);
    QStringList created;
    for (const QByteArray& line : table.split('\n')) {
        // The size check needs a kind letter, a separator and at least one name character, as in
        // "F X".
        if (line.size() < 3 || (line.at(0) != 'F' && line.at(0) != 'D'))
            continue;
        // For example, "F README.TXT;1\treadme.txt" gives "README.TXT;1": the text after the kind
        // letter, up to the first tab or space.
        const QByteArray recorded = line.mid(2).split('\t').first().split(' ').first();
        const QString name = shown_short_name(QString::fromLatin1(recorded), style);
        const QString path = dir + u'/' + name;
        if (line.at(0) == 'D')
            QDir().mkpath(path);
        else
            write_file(path, QByteArray("contents of ") + recorded);
        created.append(name);
    }
    // The table is written last, so the returned list never includes it.
    write_file(dir + u'/' + table_name, table);
    return created;
}

void write_file_at(const QByteArray& path, const QByteArray& contents)
{
    std::ofstream file(std::filesystem::path(path.toStdString()), std::ios::binary);
    file.write(contents.constData(), std::streamsize(contents.size()));
    file.close();
    // Checks the stream after close, so a failed open, write or close fails the test.
    QVERIFY2(file, path.constData());
}

#ifndef _WIN32
namespace {

// Removes what is not a directory in the directory open as fd and names one
// of its sub-directories, if any is left.
std::string clear_files(int fd)
{
    // closedir closes the descriptor it was given, so it gets a duplicate and fd stays open for
    // the caller.
    DIR* entries = ::fdopendir(::dup(fd));
    if (entries == nullptr)
        return {};
    std::string sub;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info {};
        // Symlinks are unlinked rather than followed, so nothing outside the tree is entered.
        if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode))
            sub = name;
        else
            ::unlinkat(fd, name.c_str(), 0);
    }
    ::closedir(entries);
    return sub;
}

} // namespace
#endif

void remove_deep_tree(const QString& dir)
{
#ifdef _WIN32
    QDir(dir).removeRecursively();
#else
    // One directory open at a time, down to a leaf and up through "..".
    int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    std::vector<std::string> names;
    // Each pass clears files, then either descends into a remaining subdirectory or, at a leaf,
    // climbs to the parent and removes the leaf by name.
    while (fd >= 0) {
        if (const std::string sub = clear_files(fd); !sub.empty()) {
            const int child = ::openat(fd, sub.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0)
                break;
            ::close(fd);
            fd = child;
            names.push_back(sub);
            continue;
        }
        // With no names left, the top directory has no subdirectories remaining.
        if (names.empty())
            break;
        const int parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = parent;
        if (fd >= 0)
            ::unlinkat(fd, names.back().c_str(), AT_REMOVEDIR);
        names.pop_back();
    }
    if (fd >= 0)
        ::close(fd);
    // Removes the now-empty top directory and anything left if a step failed.
    QDir(dir).removeRecursively();
#endif
}

RemovedAtEnd::~RemovedAtEnd()
{
    remove_deep_tree(dir_);
}

} // namespace korvel::test
