// Copy Directory: a whole tree onto the clipboard, from a browser window.
#include "window/korvel.h"

#include "browse/directory_reader.h"
#include "browse/paths.h"
#include "transfer_list.h"
#include "tree_walk.h"
#include "window/list_box.h"
#include "window/wait_cursor.h"

#include <QClipboard>

namespace korvel {

void Korvel::copy_directory()
{
    const int current = dir_list->current_item();
    const QString shown = current >= 0 ? dir_list->text(current) : QString();
    // ".." and the drive roots are no directory of this one's to copy.
    if (shown.isEmpty() || shown == u".." || drive_list.contains(shown)) {
        services.beeper.beep();
        return;
    }
    QString dir = current_dir;
    QString root_name = long_dir.name();
    if (shown != u".") {
        QString name = shown;
        disk_name(name, EntryKind::Directories);
        dir = name.isEmpty() ? QString() : sub_directory_path(current_dir, name);
        root_name = shown;
    }
    if (dir.isEmpty() || root_name.isEmpty()) {
        services.beeper.beep();
        return;
    }

    const OverrideWaitCursor wait;
    // Inside an image, the index the window shows it from is read again from
    // the cache, not from the image.
    const ReaderChoice reading = tree_reader_for(dir, table_encoding);
    if (!reading.reader) {
        services.beeper.beep();
        return;
    }
    TransferListWriter writer;
    walk_tree(*reading.reader, dir, root_name, [&writer](const TreeEntry& entry) { writer.add(entry); });
    put_on_clipboard(writer.take());
}

} // namespace korvel
