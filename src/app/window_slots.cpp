// File > New, Close and Quit, and the about box of a browser window.
#include "window/korvel.h"

#include "app/version.h"
#include "window/placement.h"
#include "window_registry.h"

#include <QScreen>

namespace korvel {

void Korvel::new_window()
{
    auto window = std::make_unique<Korvel>(services, current_dir);
    // Offset from this one, so that it does not hide it exactly.
    constexpr int cascade_step = 30;
    window->move(cascaded_position(frameGeometry(), screen()->availableGeometry(), cascade_step));
    WindowRegistry::adopt(std::move(window))->show();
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
        !services.message_boxes.ask_yes_no(this, QStringLiteral("Korvel"), tr("Close All Windows and Exit?")))
        return;
    Q_EMIT quit();
}

void Korvel::about()
{
    const QString text =
        tr("Korvel version %1 by Quendal").arg(QString::fromUtf16(program_version));
    services.message_boxes.show_message(this, tr("About"), text);
}

} // namespace korvel
