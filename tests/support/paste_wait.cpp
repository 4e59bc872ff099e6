#include "paste_wait.h"

#include "window/korvel.h"

#include <QEventLoop>
#include <QTimer>

namespace korvel::test {
namespace {

// Runs the window's command, then the event loop until ended is sent, unless
// the command was done on its return; false when it still ran after the time given.
bool act_and_wait(Korvel* window, void (Korvel::*act)(), void (Korvel::*ended)(), bool (Korvel::*running)() const,
                  int milliseconds)
{
    QEventLoop loop;
    QObject::connect(window, ended, &loop, &QEventLoop::quit);
    (window->*act)();
    if (!(window->*running)())
        return true;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    return !(window->*running)();
}

} // namespace

bool paste_and_wait(Korvel* window, int milliseconds)
{
    return act_and_wait(window, &Korvel::paste, &Korvel::paste_finished, &Korvel::paste_running, milliseconds);
}

bool copy_and_wait(Korvel* window, int milliseconds)
{
    return act_and_wait(window, &Korvel::copy_selected_files, &Korvel::copy_finished, &Korvel::copy_building,
                        milliseconds);
}

bool copy_directory_and_wait(Korvel* window, int milliseconds)
{
    return act_and_wait(window, &Korvel::copy_directory, &Korvel::copy_finished, &Korvel::copy_building,
                        milliseconds);
}

} // namespace korvel::test
