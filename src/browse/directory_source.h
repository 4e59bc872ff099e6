#pragma once
// The one way the program reads a directory, whatever holds it: the file
// system, or for paths that lead into a disc image ("/home/u/disc.iso/SRC"),
// that image's index. A window's lists, the walk through a tree and the copy
// job's sources all read through a source; each is read only, and may be
// shared by threads.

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
    // As list_every_entry() gives them: every entry but "." and "..", with its
    // kind, in code point order; false when dir cannot be read.
    virtual bool read_entries(const QString& dir, const std::function<void(QString, EntryKind)>& take) const = 0;
    // As read_table_file() gives it.
    virtual std::optional<TransTable> table(const QString& dir, TableEncoding encoding) const = 0;
    // The regular file at path; no value when there is none.
    virtual std::optional<FileInfo> file_info(const QString& path) const = 0;
    // Whether anything is at path.
    virtual bool exists(const QString& path) const = 0;
    // Whether the file at path is a disc image the window may enter: never one
    // inside an image.
    virtual bool is_image(const QString& path) const = 0;
    // Where path lies inside the disc image this source reads: the image, its
    // index and the entry (none when the path names no entry). No value for a
    // path outside it.
    struct ImageEntry {
        QString image;
        std::shared_ptr<const ImageIndex> index;
        std::optional<ImageIndex::Node> node;
    };
    virtual std::optional<ImageEntry> image_entry(const QString& path) const = 0;

    // The name of the entry name in dir as its medium records it, when it is
    // listed under another, mapped one (see ImageIndex::recorded_name); no
    // value when it is listed as recorded, as every entry of a file system is.
    virtual std::optional<QString> recorded_name(const QString& dir, const QString& name) const;

    // The name that a copy of the entry name in dir, listed under no table's
    // long name, is reported renamed from: its recorded name, or name itself
    // when it holds bytes that are no UTF-8 (its copy takes them decoded),
    // "\"\"" for a name recorded empty; empty when the copy takes the name as
    // it is listed.
    QString name_renamed_from(const QString& dir, const QString& name) const;

    QStringList list(const QString& dir, EntryKind kind) const;
};

// The file system as it is.
const std::shared_ptr<const DirectorySource>& file_system_source();

// Where a path leads into a disc image: the image file and the path inside it
// ("" for its root).
struct ImageLocation {
    QString image;
    QString inner;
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
    // Why the image could not be read, or could be read only in part.
    QString error;
};
ImageAt image_at(const QString& path);

// Whether a directory lies inside a disc image (the image's root included),
// where nothing can be written.
bool is_inside_image(const QString& dir);

// The source for a clean absolute path. current is the source read now (or
// null): a path into the image it reads keeps it, with no new reading. The
// reading of a new image may take long: call it off the GUI thread. On
// failure, no source and the reason; an image read only in part gives its
// source and says so.
struct SourceChoice {
    std::shared_ptr<const DirectorySource> source;
    QString error;
};
SourceChoice source_for(const QString& dir, const std::shared_ptr<const DirectorySource>& current);

} // namespace korvel
