#pragma once

#include <functional>
#include <string>
#include <vector>

namespace korvel::bench {

// One timed operation: prepare runs untimed before each of its runs.
struct Trial {
    std::function<void()> run;
    std::function<void()> prepare = {};
    int runs = 1;
};

// The median time of each trial, in seconds. The trials are timed in turns,
// a run of each per round, so that a drift of the machine touches all of them
// alike: figures compared with each other are never taken minutes apart.
std::vector<double> interleaved_medians(const std::vector<Trial>& trials);

// The median of one trial alone.
double median_seconds(const Trial& trial);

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
