#include "fake_seams.h"

namespace korvel::test {

int RecordingRunner::run(const platform::CopyCommand& command)
{
    const int call = static_cast<int>(commands.size());
    commands.push_back(command);
    if (during_copy)
        during_copy(call);
    return status(call);
}

QStringList RecordingRunner::command_lines() const
{
    QStringList lines;
    for (const platform::CopyCommand& command : commands)
        lines.append(QString::fromStdString(command.command_line));
    return lines;
}

SeamsInPlace::SeamsInPlace()
    : saved_(seams())
{
    seams() = Seams{&beeper, &chooser, &drives, &runner};
}

SeamsInPlace::~SeamsInPlace()
{
    seams() = saved_;
}

} // namespace korvel::test
