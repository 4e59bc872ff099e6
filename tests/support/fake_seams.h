#pragma once

#include "platform/copier.h"
#include "platform/drive_probe.h"
#include "window/seams.h"

#include <QSet>
#include <QStringList>
#include <functional>

namespace korvel::test {

class CountingBeeper final : public Beeper {
public:
    void beep() override { ++beeps; }
    int beeps = 0;
};

class ScriptedFileChooser final : public FileChooser {
public:
    QString open_file_name(const QString& start_dir) override
    {
        start_dirs.append(start_dir);
        return answer;
    }
    QString answer;
    QStringList start_dirs;
};

class FixedDriveProbe final : public platform::DriveProbe {
public:
    bool drive_exists(char letter) const override { return letters.contains(letter); }
    QSet<char> letters;
};

// Records every copy asked for and answers with a chosen result; a hook runs
// while "copying", so a test can act during a copy.
class RecordingCopier final : public platform::Copier {
public:
    platform::CopyError copy(const std::string& source, const std::string& destination) override;
    int copies() const { return static_cast<int>(sources.size()); }
    QStringList sources;
    QStringList destinations;
    std::function<platform::CopyError(int call)> result = [](int) { return platform::CopyError{}; };
    std::function<void(int call)> during_copy;
};

// Puts fake seams in place for one test and the real ones back afterwards.
class SeamsInPlace {
public:
    SeamsInPlace();
    ~SeamsInPlace();
    SeamsInPlace(const SeamsInPlace&) = delete;
    SeamsInPlace& operator=(const SeamsInPlace&) = delete;

    CountingBeeper beeper;
    ScriptedFileChooser chooser;
    FixedDriveProbe drives;
    RecordingCopier copier;

private:
    Seams saved_;
};

} // namespace korvel::test
