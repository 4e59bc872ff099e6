#pragma once

// What the file system tells of a path, spelled as it must be opened: a path
// that holds bytes that are no UTF-8 (name_from_bytes) by those bytes, which
// QFileInfo's own spelling of it could not; any other as QFileInfo reads it.
// Links are followed.

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace korvel {

struct PathStatus {
    bool directory = false;
    qint64 size = 0;
    QDateTime modified;
};

// Nothing when nothing is there (a dangling link included).
std::optional<PathStatus> path_status(const QString& path);

} // namespace korvel
