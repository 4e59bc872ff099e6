/*
 * Decides whether a hidden progress display should appear, by extrapolating the pace so far.
 */
#include "copy_progress.h"

namespace korvel {

bool progress_worth_showing(qint64 elapsed_ms, qint64 steps_done, qint64 total_steps)
{
    // No steps done gives no pace; a finished count needs no display.
    if (steps_done <= 0 || total_steps <= steps_done)
        return false;
    // 1000 ms for 10 of 60 steps estimates 5000 ms left, above 4000: shown.
    const double remaining_ms = static_cast<double>(elapsed_ms) * static_cast<double>(total_steps - steps_done)
                              / static_cast<double>(steps_done);
    return remaining_ms > static_cast<double>(progress_minimum_duration_ms);
}

} // namespace korvel
