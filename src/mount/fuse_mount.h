#pragma once
// korvel --mount: a source shown read only at a mount point through FUSE,
// under the names a restore gives it, until it is unmounted.

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <cstdio>

namespace korvel {

struct MountRequest {
    QString source;      // an image, a directory inside one, or a directory on disc
    QString mount_point; // an empty directory
    bool foreground = false;
    // The -o options given, each a comma-separated list (MountOptions).
    QStringList options = {};
};

class FuseMount {
    Q_DECLARE_TR_FUNCTIONS(FuseMount)

public:
    // Mounts, and returns once the mount is in place (in the background) or,
    // with foreground, once it is unmounted (Ctrl+C unmounts). 0 when it
    // was mounted and ended cleanly, 2 with a message on err when nothing
    // was mounted: a bad source, a mount point that is no empty directory
    // or one mounted on already, options that cannot be used, no FUSE.
    static int run(const MountRequest& request, std::FILE* err);
};

} // namespace korvel
