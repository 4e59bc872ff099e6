#pragma once

#include <QDateTime>
#include <QString>

namespace korvel {

// "Wed Aug 19 14:03:07 1998": English names whatever the user's language, the
// day of the month without a leading zero, the time in two-digit fields.
QString date_text(const QDateTime& local_time);

// "NAME: SIZE bytes, last modified on DATE", for the name as the list shows it.
QString details_message(const QString& shown, qint64 size, const QDateTime& modified);

} // namespace korvel
