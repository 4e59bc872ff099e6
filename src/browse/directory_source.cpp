/*
 * Every directory read goes through one of two sources. FileSystemSource passes each call to the
 * file-system functions. ImageSource answers paths at or below one image file from that image's
 * index and hands any other path to the shared file-system source. locate_image finds the image a
 * path leads into by walking its components. image_at reads that image's index and words its
 * errors, and source_for keeps the current image source for a path inside its image or else builds
 * the right one.
 */
#include "directory_source.h"

#include "disc_image.h"
#include "image_cache.h"
#include "path_status.h"
#include "paths.h"
#include "utf8_name.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimeZone>

namespace korvel {
namespace {

// No path lies inside an image here, so image_entry never has a value and recorded_name keeps the
// base class's answer.
class FileSystemSource final : public DirectorySource {
public:
    bool is_directory(const QString& dir) const override
    {
        // A path whose status cannot be read is no directory.
        const std::optional<PathStatus> status = path_status(dir);
        return status && status->directory;
    }
    void list(const QString& dir, EntryKind kind, const std::function<void(QString)>& take) const override
    {
        list_directory(dir, kind, take);
    }
    QStringList entry_names(const QString& dir) const override { return korvel::entry_names(dir); }
    bool read_entries(const QString& dir, const std::function<void(QString, EntryKind)>& take) const override
    {
        return list_every_entry(dir, take);
    }
    std::optional<TransTable> table(const QString& dir, TableEncoding encoding) const override
    {
        return read_table_file(dir, encoding);
    }
    std::optional<FileInfo> file_info(const QString& path) const override
    {
        std::optional<PathStatus> status = path_status(path);
        if (!status)
            return std::nullopt;
        return FileInfo{status->size, std::move(status->modified)};
    }
    bool exists(const QString& path) const override { return path_status(path).has_value(); }
    bool is_image(const QString& path) const override { return is_disc_image(path); }
    std::optional<ImageEntry> image_entry(const QString&) const override { return std::nullopt; }
};

// One image's paths from its index; every other path from the file system,
// so that the tables up the path outside the image read as before.
class ImageSource final : public DirectorySource {
public:
    ImageSource(QString image, std::shared_ptr<const ImageIndex> index)
        : image_(std::move(image))
        , index_(std::move(index))
    {
    }

    const QString& image() const { return image_; }

    bool is_directory(const QString& dir) const override
    {
        const std::optional<ImageIndex::Node> node = find(dir);
        // A path missing from the index is a directory only when it lies outside the image; a path
        // inside the image that names nothing is never asked of the file system.
        return node ? index_->is_directory(*node) : outside(dir) && file_system().is_directory(dir);
    }
    void list(const QString& dir, EntryKind kind, const std::function<void(QString)>& take) const override
    {
        // Inside the image, a file or a missing path lists nothing.
        if (const std::optional<ImageIndex::Node> node = find(dir); node && index_->is_directory(*node))
            index_->list(*node, kind, take);
        else if (outside(dir))
            file_system().list(dir, kind, take);
    }
    QStringList entry_names(const QString& dir) const override
    {
        if (const std::optional<ImageIndex::Node> node = find(dir); node && index_->is_directory(*node))
            return index_->entry_names(*node);
        return outside(dir) ? file_system().entry_names(dir) : QStringList();
    }
    bool read_entries(const QString& dir, const std::function<void(QString, EntryKind)>& take) const override
    {
        const std::optional<ImageIndex::Node> node = find(dir);
        // A missing path inside the image cannot be read: false, with no file-system fallback.
        if (!node)
            return outside(dir) && file_system().read_entries(dir, take);
        if (!index_->is_directory(*node))
            return false;
        // An image holds no links or special files: its hard links are files.
        index_->for_each_entry(*node, [&take](QString name, bool directory) {
            take(std::move(name), directory ? EntryKind::directory : EntryKind::file);
        });
        return true;
    }
    std::optional<TransTable> table(const QString& dir, TableEncoding encoding) const override
    {
        if (const std::optional<ImageIndex::Node> node = find(dir))
            return index_->table(*node, encoding);
        return outside(dir) ? file_system().table(dir, encoding) : std::nullopt;
    }
    std::optional<FileInfo> file_info(const QString& path) const override
    {
        const std::optional<ImageIndex::Node> node = find(path);
        if (!node)
            return outside(path) ? file_system().file_info(path) : std::nullopt;
        // A directory in the image has no file details.
        if (index_->is_directory(*node))
            return std::nullopt;
        // The index keeps the time as seconds since the epoch in UTC; it is turned to local time,
        // as the file system's times are given.
        return FileInfo{index_->size(*node),
                        QDateTime::fromSecsSinceEpoch(index_->modified(*node), QTimeZone::utc()).toLocalTime()};
    }
    bool exists(const QString& path) const override
    {
        return find(path).has_value() || (outside(path) && file_system().exists(path));
    }
    // Nothing inside the image counts as an image to enter, so an image within an image is never
    // opened.
    bool is_image(const QString& path) const override { return outside(path) && file_system().is_image(path); }
    std::optional<QString> recorded_name(const QString& dir, const QString& name) const override
    {
        // Without mapped names every entry is listed as recorded, so no lookup is made.
        if (!index_->has_mapped_names())
            return std::nullopt;
        const std::optional<ImageIndex::Node> node = find(entry_path(dir, name));
        return node ? index_->recorded_name(*node) : std::nullopt;
    }
    std::optional<ImageEntry> image_entry(const QString& path) const override
    {
        if (outside(path))
            return std::nullopt;
        // Any path at or below the image gives an entry with its index; the node is empty when the
        // path names nothing in it.
        return ImageEntry{image_, index_, find(path)};
    }

private:
    static const DirectorySource& file_system() { return *file_system_source(); }

