/*
 * Writes a test file after making its directories; a failed open or short write stops the program
 * through qFatal.
 */
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvel::test {

void write_file(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace korvel::test
