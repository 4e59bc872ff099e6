/*
 * Keeps the browser windows alive and counts the open ones. adopt stores a window in the registry
 * set by the latest constructor and ties its finished signal to the count. When the count falls
 * below one, the application quits.
 */
#include "window_registry.h"

#include "window/korvel.h"

#include <QCoreApplication>
#include <QEvent>
#include <utility>

namespace korvel {

int window_count = 0;
WindowRegistry* WindowRegistry::current_ = nullptr;

namespace {

class MainWindowCloseFilter final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The dialog's own close handling still runs and hides the window.
        if (event->type() == QEvent::Close)
            QCoreApplication::quit();
        return QObject::eventFilter(watched, event);
    }
};

void count_window(Korvel* window)
{
    ++window_count;
    // Every way a dialog disappears ends in done(), which emits finished().
    QObject::connect(window, &QDialog::finished, window, [counted = true]() mutable {
        // finished may come again for the same window; only the first one lowers the count.
        if (!std::exchange(counted, false))
            return;
        if (--window_count < 1)
            QCoreApplication::quit();
    });
}

} // namespace

WindowRegistry::WindowRegistry()
{
    current_ = this;
}

WindowRegistry::~WindowRegistry()
{
    current_ = nullptr;
}

Korvel* WindowRegistry::adopt(std::unique_ptr<Korvel> window)
{
    // adopt needs a live WindowRegistry, which sets current_ as it is built.
    Q_ASSERT(current_);
    Korvel* adopted = current_->windows_.emplace_back(std::move(window)).get();
    count_window(adopted);
    return adopted;
}

void WindowRegistry::set_main_window(Korvel* window)
{
    // The filter is the window's child, so it goes with the window.
    window->installEventFilter(new MainWindowCloseFilter(window));
}

} // namespace korvel
