#include "background_work.h"

#include <QThread>

namespace korvel {

BackgroundWork::BackgroundWork(Work work, QObject* parent, Cursor cursor)
    : QObject(parent)
    , thread_(QThread::create([work = std::move(work), stop = stop_.get_token()] { work(stop); }))
{
    if (cursor == Cursor::wait)
        wait_cursor_.emplace();
    // The thread object lives on the GUI thread: its end arrives here queued,
    // after the work's last write.
    connect(thread_.get(), &QThread::finished, this, [this] {
        if (abandoned_) {
            deleteLater();
            return;
        }
        wait_cursor_.reset();
        Q_EMIT finished();
    });
    thread_->start();
}

BackgroundWork::~BackgroundWork()
{
    stop_.request_stop();
    thread_->wait();
}

void BackgroundWork::request_stop()
{
    stop_.request_stop();
}

void BackgroundWork::abandon()
{
    abandoned_ = true;
    stop_.request_stop();
    wait_cursor_.reset();
    // The end may have been sent already; once queued, it deletes this object.
    if (thread_->isFinished())
        deleteLater();
}

void run_in_background(QObject* owner, std::function<void()> work, std::function<void()> done)
{
    auto* background =
        new BackgroundWork([work = std::move(work)](const std::stop_token&) { work(); }, owner, BackgroundWork::Cursor::wait);
    QObject::connect(background, &BackgroundWork::finished, owner, [background, done = std::move(done)] {
        background->deleteLater();
        done();
    });
}

} // namespace korvel
