// Korvel: listing, navigation, file details and the selection commands, each
// a thin slot over the window's DirectoryView. The rest of the class:
// korvel.cpp, korvel_transfer.cpp, korvel_windows.cpp.
#include "korvel.h"

#include "browse/drive_roots.h"
#include "browse/file_details.h"
#include "browse/typed_path.h"
#include "find_dialog.h"
#include "platform/drive_probe.h"
#include "list_box.h"

#include <QDir>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMenu>
#include <QSignalBlocker>

namespace korvel {

void Korvel::show_rows()
{
    const QString& dir = view_->current_dir();
    // A filter is for the directory it was typed in.
    if (!history.current().isNull() && history.current() != dir)
        filter_field->clear();
    if (!dir.isEmpty())
        history.visit(dir);
    setWindowTitle(dir);
    set_directories_tool_tip(view_->long_dir().text());
    path_bar->setText(view_->long_dir().text());
    path_message->hide();
    back_action->setEnabled(history.can_go_back());
    forward_action->setEnabled(history.can_go_forward());
}

void Korvel::find()
{
    if (!find_dialog) {
        find_dialog = new FindDialog(this);
        connect(find_dialog, &FindDialog::chosen, this, &Korvel::go_to_match);
    }
    const std::optional<DirectorySource::ImageEntry> image = view_->source().image_entry(view_->current_dir());
    // A running search keeps its place; a new one looks where the window is now.
    if (!find_dialog->search() || !find_dialog->search()->running())
        find_dialog->set_place(view_->shared_source(), view_->table_encoding(),
                               image ? image->image : view_->current_dir());
    find_dialog->show();
    find_dialog->raise();
    find_dialog->activateWindow();
}

void Korvel::go_to_match(const NameSearch::Match& match)
{
    if (paste_running())
        return;
    view_->show(match.dir, told([this, match] {
        ListBox* list = match.kind == EntryKind::directory ? dir_list : file_list;
        const int row = view_->index_of_entry(match.kind, match.path.mid(match.path.lastIndexOf(u'/') + 1));
        list->make_current(list->index_of_entry_row(row));
        activateWindow();
        list->setFocus();
    }));
}

void Korvel::show_filter()
{
    filter_field->show();
    filter_field->setFocus();
    filter_field->selectAll();
}

void Korvel::filter_changed(const QString& text)
{
    dir_list->rows()->set_filter_text(text);
    file_list->rows()->set_filter_text(text);
}

void Korvel::focus_path_bar()
{
    path_bar->setFocus(Qt::ShortcutFocusReason);
    path_bar->selectAll();
}

void Korvel::go_to_typed_path()
{
    // An image on the way is read off the GUI thread; the result holds its
    // reading until its directory is shown, so that it is read once.
    auto result = std::make_shared<TypedPathResult>();
    services.long_work.run(
        this,
        [result, typed = path_bar->text(), dir = view_->current_dir(), source = view_->shared_source(),
         encoding = view_->table_encoding()] { *result = resolve_typed_path(typed, dir, source, encoding); },
        [this, result] {
            if (result->dir.isEmpty()) {
                // The window stays where it is; the typed text stays to be mended.
                path_message->setText(result->error);
                path_message->show();
                return;
            }
            view_->show(result->dir, told([result] {}));
            file_list->setFocus();
        });
}

void Korvel::go_back()
{
    if (paste_running() || !history.can_go_back())
        return;
    show_directory(history.back());
}

void Korvel::go_forward()
{
    if (paste_running() || !history.can_go_forward())
        return;
    show_directory(history.forward());
}

void Korvel::escape_pressed()
{
    if (path_bar->hasFocus()) {
        path_bar->setText(view_->long_dir().text());
        path_message->hide();
        file_list->setFocus();
        return;
    }
    if (filter_field->isVisible()) {
        filter_field->clear();
        filter_field->hide();
        file_list->setFocus();
    }
}

bool Korvel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::BackButton) {
            go_back();
            return true;
        }
        if (press->button() == Qt::ForwardButton) {
            go_forward();
            return true;
        }
    }
    return KorvelData::eventFilter(watched, event);
}

void Korvel::tell(const QString& message)
{
    if (!message.isEmpty())
        services.message_boxes.show_message(this, QStringLiteral("Korvel"), message);
}

void Korvel::land(const DirectoryView::Outcome& outcome)
{
    tell(outcome.text);
    ListBox* list = outcome.landing.list == EntryKind::file ? file_list : dir_list;
    if (outcome.landing.index >= 0)
        list->make_current(list->index_of_entry_row(outcome.landing.index));
}

