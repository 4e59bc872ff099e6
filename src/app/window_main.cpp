#include "window_main.h"

#include "command_line.h"
#include "quit_on_signal.h"
#include "test_signal.h"
#include "translation.h"
#include "transfer/temporary_copies.h"
#include "window/korvel.h"
#include "window_registry.h"

#include <QApplication>
#include <QIcon>

namespace korvel {

int run_windows(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvel"));
    install_translation(QLocale::system());
    // Read again once the toolkit has taken its own options out.
    const CommandLine line = read_command_line(QCoreApplication::arguments());
    if (line.action != CommandLine::Action::show_window)
        return print_answer(line);
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/org.quendal.Korvel-48.png"));
    icon.addFile(QStringLiteral(":/icons/org.quendal.Korvel-128.png"));
    QApplication::setWindowIcon(icon);

    // The registry's count of windows decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);
    window_count = 0;
    // SIGTERM ends the loop; the windows (and their pastes) then go with the
    // registry, and a second signal while they go is taken too rather than
    // end the program in the middle of a copy it is discarding.
    const QuitOnSignal quit_on_signal;
    // The windows hold the services' references, but use none of them as they
    // go at the end: the registry that owns them may go last.
    // The copies made for other programs go, with their folder, as the program
    // ends, after every window and its copy under way.
    TemporaryCopies temporary_copies;
    WindowRegistry registry;
    const SystemServices services(registry, temporary_copies, restore_copier());

    Korvel* first =
        WindowRegistry::adopt(std::make_unique<Korvel>(services.services(), nullptr, QString()));
    if (!line.path.isNull())
        first->open_path(line.path);
    registry.set_main_window(first);
    first->show();
    return QApplication::exec();
}

} // namespace korvel
