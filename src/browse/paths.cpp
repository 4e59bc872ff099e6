/*
 * Pure string work on paths in either style, with no file system access. with_slashes first turns
 * Windows separators into "/", and the other functions work on that form. clean_path splits off a
 * drive and a root, folds "." and ".." components and rejoins the rest; absolute_path,
 * is_root_path and path_root build on it and on is_relative_path. entry_path and
 * sub_directory_path only join strings, and numbered_name builds names for clashes.
 */
#include "paths.h"

#include <QStringList>

namespace korvel {
namespace {

bool is_ascii_letter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool has_drive(QStringView path, PathStyle style)
{
    // Only Windows style knows drives: an ASCII letter then a colon, so "1:" is no drive, and in
    // POSIX style "c:x" is an ordinary name.
    return style == PathStyle::Windows && path.size() >= 2 && is_ascii_letter(path.at(0)) && path.at(1) == u':';
}

} // namespace

QString with_slashes(const QString& path, PathStyle style)
{
    if (style != PathStyle::Windows)
        return path;
    QString result = path;
    result.replace(u'\\', u'/');
    return result;
}

PathStyle host_path_style()
{
#ifdef _WIN32
    return PathStyle::Windows;
#else
    return PathStyle::Posix;
#endif
}

bool is_relative_path(const QString& path, PathStyle style)
{
    const QString slashed = with_slashes(path, style);
    // After a drive, the root slash is looked for at index 2: "C:/x" is absolute, while "C:x" and
    // an empty path are relative.
    const qsizetype start = has_drive(slashed, style) ? 2 : 0;
    return !(start < slashed.size() && slashed.at(start) == u'/');
}

QString clean_path(const QString& path, PathStyle style)
{
    const QString slashed = with_slashes(path, style);
    const QString drive = has_drive(slashed, style) ? slashed.first(2) : QString();
    QStringView rest = QStringView(slashed).sliced(drive.size());
    const bool absolute = rest.startsWith(u'/');

    QString root = drive;
    if (absolute)
        root += (drive.isEmpty() && rest.startsWith(u"//")) ? QStringLiteral("//") : QStringLiteral("/");

    QStringList parts;
    for (const QStringView part : rest.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".")
            continue;
        if (part == u"..") {
            // A ".." drops the last kept name. At the start of a relative path, or after other
            // ".." parts, it is kept; above an absolute root it vanishes. So "/../a" gives "/a",
            // while "../../a" stays as it is.
            if (!parts.isEmpty() && parts.constLast() != u"..")
                parts.removeLast();
            else if (!absolute)
                parts.append(part.toString());
            continue;
        }
        parts.append(part.toString());
    }
    if (parts.isEmpty())
        return absolute ? root : root + u'.';
    // A relative path whose first component reads as a drive ("b:" left of
    // "x/../b:") keeps a "./" before it, or cleaning it again would take that
    // component for a drive and the path would change meaning.
    if (drive.isEmpty() && !absolute && has_drive(parts.constFirst(), style))
        root = QStringLiteral("./");
    return root + parts.join(u'/');
}

QString absolute_path(const QString& path, const QString& working_dir, PathStyle style)
{
    if (!is_relative_path(path, style)) {
        const QString clean = clean_path(path, style);
        // On Windows "/CD" is on the working directory's drive; left without
        // it, an entry of the root would be "//NAME", a server on the network.
        if (style == PathStyle::Windows && !has_drive(clean, style) && !clean.startsWith(u"//")
            && has_drive(working_dir, style))
            return working_dir.first(2) + clean;
        return clean;
    }
    // A root working directory already ends in "/"; adding another to "/" would give "//a", which
    // clean_path keeps as a network root.
    const QString separator = working_dir.endsWith(u'/') ? QString() : QStringLiteral("/");
    return clean_path(working_dir + separator + path, style);
}

bool is_root_path(const QString& path, PathStyle style)
{
    if (is_relative_path(path, style))
        return false;
    const QString clean = clean_path(path, style);
    if (clean == u"/" || clean == u"//")
        return true;
    return has_drive(clean, style) && clean.size() == 3;
}

QString path_to_open(const QString& path, bool names_a_file, PathStyle style)
{
    QString result = with_slashes(path, style);
    if (names_a_file) {
        const qsizetype slash = result.lastIndexOf(u'/');
        if (slash >= 0)
            result.truncate(slash + 1);
    }
    return result;
}

QString sub_directory_path(const QString& dir, const QString& name)
{
    return dir == u"/" ? dir + name : entry_path(dir, name);
}

QString entry_path(const QString& dir, const QString& name)
{
    // Exactly as long as it needs: a whole disc's items keep their paths.
    QString path;
    path.reserve(dir.size() + 1 + name.size());
    path.append(dir).append(u'/').append(name);
    return path;
}

QString path_root(const QString& path, PathStyle style)
{
    // Longest first, so "C:/x" gives "C:/" and "//srv" gives "//" before "/" is tried; a relative
    // path matches none of them.
    for (const qsizetype length : {3, 2, 1}) {
        if (path.size() >= length && is_root_path(path.left(length), style))
            return path.left(length);
    }
    return QString();
}

QString numbered_name(const QString& name, int number, bool directory)
{
    const QString mark = QStringLiteral(" (%1)").arg(number);
    // Only a file's name is searched for a dot. No dot, or a dot at index 0 as in ".hidden", puts
    // the mark at the end. "a.tar.gz" with 2 gives "a.tar (2).gz".
    const qsizetype dot = directory ? -1 : name.lastIndexOf(u'.');
    if (dot <= 0)
        return name + mark;
    return name.first(dot) + mark + name.sliced(dot);
}

} // namespace korvel
