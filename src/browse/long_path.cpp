/*
 * Builds the long-name form of a directory path by walking its components down from the root and
 * translating each one through its parent directory's table, with the same rule a listing uses.
 * After that, the form follows navigation: child appends one shown name and parent drops one, and
 * neither rereads any table. read is the only place that reads tables from the source.
 */
#include "long_path.h"

#include "directory_source.h"
#include "listing_translation.h"
#include "name_index.h"
#include "paths.h"
#include "table_file.h"

namespace korvel {
namespace {

// With no table in the parent, the on-disc name stands. Otherwise the component is translated as a
// directory entry, with a NameIndex built on every call, so once per component.
QString long_name_in(const DirectorySource& source, TableEncoding encoding, const QString& parent, const QString& name)
{
    const std::optional<TransTable> table = source.table(parent, encoding);
    if (!table)
        return name;
    return shown_name(name, EntryKind::directory, table->kinds, table->long_names,
                      NameIndex(table->iso_names, table->kinds));
}

} // namespace

QString shown_name(const QString& name, EntryKind kind, const QList<EntryKind>& kinds, const QStringList& long_names,
                   const NameIndex& iso_index)
{
    // A one-row listing goes through translate_names, so a single name gets exactly the name a
    // listing would show it under.
    QStringList listing{name};
    translate_names(listing, kind, kinds, long_names, iso_index);
    // Only the table file's own entry is dropped, and that shows as itself.
    return listing.value(0, name);
}

LongPath LongPath::read(const QString& dir, const DirectorySource& source, TableEncoding encoding)
{
    LongPath path;
    path.dir_ = dir;
    path.root_ = path_root(dir);
    QString parent = path.root_;
    // The parent moves down only after each lookup, so each component is translated by the table
    // of the directory that holds it.
    const QStringList components = dir.mid(path.root_.size()).split(u'/', Qt::SkipEmptyParts);
    for (const QString& component : components) {
        path.names_.append(long_name_in(source, encoding, parent, component));
        parent = sub_directory_path(parent, component);
    }
    return path;
}

LongPath LongPath::child(const QString& dir, const QString& shown) const
{
    LongPath path = *this;
    path.dir_ = dir;
    path.names_.append(shown);
    return path;
}

LongPath LongPath::parent(const QString& dir) const
{
    LongPath path = *this;
    path.dir_ = dir;
    // At a root names_ is already empty, and the path stays at the root.
    if (!path.names_.isEmpty())
        path.names_.removeLast();
    return path;
}

QString LongPath::name() const
{
    return names_.isEmpty() ? QString() : names_.constLast();
}

QString LongPath::text() const
{
    return root_ + names_.join(u'/');
}

} // namespace korvel
