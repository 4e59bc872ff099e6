#include "app/window_module.h"
#include "command_line.h"
#include "translation.h"
#include "platform/copier.h"
#include "transfer/restore.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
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

using WindowMain = int (*)(int argc, char** argv);

// The entry of the window module beside the program, or none with a message.
// The module stays loaded: the program ends in it.
WindowMain load_window_module()
{
    const QString path = QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/'
                                         + QString::fromUtf16(korvel::window_module_from_program));
    QLibrary module(path);
    const auto window_main = reinterpret_cast<WindowMain>(module.resolve("korvel_window_main"));
    if (window_main == nullptr)
        std::fputs(QCoreApplication::translate("CommandLine", "korvel: cannot open a window: %1\n")
                       .arg(module.errorString())
                       .toLocal8Bit()
                       .constData(),
                   stderr);
    return window_main;
}

} // namespace

int main(int argc, char** argv)
{
    // A paste past the file-size limit fails with a message, not with every window gone.
    korvel::platform::ignore_file_size_signal();
    WindowMain window_main = nullptr;
    // --help, --version and --restore are done before the toolkit looks for a display.
    {
        const QCoreApplication arguments_only(argc, argv);
        korvel::install_translation(QLocale::system());
        const korvel::CommandLine line = korvel::read_command_line(QCoreApplication::arguments());
        if (korvel::asks_only_to_print(line))
            return korvel::print_answer(line);
        if (korvel::runs_without_window(line)) {
            if (line.action != korvel::CommandLine::Action::restore)
                return korvel::print_answer(line);
            return korvel::Restore::run({line.path, line.destination, line.dry_run}, korvel::platform::system_copier(),
                                        {stdout, stderr, error_stream_is_terminal()});
        }
        window_main = load_window_module();
        if (window_main == nullptr)
            return 1;
    }
    return window_main(argc, argv);
}
