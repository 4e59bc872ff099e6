/*
 * Helpers shared by the benchmark's figures. They stop the run with a message and status 2, write
 * files and create directories, and start external programs with their stdout sent to /dev/null.
 * start_program is the one place programs are launched; run_program, peak_resident_of and
 * disk_reads_of each start one, reap it themselves and give up unless it exited with 0.
 * open_window keeps its fake services in function statics, so every window it opens shares them.
 */
#include "context.h"

#include "platform/copier.h"
#include "support/fake_services.h"
#include "window/korvel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawnp so the child inherits this process's environment, including the PATH used
// to find the program.
extern char** environ;

namespace korvel::bench {

// Prints the reason with the benchmark's prefix to stderr and ends the process with status 2;
// callers use it instead of returning errors.
void give_up(const std::string& what)
{
    std::fprintf(stderr, "korvel_bench: %s\n", what.c_str());
    std::exit(2);
}

void write_bytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write fails the same way as an open that fails, so a full disk stops the run.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        give_up("cannot write " + path.toStdString());
}

QString make_dir(const QString& path)
{
    // mkpath also returns true when the directory already exists, so an existing path is returned
    // unchanged.
    if (!QDir().mkpath(path))
        give_up("cannot create " + path.toStdString());
    return path;
}

pid_t start_program(std::vector<std::string> arguments)
{
    // argv points into the strings of arguments, a by-value copy that outlives the spawn; the
    // trailing null ends the list as exec requires.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // What the program prints (bsdtar -t lists every entry) goes nowhere, so
    // that no terminal or log file is timed with it.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // The first argument is both the program looked up on PATH and its argv[0]; posix_spawnp
    // returns an error number, 0 meaning started.
    const int started = ::posix_spawnp(&child, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        give_up("cannot start " + arguments.front());
    return child;
}

namespace {

// A child ended by a signal fails as well as one exiting nonzero.
void check_exit(int status, const std::string& program)
{
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        give_up(program + " failed");
}

// Returns -1 when the status file cannot be opened or has no VmHWM line, so the caller can fold it
// into a maximum.
qint64 peak_resident(pid_t child)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(child));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

} // namespace

void run_program(std::vector<std::string> arguments)
{
    const pid_t child = start_program(arguments);
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        give_up("lost " + arguments.front());
    check_exit(status, arguments.front());
}

qint64 peak_resident_of(std::vector<std::string> arguments)
{
    const pid_t child = start_program(arguments);
    qint64 peak = -1;
    int status = 0;
    pid_t ended = 0;
    // With WNOHANG, 0 means still running; each pass samples VmHWM, then sleeps 2 ms, so peak
    // stays -1 if no sample succeeded.
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0) {
        peak = std::max(peak, peak_resident(child));
        ::usleep(2000);
    }
    // A waitpid error returns -1 and lands here.
    if (ended != child)
        give_up("lost " + arguments.front());
    check_exit(status, arguments.front());
    return peak;
}

std::int64_t disk_reads_of(std::vector<std::string> arguments)
{
    const pid_t child = start_program(arguments);
    int status = 0;
    struct rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child)
        give_up("lost " + arguments.front());
    check_exit(status, arguments.front());
    // ru_inblock is counted in 512-byte units, so 2048 blocks give 1 MiB.
    return std::int64_t{usage.ru_inblock} * 512;
}

std::string count_text(int n)
{
    return "N=" + std::to_string(n);
}

void settle()
{
    // Two passes, since events handled in the first can post more.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

std::unique_ptr<Korvel> open_window(const QString& dir)
{
    // Created once and shared by every window; answer_yes is set again on each call.
    static test::FakeServices fakes;
    fakes.boxes.answer_yes = true;
    static const Services services = fakes.services_with(platform::system_copier());
    auto window = std::make_unique<Korvel>(services, dir);
    window->show();
    settle();
    return window;
}

void remove_and_recreate(const QString& dir)
{
    if (!QDir(dir).removeRecursively())
        give_up("cannot remove " + dir.toStdString());
    make_dir(dir);
    ::sync();
}

} // namespace korvel::bench
