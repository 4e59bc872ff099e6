/*
 * Generates test directories. One kind holds empty files under lower-case 8.3 names, plus a
 * TRANS.TBL that maps each upper-case recorded name to a long name. The other holds payload files
 * of pseudo-random bytes. Entry k's three names all come from the same zero-padded number, so
 * table line k names the file written for k.
 */
#include "disc_tree.h"

#include "context.h"

#include <QByteArray>
#include <QFile>

namespace korvel::bench {
namespace {

QString numbered(int k)
{
    // Seven digits padded with zeros: 42 gives "0000042".
    return QStringLiteral("%1").arg(k, 7, 10, QLatin1Char('0'));
}

void write_file(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        give_up("cannot write " + path.toStdString());
}

} // namespace

QString recorded_name(int k)
{
    return QStringLiteral("F") + numbered(k) + QStringLiteral(".TXT;1");
}

QString disc_name(int k)
{
    return QStringLiteral("f") + numbered(k) + QStringLiteral(".txt");
}

QString long_name(int k)
{
    return QStringLiteral("Chapter ") + QString::number(k) + QStringLiteral(" notes.txt");
}

void build_disc_tree(const QString& dir, int count)
{
    QByteArray table;
    for (int k = 0; k < count; ++k) {
        write_file(dir + u'/' + disc_name(k), QByteArray());
        // The recorded name is padded with spaces to 34 bytes, then a tab and the long name, as in
        // "F F0000042.TXT;1", padded, then a tab and "Chapter 42 notes.txt".
        table += "F " + recorded_name(k).toUtf8().leftJustified(34) + '\t' + long_name(k).toUtf8() + '\n';
    }
    write_file(dir + QStringLiteral("/TRANS.TBL"), table);
}

void build_payload(const QString& dir, int count, qint64 size)
{
    // One 1 MiB block filled from std::rand is reused for every write of every file, so all
    // payload files repeat the same bytes.
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>(std::rand());
    for (int k = 0; k < count; ++k) {
        const QString path = dir + QStringLiteral("/payload ") + numbered(k) + QStringLiteral(".bin");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            give_up("cannot write " + path.toStdString());
        // Whole blocks, then a final partial one: 1 GiB takes 1024 writes. A size of 0 leaves an
        // empty file.
        for (qint64 left = size; left > 0; left -= block.size()) {
            const qint64 part = std::min<qint64>(left, block.size());
            if (file.write(block.constData(), part) != part)
                give_up("cannot write " + path.toStdString());
        }
    }
}

} // namespace korvel::bench
