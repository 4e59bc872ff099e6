#pragma once

#include <QtGlobal>

namespace korvel {

// How long a job may look like it will take before its progress is shown.
inline constexpr qint64 progress_minimum_duration_ms = 4000;

// Whether a hidden progress display should appear: once the time left,
// estimated from the time taken for the steps done so far, exceeds the minimum.
bool progress_worth_showing(qint64 elapsed_ms, qint64 steps_done, qint64 total_steps);

} // namespace korvel
