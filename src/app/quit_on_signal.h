#pragma once

// SIGINT and SIGTERM to the program with windows: the event loops end as if
// the last window had closed, so that every window goes the usual way and a
// paste under way is cancelled and waited for, leaving no partial file (on a
// file system without unnamed files, no temporary). The program then exits
// with 128 and the signal's number, as one ended by the signal would.
//
// Threads: the handler only writes the signal's number to a pipe; the GUI
// thread reads it through a socket notifier. Nothing on Windows, where no
// such signals come to a program with windows.

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace korvel {

class QuitOnSignal final : public QObject {
    Q_OBJECT

public:
    // One at a time, made once the application is: it quits that.
    QuitOnSignal();
    ~QuitOnSignal() override;
    QuitOnSignal(const QuitOnSignal&) = delete;
    QuitOnSignal& operator=(const QuitOnSignal&) = delete;

    // The signal that ended the event loops, 0 before one came.
    int signal() const { return signal_; }

private:
    void read_signal();

    int signal_ = 0;
    int fds_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace korvel
