#pragma once
// Where the discs are: the drive letters of Windows, the mounted disc file
// systems elsewhere.

#include <string>
#include <vector>

namespace korvel::platform {

class DriveProbe {
public:
    virtual ~DriveProbe() = default;
    // Whether the root directory of a drive letter exists. A drive that does
    // not answer (a CD drive without a disc) must fail quietly and quickly.
    virtual bool drive_exists(char letter) const = 0;
    // The mount points of the mounted ISO 9660 and UDF file systems, in mount
    // order, UTF-8: where there are no drive letters, a disc's root.
    virtual std::vector<std::string> disc_mount_points() const = 0;
};

// The probe of the system the program runs on. Where there are no drive
// letters it knows no drive; where there are, it knows no mount point.
const DriveProbe& system_drive_probe();

#ifndef _WIN32
// The mount points of the disc file systems listed in a mounts table in the
// format of /proc/self/mounts; none when it cannot be read.
std::vector<std::string> disc_mount_points_in(const char* mounts_table);
#endif

} // namespace korvel::platform
