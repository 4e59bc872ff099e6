#include "background_work.h"

#include <QThread>

namespace korvel {

BackgroundWork::BackgroundWork(std::function<void(const std::stop_token&)> work, QObject* parent)
    : QObject(parent)
    , wait_cursor_(std::in_place)
    , thread_(QThread::create([work = std::move(work), stop = stop_.get_token()] { work(stop); }))
{
    // The thread object lives on the GUI thread: its end arrives here queued,
    // after the work's last write.
    connect(thread_.get(), &QThread::finished, this, [this] {
        if (stop_.stop_requested()) {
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

void BackgroundWork::abandon()
{
    stop_.request_stop();
    wait_cursor_.reset();
    // The end may have been sent already; once queued, it deletes this object.
    if (thread_->isFinished())
        deleteLater();
}

} // namespace korvel
