#pragma once
// The order of a listing sorted by long name, as desktop file managers sort
// names: by the system locale's collation, runs of digits compared by value.

#include <QList>
#include <QStringList>

namespace korvel {

// The order to show a listing's entries in: position i of the result holds the
// index in names of the entry shown there. "." and ".." keep their places, as
// do the entries marked in keeps_place (such as the drive roots a root's list
// offers; one missing there is unmarked), and the other entries are sorted
// among the remaining ones ("Chapter 2" before "Chapter 10"); names that
// collate equal keep their listing order.
QList<qsizetype> long_name_order(const QStringList& names, const QList<bool>& keeps_place);

} // namespace korvel
