#include "figures.h"

#include "window/korvel.h"
#include "window/list_box.h"

#include <QLineEdit>

namespace korvel::bench {
namespace {

constexpr double key_limit = 0.050;

// Typed into the filter key by key, then taken back with Backspace: from every
// entry shown to a handful and back to every one, each step one key.
const QString typed = QStringLiteral("chapter 4242");

} // namespace

void filter_figure(Report& report, const Options& options, const DiscTrees& discs)
{
    report.heading("Filtering N entries as the filter is typed, each key to the lists narrowed and painted");
    const std::unique_ptr<Korvel> window = open_window(discs.at(judged_listing));
    window->show_filter();
    auto* field = window->findChild<QLineEdit*>(QStringLiteral("Filter_1"));
    if (!field)
        give_up("the window has no filter field");
    field->clear();
    settle();

    // One key a run: the next letter typed, or after the last one the letters taken back.
    int step = 0;
    const auto key = [&] {
        if (step < typed.size())
            field->insert(typed.at(step));
        else
            field->backspace();
        settle();
        step = (step + 1) % (2 * typed.size());
    };
    const int keys_per_round = 2 * static_cast<int>(typed.size());
    const double worst = worst_seconds({key, {}, keys_per_round * options.timed_runs()});
    if (step != 0 || !field->text().isEmpty() || window->files()->count() != judged_listing)
        give_up("the filter did not end empty with every file shown");
    for (const QChar letter : typed)
        field->insert(letter);
    settle();
    const int narrowed = window->files()->count();
    if (narrowed < 1 || narrowed > 100)
        give_up("the typed filter shows " + std::to_string(narrowed) + " files");
    report.limit("worst key of the filter, " + count_text(judged_listing), format_seconds(worst), {}, worst * 1e3,
                 key_limit * 1e3, " ms");
}

} // namespace korvel::bench
