#include "harness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace korvel::bench {
namespace {

double timed(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string format(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

} // namespace

double median_seconds(int runs, const std::function<void()>& run, const std::function<void()>& prepare)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        times.push_back(timed(run));
    }
    return median(std::move(times));
}

PairedTimes paired_median_seconds(int runs, const std::function<void()>& first, const std::function<void()>& second,
                                  const std::function<void()>& prepare)
{
    std::vector<double> first_times;
    std::vector<double> second_times;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        first_times.push_back(timed(first));
        if (prepare)
            prepare();
        second_times.push_back(timed(second));
    }
    return {median(std::move(first_times)), median(std::move(second_times))};
}

std::string format_seconds(double seconds)
{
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
    const bool met = value <= maximum;
    if (!met)
        missed_.push_back(what);
    row(what, measured, compared_with, format("%.3g", value) + unit, "<= " + format("%.3g", maximum) + unit,
        met ? "met" : "MISSED");
}

} // namespace korvel::bench
