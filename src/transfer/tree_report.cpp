/*
 * Builds the text shown after a copy job: up to three parts (entries renamed, entries not copied
 * with their reason, files skipped with their error), each a counted heading, at most max_listed
 * lines and an "and N more" line, then a count of files already there. Parts start on new lines.
 * The text is empty when there is nothing to report.
 */
#include "tree_report.h"

#include "copy_failure.h"
#include "browse/printable_name.h"

namespace korvel {
namespace {

template <typename Item, typename Line>
void append_part(QString& text, const QString& heading, const QList<Item>& items, int max_listed, Line line)
{
    // An empty part adds nothing, not even its heading.
    if (items.isEmpty())
        return;
    if (!text.isEmpty())
        text += u'\n';
    text += heading;
    // A negative max_listed lists every item; 25 items with 20 listed give 20 lines and "and 5
    // more".
    const qsizetype listed = max_listed < 0 ? items.size() : std::min<qsizetype>(items.size(), max_listed);
    for (qsizetype i = 0; i < listed; ++i)
        text += u'\n' + line(items.at(i));
    if (listed < items.size())
        text += u'\n' + TreeReport::tr("and %1 more").arg(items.size() - listed);
}

} // namespace

QString TreeReport::reason(EntryKind kind)
{
    switch (kind) {
    case EntryKind::link:
        return tr("symbolic link");
    case EntryKind::special:
        return tr("special file");
    case EntryKind::unreadable:
        return tr("directory that could not be read");
    case EntryKind::file:
    case EntryKind::directory:
        break;
    }
    // File and directory have no reason: the result is empty.
    return QString();
}

QString TreeReport::text(const CopyJob& job, int max_listed)
{
    QString text;
    const QList<CopyItem> renamed = job.renamed();
    const QString renamed_heading
        = renamed.size() == 1 ? tr("1 entry was renamed:") : tr("%1 entries were renamed:").arg(renamed.size());
    append_part(text, renamed_heading, renamed, max_listed,
                [](const CopyItem& item) {
                    return printable_name(item.name) + QStringLiteral(" -> ") + printable_name(item.renamed_to);
                });
    const QList<CopyItem> not_copied = job.not_copied();
    const QString not_copied_heading = not_copied.size() == 1
                                         ? tr("1 entry was not copied:")
                                         : tr("%1 entries were not copied:").arg(not_copied.size());
    append_part(text, not_copied_heading, not_copied, max_listed, [](const CopyItem& item) {
        return printable_name(item.name) + QStringLiteral(" (") + reason(item.kind) + u')';
    });
    const QList<CopyJobSkip>& skipped = job.skipped();
    const QString skipped_heading
        = skipped.size() == 1 ? tr("1 file was skipped:") : tr("%1 files were skipped:").arg(skipped.size());
    // The skipped part is capped by skipped_listed even when max_listed is negative.
    const int listed = max_listed < 0 ? skipped_listed : std::min(max_listed, skipped_listed);
    append_part(text, skipped_heading, skipped, listed, [&job](const CopyJobSkip& skip) {
        // skip.item indexes the job's items, whose name names the file.
        return printable_name(job.items().at(skip.item).name) + QStringLiteral(": ")
             + CopyFailure::skip_reason(skip.error);
    });
    // Files already there are only counted, never listed.
    if (job.already_there() > 0) {
        if (!text.isEmpty())
            text += u'\n';
        text += tr("%1 already there").arg(job.already_there());
    }
    return text;
}

} // namespace korvel
