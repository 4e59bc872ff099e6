#pragma once
// Dialogs that have no parent window and still open over the window that asked for them.

#include <QDialog>
#include <QPointer>
#include <QShowEvent>
#include <utility>

namespace korvel {

// A Dialog without a parent, centred over the window `over` when it is shown
// (or where the dialog puts itself when that window is gone).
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
        if (over_ && !event->spontaneous())
            this->adjustPosition(over_);
    }

private:
    QPointer<QWidget> over_;
};

} // namespace korvel
