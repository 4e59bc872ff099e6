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
    qsizetype tree_directories = 0;
    // Where the entries come from: the directories of plain entries, the
    // copied directories of trees.
    QSet<QString> directories;
    QString last_directory;
    while (const std::optional<TransferEntry> entry = reader.next()) {
        const std::optional<TreeEntry> tree = tree_entry(*entry);
        if (tree && tree->kind == TreeEntryKind::directory) {
            ++tree_directories;
            if (tree->path.size() == 1) {
                directories.insert(tree->source);
                last_directory = tree->source;
            }
            continue;
        }
        if (tree && tree->kind != TreeEntryKind::file)
            continue;
        ++files;
        if (tree)
            continue;
        QString directory = directory_of(entry->source);
        // Copy lists a directory's files together: one lookup per directory.
        if (directory != last_directory || directories.isEmpty()) {
            directories.insert(directory);
            last_directory = std::move(directory);
        }
    }
    if (files == 0 && tree_directories == 0)
        return question;
    const QString from = directories.size() == 1 ? last_directory : tr("%1 directories").arg(directories.size());
    question += u'\n';
    const QString file_count = files == 1 ? tr("1 file") : tr("%1 files").arg(files);
    if (tree_directories == 0) {
        question += files == 1 ? tr("1 file from %1").arg(from) : tr("%1 files from %2").arg(files).arg(from);
        return question;
    }
    const QString directory_count
        = tree_directories == 1 ? tr("1 directory") : tr("%1 directories").arg(tree_directories);
    question += tr("%1 in %2 from %3").arg(file_count, directory_count, from);
    return question;
}

} // namespace korvel
