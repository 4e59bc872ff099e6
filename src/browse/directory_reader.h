#pragma once
// What a walk through a whole tree reads of each directory: its entries and
// its translation table. A disc's directories read through the file system;
// another source of directories (a disc image) gives the same two things.

#include "image_index.h"
#include "listing.h"
#include "table_file.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace korvel {

class DirectoryReader {
public:
    virtual ~DirectoryReader() = default;
    // As list_every_entry(): every entry but "." and "..", in code point
    // order; false when the directory cannot be read.
    virtual bool read_entries(const QString& dir, const std::function<void(QString, EntryType)>& take) = 0;
    // Whether dir is a directory this reader can walk.
    virtual bool is_directory(const QString& dir) = 0;
    // The directory's table, as read_table_file() finds it; a reader that
    // holds the table's bytes gives parse_table() of them.
    virtual std::optional<TransTable> read_table(const QString& dir) = 0;
};

// The directories of the file system, their tables read in one encoding.
class FileSystemReader : public DirectoryReader {
public:
    explicit FileSystemReader(TableEncoding encoding = TableEncoding::Automatic)
        : encoding_(encoding)
    {
    }
    bool read_entries(const QString& dir, const std::function<void(QString, EntryType)>& take) override;
    bool is_directory(const QString& dir) override;
    std::optional<TransTable> read_table(const QString& dir) override;

private:
    TableEncoding encoding_;
};

// The directories of a disc image, from its index: paths lead into it as a
// window's do ("/home/u/disc.iso/SRC"), and the tables are those it keeps.
class ImageReader : public DirectoryReader {
public:
    ImageReader(QString image, std::shared_ptr<const ImageIndex> index, TableEncoding encoding);
    bool read_entries(const QString& dir, const std::function<void(QString, EntryType)>& take) override;
    bool is_directory(const QString& dir) override;
    std::optional<TransTable> read_table(const QString& dir) override;

private:
    std::optional<ImageIndex::Node> directory_at(const QString& dir) const;

    QString image_;
    std::shared_ptr<const ImageIndex> index_;
    TableEncoding encoding_;
};

// The reader for a tree at a clean absolute path: the image's when the path
// leads into a disc image (the image file itself for its root), else the file
// system's. No reader and the reason when the image cannot be read.
struct ReaderChoice {
    std::unique_ptr<DirectoryReader> reader;
    QString error;
};
ReaderChoice tree_reader_for(const QString& dir, TableEncoding encoding);

} // namespace korvel
