/*
 * Checks a folder name the user typed, then makes that directory directly under dir, giving back
 * either the new path or a message.
 */
#include "new_folder.h"

#include "browse/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace korvel {
namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("NewFolder", text);
}

bool is_allowed_name(const QString& name)
{
    // Refusing separators and NUL keeps the name to a single entry directly under dir.
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(QChar(0)))
        return false;
#ifdef Q_OS_WIN
    for (const QChar c : name) {
        if (c.unicode() < 32 || QStringView(u"\\:*?\"<>|").contains(c))
            return false;
    }
    // Windows drops trailing spaces and dots from names, so the folder made would not carry the
    // name given.
    if (name.endsWith(u' ') || name.endsWith(u'.'))
        return false;
#endif
    return true;
}

} // namespace

NewFolderResult make_new_folder(const QString& dir, const QString& name)
{
    // The checks use the trimmed name, while the refusal message quotes the name as typed.
    const QString trimmed = name.trimmed();
    if (!is_allowed_name(trimmed))
        return {QString(), tr("\"%1\" cannot be the name of a folder.").arg(name)};
    const QString path = sub_directory_path(dir, trimmed);
    // A dangling symlink does not count as existing, so it is checked for separately.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return {QString(), tr("There is already an entry named \"%1\" here.").arg(trimmed)};
    if (!QDir().mkdir(path))
        return {QString(), tr("The folder \"%1\" could not be made in %2.").arg(trimmed, QDir::toNativeSeparators(dir))};
    return {path, QString()};
}

} // namespace korvel
