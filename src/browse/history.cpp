/*
 * A list of directories and a cursor into it: Back and Forward move the cursor, and a visit
 * truncates the list after it.
 */
#include "history.h"

namespace korvel {

void History::visit(const QString& dir)
{
    if (at_ >= 0 && dirs_.at(at_) == dir)
        return;
    dirs_.resize(at_ + 1);
    dirs_.append(dir);
    if (dirs_.size() > max_dirs)
        dirs_.removeFirst();
    // Set after the drop, so the cursor lands on the new last entry.
    at_ = dirs_.size() - 1;
}

QString History::back()
{
    if (!can_go_back())
        return QString();
    return dirs_.at(--at_);
}

QString History::forward()
{
    if (!can_go_forward())
        return QString();
    return dirs_.at(++at_);
}

} // namespace korvel
