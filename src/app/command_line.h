#pragma once
// Korvel's command line: what the arguments ask for, read before any window
// exists, so that --help and --version need no display.

#include <QString>
#include <QStringList>

namespace korvel {

struct CommandLine {
    enum class Action { show_window, print_help, print_version, bad_arguments, restore, mount };
    Action action = Action::show_window;
    // The first path argument; null when none was given. Later ones are ignored.
    // For restore, the tree to restore.
    QString path;
    // For restore: where to, and whether only to print what would go where.
    // For mount: the mount point, and whether to stay in the foreground.
    QString destination;
    bool dry_run = false;
    bool foreground = false;
    // For mount: each -o given, options separated by commas.
    QStringList mount_options;
    // For restore: a different file of a name DEST has is restored beside it as
    // "name (2).ext"; and whether DEST's room is checked before the first copy.
    bool keep_both = false;
    bool space_check = true;
    // Asked for --restore or --mount, with good arguments or bad: no window either way.
    bool without_window = false;
    // What to print for print_help, print_version and bad_arguments.
    QString text;
};

// Reads the arguments (the program's name first) once the toolkit has taken
// its own options out. A path that begins with "-" is given after "--".
CommandLine read_command_line(const QStringList& arguments);

// The arguments less the toolkit's own options and their values (-platform
// NAME, -style NAME, -reverse and the like, with one "-" or two), which the
// toolkit takes out once it is there: what is left is read the same before
// it and after it, so that bad arguments are answered before the toolkit
// looks for a display. Nothing after "--" is taken out.
QStringList without_toolkit_options(const QStringList& arguments);

// Whether the line asks only for --help or --version.
bool asks_only_to_print(const CommandLine& line);

// Whether the line asks for work without a window (--restore, --mount).
bool runs_without_window(const CommandLine& line);

// Prints the line's text, on stderr for bad arguments; the exit status.
int print_answer(const CommandLine& line);

} // namespace korvel
