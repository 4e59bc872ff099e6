#pragma once
// The drive roots that a root directory's listing offers beside its own entries.

#include "listing_translation.h"

#include <QString>
#include <QStringList>

namespace korvel {

// The root of a drive letter, as "C:/".
QString drive_root(char letter);

// Puts the drive roots into a root directory's listing, after its leading "."
// and ".." on disc (whatever the rows show), in drive order, leaving out each
// root that current_dir holds. Each root is shown as itself and stands for
// itself: a root holds a "/", which no name on disc does.
void insert_drive_roots(TranslatedListing& listing, const QStringList& drive_list, const QString& current_dir);

} // namespace korvel
