#include "drive_probe.h"

#ifdef _WIN32
#include <windows.h>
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
};
using SystemDriveProbe = WindowsDriveProbe;
#else
class NoDriveProbe final : public DriveProbe {
public:
    bool drive_exists(char) const override { return false; }
};
using SystemDriveProbe = NoDriveProbe;
#endif

} // namespace

const DriveProbe& system_drive_probe()
{
    static const SystemDriveProbe probe;
    return probe;
}

} // namespace korvel::platform
