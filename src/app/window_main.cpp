// The window side of the program, loaded by it once the command line asks for
// a window: everything that needs the widget libraries starts here.

#include "command_line.h"
#include "translation.h"
#include "window/korvel.h"
#include "window_registry.h"

#include <QApplication>
#include <QIcon>

// argc and argv as main() received them; what main() returns.
extern "C" Q_DECL_EXPORT int korvel_window_main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvel"));
    korvel::install_translation(QLocale::system());
    // Read again once the toolkit has taken its own options out.
    const korvel::CommandLine line = korvel::read_command_line(QCoreApplication::arguments());
    if (line.action != korvel::CommandLine::Action::show_window)
        return korvel::print_answer(line);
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
