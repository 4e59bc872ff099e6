#pragma once
// Reading a directory of the file system: its entries of one kind for a
// window's lists, every entry with its kind for a walk, and the byte order
// that listings are sorted in.

#include "entry_kind.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace korvel {

// The bare names of a directory's entries of one kind (directories or files), hidden and system
// entries left out. Directories include "." and ".."; files exclude symbolic
// links. An unreadable directory gives an empty list.
QStringList list_directory(const QString& dir, EntryKind kind);

// The same names, handed over one by one in listing order as each is decoded,
// so that a caller who keeps something else for a name (its long name) never
// holds the whole listing twice.
void list_directory(const QString& dir, EntryKind kind, const std::function<void(QString)>& take);

// The names of every entry of a directory, of any kind, hidden ones too, in no
// particular order: what an existence test of each would find, for one
// directory read instead of a test per name.
QStringList entry_names(const QString& dir);

// Every entry of a directory but "." and "..", hidden ones too, with what it
// is, in code point order: what copying the whole directory reads. False,
// with nothing handed over, when the directory cannot be read. On POSIX
// systems a name that is not UTF-8 comes with its bytes escaped
// (name_from_bytes), as in every listing, so that it can still be opened.
bool list_every_entry(const QString& dir, const std::function<void(QString, EntryKind)>& take);

// Ascending by the names' code points, which is the byte order of their UTF-8
// form on disc: never by locale.
void sort_names(QStringList& names);

} // namespace korvel
