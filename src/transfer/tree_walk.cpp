#include "tree_walk.h"

#include "browse/long_path.h"
#include "browse/name_index.h"
#include "browse/paths.h"

#include <QList>
#include <utility>

namespace korvel {
namespace {

TreeEntryKind kind_of(EntryType type)
{
    switch (type) {
    case EntryType::file:
        return TreeEntryKind::file;
    case EntryType::directory:
        return TreeEntryKind::directory;
    case EntryType::link:
        return TreeEntryKind::link;
    case EntryType::special:
        return TreeEntryKind::special;
    }
    return TreeEntryKind::special;
}

struct SubDirectory {
    QString dir;
    QString long_name;
};

void walk_directory(DirectoryReader& reader, const QString& dir, QStringList& path,
                    const std::function<void(const TreeEntry&)>& take)
{
    take({dir, path, TreeEntryKind::directory});
    const std::optional<TransTable> table = reader.read_table(dir);
    const NameIndex iso_index = table ? NameIndex(table->iso_names, table->kinds) : NameIndex();
    QList<SubDirectory> sub_directories;
    const bool read = reader.read_entries(dir, [&](QString name, EntryType type) {
        const bool directory = type == EntryType::directory;
        if (table && type == EntryType::file && name == table->file_name)
            return;
        QString long_name = table ? shown_name(name, directory ? EntryKind::Directories : EntryKind::Files,
                                               table->kinds, table->long_names, iso_index)
                                  : name;
        if (directory) {
            sub_directories.append({sub_directory_path(dir, name), std::move(long_name)});
            return;
        }
        path.append(std::move(long_name));
        take({entry_path(dir, name), path, kind_of(type)});
        path.removeLast();
    });
    if (!read)
        take({dir, path, TreeEntryKind::unreadable});
    for (SubDirectory& sub : sub_directories) {
        path.append(std::move(sub.long_name));
        walk_directory(reader, sub.dir, path, take);
        path.removeLast();
    }
}

} // namespace

void walk_tree(DirectoryReader& reader, const QString& dir, const QString& root_name,
               const std::function<void(const TreeEntry&)>& take)
{
    QStringList path{root_name};
    walk_directory(reader, dir, path, take);
}

} // namespace korvel
