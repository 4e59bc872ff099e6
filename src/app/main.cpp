#include "platform/copier.h"
#include "window/korvel.h"
#include "window_registry.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // A paste past the file-size limit fails with a message, not with every window gone.
    korvel::platform::ignore_file_size_signal();
    QApplication app(argc, argv);
    // The registry's count of windows decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);
    korvel::window_count = 0;
    // Declared before the registry, so the services outlive every window.
    const korvel::SystemServices services;
    korvel::WindowRegistry registry;

    korvel::Korvel* first =
        korvel::WindowRegistry::adopt(std::make_unique<korvel::Korvel>(services.services(), nullptr, QString()));
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1)
        first->open_path(arguments.at(1));
    registry.set_main_window(first);
    first->show();
    return QApplication::exec();
}
