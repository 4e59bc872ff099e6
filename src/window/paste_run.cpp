#include "paste_run.h"

#include "progress_dialog.h"

#include <QThread>
#include <QTimer>

namespace korvel {
namespace {

// How often the dialog is brought up to date: often enough to look smooth,
// rarely enough that the window never waits on the job.
constexpr int update_interval_ms = 33;

} // namespace

PasteRun::PasteRun(platform::Copier& copier, QList<CopyItem> items, QWidget* window, QList<QWidget*> held_off)
    : QObject(window)
    , job_(std::make_unique<CopyJob>(copier, std::move(items)))
    , wait_cursor_(std::in_place, window)
    , dialog_(new ProgressDialog(tr("Copying files..."), tr("Abort Copy"), window, QStringLiteral("Korvel")))
    , timer_(new QTimer(this))
    , worker_(QThread::create([job = job_.get()] { job->run(); }))
{
    for (QWidget* widget : held_off) {
        widget->setEnabled(false);
        held_off_.append(widget);
    }
    worker_->setParent(this);
    connect(dialog_, &ProgressDialog::abort_requested, this, &PasteRun::abort);
    connect(timer_, &QTimer::timeout, this, &PasteRun::update_progress);
    connect(worker_, &QThread::finished, this, &PasteRun::end);
    timer_->start(update_interval_ms);
    worker_->start();
}

PasteRun::~PasteRun()
{
    job_->cancel();
    worker_->wait();
    release_window();
}

void PasteRun::abort()
{
    job_->cancel();
}

void PasteRun::update_progress()
{
    const CopyJobProgress progress = job_->progress();
    const QString name = progress.current >= 0 ? job_->items().at(progress.current).name : QString();
    if (dialog_)
        dialog_->show_progress(progress, name);
}

void PasteRun::end()
{
    timer_->stop();
    release_window();
    Q_EMIT finished();
}

void PasteRun::release_window()
{
    delete dialog_;
    wait_cursor_.reset();
    for (const QPointer<QWidget>& widget : std::exchange(held_off_, {})) {
        if (widget)
            widget->setEnabled(true);
    }
}

} // namespace korvel
