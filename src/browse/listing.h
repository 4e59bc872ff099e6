#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace korvel {

enum class EntryKind { Directories, Files };

// The bare names of a directory's entries of one kind, hidden and system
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

// Ascending by the names' code points, which is the byte order of their UTF-8
// form on disc: never by locale.
void sort_names(QStringList& names);

} // namespace korvel
