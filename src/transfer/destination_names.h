#pragma once

// The names a pasted tree gets in its destination: every long name made one
// that the destination's file system can hold and that never leaves it, and
// two entries that would end up under one name kept apart by a number.

#include "platform/directories.h"
#include "transfer_list.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace korvel {

using platform::FileSystemNames;

// The names the file system of a destination directory takes.
FileSystemNames destination_names(const QString& dir);

// A name Windows can create: < > : " / \ | ? * and the control characters
// become "_", so does a trailing dot or space, and a device name (CON, PRN,
// AUX, NUL, COM0-COM9, LPT0-LPT9, in any case, with or without an extension)
// gets a "_" in front.
QString windows_name(const QString& name);

// A long name of a tree as a single component on any system: "/" and the
// control characters become "_", and "." and ".." lose their meaning as a
// trailing dot does on Windows ("_", "._"); then Windows' rules where the
// file system has them.
QString component_name(const QString& long_name, const FileSystemNames& names);

// The number-th name for a clash: " (2)" before a file's extension, after a
// directory's name.
QString numbered_name(const QString& name, int number, bool directory);

// Where each entry of a pasted tree goes, entry after entry.
class TreeDestination {
public:
    // The destination directory's own entries may still clash with an entry:
    // that is the copy's failure to report (nothing is overwritten), not a
    // rename. With root_is_destination, the tree's first component is the
    // destination directory itself, as a restore asks.
    TreeDestination(QString destination_dir, FileSystemNames names, bool root_is_destination = false);

    struct Place {
        QString path;     // full path in the destination
        QString relative; // below the destination directory, "/"-separated; empty for its root
        bool renamed = false;
    };
    Place place(const TreeEntry& entry);

private:
    QString relative_parent(const QStringList& path);
    QString free_name(const QString& parent, const QString& name, bool directory);

    QString destination_dir_;
    FileSystemNames names_;
    bool root_is_destination_;
    // Where each directory of the list went, by its path in the list.
    QHash<QStringList, QString> directories_;
    // Every relative path given out, folded where case does not tell names apart.
    QSet<QString> taken_;
};

} // namespace korvel
