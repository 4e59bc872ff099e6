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

} // namespace

void count_window(Korvel* window)
{
    ++window_count;
    // Every way a dialog disappears ends in done(), which emits finished().
    QObject::connect(window, &QDialog::finished, window, [counted = true]() mutable {
        if (!std::exchange(counted, false))
            return;
        if (--window_count < 1)
            QCoreApplication::quit();
    });
}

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
    Q_ASSERT(current_);
    current_->windows_.push_back(std::move(window));
    return current_->windows_.back().get();
}

void WindowRegistry::set_main_window(Korvel* window)
{
    window->installEventFilter(new MainWindowCloseFilter(window));
}

} // namespace korvel
