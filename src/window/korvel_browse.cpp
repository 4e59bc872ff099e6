// Korvel: listing, navigation, file details and the selection commands, each
// a thin slot over the window's DirectoryView. The rest of the class:
// korvel.cpp, korvel_transfer.cpp, korvel_windows.cpp.
#include "korvel.h"

#include "browse/drive_roots.h"
#include "browse/file_details.h"
#include "platform/drive_probe.h"
#include "list_box.h"
#include "wait_cursor.h"

#include <QHideEvent>

namespace korvel {

void Korvel::show_rows()
{
    dir_list->set_entries(view_->shown(EntryKind::directory));
    file_list->set_entries(view_->shown(EntryKind::file));
    setWindowTitle(view_->current_dir());
    set_directories_tool_tip(view_->long_dir().text());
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
        list->make_current(outcome.landing.index);
}

void Korvel::rescan()
{
    const OverrideWaitCursor wait;
    tell(view_->rescan());
}

void Korvel::show_directory(const QString& dir)
{
    const OverrideWaitCursor wait;
    tell(view_->show(dir));
}

void Korvel::open_path(const QString& path)
{
    const OverrideWaitCursor wait;
    tell(view_->open_path(path));
}

void Korvel::open()
{
    const QString chosen = services.file_chooser.open_file_name(this, view_->current_dir());
    if (chosen.isNull())
        return;
    open_path(chosen);
}

void Korvel::sort_changed()
{
    const ListBox::Choice directories = dir_list->choice();
    const ListBox::Choice files = file_list->choice();
    {
        const OverrideWaitCursor wait;
        tell(view_->set_sorted_by_long_name(long_name_sort->isChecked()));
    }
    dir_list->choose(directories);
    file_list->choose(files);
}

void Korvel::choose_table_encoding(TableEncoding encoding)
{
    const OverrideWaitCursor wait;
    tell(view_->set_table_encoding(encoding));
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
    DirectoryView::Outcome outcome;
    {
        const OverrideWaitCursor wait;
        outcome = view_->enter_directory(index);
    }
    land(outcome);
}

void Korvel::go_up()
{
    // The pasting window's lists stay where the paste was asked for.
    if (paste_running())
        return;
    DirectoryView::Outcome outcome;
    {
        const OverrideWaitCursor wait;
        outcome = view_->go_up();
    }
    land(outcome);
}

void Korvel::file_selected(int index)
{
    DirectoryView::Outcome outcome;
    {
        const OverrideWaitCursor wait;
        outcome = view_->choose_file(index);
    }
    switch (outcome.kind) {
    case DirectoryView::Outcome::Kind::beep:
        services.beeper.beep();
        return;
    case DirectoryView::Outcome::Kind::details:
        services.message_boxes.show_message(this, QStringLiteral("Korvel"),
                                            details_message(outcome.text, outcome.info->size, outcome.info->modified));
        return;
    default:
        land(outcome);
    }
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

void Korvel::hideEvent(QHideEvent* event)
{
    KorvelData::hideEvent(event);
    // Minimised windows are hidden by their system too, and keep what they show.
    if (!event->spontaneous())
        view_->release();
}

} // namespace korvel
