// Korvel: File > New, Close and Quit, and the about box. The rest of the
// class: korvel.cpp, korvel_browse.cpp, korvel_transfer.cpp.
#include "korvel.h"

#include "version.h"
#include "placement.h"

#include <QScreen>

namespace korvel {

void Korvel::new_window()
{
    auto window = std::make_unique<Korvel>(services, view_->current_dir());
    // Offset from this one, so that it does not hide it exactly.
    constexpr int cascade_step = 30;
    window->move(cascaded_position(frameGeometry(), screen()->availableGeometry(), cascade_step));
    services.windows.keep(std::move(window))->show();
}

void Korvel::close_win()
{
    if (services.windows.open_count() < 2) {
        Q_EMIT quit();
        return;
    }
    // Hiding takes the window off the count of open windows.
    reject();
}

void Korvel::exit()
{
    if (services.windows.open_count() > 1 &&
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
