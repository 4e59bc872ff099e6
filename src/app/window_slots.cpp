// File > New, Close and Quit, and the about box of a browser window.
#include "window/korvel.h"

#include "app/version.h"
#include "window_registry.h"

namespace korvel {

void Korvel::new_window()
{
    WindowRegistry::adopt(std::make_unique<Korvel>(services, current_dir))->show();
}

void Korvel::close_win()
{
    if (window_count < 2) {
        Q_EMIT quit();
        return;
    }
    // Hiding takes the window off window_count (WindowRegistry::adopt).
    reject();
}

void Korvel::exit()
{
    if (window_count > 1 &&
        !services.message_boxes.ask_yes_no(QStringLiteral("Korvel"), QStringLiteral("Close All Windows and Exit?")))
        return;
    Q_EMIT quit();
}

void Korvel::about()
{
    const QString text =
        QStringLiteral("Korvel version ") + QString::fromUtf16(program_version) + QStringLiteral(" by Quendal");
    services.message_boxes.show_message(QStringLiteral("About"), text);
}

} // namespace korvel
