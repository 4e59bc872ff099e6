// Copy to the clipboard and Paste from it, in a browser window.
#include "window/korvel.h"

#include "browse/listing.h"
#include "browse/name_set.h"
#include "browse/paths.h"
#include "copy_failure.h"
#include "paste_question.h"
#include "platform/copier.h"
#include "progress_dialog.h"
#include "transfer_list.h"
#include "window/list_box.h"

#include <QAction>
#include <QClipboard>

namespace korvel {

void Korvel::copy_selected_files()
{
    // Each row's own file, whatever other row shows the same name.
    const QList<int> selected = file_list->selected_indexes();
    QStringList names;
    names.reserve(selected.size());
    for (const int index : selected)
        names.append(file_list->name(index));
    // In a directory with a table, only the files still there: one read of
    // the directory answers for every selected row.
    const QList<bool> there =
        have_trans_table == 1 ? NameSet(entry_names(current_dir)).contains_each(names) : QList<bool>(names.size(), true);
    TransferListWriter writer;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (there.at(i))
            writer.add({entry_path(current_dir, names.at(i)), file_list->text(selected.at(i))});
    }
    const std::optional<QString> list = writer.take();
    if (!list) {
        services.beeper.beep();
        return;
    }
    clipboard->clear();
    clipboard->setText(*list);
}

void Korvel::clip_changed()
{
    paste_id->setEnabled(holds_transfer_marker(clipboard->text()));
}

platform::CopyError Korvel::copy_entry(const TransferEntry& entry)
{
    if (!is_safe_transfer_entry(entry))
        return {platform::CopyError::Reason::unsafe_name, 0, {}};
    return services.copier.copy(entry.source.toStdString(), entry_path(current_dir, entry.name).toStdString());
}

void Korvel::paste()
{
    const QString text = clipboard->text();
    if (!holds_transfer_marker(text)) {
        services.beeper.beep();
        return;
    }
    if (!services.message_boxes.ask_yes_no(this, QStringLiteral("Korvel"), PasteQuestion::text(current_dir, text)))
        return;

    TransferListReader reader(text);
    const int total = static_cast<int>(std::min<qsizetype>(reader.tab_count(), std::numeric_limits<int>::max()));
    ProgressDialog progress(tr("Copying files..."), tr("Abort Copy"), total, this,
                            QStringLiteral("Korvel"));
    int done = 0;
    while (!reader.at_end()) {
        progress.set_progress(done);
        if (progress.was_cancelled())
            break;
        const std::optional<TransferEntry> entry = reader.next();
        if (!entry)
            break;
        if (const platform::CopyError error = copy_entry(*entry); error.failed()) {
            progress.reset();
            services.message_boxes.show_message(this, QStringLiteral("Korvel"), CopyFailure::message(error));
            break;
        }
        ++done;
    }
    progress.set_progress(total);
    rescan();
}

} // namespace korvel
