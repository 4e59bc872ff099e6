#include "tree_walk.h"

#include "listing_translation.h"
#include "name_index.h"
#include "paths.h"
#include "utf8_name.h"

#include <QList>
#include <algorithm>
#include <utility>
#include <vector>

namespace korvel {
namespace {

struct SubDirectory {
    QString dir;
    QString long_name;
    QString recorded;
};

// No file system holds a path longer than Windows' longest (32,767 UTF-16
// units; Linux stops at 4,096 bytes): a walk goes no deeper, so a crafted
// image cannot make it endless or make its list grow as the square of its depth.
constexpr qsizetype longest_path = 32767;

// The walk is not recursive, so that no depth can exhaust the stack.
class Walk {
public:
    Walk(const DirectorySource& source, TableEncoding encoding, const std::function<void(const TreeEntry&)>& take)
        : source_(source)
        , encoding_(encoding)
        , take_(take)
    {
    }

    void run(const QString& dir, const QString& root_name, const std::function<bool()>& stopped)
    {
        enter(dir, root_name, renamed_from(dir, root_name));
        while (!levels_.empty()) {
            if (stopped && stopped())
                return;
            QList<SubDirectory>& subs = levels_.back();
            if (subs.isEmpty()) {
                levels_.pop_back();
                leave();
                continue;
            }
            SubDirectory sub = subs.takeFirst();
            enter(sub.dir, std::move(sub.long_name), std::move(sub.recorded));
        }
    }

private:
    // What the copied directory is reported renamed from, when root_name is
    // its own name as its parent lists it untranslated, mapped.
    QString renamed_from(const QString& dir, const QString& root_name) const
    {
        const qsizetype slash = dir.lastIndexOf(u'/');
        if (slash < 0 || slash + 1 == dir.size())
            return {};
        const QString name = dir.sliced(slash + 1);
        if (root_name != untranslated_shown_name(name, encoding_))
            return {};
        return source_.name_renamed_from(dir.first(std::max<qsizetype>(slash, 1)), name);
    }

    void enter(const QString& dir, QString long_name, QString recorded)
    {
        length_ += long_name.size() + 1;
        path_.append(std::move(long_name));
        take_({dir, path_, EntryKind::directory, std::move(recorded)});
        if (length_ > longest_path) {
            take_({dir, path_, EntryKind::unreadable});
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
        QList<SubDirectory> sub_directories;
        const bool read = read_translated_directory(source_, encoding_, dir, [&](DirectoryEntry entry) {
            if (entry.kind == EntryKind::directory) {
                sub_directories.append({std::move(entry.source), std::move(entry.long_name), std::move(entry.recorded)});
                return;
            }
            path_.append(std::move(entry.long_name));
            take_({std::move(entry.source), path_, entry.kind, std::move(entry.recorded)});
            path_.removeLast();
        });
        if (!read)
            take_({dir, path_, EntryKind::unreadable});
        return sub_directories;
    }

    const DirectorySource& source_;
    TableEncoding encoding_;
    const std::function<void(const TreeEntry&)>& take_;
    QStringList path_;
    qsizetype length_ = 0;
    // For each directory on the way down, its sub-directories still to walk.
    std::vector<QList<SubDirectory>> levels_;
};

} // namespace

bool read_translated_directory(const DirectorySource& source, TableEncoding encoding, const QString& dir,
                               const std::function<void(DirectoryEntry)>& take)
{
    const std::optional<TransTable> table = source.table(dir, encoding);
    const NameIndex iso_index = table ? NameIndex(table->iso_names, table->kinds) : NameIndex();
    // Which entry is the table's own is known only once the directory is
    // read: the entries wait until then, its sub-directories and the rest
    // apart, as a window lists them.
    std::optional<TableFileEntry> table_directory;
    std::optional<TableFileEntry> table_file;
    if (table) {
        table_directory.emplace(EntryKind::directory, table->kinds, table->long_names.size(), table->file_name);
        table_file.emplace(EntryKind::file, table->kinds, table->long_names.size(), table->file_name);
    }
    QList<DirectoryEntry> sub_directories;
    struct Other {
        QString name;
        QString long_name;
        EntryKind kind;
        QString recorded;
    };
    QList<Other> others;
    const bool read = source.read_entries(dir, [&](QString name, EntryKind kind) {
        const bool directory = kind == EntryKind::directory;
        const qsizetype match = table ? iso_index.find(name, directory ? EntryKind::directory : EntryKind::file) : -1;
        if (table)
            (directory ? table_directory : table_file)->see(directory ? sub_directories.size() : others.size(), name, match);
        QString long_name = match >= 0 ? table->long_names.at(match) : untranslated_shown_name(name, encoding);
        const QString recorded = match >= 0 ? QString() : source.name_renamed_from(dir, name);
        // Without a table no entry is left out: the others go on at once,
        // so that a huge directory is never held whole.
        if (!table && !directory)
            take({entry_path(dir, name), std::move(long_name), kind, recorded});
        else if (directory)
            sub_directories.append({sub_directory_path(dir, name), std::move(long_name), EntryKind::directory, recorded});
        else
            others.append({std::move(name), std::move(long_name), kind, recorded});
    });
    if (table_directory && table_directory->row() >= 0)
        sub_directories.removeAt(table_directory->row());
    const qsizetype table_row = table_file ? table_file->row() : -1;
    for (qsizetype row = 0; row < others.size(); ++row) {
        if (row == table_row)
            continue;
        Other& other = others[row];
        take({entry_path(dir, other.name), std::move(other.long_name), other.kind, std::move(other.recorded)});
    }
    for (DirectoryEntry& sub : sub_directories)
        take(std::move(sub));
    return read;
}

void walk_tree(const DirectorySource& source, TableEncoding encoding, const QString& dir, const QString& root_name,
               const std::function<void(const TreeEntry&)>& take, const std::function<bool()>& stopped)
{
    Walk(source, encoding, take).run(dir, root_name, stopped);
}

} // namespace korvel
