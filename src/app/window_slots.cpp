// File > New, Close and Quit, and the about box of a browser window.
#include "window/korvel.h"

#include "app/version.h"
#include "window/message_box.h"
#include "window_registry.h"

namespace korvel {

void Korvel::new_window()
{
    WindowRegistry::adopt(std::make_unique<Korvel>(current_dir))->show();
}

void Korvel::close_win()
{
    if (window_count < 2) {
        Q_EMIT quit();
        return;
    }
    // Hiding takes the window off window_count (count_window).
    reject();
}

void Korvel::exit()
{
    if (window_count > 1 && !ask_yes_no(QStringLiteral("Close All Windows and Exit?")))
        return;
    Q_EMIT quit();
}

void Korvel::about()
{
    show_message(QStringLiteral("About"),
                 QStringLiteral("Korvel version ") + QString::fromUtf16(program_version) + QStringLiteral(" by Quendal"));
}

} // namespace korvel
