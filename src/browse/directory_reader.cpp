/*
 * Two readers give a tree walk each directory's entries and table. FileSystemReader hands each
 * call to the file-system functions with the encoding it was made with. ImageReader answers from a
 * disc image's shared index: each of its methods first turns the path into an index node through
 * directory_at and refuses a path that reaches no directory. tree_reader_for picks between them by
 * what image_at finds on the path.
 */
#include "directory_reader.h"

#include "directory_source.h"

#include <QFileInfo>
#include <utility>

namespace korvel {

bool FileSystemReader::read_entries(const QString& dir, const std::function<void(QString, EntryType)>& take)
{
    return list_every_entry(dir, take);
}

bool FileSystemReader::is_directory(const QString& dir)
{
    return QFileInfo(dir).isDir();
}

std::optional<TransTable> FileSystemReader::read_table(const QString& dir)
{
    return read_table_file(dir, encoding_);
}

ImageReader::ImageReader(QString image, std::shared_ptr<const ImageIndex> index, TableEncoding encoding)
    : image_(std::move(image))
    , index_(std::move(index))
    , encoding_(encoding)
{
}

std::optional<ImageIndex::Node> ImageReader::directory_at(const QString& dir) const
{
    std::optional<ImageIndex::Node> node;
    // The image path itself is the index's root, and a path below it is looked up without the
    // image part and its slash; any other path gets no node.
    if (dir == image_)
        node = ImageIndex::root;
    else if (dir.startsWith(image_ + u'/'))
        node = index_->find(QStringView(dir).sliced(image_.size() + 1));
    // A node that is a file counts as none, so read_entries fails and read_table gives no table
    // for it.
    if (node && !index_->is_directory(*node))
        node.reset();
    return node;
}

bool ImageReader::read_entries(const QString& dir, const std::function<void(QString, EntryType)>& take)
{
    const std::optional<ImageIndex::Node> node = directory_at(dir);
    if (!node)
        return false;
    // An image holds no links or special files: its hard links are files.
    index_->for_each_entry(*node, [&take](QString name, bool directory) {
        take(std::move(name), directory ? EntryType::directory : EntryType::file);
    });
    return true;
}

bool ImageReader::is_directory(const QString& dir)
{
    return directory_at(dir).has_value();
}

std::optional<TransTable> ImageReader::read_table(const QString& dir)
{
    const std::optional<ImageIndex::Node> node = directory_at(dir);
    return node ? index_->table(*node, encoding_) : std::nullopt;
}

ReaderChoice tree_reader_for(const QString& dir, TableEncoding encoding)
{
    ImageAt at = image_at(dir);
    // A path into no image reads from the file system; an image that cannot be read gives no
    // reader, only the reason.
    if (!at.location)
        return {std::make_unique<FileSystemReader>(encoding), QString()};
    if (!at.index)
        return {nullptr, at.error};
    return {std::make_unique<ImageReader>(at.location->image, std::move(at.index), encoding), QString()};
}

} // namespace korvel
