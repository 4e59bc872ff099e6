#pragma once

#include <QCursor>
#include <QPointer>
#include <QWidget>

namespace korvel {

// The wait cursor over every window of the program while it lives.
class OverrideWaitCursor {
public:
    OverrideWaitCursor();
    ~OverrideWaitCursor();
    OverrideWaitCursor(const OverrideWaitCursor&) = delete;
    OverrideWaitCursor& operator=(const OverrideWaitCursor&) = delete;
};

// The wait cursor over one widget while it lives; the widget's own cursor after.
class WidgetWaitCursor {
public:
    explicit WidgetWaitCursor(QWidget* widget);
    ~WidgetWaitCursor();
    WidgetWaitCursor(const WidgetWaitCursor&) = delete;
    WidgetWaitCursor& operator=(const WidgetWaitCursor&) = delete;

private:
    QPointer<QWidget> widget_;
    bool had_own_cursor_;
    QCursor own_cursor_;
};

} // namespace korvel
