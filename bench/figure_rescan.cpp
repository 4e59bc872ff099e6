/*
 * Times a window's rescan on each disc tree against a bare readdir plus stat of the same
 * directory, with both measured in one Trials set so they share the machine's drift. Each disc
 * gets its own window, which must list exactly n files before any timing starts. The windows live
 * in a vector for the whole figure because the trial lambdas hold raw pointers to them. After
 * measuring, every size goes into the growth record, but only the judged_listing size is held to a
 * ratio limit; the others are printed as information.
 */
#include "figures.h"

#include "window/korvel.h"
#include "window/list_box.h"

#include <QFile>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace korvel::bench {
namespace {

// Rescan may cost at most 1.5 times the bare read at the judged size: 30 ms against 20 ms gives
// 1.5x, which is still met because Report::limit accepts a value equal to its maximum.
constexpr double rescan_limit = 1.5;

// What a directory read costs without any program around it: every entry's
// name, and its type from stat.
std::size_t bare_read(const std::string& dir)
{
    std::vector<std::string> names;
    std::size_t directories = 0;
    DIR* stream = ::opendir(dir.c_str());
    if (!stream)
        give_up("cannot read " + dir);
    std::string path = dir + '/';
    while (const dirent* entry = ::readdir(stream)) {
        // Cutting the path back to "dir/" reuses one buffer for every entry instead of building a
        // new string each time.
        path.resize(dir.size() + 1);
        path += entry->d_name;
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            ++directories;
        names.emplace_back(entry->d_name);
    }
    ::closedir(stream);
    return names.size() + directories;
}

} // namespace

void rescan_figure(Report& report, GrowthRecord& growth, const Options& options, const DiscTrees& discs)
{
    report.heading("rescan through the window, against readdir + stat of every entry");
    // The windows are owned here and must outlive trials.measure(), since each rescan lambda
    // captures a raw Korvel pointer.
    std::vector<std::unique_ptr<Korvel>> windows;
    Trials trials;
    for (const auto& [n, dir] : discs) {
        Korvel* window = windows.emplace_back(open_window(dir)).get();
        if (window->files()->count() != n)
            give_up("the window lists " + std::to_string(window->files()->count()) + " files, not " + std::to_string(n));
        trials.add("rescan " + count_text(n), {[window] {
                                                   window->rescan();
                                                   settle();
                                               },
                                               {}, options.timed_runs()});
        // The path is encoded once, outside the lambda, so the encoding is not part of the bare
        // read's time.
        trials.add("bare read " + count_text(n),
                   {[path = QFile::encodeName(dir).toStdString()] { bare_read(path); }, {}, options.timed_runs()});
    }
    const Timings times = trials.measure();
    for (const auto& [n, dir] : discs) {
        const double rescan_time = times.at("rescan " + count_text(n));
        const double bare_time = times.at("bare read " + count_text(n));
        growth.checked["rescan"][n] = rescan_time;
        growth.context["bare read (no target)"][n] = bare_time;
        const std::string what = "rescan, " + count_text(n);
        // Only the judged size gets a target; at the other sizes, rescan and bare read are printed
        // side by side.
        if (n == judged_listing)
            report.limit(what, format_seconds(rescan_time), format_seconds(bare_time), rescan_time / bare_time,
                         rescan_limit, "x");
        else
            report.info(what, format_seconds(rescan_time), format_seconds(bare_time));
    }
}

} // namespace korvel::bench
