#pragma once
// The -o options of korvel --mount, as every FUSE file system takes them: a
// comma-separated list, the owner and the modes shown (uid, gid, umask)
// applied by the mount itself, the rest handed to libfuse (allow_other,
// allow_root, auto_unmount, max_read, fsname and the like). Without any
// file system API, so tests read them directly.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace korvel {

struct MountOptions {
    // The owner every entry is shown with; the mounting user's where not given.
    std::optional<std::uint32_t> uid;
    std::optional<std::uint32_t> gid;
    // Permission bits taken off every mode the tree gives: a mask can hide
    // entries from others, never show a file as writable or runnable.
    std::uint32_t umask = 0;
    // For libfuse, after the mount's own: the options not taken here, in order.
    QStringList passed;
    // Why the options cannot be used; empty when they can.
    QString error;

    // Reads each -o given (one or several, each a comma-separated list).
    // The mount is read only: "rw" is refused, "ro" taken as said already.
    static MountOptions read(const QStringList& given);
};

} // namespace korvel
