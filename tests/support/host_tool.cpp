#include "host_tool.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

namespace korvel::test {

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Wine starts a Unix program without a process to wait on, so the script
// writes the tool's status into a file once the tool has ended, and this
// waits for that file.
std::optional<QByteArray> run_host_tool(const QString& tool, const QStringList& arguments,
                                        const QString& done_stem)
{
    const QString host = qEnvironmentVariable("KORVEL_WINE_HOST_TOOL");
    if (host.isEmpty())
        return std::nullopt;
    const QString done = done_stem + QStringLiteral(".done");
    const QStringList files{done, done + QStringLiteral(".out"), done + QStringLiteral(".log")};
    for (const QString& file : files)
        QFile::remove(file);
    if (!QProcess::startDetached(host, QStringList{done, tool} + arguments))
        qFatal("cannot start %s", qPrintable(host));
    for (QDeadlineTimer deadline(120000); !QFile::exists(done);) {
        if (deadline.hasExpired())
            qFatal("%s ran no %s to its end within two minutes", qPrintable(host), qPrintable(tool));
        QThread::msleep(10);
    }
    if (contents(done).trimmed() != "0")
        qFatal("%s failed: %s", qPrintable(tool), contents(files[2]).constData());
    const QByteArray output = contents(files[1]);
    for (const QString& file : files)
        QFile::remove(file);
    return output;
}

} // namespace korvel::test
