#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace korvel::bench {

// What a trial's time is read from: CPU time, user and system, which leaves
// out the time spent waiting while other programs ran, on a busy two-core
// machine most of the noise. A trial whose work runs on worker threads (Paste)
// or in another program (cp) counts the whole process's CPU time and that of
// the programs it ran, so that the two compare.
enum class Clock { thread_cpu, process_and_children_cpu };

// One timed operation: prepare runs untimed before each of its runs.
struct Trial {
    std::function<void()> run;
    std::function<void()> prepare = {};
    int runs = 1;
    Clock clock = Clock::thread_cpu;
};

// Seconds per figure, by the name the figure was measured under.
using Timings = std::map<std::string, double>;

// Trials timed together in interleaved rounds, a run of each per round, so
// that a drift of the machine touches all of them alike: figures compared with
// each other are never taken minutes apart. Each figure is its best round: on
// a busy machine the other load only ever adds time, so the fastest run is the
// one that tells the code's own cost.
class Trials {
public:
    void add(std::string name, Trial trial);
    Timings measure() const;

private:
    std::vector<std::pair<std::string, Trial>> trials_;
};

// The best time of one trial alone.
double best_seconds(const Trial& trial);
// The worst of its runs: for a latency a person feels at every step, where
// one slow step is what counts.
double worst_seconds(const Trial& trial);

// "12.3 ms", "1.84 s", "850 us".
std::string format_seconds(double seconds);

// The printed table: each figure with its target beside it, and whether it was met.
class Report {
public:
    // A figure without a target.
    void info(const std::string& what, const std::string& measured, const std::string& compared_with = {},
              const std::string& value = {});
    // A figure that must stay at or below its limit.
    void limit(const std::string& what, const std::string& measured, const std::string& compared_with,
               double value, double maximum, const std::string& unit);
    // A condition that must hold.
    void require(const std::string& what, bool met);
    void heading(const std::string& title);
    bool all_met() const { return missed_.empty(); }
    const std::vector<std::string>& missed() const { return missed_; }

private:
    void row(const std::string& what, const std::string& measured, const std::string& compared_with,
             const std::string& value, const std::string& target, const std::string& verdict);
    std::vector<std::string> missed_;
};

} // namespace korvel::bench
