/*
 * Reports how times grow at each tenfold step of N. Checked steps are judged against growth_limit,
 * and context steps are shown as information with their ratio.
 */
#include "figures.h"

#include <cstdio>

namespace korvel::bench {
namespace {

template <typename Each>
void for_each_step(const Growth& growth, Each each)
{
    for (const auto& [operation, times] : growth) {
        // Starts at the first N of at least growth_from and pairs neighbours only when the next is
        // exactly ten times larger. For example, {100000, 1000000} gives one step, while {10000,
        // 100000} gives none.
        for (auto it = times.lower_bound(growth_from); it != times.end() && std::next(it) != times.end(); ++it) {
            const auto next = std::next(it);
            if (next->first == it->first * 10)
                each(operation + ", " + count_text(it->first) + " -> " + std::to_string(next->first), it->second,
                     next->second);
        }
    }
}

} // namespace

void growth_figure(Report& report, const GrowthRecord& growth)
{
    report.heading("Growth: time at N x 10 over time at N, from N=" + std::to_string(growth_from));
    int steps = 0;
    for_each_step(growth.checked, [&report, &steps](const std::string& what, double before, double after) {
        report.limit(what, format_seconds(after), format_seconds(before), after / before, growth_limit, "x");
        ++steps;
    });
    // With no step measured, a line says so instead of leaving the section empty.
    if (steps == 0)
        report.info("no tenfold step measured at these sizes", {});
    for_each_step(growth.context, [&report](const std::string& what, double before, double after) {
        char ratio[32];
        // Three significant figures: 9.876 prints as "9.88x".
        std::snprintf(ratio, sizeof ratio, "%.3gx", after / before);
        report.info(what, format_seconds(after), format_seconds(before), ratio);
    });
}

} // namespace korvel::bench
