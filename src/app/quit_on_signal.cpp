/*
 * Turns SIGINT and SIGTERM into an exit of the event loop. The handler writes the signal's number
 * as one byte into one end of a socket pair. A notifier on the other end reads it on the GUI
 * thread and exits with 128 plus that number.
 */
#include "quit_on_signal.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#ifndef _WIN32
#include <atomic>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace korvel {
#ifndef _WIN32
namespace {

// The pipe's writing end, for the handler: a lock-free atomic.
std::atomic<int> signal_pipe{-1};

extern "C" void write_signal(int number)
{
    const unsigned char byte = static_cast<unsigned char>(number);
    // Nothing to do about a full pipe: one byte in it is enough.
    [[maybe_unused]] const ssize_t written = ::write(signal_pipe.load(), &byte, 1);
}

} // namespace

QuitOnSignal::QuitOnSignal()
{
    // If the pair cannot be made, no handler is installed and both signals keep their default
    // action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds_) != 0)
        return;
    signal_pipe.store(fds_[0]);
    notifier_ = std::make_unique<QSocketNotifier>(fds_[1], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &QuitOnSignal::read_signal);
    struct sigaction action {};
    action.sa_handler = write_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

QuitOnSignal::~QuitOnSignal()
{
    // Handlers go first, so no signal writes to the pair while its ends are being closed.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    signal_pipe.store(-1);
    notifier_.reset();
    for (const int fd : fds_) {
        if (fd >= 0)
            ::close(fd);
    }
}

void QuitOnSignal::read_signal()
{
    unsigned char byte = 0;
    if (::read(fds_[1], &byte, 1) != 1)
        return;
    signal_ = byte;
    // For example, SIGTERM (15) gives exit status 143.
    QCoreApplication::exit(128 + signal_);
}
#else
QuitOnSignal::QuitOnSignal() = default;
QuitOnSignal::~QuitOnSignal() = default;
void QuitOnSignal::read_signal() {}
#endif

} // namespace korvel
