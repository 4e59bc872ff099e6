#include "image_index.h"

#include "disc_image.h"
#include "utf8_name.h"

#include "disc/disc_source.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <array>
#include <deque>
#include <utility>

namespace korvel {
namespace {

QString from_bytes(std::string_view bytes)
{
    return name_from_utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// What the directories of the program can show: files and directories, named
// in UTF-8 by names that are file names as they are. Links and devices are
// no entries a disc's reader shows; names to map are the name mapping's.
enum class Kept { yes, no, name_to_map };

Kept kept(const disc::EntryInfo& info)
{
    if (info.kind != disc::EntryKind::file && info.kind != disc::EntryKind::directory)
        return Kept::no;
    if (info.name_flags != 0)
        return Kept::name_to_map;
    return Kept::yes;
}

QString joined_problems(const std::vector<std::string>& problems, qsizetype names_left_out)
{
    QStringList lines;
    for (const std::string& problem : problems)
        lines.append(QString::fromStdString(problem));
    if (names_left_out > 0)
        lines.append(QCoreApplication::translate("ImageIndex", "Entries left out, whose names are no file names "
                                                               "here: %1.")
                         .arg(names_left_out));
    return lines.join(u'\n');
}

} // namespace

ImageIndex::ImageIndex(std::unique_ptr<const disc::DiscIndex> disc)
    : disc_(std::move(disc))
{
    const disc::DiscIndex& index = *disc_;
    // Under Rock Ridge names a directory's table is still its table: hidden,
    // as a disc's reader hides it, since the names are the long names already.
    const bool hide_tables = index.names() == disc::NameSource::rock_ridge;
    qsizetype names_left_out = 0;
    sorted_.reserve(index.entry_count());
    // One directory's children with their names, while it is sorted.
    std::vector<std::pair<std::string_view, Node>> named;
    std::deque<Node> waiting{root};
    while (!waiting.empty()) {
        const Node dir = waiting.front();
        waiting.pop_front();
        const std::optional<Node> table = hide_tables ? index.table(dir) : std::nullopt;
        named.clear();
        index.for_each_child(dir, [&](disc::EntryId id) {
            const disc::EntryInfo info = index.entry(id);
            switch (kept(info)) {
            case Kept::no:
                return;
            case Kept::name_to_map:
                ++names_left_out;
                return;
            case Kept::yes:
                break;
            }
            if (id == table)
                return;
            named.emplace_back(info.name, id);
            if (info.kind == disc::EntryKind::directory)
                waiting.push_back(id);
        });
        if (named.empty())
            continue;
        // Equal names keep the disc's order: the first is the one found.
        std::stable_sort(named.begin(), named.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        directories_.push_back({dir, static_cast<std::uint32_t>(sorted_.size()), static_cast<std::uint32_t>(named.size())});
        for (const auto& child : named)
            sorted_.push_back(child.second);
    }
    sorted_.shrink_to_fit();
    std::sort(directories_.begin(), directories_.end(),
              [](const Directory& a, const Directory& b) { return a.dir < b.dir; });
    directories_.shrink_to_fit();
    problems_ = joined_problems(index.problems(), names_left_out);
}

ImageReading ImageIndex::read(const QString& image_path)
{
    return read(image_path, std::nullopt);
}

ImageReading ImageIndex::read(const QString& image_path, disc::NameSource names)
{
    return read(image_path, std::optional<disc::NameSource>(names));
}

ImageReading ImageIndex::read(const QString& image_path, std::optional<disc::NameSource> names)
{
    // Only a regular file is read: a FIFO of an image's name would block.
    if (!QFileInfo(image_path).isFile())
        return {nullptr, QCoreApplication::translate("ImageIndex", "It is no regular file.")};
    std::string error;
    std::unique_ptr<const disc::DiscIndex> disc = disc::open_disc(native_path(image_path), error, names);
    if (!disc)
        return {nullptr, QString::fromStdString(error)};
    std::shared_ptr<const ImageIndex> index(new ImageIndex(std::move(disc)));
    QString problems = index->problems();
    return {std::move(index), std::move(problems)};
}

std::string_view ImageIndex::name_bytes(Node node) const
{
    return disc_->entry(node).name;
}

QString ImageIndex::name(Node node) const
{
    return from_bytes(name_bytes(node));
}

bool ImageIndex::is_directory(Node node) const
{
    return disc_->entry(node).kind == disc::EntryKind::directory;
}

qint64 ImageIndex::size(Node node) const
{
    const disc::EntryInfo info = disc_->entry(node);
    return info.kind == disc::EntryKind::directory ? 0 : static_cast<qint64>(info.size);
}

qint64 ImageIndex::modified(Node node) const
{
    const qint64 disc_date = disc_->volume_date().value_or(0);
    return node == root ? disc_date : disc_->entry(node).modified.value_or(disc_date);
}

QString ImageIndex::inner_path(Node node) const
{
    return from_bytes(disc_->path(node));
}

std::uint32_t ImageIndex::first_sector(Node node) const
{
    const std::vector<disc::Extent> extents = disc_->extents(node);
    return extents.empty() ? 0 : extents.front().sector;
}

std::span<const ImageIndex::Node> ImageIndex::children(Node dir) const
{
    const auto found = std::lower_bound(directories_.begin(), directories_.end(), dir,
                                        [](const Directory& directory, Node wanted) { return directory.dir < wanted; });
    if (found == directories_.end() || found->dir != dir)
        return {};
    return std::span<const Node>(sorted_).subspan(found->first, found->count);
}

std::optional<ImageIndex::Node> ImageIndex::child(Node dir, std::string_view name) const
{
    const std::span<const Node> nodes = children(dir);
    const auto found = std::lower_bound(nodes.begin(), nodes.end(), name, [this](Node node, std::string_view wanted) {
        return name_bytes(node) < wanted;
    });
    if (found == nodes.end() || name_bytes(*found) != name)
        return std::nullopt;
    return *found;
}

std::optional<ImageIndex::Node> ImageIndex::find(QStringView inner_path) const
{
    Node node = root;
    for (const QStringView name : inner_path.tokenize(u'/', Qt::SkipEmptyParts)) {
        const QByteArray bytes = name.toUtf8();
        const std::optional<Node> found = child(node, std::string_view(bytes.constData(), bytes.size()));
        if (!found)
            return std::nullopt;
        node = *found;
    }
    return node;
}

void ImageIndex::list(Node dir, EntryKind kind, const std::function<void(QString)>& take) const
{
    const bool directories = kind == EntryKind::directory;
    // "." and ".." take their places in the order among the names, as a
    // directory read on disc gives them.
    constexpr std::array<std::string_view, 2> dots{".", ".."};
    std::size_t dots_left = directories ? dots.size() : 0;
    for (const Node node : children(dir)) {
        if (is_directory(node) != directories)
            continue;
        const std::string_view bytes = name_bytes(node);
        while (dots_left > 0 && dots[dots.size() - dots_left] < bytes)
            take(QString::fromLatin1(dots[dots.size() - dots_left--]));
        take(from_bytes(bytes));
    }
    while (dots_left > 0)
        take(QString::fromLatin1(dots[dots.size() - dots_left--]));
}

QStringList ImageIndex::entry_names(Node dir) const
{
    QStringList names;
    names.reserve(static_cast<qsizetype>(children(dir).size()));
    for_each_entry(dir, [&names](QString name, bool) { names.append(std::move(name)); });
    return names;
}

void ImageIndex::for_each_entry(Node dir, const std::function<void(QString, bool)>& take) const
{
    for (const Node node : children(dir))
        take(name(node), is_directory(node));
}

std::optional<TransTable> ImageIndex::table(Node dir, TableEncoding encoding) const
{
    if (names() == disc::NameSource::rock_ridge || !is_directory(dir) || !table_encoding_available(encoding))
        return std::nullopt;
    const std::optional<Node> node = disc_->table(dir);
    if (!node)
        return std::nullopt;
    const disc::EntryInfo info = disc_->entry(*node);
    if (info.kind != disc::EntryKind::file || info.name_flags != 0 || info.size > std::uint64_t{max_table_size})
        return std::nullopt;
    // Exactly the file's bytes: a table cut short is no table.
    QByteArray bytes(static_cast<qsizetype>(info.size), Qt::Uninitialized);
    const disc::ReadResult read =
        disc_->read(*node, 0, std::as_writable_bytes(std::span<char>(bytes.data(), static_cast<std::size_t>(bytes.size()))));
    if (!read.error.empty() || read.size != info.size)
        return std::nullopt;
    TransTable table = parse_table(bytes, encoding);
    table.file_name = from_bytes(info.name);
    return table;
}

std::size_t ImageIndex::tree_bytes() const
{
    return sizeof(ImageIndex) + disc_->memory_bytes() + sorted_.capacity() * sizeof(Node) +
           directories_.capacity() * sizeof(Directory);
}

} // namespace korvel
