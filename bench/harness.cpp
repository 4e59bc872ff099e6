#include "harness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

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

std::vector<double> interleaved_medians(const std::vector<Trial>& trials)
{
    std::vector<std::vector<double>> times(trials.size());
    int rounds = 0;
    for (const Trial& trial : trials)
        rounds = std::max(rounds, trial.runs);
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < trials.size(); ++i) {
            if (round >= trials[i].runs)
                continue;
            if (trials[i].prepare)
                trials[i].prepare();
            times[i].push_back(timed(trials[i].run));
        }
    }
    std::vector<double> medians;
    for (std::vector<double>& each : times)
        medians.push_back(median(std::move(each)));
    return medians;
}

double median_seconds(const Trial& trial)
{
    return interleaved_medians({trial}).front();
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
