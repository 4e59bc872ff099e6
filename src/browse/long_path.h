#pragma once
// The long-name form of a directory's path, as its user reads it: every
// component under the long name that its parent directory's table gives it.

#include "listing.h"
#include "table_file.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvel {

class DirectorySource;
class NameIndex;

// The name that a listing of that kind shows for an on-disc name, by a
// table's kinds, long names and lookup over its short names.
QString shown_name(const QString& name, EntryKind kind, const QList<EntryKind>& kinds, const QStringList& long_names,
                   const NameIndex& iso_index);

class LongPath {
public:
    LongPath() = default;

    // The long form of an absolute, clean directory path, as far as the
    // tables up the path tell it, read in the encoding given; each is read
    // once, here, from the source.
    static LongPath read(const QString& dir, const DirectorySource& source, TableEncoding encoding);
    // One directory down, into the entry shown as shown, whose on-disc path is dir.
    LongPath child(const QString& dir, const QString& shown) const;
    // One directory up, to the on-disc path dir; at a root, the root again.
    LongPath parent(const QString& dir) const;

    // The on-disc path that this is the long form of.
    const QString& dir() const { return dir_; }
    QString text() const;
    // The long name of the directory itself; empty at a root.
    QString name() const;

private:
    QString dir_;
    QString root_;
    QStringList names_;
};

} // namespace korvel
