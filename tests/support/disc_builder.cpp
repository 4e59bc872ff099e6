#include "disc_builder.h"

#include "reference_translation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <filesystem>
#include <fstream>

namespace korvel::test {

QString shown_short_name(const QString& recorded, ShortNameStyle style)
{
    // Three of the forms that resolution tries: as recorded, without version,
    // and lower case without version or lone final dot.
    const int variant = style == ShortNameStyle::AsRecorded ? 0 : style == ShortNameStyle::NoVersion ? 1 : 3;
    return reference::disk_name_variant(recorded, variant);
}

QByteArray fixture_table(const QString& file_name)
{
    QFile file(QStringLiteral(KORVEL_TEST_DATA_DIR "/tables/") + file_name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture table %s", qPrintable(file_name));
    return file.readAll();
}

void write_file(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        qFatal("cannot write %s", qPrintable(path));
}

QStringList build_disc_directory(const QString& dir, const QByteArray& table, ShortNameStyle style,
                                 const QString& table_name)
{
    QDir().mkpath(dir);
    QStringList created;
    for (const QByteArray& line : table.split('\n')) {
        if (line.size() < 3 || (line.at(0) != 'F' && line.at(0) != 'D'))
            continue;
        const QByteArray recorded = line.mid(2).split('\t').first().split(' ').first();
        const QString name = shown_short_name(QString::fromLatin1(recorded), style);
        const QString path = dir + u'/' + name;
        if (line.at(0) == 'D')
            QDir().mkpath(path);
        else
            write_file(path, QByteArray("contents of ") + recorded);
        created.append(name);
    }
    write_file(dir + u'/' + table_name, table);
    return created;
}

void write_file_at(const QByteArray& path, const QByteArray& contents)
{
    std::ofstream file(std::filesystem::path(path.toStdString()), std::ios::binary);
    file.write(contents.constData(), std::streamsize(contents.size()));
    file.close();
    QVERIFY2(file, path.constData());
}

RemovedAtEnd::~RemovedAtEnd()
{
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(dir_).toStdString()), ignored);
}

} // namespace korvel::test
