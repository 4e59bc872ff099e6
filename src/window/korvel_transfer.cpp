// Korvel: Copy and Copy Directory onto the clipboard, and Paste from it. The
// rest of the class: korvel.cpp, korvel_browse.cpp, korvel_windows.cpp.
#include "korvel.h"

#include "background_work.h"
#include "browse/directory_source.h"
#include "list_box.h"
#include "paste_run.h"
#include "transfer/copy_failure.h"
#include "transfer/new_folder.h"
#include "transfer/paste_question.h"
#include "transfer/transfer_list.h"
#include "transfer/tree_report.h"
#include "browse/tree_walk.h"

#include "transfer/drag_out_data.h"

#include <QClipboard>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QMenuBar>
#include <QUrl>

namespace korvel {
namespace {

// From these sizes on, a Copy builds its list and a Paste reads its list off
// the GUI thread, and a list read is freed off it: below them either takes
// some 15 ms and the slot ends with the clipboard set or the question asked,
// as always. Copy costs about 1.2 us a file (korvel_bench: 120 ms at 100,000,
// 1.39 s at 1,000,000), a list's text about 100 characters an entry.
constexpr qsizetype background_entries_from = 10000;
constexpr qsizetype background_paste_from = 1000000;

} // namespace

FileSelection Korvel::selection_of(const QList<int>& indexes) const
{
    QList<int> rows;
    rows.reserve(indexes.size());
    for (const int index : indexes)
        rows.append(file_list->entry_row(index));
    return view_->file_selection(rows);
}

std::optional<QString> Korvel::list_of_files(const QList<int>& indexes) const
{
    return transfer_list_of(selection_of(indexes));
}

void Korvel::copy_selected_files()
{
    FileSelection selection = selection_of(file_list->selected_indexes());
    if (selection.size() < background_entries_from) {
        put_on_clipboard(transfer_list_of(selection));
        return;
    }
    build_list_in_background([selection = std::move(selection)](const std::stop_token& stop) {
        return transfer_list_of(selection, stop);
    });
}

void Korvel::build_list_in_background(std::function<std::optional<QString>(const std::stop_token&)> build)
{
    abandon_copy();
    // Emptied now, as Copy empties it before it sets the list: while the list
    // is built no window, of this program or another, pastes the one before.
    clipboard->clear();
    auto list = std::make_shared<std::optional<QString>>();
    copy_build = new BackgroundWork(
        [list, build = std::move(build)](const std::stop_token& stop) {
            *list = build(stop);
            // A list no one waits for goes here, not on the GUI thread.
            if (stop.stop_requested())
                list->reset();
        },
        this, BackgroundWork::Cursor::wait);
    connect(copy_build, &BackgroundWork::finished, this, [this, list] {
        std::exchange(copy_build, nullptr)->deleteLater();
        put_on_clipboard(*list);
        Q_EMIT copy_finished();
    });
}

void Korvel::abandon_copy()
{
    // The later Copy wins: the list still being built never reaches the clipboard.
    if (copy_build != nullptr)
        std::exchange(copy_build, nullptr)->abandon();
}

void Korvel::stop_list_work()
{
    abandon_copy();
    if (paste_read != nullptr) {
        std::exchange(paste_read, nullptr)->abandon();
        Q_EMIT paste_finished();
    }
}

void Korvel::open_file()
{
    const int current = file_list->current_item();
    const std::optional<QString> list = current >= 0 ? list_of_files({current}) : std::nullopt;
    if (paste_run != nullptr || open_run != nullptr || !list) {
        services.beeper.beep();
        return;
    }
    const TemporaryCopies::Batch batch = services.temporary_copies.prepare(*list);
    if (!batch.error.isEmpty()) {
        tell(batch.error);
        return;
    }
    // The copy of a paste, with its progress and Abort: a large file of a slow disc keeps the windows answering.
    open_run = new PasteRun(services.copier, batch.items, batch.folder, services.message_boxes, this,
                            {menu_bar, dir_list, file_list});
    connect(open_run, &PasteRun::finished, this, [this, batch] { open_ended(batch); });
}

void Korvel::open_ended(const TemporaryCopies::Batch& batch)
{
    PasteRun* run = std::exchange(open_run, nullptr);
    const TemporaryCopies::Copied copied = TemporaryCopies::finish(batch, run->job());
    // It sent the signal that brought us here.
    run->deleteLater();
    if (!copied.error.isEmpty())
        tell(copied.error);
    else if (!copied.files.isEmpty() && !services.desktop.open_url(QUrl::fromLocalFile(copied.files.constFirst())))
        tell(tr("No application could be started for %1.").arg(QDir::toNativeSeparators(copied.files.constFirst())));
    Q_EMIT open_finished();
}

void Korvel::drag_files()
{
    const std::optional<QString> list = list_of_files(file_list->selected_indexes());
    if (!list)
        return;
    auto* data = new DragOutData(*list, services.temporary_copies, services.copier);
    // Told once the drag is over, not while the receiver waits for the data.
    connect(data, &DragOutData::copy_failed, this, [this](const QString& message) { tell(message); },
            Qt::QueuedConnection);
    // Qt deletes the drag, and its data with it, once the receiver is done with
    // them, which may be after exec() returns.
    auto* drag = new QDrag(file_list);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

bool Korvel::takes_drop(const QDropEvent& event) const
{
    // A drop on the window it came from would paste the files onto themselves.
    return event.source() != file_list && event.possibleActions().testFlag(Qt::CopyAction)
        && !dropped_transfer_list(*event.mimeData()).isNull();
}

void Korvel::dragEnterEvent(QDragEnterEvent* event)
{
    if (!takes_drop(*event))
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void Korvel::dragMoveEvent(QDragMoveEvent* event)
{
    if (!takes_drop(*event))
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void Korvel::dropEvent(QDropEvent* event)
{
    if (!takes_drop(*event))
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The question waits for the drag to end: its source may be waiting on this drop.
    QMetaObject::invokeMethod(
        this, [this, list = dropped_transfer_list(*event->mimeData())] { paste_list(list); }, Qt::QueuedConnection);
}

void Korvel::copy_directory()
{
    const std::optional<DirectoryView::Tree> tree = view_->directory_to_copy(dir_list->entry_row(dir_list->current_item()));
    if (!tree) {
        services.beeper.beep();
        return;
    }
    // A tree of any size, on a slow disc too, is walked beside the windows,
    // through the window's own source: inside an image, its index is not read
    // again. A stopped walk's list is never taken.
    build_list_in_background([source = view_->shared_source(), encoding = view_->table_encoding(),
                              tree = *tree](const std::stop_token& stop) {
        TransferListWriter writer;
        walk_tree(*source, encoding, tree.dir, tree.root_name, [&writer](const TreeEntry& entry) { writer.add(entry); },
                  [&stop] { return stop.stop_requested(); });
        return writer.take();
    });
}

void Korvel::put_on_clipboard(const std::optional<QString>& list)
{
    if (!list) {
        services.beeper.beep();
        return;
    }
    abandon_copy();
    clipboard->clear();
    clipboard->setText(*list);
}

void Korvel::clip_changed()
{
    paste_id->setEnabled(holds_transfer_marker(clipboard->text()));
}

bool Korvel::paste_running() const
{
    return paste_run != nullptr || paste_read != nullptr;
}

void Korvel::paste()
{
    paste_list(clipboard->text());
}

void Korvel::paste_list(const QString& text)
{
    if (paste_running() || open_run != nullptr || !holds_transfer_marker(text)) {
        services.beeper.beep();
        return;
    }
    const QString dir = view_->current_dir();
    if (is_inside_image(dir)) {
        services.message_boxes.show_message(this, QStringLiteral("Korvel"),
                                            tr("Files cannot be pasted into a disc image: it is read only."));
        return;
    }
    // Read once: the question counts what the job will copy.
    if (text.size() < background_paste_from) {
        ask_paste(dir, read_paste(text, dir));
        return;
    }
    // The window stays where the paste was asked for until its question is
    // answered, as while it copies.
    auto reading = std::make_shared<PasteReading>();
    paste_read = new BackgroundWork(
        [reading, text, dir](const std::stop_token& stop) {
            *reading = read_paste(text, dir, stop);
            // What was read of a list no one waits for goes here, not on the GUI thread.
            if (stop.stop_requested())
                *reading = {};
        },
        this, BackgroundWork::Cursor::wait);
    connect(paste_read, &BackgroundWork::finished, this, [this, dir, reading] {
        std::exchange(paste_read, nullptr)->deleteLater();
        ask_paste(dir, std::move(*reading));
        if (paste_run == nullptr)
            Q_EMIT paste_finished();
    });
}

void Korvel::ask_paste(const QString& dir, PasteReading reading)
{
    if (!services.message_boxes.ask_yes_no(this, QStringLiteral("Korvel"), reading.question)) {
        if (reading.items.size() >= background_entries_from)
            release_off_gui_thread(std::move(reading.items));
        return;
    }
    paste_run = new PasteRun(services.copier, std::move(reading.items), dir, services.message_boxes, this,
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
    view_->rescan(told([this, name = made.path.mid(made.path.lastIndexOf(u'/') + 1)] {
        dir_list->make_current(dir_list->index_of_entry_row(view_->index_of_entry(EntryKind::directory, name)));
        dir_list->setFocus();
    }));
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
