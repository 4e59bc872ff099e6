#pragma once

// The names a pasted tree gets in its destination: every long name made one
// that the destination's file system can hold and that never leaves it, and
// two entries that would end up under one name kept apart by a number.

#include "paths.h"
#include "platform/directories.h"
#include "taken_names.h"
#include "tree_walk.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace korvel {

using platform::FileSystemNames;

// The names the file system of a destination directory takes.
FileSystemNames destination_names(const QString& dir);

// A name Windows can create: < > : " / \ | ? * and the control characters (is_control_character)
// become "_", so does a trailing dot or space, and a device name (CON, PRN,
// AUX, NUL, COM0-COM9, LPT0-LPT9, in any case, with or without an extension)
// gets a "_" in front.
QString windows_name(const QString& name);

// A long name of a tree as a single component on any system: "/" and the
// control characters (is_control_character) become "_", and "." and ".." lose their meaning as a
// trailing dot does on Windows ("_", "._"); a name longer than a file system
// takes (255 bytes of UTF-8, on Windows 255 UTF-16 units) is shortened, its
// extension kept; then Windows' rules where the file system has them.
QString component_name(const QString& long_name, const FileSystemNames& names);

// Where each entry of a pasted tree goes, entry after entry.
class TreeDestination {
public:
    // The destination directory's own entries may still clash with an entry:
    // that is the copy's failure to report (nothing is overwritten), not a
    // rename. With root_is_destination, the tree's first component is the
    // destination directory itself, as a restore asks.
    TreeDestination(QString destination_dir, FileSystemNames names, bool root_is_destination = false);

    struct Place {
        QString path;     // full path in the destination
        QString relative; // below the destination directory, "/"-separated; empty for its root
        bool renamed = false;
    };
    Place place(const TreeEntry& entry);

    // The name a copy is kept under beside a different file of its name at
    // path ("name (2).txt"): one that no entry was given here and that
    // taken() finds free on disk, given out from then on, so that no entry
    // placed before is written over by it nor it by a later copy. Empty when
    // path is no place this destination gave out.
    QString keep_beside(const QString& path, const std::function<bool(const QString&)>& taken);

private:
    // A directory given out in the destination: its parent's number and its name.
    struct Placed {
        qsizetype parent;
        QString name;
    };
    using Key = std::pair<qsizetype, QString>;

    qsizetype list_child(qsizetype list_dir, const QString& long_name);
    qsizetype place_directory(qsizetype parent, const QString& long_name);
    QString free_name(qsizetype parent, const QString& name, bool directory);
    QString folded(const QString& name) const;
    // The placed directory at a path below the destination directory, -1 for none.
    qsizetype placed_at_path(QStringView relative) const;
    QString relative_of(qsizetype placed);

    QString destination_dir_;
    FileSystemNames names_;
    bool root_is_destination_;
    // The list's directories as a tree of numbers, by parent and long name,
    // and for each the directory it was given (or -1 before it has one):
    // each level costs the same however deep, and a directory listed again
    // leaves what was placed below its first listing where it went.
    QHash<Key, qsizetype> list_children_;
    std::vector<qsizetype> list_placed_{-1};
    // The destination's side, number 0 its root.
    std::vector<Placed> placed_{{-1, QString()}};
    // Each placed directory by its parent and name, to find one by its path.
    QHash<Key, qsizetype> placed_children_;
    // Every name given out in a directory, folded where case does not tell
    // names apart, and for each name the next number to try on a clash, so
    // that many clashes cost no more than as many names.
    TakenNames taken_;
    QHash<std::pair<Key, bool>, int> next_number_;
    // The last entry's path and its list directories, and the last relative
    // path made, for the entries after it in the same directory.
    // (Its own vector: holding the entry's list would make the walk copy it.)
    std::vector<QString> last_path_;
    std::vector<qsizetype> last_list_dirs_;
    std::pair<qsizetype, QString> last_relative_{-1, QString()};
};

} // namespace korvel
