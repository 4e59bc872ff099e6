/*
 * Starts the program. A plain core application reads the arguments, without the toolkit's own
 * options, and answers help, version, bad arguments, --mount and --restore on the console, with no
 * display needed. Only a request for windows gets past that block. run_windows then builds the
 * windowed application from the same argc and argv.
 */
#include "command_line.h"
#include "platform/copier.h"
#include "test_signal.h"
#include "transfer/restore.h"
#include "translation.h"
#include "window_main.h"
#ifdef KORVEL_MOUNT
#include "mount/fuse_mount.h"
#endif

#include <QCoreApplication>
#include <cstdio>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// A progress bar only where someone watches it.
bool error_stream_is_terminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) == 1;
#endif
}

} // namespace

int main(int argc, char** argv)
{
    // A paste past the file-size limit fails with a message, not with every window gone.
    korvel::platform::ignore_file_size_signal();
    // --help, --version, bad arguments, --restore and --mount are answered before the
    // toolkit looks for a display.
    {
        // Scoped to this block, so it is destroyed before run_windows makes the application with
        // windows; a core application starts without a display.
        const QCoreApplication arguments_only(argc, argv);
        // Comes before the arguments are read, so help and error texts come out in the user's
        // language.
        korvel::install_translation(QLocale::system());
        const korvel::CommandLine line =
            korvel::read_command_line(korvel::without_toolkit_options(QCoreApplication::arguments()));
        if (korvel::asks_only_to_print(line) || line.action == korvel::CommandLine::Action::bad_arguments)
            return korvel::print_answer(line);
        if (line.action == korvel::CommandLine::Action::mount) {
#ifdef KORVEL_MOUNT
            return korvel::FuseMount::run({line.path, line.destination, line.foreground, line.mount_options}, stderr);
#else
#ifdef _WIN32
            const QString unavailable = QCoreApplication::translate("CommandLine", "korvel: --mount is not available on Windows.\n");
#else
            const QString unavailable = QCoreApplication::translate(
                "CommandLine", "korvel: --mount is not available in this build, which was made without libfuse3.\n");
#endif
            std::fputs(unavailable.toLocal8Bit().constData(), stderr);
            // Without mount support, --mount ends with status 2.
            return 2;
#endif
        }
        if (korvel::runs_without_window(line))
            return korvel::Restore::run({line.path, line.destination, line.dry_run, line.keep_both, line.space_check},
                                        korvel::restore_copier(),
                                        {stdout, stderr, error_stream_is_terminal()});
    }
    // Reached only for show_window, after the core application above is gone.
    return korvel::run_windows(argc, argv);
}
