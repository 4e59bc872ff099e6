// Listing, navigation, the translation table and file details of a browser window.
#include "window/korvel.h"

#include "drive_roots.h"
#include "file_details.h"
#include "listing.h"
#include "listing_translation.h"
#include "name_resolution.h"
#include "paths.h"
#include "platform/drive_probe.h"
#include "table_file.h"
#include "window/list_box.h"
#include "window/wait_cursor.h"

#include <QDir>
#include <QFileInfo>

namespace korvel {

void Korvel::rescan()
{
    const OverrideWaitCursor wait;
    QString listed = clean_path(current_dir);
    if (!QFileInfo(listed).isDir())
        listed = QStringLiteral(".");
    current_dir = absolute_path(listed, QDir::currentPath());

    read_trans_table();
    QStringList directories = translate_list(current_dir, EntryKind::Directories);
    if (!drive_list.isEmpty() && is_root_path(listed))
        insert_drive_roots(directories, drive_list, current_dir);
    dir_list->set_entries(directories);
    file_list->set_entries(translate_list(current_dir, EntryKind::Files));

    setWindowTitle(current_dir);
}

void Korvel::scan_drives()
{
    drive_list.clear();
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        if (services.drive_probe.drive_exists(letter))
            drive_list.append(drive_root(letter));
    }
}

void Korvel::open_path(QString path)
{
    // Every caller's path, the command line's included, is spelled with "/" first.
    const bool names_a_file = QFileInfo(path).isFile();
    current_dir = path_to_open(path, names_a_file);
    rescan();
}

void Korvel::open()
{
    const QString chosen = services.file_chooser.open_file_name(current_dir);
    if (chosen.isNull())
        return;
    open_path(chosen);
}

void Korvel::dir_selected(int index)
{
    QString name = dir_list->text(index);
    const bool is_drive_root = drive_list.contains(name);
    if (name != u".." && name != u"." && !is_drive_root)
        disk_name(name, EntryKind::Directories);
    if (is_drive_root) {
        current_dir = name;
        rescan();
    } else if (!name.isEmpty()) {
        current_dir = sub_directory_path(current_dir, name);
        rescan();
    }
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
    std::optional<TransTable> table = read_table_file(current_dir, table_encoding);
    if (!table)
        return;
    iso_names = std::move(table->iso_names);
    long_names = std::move(table->long_names);
    entry_kinds = std::move(table->kinds);
    table_file = std::move(table->file_name);
    iso_index = NameIndex(iso_names, entry_kinds);
    have_trans_table = 1;
}

QStringList Korvel::translate_list(const QString& dir, EntryKind kind) const
{
    if (have_trans_table != 1)
        return list_directory(dir, kind);
    // Translated as it is read: a large directory's on-disc names never all
    // stay in memory beside the table's.
    ListingTranslation translation(kind, entry_kinds, long_names, iso_index, table_file);
    list_directory(dir, kind, [&translation](QString name) { translation.append(std::move(name)); });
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
        return QFileInfo::exists(entry_path(current_dir, entry));
    });
}

void Korvel::disk_names(QStringList& names, EntryKind kind, const NameSet& existing) const
{
    if (have_trans_table == 1)
        resolve_disk_names(names, kind, iso_names, long_names_index(), existing);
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
    QString name = shown;
    disk_name(name, EntryKind::Files);
    const QFileInfo info(entry_path(current_dir, name));
    // Nothing behind the entry, or the file has gone since the listing.
    if (name.isEmpty() || !info.exists()) {
        services.beeper.beep();
        return;
    }
    services.message_boxes.show_message(QStringLiteral("Korvel"),
                                        details_message(shown, info.size(), info.lastModified()));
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
