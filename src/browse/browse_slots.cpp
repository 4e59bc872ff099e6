// Listing, navigation, the translation table and file details of a browser window.
#include "window/korvel.h"

#include "drive_roots.h"
#include "file_details.h"
#include "listing.h"
#include "listing_translation.h"
#include "long_name_order.h"
#include "long_path.h"
#include "name_resolution.h"
#include "paths.h"
#include "platform/drive_probe.h"
#include "table_file.h"
#include "window/list_box.h"
#include "window/run_off_gui_thread.h"
#include "window/wait_cursor.h"

#include <QDir>
#include <QFileInfo>

namespace korvel {

void Korvel::rescan()
{
    const OverrideWaitCursor wait;
    QString listed = clean_path(current_dir);
    const QString wanted = absolute_path(listed, QDir::currentPath());
    SourceChoice choice{file_system_source(), QString()};
    // Reading a disc image's tree may take long: the windows keep painting meanwhile.
    if (!QFileInfo(wanted).isDir())
        run_off_gui_thread([&] { choice = source_for(wanted, source_); });
    if (!choice.source) {
        services.message_boxes.show_message(this, QStringLiteral("Korvel"), choice.error);
        listed = listed_dir_.isEmpty() ? QStringLiteral(".") : listed_dir_;
        choice.source = listed_dir_.isEmpty() ? file_system_source() : source_;
    }
    source_ = std::move(choice.source);
    if (!source_->is_directory(absolute_path(listed, QDir::currentPath()))) {
        listed = QStringLiteral(".");
        source_ = file_system_source();
    }
    current_dir = absolute_path(listed, QDir::currentPath());
    listed_dir_ = current_dir;

    read_trans_table();
    // Sorted before the drive roots go in, so they keep their places.
    TranslatedListing directories = in_shown_order(translate_list(current_dir, EntryKind::Directories));
    if (!drive_list.isEmpty() && is_root_path(listed))
        insert_drive_roots(directories, drive_list, current_dir);
    dir_list->set_entries(directories.shown, std::move(directories.on_disc));
    TranslatedListing files = in_shown_order(translate_list(current_dir, EntryKind::Files));
    file_list->set_entries(files.shown, std::move(files.on_disc));

    setWindowTitle(current_dir);
    // Arrived by other means than a step up or down: read from the tables up the path.
    if (long_dir.dir() != current_dir)
        long_dir = LongPath::read(current_dir, *source_);
    set_directories_tool_tip(long_dir.text());
}

TranslatedListing Korvel::in_shown_order(TranslatedListing listing) const
{
    if (!long_name_sort->isChecked())
        return listing;
    const QList<qsizetype> order = long_name_order(listing.shown);
    return {in_order(listing.shown, order), listing.on_disc.in_order(order)};
}

void Korvel::sort_changed()
{
    const ListBox::Choice directories = dir_list->choice();
    const ListBox::Choice files = file_list->choice();
    rescan();
    dir_list->choose(directories);
    file_list->choose(files);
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
}

void Korvel::open_path(QString path)
{
    // Every caller's path, the command line's included, is spelled with "/" first.
    // A disc image is opened like the directory it holds.
    const bool names_a_file = QFileInfo(path).isFile() && !file_system_source()->is_image(path);
    current_dir = path_to_open(path, names_a_file);
    rescan();
}

void Korvel::open()
{
    const QString chosen = services.file_chooser.open_file_name(this, current_dir);
    if (chosen.isNull())
        return;
    open_path(chosen);
}

void Korvel::dir_selected(int index)
{
    // The row's own entry, not its text: a table may show a directory as "."
    // or "..", or under a name that another row shows too.
    const QString entry = dir_list->name(index);
    if (entry.isEmpty())
        return;
    if (entry == u"..") {
        go_up();
        return;
    }
    if (entry == u".") {
        current_dir = sub_directory_path(current_dir, entry);
        rescan();
        dir_list->make_current(dir_list->index_of_name(entry));
        return;
    }
    if (drive_list.contains(entry)) {
        current_dir = entry;
    } else {
        // As with disk_name: in a directory with a table, an entry gone since
        // the listing is not entered; without one, rescan falls back.
        if (have_trans_table == 1 && !source_->exists(entry_path(current_dir, entry)))
            return;
        current_dir = sub_directory_path(current_dir, entry);
        long_dir = long_dir.child(absolute_path(current_dir, QDir::currentPath()), dir_list->text(index));
    }
    rescan();
    // Return goes back where the user came from.
    dir_list->make_current(dir_list->index_of_name(QStringLiteral("..")));
}

void Korvel::go_up()
{
    const QString left = current_dir;
    current_dir = sub_directory_path(current_dir, QStringLiteral(".."));
    const QString parent = absolute_path(current_dir, QDir::currentPath());
    const bool at_root = parent == left;
    if (!at_root)
        long_dir = long_dir.parent(parent);
    rescan();
    if (at_root || current_dir != parent)
        return;
    // The directory or disc image just left is where the user goes on from:
    // the row listed under its name, else, for a path spelled otherwise, the
    // first row showing its long name.
    const QString came_from = left.mid(left.lastIndexOf(u'/') + 1);
    const bool left_image = source_->is_image(left);
    ListBox* list = left_image ? file_list : dir_list;
    int row = list->index_of_name(came_from);
    if (row < 0 && have_trans_table == 1) {
        const EntryKind kind = left_image ? EntryKind::Files : EntryKind::Directories;
        row = list->index_of(shown_name(came_from, kind, entry_kinds, long_names, iso_index));
    }
    list->make_current(row);
}

void Korvel::read_trans_table()
{
    iso_names.clear();
    long_names.clear();
    entry_kinds.clear();
    table_file.clear();
    have_trans_table = 0;
    iso_index = NameIndex();
    long_index.reset();
    std::optional<TransTable> table = source_->table(current_dir, table_encoding);
    if (!table)
        return;
    iso_names = std::move(table->iso_names);
    long_names = std::move(table->long_names);
    entry_kinds = std::move(table->kinds);
    table_file = std::move(table->file_name);
    iso_index = NameIndex(iso_names, entry_kinds);
    have_trans_table = 1;
}

TranslatedListing Korvel::translate_list(const QString& dir, EntryKind kind) const
{
    if (have_trans_table != 1) {
        const QStringList names = source_->list(dir, kind);
        return {names, NameColumn(names)};
    }
    // Translated as it is read: a large directory's on-disc names are only
    // ever all kept in their compact column, never as strings beside the table's.
    ListingTranslation translation(kind, entry_kinds, long_names, iso_index, table_file);
    translation.reserve_for_table(iso_names, entry_kinds);
    source_->list(dir, kind, [&translation](QString name) { translation.append(std::move(name)); });
    return translation.take();
}

void Korvel::choose_table_encoding(TableEncoding encoding)
{
    table_encoding = encoding;
    rescan();
}

void Korvel::disk_name(QString& name, EntryKind kind) const
{
    if (have_trans_table != 1)
        return;
    name = resolve_disk_name(name, kind, iso_names, long_names_index(), [this](const QString& entry) {
        return source_->exists(entry_path(current_dir, entry));
    });
}

QStringList Korvel::entry_names(const QString& dir) const
{
    return source_->entry_names(dir);
}

const NameIndex& Korvel::long_names_index() const
{
    if (!long_index)
        long_index.emplace(long_names, entry_kinds);
    return *long_index;
}

void Korvel::file_selected(int index)
{
    const QString shown = file_list->text(index);
    // The row's own file, whatever other row shows the same name.
    const QString name = file_list->name(index);
    const QString path = entry_path(current_dir, name);
    const std::optional<FileInfo> info = name.isEmpty() ? std::nullopt : source_->file_info(path);
    // Nothing behind the entry, or the file has gone since the listing.
    if (!info) {
        services.beeper.beep();
        return;
    }
    // A disc image is entered, where any other file shows its details.
    if (source_->is_image(path)) {
        current_dir = path;
        rescan();
        dir_list->make_current(dir_list->index_of_name(QStringLiteral("..")));
        return;
    }
    services.message_boxes.show_message(this, QStringLiteral("Korvel"),
                                        details_message(shown, info->size, info->modified));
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

} // namespace korvel
