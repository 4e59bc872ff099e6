#pragma once
// Where a window reads its directories from: the file system, or for paths
// that lead into a disc image ("/home/u/disc.iso/SRC"), that image's index.
// Everything the window reads of a directory goes through one source.

#include "image_index.h"
#include "listing.h"
#include "table_file.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace korvel {

// What the details of a file tell.
struct FileInfo {
    qint64 size = 0;
    QDateTime modified;
};

class DirectorySource {
public:
    virtual ~DirectorySource() = default;

    // Paths are absolute and clean.
    virtual bool is_directory(const QString& dir) const = 0;
    // As list_directory() gives them.
    virtual void list(const QString& dir, EntryKind kind, const std::function<void(QString)>& take) const = 0;
    // As entry_names() gives them.
    virtual QStringList entry_names(const QString& dir) const = 0;
    // As read_table_file() gives it.
    virtual std::optional<TransTable> table(const QString& dir, TableEncoding encoding) const = 0;
    // The regular file at path; no value when there is none.
    virtual std::optional<FileInfo> file_info(const QString& path) const = 0;
    // Whether anything is at path.
    virtual bool exists(const QString& path) const = 0;
    // Whether the file at path is a disc image the window may enter: never one
    // inside an image.
    virtual bool is_image(const QString& path) const = 0;

    QStringList list(const QString& dir, EntryKind kind) const;
};

// The file system as it is.
const std::shared_ptr<const DirectorySource>& file_system_source();

// Where a path leads into a disc image: the image file and the path inside it
// ("" for its root).
struct ImageLocation {
    QString image;
    QString inner;
    ImageProbe probe;
};

// The image a clean absolute path leads into: its first component, from the
// root, that is a regular file holding an image. No value for a path through
// directories alone, or through a file that is no image.
std::optional<ImageLocation> locate_image(const QString& path);

// The image a clean absolute path leads into, with its index, read unless a
// window holds it already (see shared_image_index): no location for a path
// into no image; no index and the reason when the image cannot be read.
struct ImageAt {
    std::optional<ImageLocation> location;
    std::shared_ptr<const ImageIndex> index;
    QString error;
};
ImageAt image_at(const QString& path);

// Whether a directory lies inside a disc image (the image's root included),
// where nothing can be written.
bool is_inside_image(const QString& dir);

// The source for a clean absolute directory path. current is the source the
// window reads now: a path into the image it shows keeps it, with no new
// reading. The reading of a new image may take long: call it off the GUI
// thread. On failure, no source and the reason.
struct SourceChoice {
    std::shared_ptr<const DirectorySource> source;
    QString error;
};
SourceChoice source_for(const QString& dir, const std::shared_ptr<const DirectorySource>& current);

} // namespace korvel
