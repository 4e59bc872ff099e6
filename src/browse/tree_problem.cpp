/*
 * Explains why a path is not a readable directory. A path that leads into a disc image is judged
 * by resolving it inside the image. Any other path is walked from its root one component at a
 * time, and the first component that is not a directory gives the reason. broken_link_problem
 * tells a looping link from a dangling one by the error that following it raises.
 */
#include "tree_problem.h"

#include "directory_source.h"
#include "disc/disc_source.h"
#include "disc_image.h"
#include "path_status.h"
#include "paths.h"
#include "typed_path.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace korvel {
namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("TreeProblem", text);
}

} // namespace

QString tree_problem(const QString& path, TableEncoding encoding)
{
    if (locate_image(path)) {
        const std::optional<TypedPathResult> inside = resolve_image_path(path, nullptr, encoding);
        // A result with no source carries the image reader's own words.
        if (inside && !inside->source)
            return inside->error;
        return inside && inside->missing ? tr("does not exist") : tr("not a directory");
    }
    // The first component on the way that is no directory says why.
    const QString root = path_root(path);
    QString prefix = root;
    for (const QString& component : path.mid(root.size()).split(u'/', Qt::SkipEmptyParts)) {
        // A root already ending in "/" takes the component directly, so "/" and "a" give "/a".
        prefix = prefix.endsWith(u'/') ? prefix + component : sub_directory_path(prefix, component);
        const std::optional<PathStatus> status = path_status(prefix);
        if (!status)
            return tr("does not exist");
        if (status->directory)
            continue;
        disc::Problem error;
        // Only a regular file is tried as an image. One that opens is still no directory, so the
        // loop stops and the answer is "not a directory".
        if (QFileInfo(prefix).isFile() && !disc::open_disc_source(native_path(prefix), error))
            return tr("not a directory, nor a disc image that can be read: %1").arg(QString::fromStdString(error.text));
        break;
    }
    return tr("not a directory");
}

QString broken_link_problem(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymbolicLink() || info.exists())
        return QString();
    std::error_code error;
    // Only the error code of following the link is wanted.
    static_cast<void>(std::filesystem::status(native_path(path), error));
    return error == std::errc::too_many_symbolic_link_levels ? tr("a link that leads round in a loop")
                                                             : tr("a link that leads nowhere");
}

} // namespace korvel
