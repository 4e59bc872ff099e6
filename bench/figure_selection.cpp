/*
 * For each disc tree, opens a window and checks once that Select All, Invert Selection and Copy
 * leave the expected state. It then times each of the three operations in interleaved trials. Each
 * trial's prepare step puts the list in the state its operation starts from: an empty selection
 * for Select All, and every file selected for Invert Selection and Copy. The times go into the
 * growth record under the operation's name and are printed without a target.
 */
#include "figures.h"

#include "support/paste_wait.h"
#include "window/korvel.h"
#include "window/list_box.h"

#include <QClipboard>
#include <QGuiApplication>

namespace korvel::bench {
namespace {

// Select All, Invert Selection and Copy once, checking what each leaves.
void check_selection(Korvel* window, int n)
{
    ListBox* files = window->files();
    window->select_all();
    if (files->selected_indexes().size() != n)
        give_up("Select All left " + std::to_string(files->selected_indexes().size()) + " selected");
    // After a full selection, inverting must leave nothing selected.
    window->invert_select();
    if (!files->selected_indexes().isEmpty())
        give_up("Invert Selection left entries selected");
    // Everything is selected again so that Copy carries all n files.
    window->select_all();
    if (!test::copy_and_wait(window))
        give_up("Copy did not end");
    // One newline more than the number of files is expected: 1,000 files copied give 1,001
    // newlines, so copied is 1,000.
    const qsizetype copied = QGuiApplication::clipboard()->text().count(u'\n') - 1;
    if (copied != n)
        give_up("Copy put " + std::to_string(copied) + " files on the clipboard");
}

} // namespace

void selection_figure(Report& report, GrowthRecord& growth, const Options& options, const DiscTrees& discs)
{
    report.heading("Selection and Copy with N files selected");
    std::vector<std::unique_ptr<Korvel>> windows;
    Trials trials;
    // These strings name the trials, together with the size suffix, and also key the growth
    // record; the loop further down rebuilds the same names to read the timings back.
    const char* const operations[] = {"Select All", "Invert Selection", "Copy"};
    for (const auto& [n, dir] : discs) {
        Korvel* window = windows.emplace_back(open_window(dir)).get();
        check_selection(window, n);
        const auto select_all = [window] {
            window->select_all();
            settle();
        };
        const std::string size = ", " + count_text(n);
        // Adding a const char* to the std::string size gives the trial name, for example "Select
        // All" followed by ", " and the count text.
        trials.add(operations[0] + size, {select_all,
                                          [files = window->files()] {
                                              files->clearSelection();
                                              settle();
                                          },
                                          options.timed_runs()});
        // Its prepare step is select_all, so each inversion flips a full selection to an empty
        // one.
        trials.add(operations[1] + size, {[window] {
                                              window->invert_select();
                                              settle();
                                          },
                                          select_all, options.timed_runs()});
        // A large list is built on a worker thread: the whole process's time, until it is on the clipboard.
        trials.add(operations[2] + size, {[window] {
                                              test::copy_and_wait(window);
                                              settle();
                                          },
                                          select_all, options.timed_runs(), Clock::process_and_children_cpu});
    }
    const Timings times = trials.measure();
    for (const auto& [n, dir] : discs) {
        for (const char* operation : operations) {
            // This must rebuild exactly the names passed to trials.add, or times.at throws
            // std::out_of_range.
            const std::string what = operation + (", " + count_text(n));
            const double time = times.at(what);
            growth.checked[operation][n] = time;
            report.info(what, format_seconds(time));
        }
    }
}

} // namespace korvel::bench
