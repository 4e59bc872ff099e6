#include "tree_walk.h"

#include "browse/long_path.h"
#include "browse/name_index.h"
#include "browse/paths.h"

#include <QList>
#include <utility>
#include <vector>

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

// No file system holds a path longer than Windows' longest (32,767 UTF-16
// units; Linux stops at 4,096 bytes): a walk goes no deeper, so a crafted
// image cannot make it endless or make its list grow as the square of its depth.
constexpr qsizetype longest_path = 32767;

// The walk is not recursive, so that no depth can exhaust the stack.
class Walk {
public:
    Walk(DirectoryReader& reader, const std::function<void(const TreeEntry&)>& take)
        : reader_(reader)
        , take_(take)
    {
    }

    void run(const QString& dir, const QString& root_name)
    {
        enter(dir, root_name);
        while (!levels_.empty()) {
            QList<SubDirectory>& subs = levels_.back();
            if (subs.isEmpty()) {
                levels_.pop_back();
                leave();
                continue;
            }
            SubDirectory sub = subs.takeFirst();
            enter(sub.dir, std::move(sub.long_name));
        }
    }

private:
    void enter(const QString& dir, QString long_name)
    {
        length_ += long_name.size() + 1;
        path_.append(std::move(long_name));
        take_({dir, path_, TreeEntryKind::directory});
        if (length_ > longest_path) {
            take_({dir, path_, TreeEntryKind::unreadable});
            leave();
            return;
        }
        levels_.push_back(read(dir));
    }

    void leave()
    {
        length_ -= path_.constLast().size() + 1;
        path_.removeLast();
    }

    // Hands over the directory's entries other than sub-directories, and
    // gives back those, in order.
    QList<SubDirectory> read(const QString& dir)
    {
        const std::optional<TransTable> table = reader_.read_table(dir);
        const NameIndex iso_index = table ? NameIndex(table->iso_names, table->kinds) : NameIndex();
        QList<SubDirectory> sub_directories;
        const bool read = reader_.read_entries(dir, [&](QString name, EntryType type) {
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
            path_.append(std::move(long_name));
            take_({entry_path(dir, name), path_, kind_of(type)});
            path_.removeLast();
        });
        if (!read)
            take_({dir, path_, TreeEntryKind::unreadable});
        return sub_directories;
    }

    DirectoryReader& reader_;
    const std::function<void(const TreeEntry&)>& take_;
    QStringList path_;
    qsizetype length_ = 0;
    // For each directory on the way down, its sub-directories still to walk.
    std::vector<QList<SubDirectory>> levels_;
};

} // namespace

void walk_tree(DirectoryReader& reader, const QString& dir, const QString& root_name,
               const std::function<void(const TreeEntry&)>& take)
{
    Walk(reader, take).run(dir, root_name);
}

} // namespace korvel
