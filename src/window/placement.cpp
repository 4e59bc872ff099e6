/*
 * Shifts from by step down and right, and falls back to available's top left whenever the shifted
 * rectangle does not lie wholly inside it.
 */
#include "placement.h"

namespace korvel {

QPoint cascaded_position(const QRect& from, const QRect& available, int step)
{
    const QRect next = from.translated(step, step);
    return available.contains(next) ? next.topLeft() : available.topLeft();
}

} // namespace korvel
