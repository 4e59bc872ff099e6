#pragma once
// The way back from a name shown in a listing to the name of the entry on
// disc: the short name of the long name shown, in the first of its forms that
// exists.

#include "listing.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace korvel {

class NameIndex;

// The name of the existing entry behind a name shown in a listing of one kind:
// the short name of the long name that matches (or the shown name when none
// does), in the first of its variants that exists; empty when none exists.
QString resolve_disk_name(const QString& shown, EntryKind kind, const QStringList& iso_names,
                          const NameIndex& long_index, const std::function<bool(const QString&)>& exists);

} // namespace korvel
