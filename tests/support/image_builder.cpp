#include "image_builder.h"

#include "disc_builder.h"
#include "iso_patch.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTimeZone>
#include <array>

namespace korvel::test {

void build_long_name_tree(const QString& dir)
{
    const QDateTime date(QDate(2001, 2, 3), QTime(4, 5, 6), QTimeZone::utc());
    const auto put = [&](const QString& relative, const QByteArray& contents) {
        const QString path = dir + u'/' + relative;
        write_file(path, contents);
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(date, QFileDevice::FileModificationTime))
            qFatal("cannot date %s", qPrintable(path));
    };
    put(QStringLiteral("Read Me First.txt"), "read me\n");
    put(QStringLiteral("Makefile"), QByteArray(5000, 'm'));
    put(QStringLiteral("Source Code/main program.c"), "int main(void) { return 0; }\n");
    put(QStringLiteral("Source Code/a.h"), "");
    put(QStringLiteral("Source Code/Deeper Level/notes about the build.txt"), QByteArray(70000, 'n'));
    put(QStringLiteral("Documentation/User Guide.html"), "<html></html>\n");
    QDir().mkpath(dir + QStringLiteral("/Empty Directory"));
}

void write_image(const QString& dir, const QString& image, const QStringList& options)
{
    QProcess process;
    process.start(QStringLiteral("genisoimage"),
                  QStringList{QStringLiteral("-quiet")} + options + QStringList{QStringLiteral("-o"), image, dir});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("genisoimage failed: %s", process.readAllStandardError().constData());
}

void write_raw_image(const QString& image, const QString& raw_image, RawMode mode)
{
    QFile in(image);
    QFile out(raw_image);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        qFatal("cannot wrap %s", qPrintable(image));
    const auto bcd = [](int value) { return static_cast<char>((value / 10) << 4 | value % 10); };
    for (qint64 sector = 0;; ++sector) {
        QByteArray data = in.read(2048);
        if (data.isEmpty())
            break;
        data.resize(2048, '\0');
        QByteArray raw(2352, '\0');
        for (int at = 1; at < 11; ++at)
            raw[at] = '\xFF';
        // The sector's address in minutes, seconds and frames, past the 2-second lead-in.
        const qint64 address = sector + 150;
        raw[12] = bcd(static_cast<int>(address / (60 * 75)));
        raw[13] = bcd(static_cast<int>(address / 75 % 60));
        raw[14] = bcd(static_cast<int>(address % 75));
        raw[15] = mode == RawMode::Mode1 ? 1 : 2;
        const int data_offset = mode == RawMode::Mode1 ? 16 : 24;
        if (mode == RawMode::Mode2Form1)
            raw[18] = raw[22] = 0x08; // sub-header: data, form 1
        raw.replace(data_offset, 2048, data);
        out.write(raw);
    }
}

qsizetype directory_record(const QByteArray& image, const QByteArray& recorded_name)
{
    const QByteArray field = char(recorded_name.size()) + recorded_name;
    for (qsizetype at = image.indexOf(field, 33); at >= 0; at = image.indexOf(field, at + 1)) {
        const qsizetype start = at - 32;
        const auto length = static_cast<unsigned char>(image.at(start));
        if (length >= 33 + recorded_name.size() && image.at(start + 1) == 0)
            return start;
    }
    return -1;
}

void patch_both_endian(QByteArray& image, qsizetype offset, quint32 value)
{
    put_both32(image, static_cast<std::size_t>(offset), value);
}

QStringList tree_paths(const QString& dir)
{
    QStringList paths;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(QDir(dir).relativeFilePath(it.next()));
    paths.sort();
    return paths;
}

} // namespace korvel::test
