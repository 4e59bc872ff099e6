#pragma once
// Korvel's command line: what the arguments ask for, read before any window
// exists, so that --help and --version need no display.

#include <QString>
#include <QStringList>

namespace korvel {

struct CommandLine {
    enum class Action { show_window, print_help, print_version, bad_arguments };
    Action action = Action::show_window;
    // The first path argument; null when none was given. Later ones are ignored.
    QString path;
    // What to print for print_help, print_version and bad_arguments.
    QString text;
};

// Reads the arguments (the program's name first) once the toolkit has taken
// its own options out. A path that begins with "-" is given after "--".
CommandLine read_command_line(const QStringList& arguments);

// The same before the toolkit has seen the arguments: only --help and
// --version are acted on here, whatever else is there.
bool asks_only_to_print(const CommandLine& line);

} // namespace korvel
