#include "command_line.h"
#include "translation.h"
#include "platform/copier.h"
#include "transfer/restore.h"
#include "window/korvel.h"
#include "window_registry.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

int print(const korvel::CommandLine& line)
{
    std::FILE* stream = line.action == korvel::CommandLine::Action::bad_arguments ? stderr : stdout;
    std::fputs(line.text.toLocal8Bit().constData(), stream);
    return line.action == korvel::CommandLine::Action::bad_arguments ? 2 : 0;
}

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
    // --help, --version and --restore are done before the toolkit looks for a display.
    {
        const QCoreApplication arguments_only(argc, argv);
        korvel::install_translation(QLocale::system());
        const korvel::CommandLine line = korvel::read_command_line(QCoreApplication::arguments());
        if (korvel::asks_only_to_print(line))
            return print(line);
        if (korvel::runs_without_window(line)) {
            if (line.action != korvel::CommandLine::Action::restore)
                return print(line);
            return korvel::Restore::run({line.path, line.destination, line.dry_run}, korvel::platform::system_copier(),
                                        {stdout, stderr, error_stream_is_terminal()});
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvel"));
    korvel::install_translation(QLocale::system());
    const korvel::CommandLine line = korvel::read_command_line(QCoreApplication::arguments());
    if (line.action != korvel::CommandLine::Action::show_window)
        return print(line);
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/org.quendal.Korvel-48.png"));
    icon.addFile(QStringLiteral(":/icons/org.quendal.Korvel-128.png"));
    QApplication::setWindowIcon(icon);

    // The registry's count of windows decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);
    korvel::window_count = 0;
    // Declared before the registry, so the services outlive every window.
    const korvel::SystemServices services;
    korvel::WindowRegistry registry;

    korvel::Korvel* first =
        korvel::WindowRegistry::adopt(std::make_unique<korvel::Korvel>(services.services(), nullptr, QString()));
    if (!line.path.isNull())
        first->open_path(line.path);
    registry.set_main_window(first);
    first->show();
    return QApplication::exec();
}
