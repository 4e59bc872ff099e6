#include "disc_tree.h"
#include "figures.h"

#include "support/paste_wait.h"
#include "window/korvel.h"

#include <QDir>
#include <QFile>
#include <unistd.h>
#include <vector>

namespace korvel::bench {
namespace {

using test::paste_and_wait;

constexpr double paste_limit = 1.2;

void run_cp(const std::vector<std::string>& sources, const std::string& destination)
{
    std::vector<std::string> arguments = {"cp", "-p"};
    arguments.insert(arguments.end(), sources.begin(), sources.end());
    arguments.push_back(destination);
    run_program(std::move(arguments));
}

// Select All and Copy in a window on the sources, then Paste in a window on
// the destination, the question answered Yes: the whole command as a user
// gives it, less the clicks.
void paste_set(Report& report, const QString& work, const std::string& label, int count, qint64 size, int runs)
{
    const QString source_dir = make_dir(work + QStringLiteral("/source ") + QString::fromStdString(label));
    const QString destination_dir = make_dir(work + QStringLiteral("/destination"));
    build_payload(source_dir, count, size);
    std::vector<std::string> sources;
    for (const QString& name : QDir(source_dir).entryList(QDir::Files))
        sources.push_back(QFile::encodeName(source_dir + u'/' + name).toStdString());
    const std::string destination = QFile::encodeName(destination_dir).toStdString();

    const std::unique_ptr<Korvel> from = open_window(source_dir);
    const std::unique_ptr<Korvel> to = open_window(destination_dir);
    from->select_all();
    from->copy_selected_files();
    const auto empty_destination = [&] { remove_and_recreate(destination_dir); };
    Trials trials;
    trials.add("Paste", {[&to] { paste_and_wait(to.get()); }, empty_destination, runs, Clock::process_and_children_cpu});
    trials.add("cp -p", {[&] { run_cp(sources, destination); }, empty_destination, runs, Clock::process_and_children_cpu});
    const Timings times = trials.measure();

    empty_destination();
    paste_and_wait(to.get());
    if (QDir(destination_dir).entryList(QDir::Files).size() != count)
        give_up("Paste did not copy the " + std::to_string(count) + " files of " + label);
    report.limit("Paste, " + label, format_seconds(times.at("Paste")), format_seconds(times.at("cp -p")),
                 times.at("Paste") / times.at("cp -p"), paste_limit, "x");
    QDir(source_dir).removeRecursively();
    QDir(destination_dir).removeRecursively();
}

} // namespace

void paste_figure(Report& report, const QString& work)
{
    report.heading("Paste in a window with the built-in copier, against cp -p of the same files");
    paste_set(report, work, "1000 files of 4 KiB", 1000, 4096, 11);
    // More rounds than its few seconds of copying seem to need: its figure sits
    // nearest its target, and on a busy machine its best round comes late.
    paste_set(report, work, "5 files of 50 MB", 5, 50 * 1000 * 1000, 9);
}

} // namespace korvel::bench
