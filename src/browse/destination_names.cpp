#include "destination_names.h"

#include "paths.h"
#include "printable_name.h"

#include <QFile>
#include <algorithm>
#include <utility>

namespace korvel {
namespace {

bool is_windows_forbidden(QChar c)
{
    return is_control_character(c) || QStringView(u"<>:\"/\\|?*").contains(c);
}

bool is_device_name(QStringView name)
{
    const QStringView base = name.first(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    for (const QStringView device : {u"CON", u"PRN", u"AUX", u"NUL"}) {
        if (base.compare(device, Qt::CaseInsensitive) == 0)
            return true;
    }
    if (base.size() != 4 || !base.at(3).isDigit() || base.at(3).unicode() > u'9')
        return false;
    return base.first(3).compare(u"COM", Qt::CaseInsensitive) == 0
        || base.first(3).compare(u"LPT", Qt::CaseInsensitive) == 0;
}

// What a file system takes in one name: 255 bytes of UTF-8 on Linux and the
// like, 255 UTF-16 units on Windows.
constexpr qsizetype longest_name = 255;
// A shortened name leaves room for a number that keeps it apart, " (12)".
constexpr qsizetype room_for_number = 10;

qsizetype length_of(QChar c)
{
#ifdef _WIN32
    Q_UNUSED(c);
    return 1;
#else
    // A surrogate pair is 4 bytes together: 2 for each half.
    return c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : c.isSurrogate() ? 2 : 3;
#endif
}

qsizetype length_of(QStringView name)
{
    // Three bytes a unit at most: nearly every name is judged without counting.
    if (name.size() * 3 <= longest_name)
        return name.size();
    qsizetype length = 0;
    for (const QChar c : name)
        length += length_of(c);
    return length;
}

// The name cut to limit, its extension (up to 16 after the last dot) kept,
// never between the halves of a surrogate pair.
QString shortened(const QString& name, qsizetype limit)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const bool has_extension = dot > 0 && name.size() - dot <= 17;
    const QStringView extension = has_extension ? QStringView(name).sliced(dot) : QStringView();
    const QStringView base = QStringView(name).first(has_extension ? dot : name.size());
    const qsizetype budget = std::max<qsizetype>(limit - length_of(extension), 1);
    qsizetype kept = 0;
    qsizetype length = 0;
    while (kept < base.size() && length + length_of(base.at(kept)) <= budget) {
        length += length_of(base.at(kept));
        ++kept;
    }
    if (kept > 0 && kept < base.size() && base.at(kept - 1).isHighSurrogate())
        --kept;
    return base.first(kept).toString().append(extension);
}

} // namespace

FileSystemNames destination_names(const QString& dir)
{
    return platform::file_system_names(QFile::encodeName(dir).toStdString());
}

QString windows_name(const QString& name)
{
    // Only a name that changes is copied.
    QString safe = name;
    if (std::any_of(name.cbegin(), name.cend(), is_windows_forbidden))
        std::replace_if(safe.begin(), safe.end(), is_windows_forbidden, u'_');
    if (safe.endsWith(u'.') || safe.endsWith(u' '))
        safe.back() = u'_';
    if (is_device_name(safe))
        safe.prepend(u'_');
    return safe;
}

QString component_name(const QString& long_name, const FileSystemNames& names)
{
    const auto unsafe = [](QChar c) { return c == u'/' || is_control_character(c); };
    // Only a name that changes is copied.
    QString safe = long_name;
    if (std::any_of(long_name.cbegin(), long_name.cend(), unsafe))
        std::replace_if(safe.begin(), safe.end(), unsafe, u'_');
    if (safe == u"." || safe == u"..")
        safe.back() = u'_';
    if (length_of(safe) > longest_name)
        safe = shortened(safe, longest_name - room_for_number);
    return names.windows_rules ? windows_name(safe) : safe;
}

TreeDestination::TreeDestination(QString destination_dir, FileSystemNames names, bool root_is_destination)
    : destination_dir_(std::move(destination_dir))
    , names_(names)
    , root_is_destination_(root_is_destination)
{
}

qsizetype TreeDestination::list_child(qsizetype list_dir, const QString& long_name)
{
    const Key key{list_dir, long_name};
    if (const auto known = list_children_.constFind(key); known != list_children_.cend())
        return *known;
    list_placed_.push_back(-1);
    return *list_children_.insert(key, qsizetype(list_placed_.size()) - 1);
}

qsizetype TreeDestination::place_directory(qsizetype parent, const QString& long_name)
{
    placed_.push_back({parent, free_name(parent, component_name(long_name, names_), true)});
    const qsizetype placed = qsizetype(placed_.size()) - 1;
    placed_children_.insert({parent, placed_.back().name}, placed);
    return placed;
}

QString TreeDestination::folded(const QString& name) const
{
    return names_.case_blind ? name.toCaseFolded() : name;
}

QString TreeDestination::free_name(qsizetype parent, const QString& name, bool directory)
{
    QString chosen = name;
    // One look for a name that is free, as nearly every one is.
    if (!taken_.insert(parent, folded(chosen))) {
        // Every number before the one kept was taken, and stays taken.
        const std::pair<Key, bool> numbering{Key{parent, name}, directory};
        auto kept = next_number_.find(numbering);
        if (kept == next_number_.end())
            kept = next_number_.insert(numbering, 2);
        int& number = *kept;
        // A name near the longest is cut to leave room for its number.
        const QString& base = length_of(name) > longest_name - room_for_number
                                ? shortened(name, longest_name - room_for_number)
                                : name;
        do
            chosen = numbered_name(base, number++, directory);
        while (taken_.contains(parent, folded(chosen)));
        taken_.insert(parent, folded(chosen));
    }
    return chosen;
}

QString TreeDestination::relative_of(qsizetype placed)
{
    // A tree's entries come directory by directory: most share the last one's parent.
    if (placed == last_relative_.first)
        return last_relative_.second;
    QStringList names;
    for (qsizetype at = placed; at > 0; at = placed_[std::size_t(at)].parent)
        names.append(placed_[std::size_t(at)].name);
    std::reverse(names.begin(), names.end());
    last_relative_ = {placed, names.join(u'/')};
    return last_relative_.second;
}

TreeDestination::Place TreeDestination::place(const TreeEntry& entry)
{
    const bool directory = entry.kind == EntryKind::directory;
    const qsizetype depth = entry.path.size();
    // The list's directories on the way, from the top; those it shares with
    // the entry before were looked up for that one. A file is no list
    // directory: a million files in one directory take no entry each there.
    const qsizetype listed = directory ? depth : std::max<qsizetype>(depth - 1, 0);
    qsizetype shared = 0;
    const qsizetype known = std::min(listed, qsizetype(last_path_.size()));
    while (shared < known && entry.path.at(shared) == last_path_[std::size_t(shared)])
        ++shared;
    std::vector<qsizetype>& list_dirs = last_list_dirs_;
    list_dirs.resize(std::size_t(shared));
    for (qsizetype level = shared; level < listed; ++level)
        list_dirs.push_back(list_child(level == 0 ? 0 : list_dirs.back(), entry.path.at(level)));
    last_path_.assign(entry.path.cbegin(), entry.path.cbegin() + listed);
    const auto placed_at = [&](qsizetype level) -> qsizetype& { return list_placed_[std::size_t(list_dirs[std::size_t(level)])]; };

    if (root_is_destination_ && depth == 1) {
        if (directory)
            placed_at(0) = 0;
        return {destination_dir_, QString(), false};
    }
    // Parents the list did not name are placed as if each had come just
    // before, from the deepest one it did name.
    qsizetype named = depth - 2;
    while (named >= 0 && placed_at(named) < 0)
        --named;
    for (qsizetype level = named + 1; level < depth - 1; ++level) {
        if (root_is_destination_ && level == 0)
            placed_at(0) = 0;
        else
            placed_at(level) = place_directory(level == 0 ? 0 : placed_at(level - 1), entry.path.at(level));
    }
    const qsizetype parent = depth == 1 ? 0 : placed_at(depth - 2);
    const QString& long_name = entry.path.constLast();
    const QString name = free_name(parent, component_name(long_name, names_), directory);
    const QString parent_relative = relative_of(parent);
    Place place;
    place.relative = parent_relative.isEmpty() ? name : entry_path(parent_relative, name);
    place.path = entry_path(destination_dir_, place.relative);
    place.renamed = name != long_name || !entry.recorded.isEmpty();
    if (directory) {
        placed_.push_back({parent, name});
        placed_at(depth - 1) = qsizetype(placed_.size()) - 1;
        placed_children_.insert({parent, name}, placed_at(depth - 1));
    }
    return place;
}

qsizetype TreeDestination::placed_at_path(QStringView relative) const
{
    qsizetype placed = 0;
    for (const QStringView name : relative.tokenize(u'/', Qt::SkipEmptyParts)) {
        const auto child = placed_children_.constFind({placed, name.toString()});
        if (child == placed_children_.cend())
            return -1;
        placed = *child;
    }
    return placed;
}

QString TreeDestination::keep_beside(const QString& path, const std::function<bool(const QString&)>& taken)
{
    const QString prefix = destination_dir_ + u'/';
    const qsizetype slash = path.lastIndexOf(u'/');
    if (!path.startsWith(prefix) || slash < prefix.size() - 1)
        return {};
    const QStringView dir = QStringView(path).first(slash);
    const qsizetype parent = placed_at_path(slash < prefix.size() ? QStringView()
                                                                 : dir.sliced(prefix.size()));
    if (parent < 0)
        return {};
    const QString name = path.sliced(slash + 1);
    const QString& base = length_of(name) > longest_name - room_for_number
                            ? shortened(name, longest_name - room_for_number)
                            : name;
    for (int number = 2;; ++number) {
        QString numbered = numbered_name(base, number, false);
        if (taken_.contains(parent, folded(numbered)) || taken(entry_path(dir.toString(), numbered)))
            continue;
        taken_.insert(parent, folded(numbered));
        return numbered;
    }
}

} // namespace korvel
