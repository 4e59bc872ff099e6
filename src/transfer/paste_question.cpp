/*
 * Builds the confirmation Paste shows before copying. It counts the plan's files and tree
 * directories, then names either the one directory they come from or how many directories there
 * are. read_paste reads the list into a plan and builds the question only when no stop was asked
 * for.
 */
#include "paste_question.h"

#include <QSet>

namespace korvel {
namespace {

// The directory part of a source path; a root keeps its "/".
QString directory_of(const QString& source)
{
    const qsizetype slash = source.lastIndexOf(u'/');
    // A source with no slash is taken to come from ".".
    if (slash < 0)
        return QStringLiteral(".");
    QString dir = source.first(slash);
    // "/a" gives "/" and "C:/a" gives "C:/", so a root stays a usable path.
    if (dir.isEmpty() || dir.endsWith(u':'))
        dir += u'/';
    return dir;
}

} // namespace

QString PasteQuestion::text(const QString& destination, const CopyPlan& items)
{
    QString question = tr("Copy files to %1").arg(destination);
    qsizetype files = 0;
    qsizetype tree_directories = 0;
    // Where the entries come from: the directories of plain entries, the
    // copied directories of trees.
    QSet<QString> directories;
    QString last_directory;
    for (const CopyItem& item : items) {
        // Every directory item counts toward the tree's directories, but only a tree root names a
        // place entries come from.
        if (item.kind == EntryKind::directory) {
            ++tree_directories;
            if (item.origin == ItemOrigin::tree_root) {
                directories.insert(item.source);
                last_directory = item.source;
            }
            continue;
        }
        // Items that are neither files nor directories are left out of every count.
        if (item.kind != EntryKind::file)
            continue;
        ++files;
        // Files inside a tree are counted, but their tree root already names where they come from.
        if (item.origin != ItemOrigin::file_entry)
            continue;
        QString directory = directory_of(item.source);
        // Copy lists a directory's files together: one lookup per directory.
        if (directory != last_directory || directories.isEmpty()) {
            directories.insert(directory);
            last_directory = std::move(directory);
        }
    }
    // An empty plan gives only the first line.
    if (files == 0 && tree_directories == 0)
        return question;
    // With one directory in the set, last_directory is that directory; a tree root /x plus files
    // from /y gives "2 directories".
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

PasteReading read_paste(const QString& text, const QString& destination, const std::stop_token& stop)
{
    PasteReading reading{paste_items(text, destination, stop), QString()};
    // A stopped read keeps the items read so far and leaves the question empty.
    if (!stop.stop_requested())
        reading.question = PasteQuestion::text(destination, reading.items);
    return reading;
}

} // namespace korvel
