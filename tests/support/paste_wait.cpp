#include "paste_wait.h"

#include "window/korvel.h"

#include <QEventLoop>
#include <QTimer>

namespace korvel::test {

bool paste_and_wait(Korvel* window, int milliseconds)
{
    QEventLoop loop;
    QObject::connect(window, &Korvel::paste_finished, &loop, &QEventLoop::quit);
    window->paste();
    if (!window->paste_running())
        return true;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    return !window->paste_running();
}

bool copy_and_wait(Korvel* window, int milliseconds)
{
    QEventLoop loop;
    QObject::connect(window, &Korvel::copy_finished, &loop, &QEventLoop::quit);
    window->copy_selected_files();
    if (!window->copy_building())
        return true;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    return !window->copy_building();
}

} // namespace korvel::test
