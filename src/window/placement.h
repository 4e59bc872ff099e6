#pragma once
// Where a browser window opened from another one goes on the screen.

#include <QPoint>
#include <QRect>

namespace korvel {

// The top left corner for a window of from's size opened from the window at
// from: one step down and to the right of it, or at the top left of the
// screen's free area where it would leave that area.
QPoint cascaded_position(const QRect& from, const QRect& available, int step);

} // namespace korvel
