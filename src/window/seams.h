#pragma once

#include <QString>

namespace korvel {
namespace platform {
class Copier;
class DriveProbe;
} // namespace platform

// The system beep.
class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void beep() = 0;
};

// The system's open-file chooser: the full path of the chosen file, or a null
// string when the user cancels.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual QString open_file_name(const QString& start_dir) = 0;
};

// What the browser windows reach outside the program through. The real ones
// serve unless a test puts its own in.
struct Seams {
    Beeper* beeper;
    FileChooser* file_chooser;
    const platform::DriveProbe* drive_probe;
    platform::Copier* copier;
};

Seams& seams();

} // namespace korvel
