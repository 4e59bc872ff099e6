/*
 * Turns the long names of a pasted tree into names the destination can hold, and gives each
 * relative path out once. component_name() cleans one component, adding windows_name() where the
 * file system has Windows rules. TreeDestination::place() finds an entry's parent in directories_,
 * frees its name against taken_ with numbered_name(), and records a directory for its children. A
 * parent not placed before its child is placed when the child asks for it.
 */
#include "destination_names.h"

#include "browse/paths.h"

#include <QFile>
#include <utility>

namespace korvel {
namespace {

bool is_windows_forbidden(QChar c)
{
    return c.unicode() < 0x20 || QStringView(u"<>:\"/\\|?*").contains(c);
}

bool is_device_name(QStringView name)
{
    // Only the part before the first dot is compared, so "con.txt" and "Com1.tar.gz" are device
    // names.
    const QStringView base = name.first(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    for (const QStringView device : {u"CON", u"PRN", u"AUX", u"NUL"}) {
        if (base.compare(device, Qt::CaseInsensitive) == 0)
            return true;
    }
    // isDigit() accepts any Unicode decimal digit; the test against '9' leaves ASCII 0-9 only.
    if (base.size() != 4 || !base.at(3).isDigit() || base.at(3).unicode() > u'9')
        return false;
    return base.first(3).compare(u"COM", Qt::CaseInsensitive) == 0
        || base.first(3).compare(u"LPT", Qt::CaseInsensitive) == 0;
}

} // namespace

FileSystemNames destination_names(const QString& dir)
{
    // The path goes to the platform call as bytes in the local file name encoding.
    return platform::file_system_names(QFile::encodeName(dir).toStdString());
}

QString windows_name(const QString& name)
{
    QString safe = name;
    for (QChar& c : safe) {
        if (is_windows_forbidden(c))
            c = u'_';
    }
    // Only the last character changes: "a." becomes "a_", "a.." becomes "a._".
    if (safe.endsWith(u'.') || safe.endsWith(u' '))
        safe.back() = u'_';
    // Checked after the other changes, so "nul" becomes "_nul".
    if (is_device_name(safe))
        safe.prepend(u'_');
    return safe;
}

QString component_name(const QString& long_name, const FileSystemNames& names)
{
    QString safe = long_name;
    for (QChar& c : safe) {
        // Done on every system, so a long name can never add a directory level.
        if (c == u'/' || c.unicode() < 0x20)
            c = u'_';
    }
    // "." becomes "_" and ".." becomes "._".
    if (safe == u"." || safe == u"..")
        safe.back() = u'_';
    return names.windows_rules ? windows_name(safe) : safe;
}

QString numbered_name(const QString& name, int number, bool directory)
{
    const QString mark = QStringLiteral(" (%1)").arg(number);
    // dot <= 0 also covers a leading dot: ".bashrc" gives ".bashrc (2)", "a.tar.gz" gives "a.tar
    // (2).gz".
    const qsizetype dot = directory ? -1 : name.lastIndexOf(u'.');
    if (dot <= 0)
        return name + mark;
    return name.first(dot) + mark + name.sliced(dot);
}

TreeDestination::TreeDestination(QString destination_dir, FileSystemNames names, bool root_is_destination)
    : destination_dir_(std::move(destination_dir))
    , names_(names)
    , root_is_destination_(root_is_destination)
{
}

QString TreeDestination::relative_parent(const QStringList& path)
{
    // A top-level entry's parent is the destination directory itself, the empty relative path.
    if (path.size() <= 1)
        return QString();
    const QStringList parent = path.first(path.size() - 1);
    if (const auto placed = directories_.constFind(parent); placed != directories_.cend())
        return *placed;
    // A parent the list did not name: placed as if it had come just before.
    return place(TreeEntry{QString(), parent, TreeEntryKind::directory}).relative;
}

QString TreeDestination::free_name(const QString& parent, const QString& name, bool directory)
{
    // Folded when case-blind, so "A.txt" and "a.txt" clash.
    const auto key = [&](const QString& candidate) {
        const QString relative = parent.isEmpty() ? candidate : parent + u'/' + candidate;
        return names_.case_blind ? relative.toCaseFolded() : relative;
    };
    QString chosen = name;
    // Numbered names are checked against taken_ too: a second "x.txt" becomes "x (2).txt", a third
    // "x (3).txt".
    for (int number = 2; taken_.contains(key(chosen)); ++number)
        chosen = numbered_name(name, number, directory);
    taken_.insert(key(chosen));
    return chosen;
}

TreeDestination::Place TreeDestination::place(const TreeEntry& entry)
{
    const bool directory = entry.kind == TreeEntryKind::directory;
    // The root maps to destination_dir_ itself, unrenamed, and takes no name from taken_.
    if (root_is_destination_ && entry.path.size() == 1) {
        if (directory)
            directories_.insert(entry.path, QString());
        return {destination_dir_, QString(), false};
    }
    const QString parent = relative_parent(entry.path);
    const QString& long_name = entry.path.constLast();
    const QString name = free_name(parent, component_name(long_name, names_), directory);
    Place place;
    place.relative = parent.isEmpty() ? name : parent + u'/' + name;
    place.path = entry_path(destination_dir_, place.relative);
    // True whenever cleaning or numbering changed the long name.
    place.renamed = name != long_name;
    if (directory)
        directories_.insert(entry.path, place.relative);
    return place;
}

} // namespace korvel
