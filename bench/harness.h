#pragma once

#include <functional>
#include <string>
#include <vector>

namespace korvel::bench {

// The median of several timed runs, in seconds; prepare runs untimed before each.
double median_seconds(int runs, const std::function<void()>& run, const std::function<void()>& prepare = {});

// Two timings taken in turns, so that a drift of the machine touches both alike.
struct PairedTimes {
    double first;
    double second;
};
PairedTimes paired_median_seconds(int runs, const std::function<void()>& first, const std::function<void()>& second,
                                  const std::function<void()>& prepare = {});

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
