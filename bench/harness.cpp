/*
 * Implements trial timing and the printed report. Trials::measure runs interleaved rounds: in each
 * round it runs each trial's untimed prepare step, then times its run between two reads of the
 * chosen CPU clock, keeping the minimum per name. best_seconds wraps a single trial in Trials,
 * while worst_seconds repeats a trial and keeps its slowest run. Report prints one fixed-width row
 * per figure and collects the names of missed targets, which all_met and missed expose.
 */
#include "harness.h"

#include <algorithm>
#include <ctime>
#include <sys/resource.h>
#include <cstdio>
#include <vector>

namespace korvel::bench {
namespace {

double seconds_of(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

double now(Clock clock)
{
    timespec time{};
    ::clock_gettime(clock == Clock::thread_cpu ? CLOCK_THREAD_CPUTIME_ID : CLOCK_PROCESS_CPUTIME_ID, &time);
    double seconds = static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
    if (clock == Clock::process_and_children_cpu) {
        // The children that have ended and been waited for.
        rusage children{};
        ::getrusage(RUSAGE_CHILDREN, &children);
        // Since timed() subtracts two readings, only children that were waited for between the
        // start and end of the run add to its time.
        seconds += seconds_of(children.ru_utime) + seconds_of(children.ru_stime);
    }
    return seconds;
}

double timed(const Trial& trial)
{
    const double start = now(trial.clock);
    trial.run();
    return now(trial.clock) - start;
}

std::string format(const char* pattern, double value)
{
    char text[64];
    // snprintf cuts the result at 63 characters, which is ample for the patterns used here.
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

} // namespace

void Trials::add(std::string name, Trial trial)
{
    trials_.emplace_back(std::move(name), std::move(trial));
}

Timings Trials::measure() const
{
    Timings best;
    // The round count is the largest runs value; a trial with fewer runs sits out the later
    // rounds. With runs of 5 and 1, the second trial is run in round 0 only.
    int rounds = 0;
    for (const auto& [name, trial] : trials_)
        rounds = std::max(rounds, trial.runs);
    for (int round = 0; round < rounds; ++round) {
        for (const auto& [name, trial] : trials_) {
            if (round >= trial.runs)
                continue;
            if (trial.prepare)
                trial.prepare();
            const double seconds = timed(trial);
            // The first time under a name is stored and later ones only lower it; two trials added
            // under one name share a single minimum.
            const auto [place, first] = best.try_emplace(name, seconds);
            if (!first)
                place->second = std::min(place->second, seconds);
        }
    }
    return best;
}

double best_seconds(const Trial& trial)
{
    Trials one;
    one.add("trial", trial);
    // A trial with runs of 0 is never timed, so no entry exists and at() throws std::out_of_range.
    return one.measure().at("trial");
}

double worst_seconds(const Trial& trial)
{
    // Starting from 0, a trial with runs of 0 returns 0.
    double worst = 0;
    for (int run = 0; run < trial.runs; ++run) {
        if (trial.prepare)
            trial.prepare();
        worst = std::max(worst, timed(trial));
    }
    return worst;
}

std::string format_seconds(double seconds)
{
    // Thresholds choose the unit: 1.844 gives "1.84 s", 0.0123 gives "12.3 ms" and 0.00085 gives
    // "850 us".
    if (seconds >= 1)
        return format("%.2f s", seconds);
    if (seconds >= 1e-3)
        return format("%.1f ms", seconds * 1e3);
    return format("%.0f us", seconds * 1e6);
}

void Report::heading(const std::string& title)
{
    std::printf("\n%s\n", title.c_str());
    std::fflush(stdout);
}

void Report::row(const std::string& what, const std::string& measured, const std::string& compared_with,
                 const std::string& value, const std::string& target, const std::string& verdict)
{
    // Columns have fixed widths; a longer string widens its column and pushes the rest of that row
    // to the right.
    std::printf("  %-40s %11s %11s %9s %11s  %s\n", what.c_str(), measured.c_str(), compared_with.c_str(),
                value.c_str(), target.c_str(), verdict.c_str());
    std::fflush(stdout);
}

void Report::info(const std::string& what, const std::string& measured, const std::string& compared_with,
                  const std::string& value)
{
    row(what, measured, compared_with, value, {}, {});
}

void Report::require(const std::string& what, bool met)
{
    if (!met)
        missed_.push_back(what);
    row(what, met ? "yes" : "no", {}, {}, "yes", met ? "met" : "MISSED");
}

void Report::limit(const std::string& what, const std::string& measured, const std::string& compared_with,
                   double value, double maximum, const std::string& unit)
{
    // A value equal to the maximum counts as met.
    const bool met = value <= maximum;
    if (!met)
        missed_.push_back(what);
    // Value and target share the unit, for example "1.62x" against "<= 1.5x".
    row(what, measured, compared_with, format("%.3g", value) + unit, "<= " + format("%.3g", maximum) + unit,
        met ? "met" : "MISSED");
}

} // namespace korvel::bench
