/*
 * Two scoped cursors. OverrideWaitCursor pushes the application-wide wait cursor and pops it when
 * destroyed, so nested ones unwind in order. WidgetWaitCursor remembers whether the widget had its
 * own cursor, then restores it or unsets it, and does nothing if the widget is gone.
 */
#include "wait_cursor.h"

#include <QApplication>

namespace korvel {

OverrideWaitCursor::OverrideWaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

OverrideWaitCursor::~OverrideWaitCursor()
{
    QApplication::restoreOverrideCursor();
}

WidgetWaitCursor::WidgetWaitCursor(QWidget* widget)
    : widget_(widget)
    , had_own_cursor_(widget->testAttribute(Qt::WA_SetCursor))
    , own_cursor_(widget->cursor())
{
    widget->setCursor(Qt::WaitCursor);
}

WidgetWaitCursor::~WidgetWaitCursor()
{
    if (!widget_)
        return;
    if (had_own_cursor_)
        widget_->setCursor(own_cursor_);
    else
        widget_->unsetCursor();
}

} // namespace korvel