    // The path inside the image, when path is the image or lies in it.
    std::optional<QString> inner(const QString& path) const
    {
        // The image path itself maps to the empty inner path, the root. For image "/d/x.iso",
        // "/d/x.iso/SRC" gives "SRC", while "/d/x.isoz" gives nothing since the next character
        // must be a slash.
        if (path == image_)
            return QString();
        if (path.size() > image_.size() && path.startsWith(image_) && path.at(image_.size()) == u'/')
            return path.mid(image_.size() + 1);
        return std::nullopt;
    }
    bool outside(const QString& path) const { return !inner(path); }
    std::optional<ImageIndex::Node> find(const QString& path) const
    {
        const std::optional<QString> relative = inner(path);
        return relative ? index_->find(*relative) : std::nullopt;
    }

    QString image_;
    std::shared_ptr<const ImageIndex> index_;
};

} // namespace

std::optional<QString> DirectorySource::recorded_name(const QString&, const QString&) const
{
    return std::nullopt;
}

QString DirectorySource::name_renamed_from(const QString& dir, const QString& name) const
{
    // A name recorded empty is reported as the pair of quotes an empty name
    // is written as: nothing here would mean the name was kept.
    if (std::optional<QString> recorded = recorded_name(dir, name))
        return recorded->isEmpty() ? QStringLiteral("\"\"") : std::move(*recorded);
    return has_escaped_bytes(name) ? name : QString();
}

QStringList DirectorySource::list(const QString& dir, EntryKind kind) const
{
    QStringList names;
    // Collects through the virtual callback form, so each source's own listing decides the names
    // and their order.
    list(dir, kind, [&names](QString name) { names.append(std::move(name)); });
    return names;
}

const std::shared_ptr<const DirectorySource>& file_system_source()
{
    // Made once on first call; every caller shares this one source.
    static const std::shared_ptr<const DirectorySource> source = std::make_shared<FileSystemSource>();
    return source;
}

std::optional<ImageLocation> locate_image(const QString& path)
{
    // A path that is a directory leads into no image, so no component walk is needed.
    if (QFileInfo(path).isDir())
        return std::nullopt;
    const QString root = path_root(path);
    QString prefix = root;
    const QStringList components = path.mid(root.size()).split(u'/', Qt::SkipEmptyParts);
    for (qsizetype at = 0; at < components.size(); ++at) {
        // A drive root ends in "/" already: "C:/" and "DISC.ISO" are "C:/DISC.ISO",
        // since Qt for Windows does not find "C://DISC.ISO".
        const bool drive_root = at == 0 && root.size() == 3;
        // Each component is added to the prefix in turn, a drive root joined without a second
        // slash.
        prefix = drive_root ? prefix + components.at(at) : sub_directory_path(prefix, components.at(at));
        const QFileInfo info(prefix);
        // Directories keep the walk going; the first component that is not one decides. For
        // "/home/u/disc.iso/SRC/A" that is "/home/u/disc.iso", with "SRC/A" inside. If that
        // component is no disc image, the result is no value.
        if (info.isDir())
            continue;
        if (!is_disc_image(prefix))
            return std::nullopt;
        return ImageLocation{prefix, components.mid(at + 1).join(u'/')};
    }
    return std::nullopt;
}

bool is_inside_image(const QString& dir)
{
    // The path is cleaned first, since locate_image expects a clean path.
    return locate_image(clean_path(dir)).has_value();
}

ImageAt image_at(const QString& path)
{
    std::optional<ImageLocation> location = locate_image(path);
    if (!location)
        return {};
    // The index may be one a window already holds.
    ImageReading reading = shared_image_index(location->image);
    if (!reading.index) {
        QString error = QCoreApplication::translate("DirectorySource", "%1 cannot be read as a disc image: %2")
                            .arg(location->image, reading.error);
        // The location is still given, so a caller can tell an unreadable image from a path into
        // no image.
        return {std::move(location), nullptr, std::move(error)};
    }
    QString error;
    // An image read only in part gives its index and an error together.
    if (!reading.error.isEmpty())
        error = QCoreApplication::translate("DirectorySource", "%1 could be read only in part: %2")
                    .arg(location->image, reading.error);
    return {std::move(location), std::move(reading.index), std::move(error)};
}

SourceChoice source_for(const QString& dir, const std::shared_ptr<const DirectorySource>& current)
{
    // A path at or below the image of the current image source reuses it; a null or file-system
    // current fails the cast and goes on to a fresh lookup.
    if (const auto* shown = dynamic_cast<const ImageSource*>(current.get());
        shown != nullptr && (dir == shown->image() || dir.startsWith(shown->image() + u'/')))
        return {current, QString()};
    ImageAt at = image_at(dir);
    if (!at.location)
        return {file_system_source(), QString()};
    if (!at.index)
        return {nullptr, at.error};
    // A new image gets its own source; the partial-read error, if any, travels with it.
    return {std::make_shared<ImageSource>(at.location->image, std::move(at.index)), at.error};
}

} // namespace korvel
