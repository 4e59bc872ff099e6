#pragma once
// The walk through a whole directory tree that Copy Directory, a restore and
// the mount make: every entry under its long name, each directory's names translated by
// its own table, the tables left out, links and special files not followed.

#include "directory_source.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace korvel {

// An entry of a directory tree, as Copy Directory lists it: the path below the
// destination as a list of long names, the copied directory first.
struct TreeEntry {
    QString source;
    QStringList path;
    EntryKind kind = EntryKind::file;
    // The entry's own name as its medium records it, when the last long name
    // of path is a mapping of it (bytes that are no UTF-8, a "/" in a disc's
    // name): the copy reports it renamed.
    QString recorded = {};

    bool operator==(const TreeEntry&) const = default;
};

// One entry of a directory under its long name: source is its path there.
struct DirectoryEntry {
    QString source;
    QString long_name;
    EntryKind kind = EntryKind::file;
    // Its name as recorded, when long_name is a mapping of it (TreeEntry::recorded).
    QString recorded = {};
};

// One directory's entries as the walk takes them: each under the long name
// its table gives it, the table's own file left out, every entry other than a
// sub-directory first, then the sub-directories, each group in code point
// order of the on-disc names. A name that is no UTF-8 (see name_from_bytes)
// is decoded in the encoding for its long name, and it, like one an image
// shows mapped, keeps its recorded name beside. False when the directory could not be read
// (what could be read is handed over all the same).
bool read_translated_directory(const DirectorySource& source, TableEncoding encoding, const QString& dir,
                               const std::function<void(DirectoryEntry)>& take);

// Hands over the directory dir under root_name, then, depth first, what lies
// below it: in each directory its entries other than sub-directories, then
// each sub-directory with its contents, in code point order of the on-disc
// names. A directory that cannot be read is handed over a second time, as
// unreadable, and so is one whose path below dir would be longer than any
// file system takes (32,767 characters), which is not entered. Only one
// directory's listing and table are held at a time, besides the names of the
// sub-directories still to walk on the way down. Tables are read in the
// encoding given, and each one's own file is left out by the rule a window
// hides it by (TableFileEntry).
// When stopped is given and answers true, the walk ends before the next directory.
void walk_tree(const DirectorySource& source, TableEncoding encoding, const QString& dir, const QString& root_name,
               const std::function<void(const TreeEntry&)>& take, const std::function<bool()>& stopped = {});

} // namespace korvel
