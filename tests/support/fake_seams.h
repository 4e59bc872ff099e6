#pragma once

#include "platform/command_runner.h"
#include "platform/drive_probe.h"
#include "window/seams.h"

#include <QSet>
#include <QStringList>
#include <functional>
#include <vector>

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

// Records every command and answers with a chosen status; a hook runs while
// "copying", so a test can act during a copy.
class RecordingRunner final : public platform::CommandRunner {
public:
    int run(const platform::CopyCommand& command) override;
    std::vector<platform::CopyCommand> commands;
    QStringList command_lines() const;
    std::function<int(int call)> status = [](int) { return 0; };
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
    RecordingRunner runner;

private:
    Seams saved_;
};

} // namespace korvel::test
