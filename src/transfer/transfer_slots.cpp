// Copy to the clipboard and Paste from it, in a browser window.
#include "window/korvel.h"

#include "browse/directory_source.h"
#include "browse/listing.h"
#include "browse/name_set.h"
#include "browse/paths.h"
#include "copy_failure.h"
#include "paste_question.h"
#include "paste_run.h"
#include "transfer_list.h"
#include "tree_report.h"
#include "window/list_box.h"

#include <QAction>
#include <QClipboard>
#include <QMenuBar>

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
    put_on_clipboard(writer.take());
}

void Korvel::put_on_clipboard(const std::optional<QString>& list)
{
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

bool Korvel::paste_running() const
{
    return paste_run != nullptr;
}

void Korvel::paste()
{
    const QString text = clipboard->text();
    if (paste_run != nullptr || !holds_transfer_marker(text)) {
        services.beeper.beep();
        return;
    }
    if (is_inside_image(current_dir)) {
        services.message_boxes.show_message(this, QStringLiteral("Korvel"),
                                            tr("Files cannot be pasted into a disc image: it is read only."));
        return;
    }
    if (!services.message_boxes.ask_yes_no(this, QStringLiteral("Korvel"), PasteQuestion::text(current_dir, text)))
        return;

    paste_run = new PasteRun(services.copier, paste_items(text, current_dir), this, {menu_bar, dir_list, file_list});
    connect(paste_run, &PasteRun::finished, this, &Korvel::paste_ended);
}

void Korvel::paste_ended()
{
    PasteRun* run = std::exchange(paste_run, nullptr);
    if (const std::optional<CopyJobFailure>& failure = run->job().failure())
        services.message_boxes.show_message(this, QStringLiteral("Korvel"), CopyFailure::message(*failure));
    // A box does not scroll: a tree with thousands of renamed entries shows the first ones and a count.
    if (const QString report = TreeReport::text(run->job(), 20); !report.isEmpty())
        services.message_boxes.show_message(this, QStringLiteral("Korvel"), report);
    // It sent the signal that brought us here.
    run->deleteLater();
    rescan();
    Q_EMIT paste_finished();
}

} // namespace korvel
