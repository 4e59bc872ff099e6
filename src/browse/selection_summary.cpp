/*
 * Builds the status line from the shown count and the selected file rows. It sums sizes read
 * through the view's file_info only while the selection stays within summed_files_limit.
 */
#include "selection_summary.h"

#include <QCoreApplication>
#include <QLocale>

namespace korvel {

QString selection_summary(const DirectoryView& view, int shown, const QList<int>& selected_file_rows)
{
    const QLocale locale;
    const QString text = shown == 1 ? QCoreApplication::translate("SelectionSummary", "1 file")
                              : QCoreApplication::translate("SelectionSummary", "%1 files").arg(locale.toString(shown));
    if (selected_file_rows.isEmpty())
        return text;
    const QString selected = locale.toString(selected_file_rows.size());
    // Past the limit no file is read at all, so the size is left out rather than shown partial.
    if (selected_file_rows.size() > summed_files_limit)
        return QCoreApplication::translate("SelectionSummary", "%1, %2 selected").arg(text, selected);
    qint64 bytes = 0;
    for (const int row : selected_file_rows) {
        if (const std::optional<FileInfo> info = view.file_info(row))
            bytes += info->size;
    }
    return QCoreApplication::translate("SelectionSummary", "%1, %2 selected (%3)")
        .arg(text, selected, locale.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat));
}

} // namespace korvel
