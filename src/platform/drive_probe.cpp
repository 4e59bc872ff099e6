#include "drive_probe.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <array>
#include <memory>
#include <mntent.h>
#include <string_view>
#endif

namespace korvel::platform {
namespace {

#ifdef _WIN32
// Keeps Windows from asking the user to insert a disc while a drive is probed.
class QuietErrorMode {
public:
    QuietErrorMode() { SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous_); }
    ~QuietErrorMode() { SetThreadErrorMode(previous_, nullptr); }
    QuietErrorMode(const QuietErrorMode&) = delete;
    QuietErrorMode& operator=(const QuietErrorMode&) = delete;

private:
    DWORD previous_ = 0;
};

class WindowsDriveProbe final : public DriveProbe {
public:
    bool drive_exists(char letter) const override
    {
        const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
        // The drive type comes from the volume manager and never touches the medium.
        const UINT type = GetDriveTypeW(root);
        if (type == DRIVE_NO_ROOT_DIR || type == DRIVE_UNKNOWN)
            return false;
        const QuietErrorMode quiet;
        return GetFileAttributesW(root) != INVALID_FILE_ATTRIBUTES;
    }
    std::vector<std::string> disc_mount_points() const override { return {}; }
};
using SystemDriveProbe = WindowsDriveProbe;
#else
class MountedDiscProbe final : public DriveProbe {
public:
    bool drive_exists(char) const override { return false; }
    std::vector<std::string> disc_mount_points() const override
    {
        return disc_mount_points_in("/proc/self/mounts");
    }
};
using SystemDriveProbe = MountedDiscProbe;
#endif

} // namespace

#ifndef _WIN32
// The C library reads the table and undoes its escapes ("\040" for a space).
std::vector<std::string> disc_mount_points_in(const char* mounts_table)
{
    std::vector<std::string> points;
    const std::unique_ptr<FILE, int (*)(FILE*)> table(::setmntent(mounts_table, "r"), ::endmntent);
    if (!table)
        return points;
    mntent entry{};
    std::array<char, 4096> buffer{};
    while (::getmntent_r(table.get(), &entry, buffer.data(), static_cast<int>(buffer.size()))) {
        const std::string_view type = entry.mnt_type;
        if (type == "iso9660" || type == "udf")
            points.emplace_back(entry.mnt_dir);
    }
    return points;
}
#endif

const DriveProbe& system_drive_probe()
{
    static const SystemDriveProbe probe;
    return probe;
}

} // namespace korvel::platform
