#include "paste_question.h"

#include "transfer_list.h"

#include <QSet>

namespace korvel {
namespace {

// The directory part of a source path; a root keeps its "/".
QString directory_of(const QString& source)
{
    const qsizetype slash = source.lastIndexOf(u'/');
    if (slash < 0)
        return QStringLiteral(".");
    QString dir = source.first(slash);
    if (dir.isEmpty() || dir.endsWith(u':'))
        dir += u'/';
    return dir;
}

} // namespace

QString PasteQuestion::text(const QString& destination, const QString& list)
{
    QString question = tr("Copy files to %1").arg(destination);
    TransferListReader reader(list);
    qsizetype files = 0;
    QSet<QString> directories;
    QString last_directory;
    while (const std::optional<TransferEntry> entry = reader.next()) {
        ++files;
        QString directory = directory_of(entry->source);
        // Copy lists a directory's files together: one lookup per directory.
        if (files == 1 || directory != last_directory) {
            directories.insert(directory);
            last_directory = std::move(directory);
        }
    }
    if (files == 0)
        return question;
    const QString from = directories.size() == 1 ? last_directory : tr("%1 directories").arg(directories.size());
    question += u'\n';
    question += files == 1 ? tr("1 file from %1").arg(from) : tr("%1 files from %2").arg(files).arg(from);
    return question;
}

} // namespace korvel
