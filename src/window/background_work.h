#pragma once
// Work run on a thread of its own while the GUI thread's event loop goes on,
// its end told on the GUI thread: the one way the windows do work that may
// take long (a paste's copy job, building or reading a large transfer list,
// Copy Directory's walk, a search, reading a directory or a disc image). The
// GUI thread never waits for it, except when its owner goes first.
//
// Threads: made, stopped and destroyed on the GUI thread, which alone
// receives finished(); the work runs on the work's own thread and touches
// only what it was given (data it holds a shared copy of, read only, or
// guarded by its own lock) and its stop token. Whatever the work hands back
// it writes before its thread ends, so the GUI thread may read it once
// finished() has come.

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
    using Work = std::function<void(const std::stop_token&)>;
    // Whether the wait cursor shows over every window while the work runs.
    enum class Cursor { none, wait };

    // Starts the work at once.
    BackgroundWork(Work work, QObject* parent, Cursor cursor = Cursor::none);
    // Asks the work to stop and waits for it, so that nothing it touches
    // outlives its owner.
    ~BackgroundWork() override;

    // Asks the work to stop; finished() still follows once it has returned.
    void request_stop();
    bool stop_requested() const { return stop_.stop_requested(); }

    // The work is asked to stop and its end is no longer told: finished() is
    // not sent, the cursor is given back at once, and the object deletes
    // itself once the work has returned, so that the GUI thread never waits.
    void abandon();

Q_SIGNALS:
    // The work has returned and was not abandoned; the cursor is back.
    void finished();

private:
    std::stop_source stop_;
    bool abandoned_ = false;
    std::optional<OverrideWaitCursor> wait_cursor_;
    std::unique_ptr<QThread> thread_;
};

// Runs work in the background under the wait cursor, then done on the GUI
// thread, unless owner has gone first (and waited for the work).
void run_in_background(QObject* owner, std::function<void()> work, std::function<void()> done);

// Lets go of value on a thread of its own, which ends by itself: freeing a
// list of a million entries, each with its strings, holds a thread for about
// a third of a second. Nothing waits for its end, so a plain thread, which
// leaves nothing of Qt's over when the program ends first.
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
