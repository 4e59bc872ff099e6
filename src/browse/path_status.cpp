/*
 * Gives whether a path is a directory, along with its size and modification time, or nothing when
 * the path cannot be read.
 */
#include "path_status.h"

#include "utf8_name.h"

#include <QFileInfo>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace korvel {

std::optional<PathStatus> path_status(const QString& path)
{
#ifndef _WIN32
    // Outside Windows, when has_escaped_bytes holds, the path is stat'ed by the bytes
    // name_to_bytes gives instead of through QFileInfo.
    if (has_escaped_bytes(path)) {
        struct stat status {};
        if (::stat(name_to_bytes(path).constData(), &status) != 0)
            return std::nullopt;
        // Seconds and nanoseconds become milliseconds: 2 s and 5,000,000 ns give 2005.
        const qint64 ms = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
        return PathStatus{S_ISDIR(status.st_mode), qint64(status.st_size), QDateTime::fromMSecsSinceEpoch(ms)};
    }
#endif
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return PathStatus{info.isDir(), info.size(), info.lastModified()};
}

} // namespace korvel
