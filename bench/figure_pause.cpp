#include "figures.h"

#include "support/fake_services.h"
#include "window/korvel.h"
#include "window/list_box.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace korvel::bench {
namespace {

// The longest pause the windows may make: beyond it a user sees the program hang.
constexpr double pause_limit_ms = 200;
constexpr int pause_rounds = 3;

// The longest wall-clock gap between two turns of the event loop while a step
// runs: a zero timer fires at every turn, so a gap is time the GUI thread
// spent inside one event. The step is posted to the loop, as a user's key is.
class LoopGaps {
public:
    LoopGaps()
    {
        ticks_.setInterval(0);
        QObject::connect(&ticks_, &QTimer::timeout, [this] { tick(); });
    }

    // Runs step from the event loop, then the loop until done is called and
    // the events posted by then (repaints, deferred deletes) are handled.
    double longest_ms(const std::function<void(const std::function<void()>& done)>& step)
    {
        QEventLoop loop;
        longest_ = 0;
        last_ = 0;
        clock_.start();
        ticks_.start();
        const auto done = [&loop] {
            QTimer::singleShot(0, &loop, [&loop] { QTimer::singleShot(0, &loop, &QEventLoop::quit); });
        };
        QTimer::singleShot(0, &loop, [&] { step(done); });
        loop.exec();
        ticks_.stop();
        tick();
        return static_cast<double>(longest_) / 1e6;
    }

private:
    void tick()
    {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }

    QTimer ticks_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

} // namespace

void pause_figure(Report& report, const QString& work, const DiscTrees& discs)
{
    const auto& [n, dir] = *discs.rbegin();
    report.heading("The longest pause of the event loop, Select All, Copy and Paste up to its question of " +
                   count_text(n) + " files, wall clock, best of " + std::to_string(pause_rounds) + " rounds");
    // The paste's question is answered No: what is judged is the reading of
    // the list, not the copy of a million files.
    test::FakeServices fakes;
    const Services services = fakes.services();
    const QString destination = make_dir(work + QStringLiteral("/pause destination"));
    Korvel from(services, dir);
    Korvel to(services, destination);
    from.show();
    to.show();
    settle();
    QClipboard* clipboard = QGuiApplication::clipboard();

    LoopGaps gaps;
    double select_all = 1e9;
    double copy = 1e9;
    double paste = 1e9;
    for (int round = 0; round < pause_rounds; ++round) {
        from.files()->clearSelection();
        clipboard->clear();
        settle();
        select_all = std::min(select_all, gaps.longest_ms([&from](const std::function<void()>& done) {
            from.select_all();
            done();
        }));
        copy = std::min(copy, gaps.longest_ms([&](const std::function<void()>& done) {
            QObject::connect(&from, &Korvel::copy_finished, done);
            from.copy_selected_files();
            if (!from.copy_building())
                done();
        }));
        QObject::disconnect(&from, &Korvel::copy_finished, nullptr, nullptr);
        if (clipboard->text().count(u'\n') - 1 != n)
            give_up("Copy did not put the " + std::to_string(n) + " files on the clipboard");
        const int questions = fakes.boxes.shown();
        paste = std::min(paste, gaps.longest_ms([&](const std::function<void()>& done) {
            fakes.boxes.on_question = done;
            to.paste();
            if (!to.paste_running() && fakes.boxes.shown() == questions)
                done();
        }));
        fakes.boxes.on_question = nullptr;
        if (fakes.boxes.shown() != questions + 1 || !fakes.boxes.seen.last().text.contains(QString::number(n)))
            give_up("Paste did not ask its question of the " + std::to_string(n) + " files");
    }
    const auto judged = [&report](const std::string& what, double ms) {
        report.limit(what, format_seconds(ms / 1e3), {}, ms, pause_limit_ms, " ms");
    };
    report.info("Select All, " + count_text(n), format_seconds(select_all / 1e3));
    judged("Copy, " + count_text(n), copy);
    judged("Paste up to its question, " + count_text(n), paste);
    clipboard->clear();
    QDir(destination).removeRecursively();
}

} // namespace korvel::bench
