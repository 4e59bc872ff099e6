#pragma once

#include <QString>
#include <QStringList>

namespace korvel {

// The root of a drive letter, as "C:/".
QString drive_root(char letter);

// Puts the drive roots into a root directory's listing, after its leading "."
// and "..", in drive order, leaving out each root that current_dir holds.
void insert_drive_roots(QStringList& listing, const QStringList& drive_list, const QString& current_dir);

} // namespace korvel
