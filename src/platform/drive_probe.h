#pragma once

namespace korvel::platform {

// Tells whether the root directory of a drive letter exists. A drive that does
// not answer (a CD drive without a disc) must fail quietly and quickly.
class DriveProbe {
public:
    virtual ~DriveProbe() = default;
    virtual bool drive_exists(char letter) const = 0;
};

// The probe of the system the program runs on. Where there are no drive
// letters it touches nothing and knows no drive.
const DriveProbe& system_drive_probe();

} // namespace korvel::platform
