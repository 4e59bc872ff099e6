#pragma once
// Dialogs that have no parent window and still open over the window that asked for them.

#include <QDialog>
#include <QPointer>
#include <QShowEvent>
#include <utility>

namespace korvel {

// A Dialog without a parent, centred over the window `over` when it is shown
// (or where the dialog puts itself when that window is gone), raised and
// made the active window: with no parent to stack it above, a window
// manager may otherwise leave it under the window, or under that window's
// progress, where the user never sees that something is asked.
template <typename Dialog>
class OverWindow final : public Dialog {
public:
    template <typename... Args>
    explicit OverWindow(QWidget* over, Args&&... args)
        : Dialog(std::forward<Args>(args)...)
        , over_(over)
    {
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        Dialog::showEvent(event);
        if (event->spontaneous())
            return;
        if (over_)
            this->adjustPosition(over_);
        this->raise();
        this->activateWindow();
    }

private:
    QPointer<QWidget> over_;
};

} // namespace korvel