void Korvel::show_list_menu(ListBox* list, const QPoint& at)
{
    QMenu menu(this);
    QAction* open_entry = menu.addAction(tr("&Open"));
    open_entry->setEnabled(list->current_item() >= 0);
    // A file opens in its application; its details stay Return's, as a directory's Open is.
    if (list == file_list) {
        connect(open_entry, &QAction::triggered, this, &Korvel::open_file);
        QAction* details = menu.addAction(tr("De&tails"));
        details->setEnabled(list->current_item() >= 0);
        connect(details, &QAction::triggered, list, [list] { Q_EMIT list->selected(list->current_item()); });
    } else {
        connect(open_entry, &QAction::triggered, list, [list] { Q_EMIT list->selected(list->current_item()); });
    }
    menu.addSeparator();
    menu.addActions(edit_menu->actions());
    menu.exec(list->viewport()->mapToGlobal(at));
}

DirectoryView::Shown Korvel::told(std::function<void()> then)
{
    return [this, then = std::move(then)](const QString& message) {
        tell(message);
        if (then)
            then();
    };
}

void Korvel::rescan()
{
    view_->rescan(told());
}

void Korvel::show_directory(const QString& dir)
{
    view_->show(dir, told());
}

void Korvel::open_path(const QString& path)
{
    view_->open_path(path, told());
}

void Korvel::open()
{
    const QString chosen = services.file_chooser.open_file_name(this, view_->current_dir());
    if (chosen.isNull())
        return;
    open_path(chosen);
}

void Korvel::go_to_folder()
{
    const QString chosen = services.file_chooser.existing_directory(this, view_->current_dir());
    if (chosen.isNull())
        return;
    show_directory(QDir::fromNativeSeparators(chosen));
}

void Korvel::sort_changed()
{
    const int column = long_name_sort->isChecked() ? DirectoryView::name_column : -1;
    dir_list->sort_by(column, Qt::AscendingOrder);
    file_list->sort_by(column, Qt::AscendingOrder);
}

void Korvel::files_sorted(int column, Qt::SortOrder order)
{
    // Sorting by the first column is Sort by Long Name; the directories follow the names' order.
    const QSignalBlocker quiet(long_name_sort);
    long_name_sort->setChecked(column == DirectoryView::name_column && order == Qt::AscendingOrder);
    if (column == DirectoryView::name_column || column < 0)
        dir_list->sort_by(column, order);
}

void Korvel::choose_table_encoding(TableEncoding encoding)
{
    view_->set_table_encoding(encoding, told());
}

void Korvel::scan_drives()
{
    drive_list.clear();
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        if (services.drive_probe.drive_exists(letter))
            drive_list.append(drive_root(letter));
    }
    // Where there are no drive letters, the mounted discs stand in for them.
    for (const std::string& mount_point : services.drive_probe.disc_mount_points())
        drive_list.append(QString::fromStdString(mount_point));
    view_->set_drive_roots(drive_list);
}

void Korvel::dir_selected(int index)
{
    view_->enter_directory(dir_list->entry_row(index), [this](const DirectoryView::Outcome& outcome) { land(outcome); });
}

void Korvel::go_up()
{
    // The pasting window's lists stay where the paste was asked for.
    if (paste_running())
        return;
    view_->go_up([this](const DirectoryView::Outcome& outcome) { land(outcome); });
}

void Korvel::file_selected(int index)
{
    view_->choose_file(file_list->entry_row(index), [this](const DirectoryView::Outcome& outcome) {
        switch (outcome.kind) {
        case DirectoryView::Outcome::Kind::beep:
            services.beeper.beep();
            return;
        case DirectoryView::Outcome::Kind::details:
            services.message_boxes.show_message(
                this, QStringLiteral("Korvel"), details_message(outcome.text, outcome.info->size, outcome.info->modified));
            return;
        default:
            land(outcome);
        }
    });
}

void Korvel::select_all()
{
    if (file_list->current_item() < 0)
        file_list->set_current_item(0);
    file_list->select_every_entry();
}

void Korvel::invert_select()
{
    if (file_list->current_item() < 0)
        file_list->set_current_item(0);
    file_list->invert_selection();
}

void Korvel::select_none()
{
    file_list->select_none();
}

void Korvel::hideEvent(QHideEvent* event)
{
    KorvelData::hideEvent(event);
    // Minimised windows are hidden by their system too, and keep what they show.
    if (!event->spontaneous()) {
        // A closed window's Copy sets no clipboard and its paste asks nothing later.
        stop_list_work();
        view_->release();
    }
}

} // namespace korvel
