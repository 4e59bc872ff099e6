#pragma once
// Work run on a thread of its own while the GUI thread's event loop goes on,
// under the wait cursor, its end told on the GUI thread: a Copy or a Paste of
// a list of a million entries builds or reads the list here, and the windows
// keep painting and answering meanwhile.
//
// Threads: made, stopped and destroyed on the GUI thread, which alone
// receives finished(); the work runs on the work's own thread and touches
// only what it was given (data it holds a shared copy of, read only) and its
// stop token. Whatever the work hands back it writes before its thread ends,
// so the GUI thread may read it once finished() has come.

#include "wait_cursor.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <system_error>
#include <thread>

class QThread;

namespace korvel {

class BackgroundWork : public QObject {
    Q_OBJECT

public:
    // Starts the work at once, the wait cursor over every window until it ends.
    BackgroundWork(std::function<void(const std::stop_token&)> work, QObject* parent);
    // Asks the work to stop and waits for it, so that nothing it touches
    // outlives its owner.
    ~BackgroundWork() override;

    // The work is asked to stop and its end is no longer told: finished() is
    // not sent, the cursor is given back at once, and the object deletes
    // itself once the work has returned, so that the GUI thread never waits.
    void abandon();

Q_SIGNALS:
    // The work has returned and was not abandoned.
    void finished();

private:
    std::stop_source stop_;
    std::optional<OverrideWaitCursor> wait_cursor_;
    std::unique_ptr<QThread> thread_;
};

// Lets go of value on a thread of its own, which ends by itself: freeing a
// list of a million entries, each with its strings, holds a thread for about
// a third of a second. A plain thread, so that nothing of Qt's is left over
// when the program ends first.
template <typename Value>
void release_off_gui_thread(Value value)
{
    try {
        std::thread([held = std::move(value)]() mutable { Value gone = std::move(held); }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the value has gone here, on this thread.
    }
}

} // namespace korvel
