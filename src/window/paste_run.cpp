/*
 * Runs one paste for one window. The constructor holds off the given widgets, puts up the wait
 * cursor, builds the progress dialog, starts a timer that polls the job, and finally starts the
 * job on a BackgroundWork. A question from the job reaches ask() on the worker, which posts the
 * box to the GUI thread and blocks until an answer or a stop. When the worker is done, end() stops
 * the polling, gives the window back and sends finished(). Destruction cancels, wakes any waiting
 * question, and destroys the worker before the job it runs.
 */
#include "paste_run.h"

#include "background_work.h"
#include "progress_dialog.h"
#include "services.h"

#include <QTimer>

namespace korvel {
namespace {

// How often the dialog is brought up to date: often enough to look smooth,
// rarely enough that the window never waits on the job.
constexpr int update_interval_ms = 33;

} // namespace

// Members are built in their declared order, so answers_ exists before job_ is handed its address,
// and the dialog and timer exist before the body wires them. The worker is made last, in the body,
// once everything it can reach is in place. The run is a child of window, so it goes with that
// window.
PasteRun::PasteRun(platform::Copier& copier, CopyPlan items, const QString& destination, MessageBoxes& boxes,
                   QWidget* window, QList<QWidget*> held_off)
    : QObject(window)
    , boxes_(boxes)
    , window_(window)
    , answers_([this](const QString& text, const QStringList& buttons, const QString& tick) {
        // Reached from the job through answers_, on the worker thread, not the GUI thread.
        return ask(text, buttons, tick);
    }, destination)
    , job_(std::make_unique<CopyJob>(copier, std::move(items), &answers_, destination))
    , wait_cursor_(std::in_place, window)
    , dialog_(new ProgressDialog(tr("Copying files..."), tr("Abort Copy"), window, QStringLiteral("Korvel")))
    , timer_(new QTimer(this))
{
    // Each widget is kept through a QPointer, so one deleted while the run lasts is skipped when
    // input is given back.
    for (QWidget* widget : held_off) {
        widget->setEnabled(false);
        held_off_.append(widget);
    }
    // Only cancels the job; the run ends through end(), once the job has returned.
    connect(dialog_, &ProgressDialog::abort_requested, this, &PasteRun::abort);
    connect(timer_, &QTimer::timeout, this, &PasteRun::update_progress);
    // 33 ms gives about thirty updates a second.
    timer_->start(update_interval_ms);
    // The lambda holds a raw job pointer; that stays valid because the destructor resets worker_
    // before the job is released. The stop token is unused: stopping goes through job->cancel().
    worker_ = std::make_unique<BackgroundWork>([job = job_.get()](const std::stop_token&) { job->run(); }, nullptr);
    // From end() on, job() may be read.
    connect(worker_.get(), &BackgroundWork::finished, this, &PasteRun::end);
}

// The order matters. Cancelling first lets run() return soon. stop_asking() wakes a worker blocked
// in ask(). Resetting worker_ then waits for it, and only after that are the window's state and
// the job let go.
PasteRun::~PasteRun()
{
    job_->cancel();
    stop_asking();
    worker_.reset();
    release_window();
    // Done with: its items are freed away from the windows. It touches neither
    // the copier nor the questions on the way out.
    release_off_gui_thread(std::move(job_));
}

// Called on the worker. The lock is held from here until the wait, so the GUI thread cannot store
// an answer before the worker waits for it. A stopped run answers the last button with the tick
// clear: buttons {Replace, Skip, Stop} give {2, false}.
PasteChoice PasteRun::ask(const QString& text, const QStringList& buttons, const QString& tick)
{
    std::unique_lock lock(mutex_);
    // A leftover answer from an earlier question must not satisfy this wait.
    answer_.reset();
    if (asking_stopped_)
        return {static_cast<int>(buttons.size()) - 1, false};
    // The run may end while its box is open (the window closed): the answer
    // is then no one's.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<PasteRun>(this), text, buttons, tick] {
            bool ticked = false;
            if (self->dialog_)
                self->dialog_->step_aside(true);
            const int button = self->boxes_.ask_choice(self->window_, QStringLiteral("Korvel"), text, buttons, tick,
                                                       ticked);
            // Null when the run was destroyed while its box was open; stop_asking() in the
            // destructor has already woken the worker.
            if (!self)
                return;
            if (self->dialog_)
                self->dialog_->step_aside(false);
            // Held only for the store; the worker takes mutex_ again as it wakes.
            const std::lock_guard answered(self->mutex_);
            self->answer_ = PasteChoice{button, ticked};
            self->answered_.notify_all();
        },
        Qt::QueuedConnection);
    // wait() lets go of mutex_ while blocked, so the GUI thread can store the answer. The
    // predicate also covers spurious wakeups and a stop.
    answered_.wait(lock, [this] { return answer_.has_value() || asking_stopped_; });
    // An empty answer here means asking was stopped, so the last button is returned.
    return answer_.value_or(PasteChoice{static_cast<int>(buttons.size()) - 1, false});
}

// Once set, the flag stays: a current ask() wakes, and every later one returns at once without
// showing a box.
void PasteRun::stop_asking()
{
    const std::lock_guard lock(mutex_);
    asking_stopped_ = true;
    answered_.notify_all();
}

void PasteRun::abort()
{
    job_->cancel();
}

void PasteRun::update_progress()
{
    const CopyJobProgress progress = job_->progress();
    // A negative current means no item is being copied yet; otherwise it indexes items().
    const QString name = progress.current >= 0 ? job_->items().at(progress.current).name : QString();
    // dialog_ is null once the window has deleted the dialog.
    if (dialog_)
        dialog_->show_progress(progress, name);
}

void PasteRun::end()
{
    // Stopped first, so no poll comes after the window is given back.
    timer_->stop();
    release_window();
    Q_EMIT finished();
}

// Runs from end() and again from the destructor. The second time dialog_ is null, the cursor is
// already reset and held_off_ has been emptied by the exchange, so it does nothing.
void PasteRun::release_window()
{
    // Deleting a null QPointer does nothing.
    delete dialog_;
    wait_cursor_.reset();
    for (const QPointer<QWidget>& widget : std::exchange(held_off_, {})) {
        if (widget)
            widget->setEnabled(true);
    }
}

} // namespace korvel
