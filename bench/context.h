#pragma once
// What every figure of the benchmark shares: the sizes, the discs built for
// them, windows opened on them, and the growth record the figures feed.

#include "harness.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <sys/types.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace korvel {
class Korvel;
} // namespace korvel

namespace korvel::bench {

// The size at which a listing's own targets are judged: rescan against a
// bare read, and the window's memory per entry.
inline constexpr int judged_listing = 100000;
// Growth is judged by tenfold steps from here up: a step from 10,000, whose
// tables fit the L2 cache, measures the cache more than the code.
inline constexpr int growth_from = 100000;
inline constexpr double growth_limit = 12;

struct Options {
    bool check = false;
    // The discs of N entries: the judged size, a tenfold step above it for
    // the growth, and a small one for the plain nested loops. --check leaves
    // out the million, whose disc alone takes most of a minute to write.
    std::vector<int> listing_sizes() const
    {
        if (check)
            return {1000, judged_listing};
        return {10000, judged_listing, growth_from * 10};
    }
    // The disc image figures alone: entering, indexing and copying out.
    bool images_only = false;
    // The window's own figures alone: the filter and the memory.
    bool window_only = false;
    // The korvel --mount figures alone.
    bool mount_only = false;
    // The CHD figure alone: a restore against chdman extractcd.
    bool chd_only = false;
    // The pauses of the event loop alone, at the largest size.
    bool pause_only = false;
    // Copying out of images alone: restores and dry runs against bsdtar.
    bool copy_out_only = false;
    // The plain nested loops are quadratic: in --check they stop at the
    // smallest size, otherwise beyond 10,000 entries, where they take minutes.
    int reference_up_to() const { return check ? 1000 : 10000; }
    // Rounds of a listing's trials. Fewer in --check, to keep it under a
    // minute: the figures they judge lie at half their target or below.
    int timed_runs() const { return check ? 7 : 11; }
};

// A disc directory of N generated entries with its table, by N.
using DiscTrees = std::map<int, QString>;

// Times keyed by operation, then by N, for the growth check.
using Growth = std::map<std::string, std::map<int, double>>;

struct GrowthRecord {
    Growth checked;
    // Shown beside them without a target: what the system itself does.
    Growth context;
};

[[noreturn]] void give_up(const std::string& what);
QString make_dir(const QString& path);
// The file at path holding bytes, or the benchmark given up.
void write_bytes(const QString& path, const QByteArray& bytes);
// Empties dir, and writes back what earlier copies left to write, so that it
// does not fall in the middle of the next timing.
void remove_and_recreate(const QString& dir);
std::string count_text(int n);

// Starts a program found on PATH (or by its path), its output going nowhere.
pid_t start_program(std::vector<std::string> arguments);
// Runs a program found on PATH (or by its path) and waits for it; gives up
// unless it exits with 0.
void run_program(std::vector<std::string> arguments);
// The same, watching the program's peak resident set (VmHWM), in bytes, as
// last read before it ended. Not from its rusage: a child started from this
// large process counts this process's pages there until its exec.
qint64 peak_resident_of(std::vector<std::string> arguments);

// The same, returning the bytes the program read from block devices (its
// rusage's input blocks): what it took from the disk rather than the page cache.
std::int64_t disk_reads_of(std::vector<std::string> arguments);

// Lets the window lay out and paint: it does so from posted events and zero timers.
void settle();

// A shown window on dir, with fake services: no beep sounds, no drive is
// probed, and every question is answered Yes. Paste copies with the system's copier.
std::unique_ptr<Korvel> open_window(const QString& dir);

} // namespace korvel::bench
