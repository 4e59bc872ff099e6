// Korvel: Copy and Copy Directory onto the clipboard, and Paste from it. The
// rest of the class: korvel.cpp, korvel_browse.cpp, korvel_windows.cpp.
#include "korvel.h"

#include "browse/directory_source.h"
#include "list_box.h"
#include "paste_run.h"
#include "transfer/copy_failure.h"
#include "transfer/new_folder.h"
#include "transfer/paste_question.h"
#include "transfer/transfer_list.h"
#include "transfer/tree_report.h"
#include "transfer/tree_walk.h"
#include "wait_cursor.h"

#include <QMenuBar>

#include <QClipboard>

namespace korvel {

void Korvel::copy_selected_files()
{
    TransferListWriter writer;
    const QList<int> selected = file_list->selected_indexes();
    QList<int> rows;
    rows.reserve(selected.size());
    for (const int index : selected)
        rows.append(file_list->entry_row(index));
    for (const DirectoryView::File& file : view_->files_to_copy(rows))
        writer.add({file.path, file.shown});
    put_on_clipboard(writer.take());
}

void Korvel::copy_directory()
{
    const std::optional<DirectoryView::Tree> tree = view_->directory_to_copy(dir_list->entry_row(dir_list->current_item()));
    if (!tree) {
        services.beeper.beep();
        return;
    }
    const OverrideWaitCursor wait;
    // The window's own source: inside an image, its index is not read again.
    TransferListWriter writer;
    walk_tree(view_->source(), view_->table_encoding(), tree->dir, tree->root_name,
              [&writer](const TreeEntry& entry) { writer.add(entry); });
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
    const QString& dir = view_->current_dir();
    if (is_inside_image(dir)) {
        services.message_boxes.show_message(this, QStringLiteral("Korvel"),
                                            tr("Files cannot be pasted into a disc image: it is read only."));
        return;
    }
    // Read once: the question counts what the job will copy.
    QList<CopyItem> items = paste_items(text, dir);
    if (!services.message_boxes.ask_yes_no(this, QStringLiteral("Korvel"), PasteQuestion::text(dir, items)))
        return;

    paste_run = new PasteRun(services.copier, std::move(items), dir, services.message_boxes, this,
                             {menu_bar, dir_list, file_list});
    connect(paste_run, &PasteRun::finished, this, &Korvel::paste_ended);
}

void Korvel::new_folder()
{
    const QString dir = view_->current_dir();
    if (is_inside_image(dir)) {
        services.message_boxes.show_message(this, QStringLiteral("Korvel"),
                                            tr("A folder cannot be made in a disc image: it is read only."));
        return;
    }
    const QString name =
        services.message_boxes.ask_text(this, QStringLiteral("Korvel"), tr("Name of the new folder:"), tr("New Folder"));
    if (name.isNull())
        return;
    const NewFolderResult made = make_new_folder(dir, name);
    if (!made.error.isEmpty()) {
        services.message_boxes.show_message(this, QStringLiteral("Korvel"), made.error);
        return;
    }
    rescan();
    const int row = view_->index_of_entry(EntryKind::directory, made.path.mid(made.path.lastIndexOf(u'/') + 1));
    dir_list->make_current(dir_list->index_of_entry_row(row));
    dir_list->setFocus();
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
