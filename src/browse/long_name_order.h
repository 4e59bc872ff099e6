#pragma once
// The order of a listing sorted by long name, as desktop file managers sort
// names: by the system locale's collation, runs of digits compared by value.

#include <QList>
#include <QStringList>

namespace korvel {

// The order to show a listing's entries in: position i of the result holds the
// index in names of the entry shown there. "." and ".." keep their places and
// the other entries are sorted among the remaining ones ("Chapter 2" before
// "Chapter 10"); names that collate equal keep their listing order.
QList<qsizetype> long_name_order(const QStringList& names);
// The same, where the entries marked in keeps_place (as long as names) keep
// their places as well, such as the drive roots a root's list offers.
QList<qsizetype> long_name_order(const QStringList& names, const QList<bool>& keeps_place);

// Puts a list in the order that long_name_order gave for it.
template <typename List>
List in_order(const List& list, const QList<qsizetype>& order)
{
    List ordered;
    ordered.reserve(order.size());
    for (const qsizetype index : order)
        ordered.append(list.at(index));
    return ordered;
}

} // namespace korvel
