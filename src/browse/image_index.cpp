#include "image_index.h"

#include "disc_image.h"
#include "paths.h"
#include "utf8_name.h"

#include "disc/disc_source.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <array>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace korvel {
namespace {

QByteArrayView view_of(std::string_view bytes)
{
    return QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A name or path of the index as listed: bytes that are no UTF-8 escaped
// (name_from_bytes), so that the window decodes them in its table encoding
// and find() spells them back.
QString from_bytes(std::string_view bytes)
{
    return name_from_bytes(view_of(bytes));
}

// What the directories of the program can show: files and directories.
// Links and devices are no entries a disc's reader shows.
bool kept(const disc::EntryInfo& info)
{
    return info.kind == disc::EntryKind::file || info.kind == disc::EntryKind::directory;
}

QString joined_problems(const std::vector<disc::Problem>& problems)
{
    QStringList lines;
    for (const disc::Problem& problem : problems)
        lines.append(QString::fromStdString(problem.text));
    return lines.join(u'\n');
}

// A Joliet name as the reader gives it, a lone surrogate of its UCS-2 in the
// generalized UTF-8 form (ED A0-BF 80-BF): that surrogate as a unit again.
QString from_generalized_utf8(std::string_view bytes)
{
    QString name;
    std::size_t run = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(bytes[index]); };
        if (at + 2 < bytes.size() && byte(at) == 0xED && (byte(at + 1) & 0xE0) == 0xA0 && (byte(at + 2) & 0xC0) == 0x80) {
            name += name_from_bytes(view_of(bytes.substr(run, at - run)));
            name += QChar(char16_t(0xD000 | (byte(at + 1) & 0x3F) << 6 | (byte(at + 2) & 0x3F)));
            at += 3;
            run = at;
        } else {
            ++at;
        }
    }
    return name + name_from_bytes(view_of(bytes.substr(run)));
}

// The name as the disc records it, bytes that are no UTF-8 escaped.
QString name_as_recorded(std::string_view bytes, disc::NameSource names)
{
    return names == disc::NameSource::joliet ? from_generalized_utf8(bytes) : name_from_bytes(view_of(bytes));
}

// The name a recorded name is listed under when it is no file name as it
// stands: a lone surrogate the replacement character, "/" and NUL "_", and
// "." and ".." "_" and "._", as the copy maps long names. Bytes that are no
// UTF-8 stay escaped, for the window to decode.
QString shown_name(const QString& recorded, disc::NameSource names)
{
    QString shown = recorded;
    if (names == disc::NameSource::joliet)
        std::replace_if(shown.begin(), shown.end(), [](QChar c) { return c.isSurrogate(); }, QChar(QChar::ReplacementCharacter));
    std::replace_if(shown.begin(), shown.end(), [](QChar c) { return c == u'/' || c == QChar(u'\0'); }, u'_');
    if (shown.isEmpty() || shown == u".")
        return QStringLiteral("_");
    if (shown == u"..")
        return QStringLiteral("._");
    return shown;
}

} // namespace

ImageIndex::ImageIndex(std::unique_ptr<const disc::DiscIndex> disc)
    : disc_(std::move(disc))
{
    const disc::DiscIndex& index = *disc_;
    // Under Rock Ridge names a directory's table is still its table: hidden,
    // as a disc's reader hides it, since the names are the long names already.
    const bool hide_tables = index.names() == disc::NameSource::rock_ridge;
    sorted_.reserve(index.entry_count());
    // One directory's children with their names, while it is sorted, and
    // those whose names are no file names as they stand.
    std::vector<std::pair<std::string_view, Node>> named;
    std::vector<Node> to_map;
    std::deque<Node> waiting{root};
    while (!waiting.empty()) {
        const Node dir = waiting.front();
        waiting.pop_front();
        const std::optional<Node> table = hide_tables ? index.table(dir) : std::nullopt;
        named.clear();
        to_map.clear();
        index.for_each_child(dir, [&](disc::EntryId id) {
            const disc::EntryInfo info = index.entry(id);
            if (!kept(info) || id == table)
                return;
            if ((info.name_flags & disc::name_flag::needs_mapping) != 0)
                to_map.push_back(id);
            else
                named.emplace_back(info.name, id);
            if (info.kind == disc::EntryKind::directory)
                waiting.push_back(id);
        });
        if (!to_map.empty())
            map_names(to_map, named);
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
    std::sort(mapped_at_.begin(), mapped_at_.end());
    problems_ = joined_problems(index.problems());
}

void ImageIndex::map_names(const std::vector<Node>& to_map, std::vector<std::pair<std::string_view, Node>>& named)
{
    // A mapped name is kept apart from every other of its directory by a
    // number, as a copy keeps names apart, so that each entry can be found;
    // each shown name keeps its next number to try, so that many names
    // mapped alike cost no more than as many names.
    std::unordered_set<std::string_view> taken;
    std::unordered_map<std::string, int> next_number;
    for (const auto& [name, node] : named)
        taken.insert(name);
    for (const Node node : to_map) {
        const disc::EntryInfo info = disc_->entry(node);
        QString recorded = name_as_recorded(info.name, names());
        const QString shown = shown_name(recorded, names());
        const bool directory = info.kind == disc::EntryKind::directory;
        std::string chosen = name_to_bytes(shown).toStdString();
        if (taken.contains(chosen)) {
            int& number = next_number.try_emplace(chosen + (directory ? "/" : ""), 2).first->second;
            do
                chosen = name_to_bytes(numbered_name(shown, number++, directory)).toStdString();
            while (taken.contains(chosen));
        }
        // A deque keeps its elements where they are, so the views stay good.
        Mapped& mapped = mapped_.emplace_back(Mapped{std::move(chosen), std::move(recorded)});
        mapped_at_.emplace_back(node, static_cast<std::uint32_t>(mapped_.size() - 1));
        taken.insert(mapped.shown);
        named.emplace_back(mapped.shown, node);
    }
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
    disc::Problem error;
    std::unique_ptr<const disc::DiscIndex> disc = disc::open_disc(native_path(image_path), error, names);
    if (!disc)
        return {nullptr, QString::fromStdString(error.text)};
    std::shared_ptr<const ImageIndex> index(new ImageIndex(std::move(disc)));
    QString problems = index->problems();
    return {std::move(index), std::move(problems)};
}

const ImageIndex::Mapped* ImageIndex::mapped(Node node) const
{
    if (mapped_at_.empty())
        return nullptr;
    const auto found = std::lower_bound(mapped_at_.begin(), mapped_at_.end(), std::pair<Node, std::uint32_t>(node, 0));
    return found != mapped_at_.end() && found->first == node ? &mapped_[found->second] : nullptr;
}

std::string_view ImageIndex::name_bytes(Node node) const
{
    if (const Mapped* names = mapped(node))
        return names->shown;
    return disc_->entry(node).name;
}

std::optional<QString> ImageIndex::recorded_name(Node node) const
{
    if (const Mapped* names = mapped(node))
        return names->recorded;
    return std::nullopt;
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
    if (mapped_at_.empty())
        return from_bytes(disc_->path(node));
    QStringList names;
    for (; node != root; node = disc_->parent(node))
        names.prepend(name(node));
    return names.join(u'/');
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
        const QByteArray bytes = name_to_bytes(name);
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
           directories_.capacity() * sizeof(Directory) + mapped_.size() * sizeof(Mapped) +
           mapped_at_.capacity() * sizeof(mapped_at_.front());
}

qint64 ImageIndex::held_size(Node node) const
{
    return is_directory(node) ? 0 : static_cast<qint64>(disc_->held_size(node));
}

disc::ReadResult ImageIndex::read(Node node, std::uint64_t offset, std::span<std::byte> out) const
{
    return disc_->read(node, offset, out);
}

std::vector<platform::FileRange> ImageIndex::stored_ranges(Node node) const
{
    std::vector<platform::FileRange> ranges;
    for (const disc::StoredRange& range : disc_->stored_ranges(node))
        ranges.push_back({range.file->native_handle(), static_cast<std::int64_t>(range.offset),
                          static_cast<std::int64_t>(range.size)});
    return ranges;
}

ImageIndex::Kind ImageIndex::kind(Node node) const
{
    switch (disc_->entry(node).kind) {
    case disc::EntryKind::directory:
        return Kind::directory;
    case disc::EntryKind::file:
        return Kind::file;
    case disc::EntryKind::symlink:
        return Kind::link;
    case disc::EntryKind::other:
        break;
    }
    return Kind::other;
}

std::optional<std::uint32_t> ImageIndex::mode(Node node) const
{
    return disc_->entry(node).mode;
}

std::string_view ImageIndex::link_target(Node node) const
{
    return disc_->entry(node).symlink_target;
}

void ImageIndex::for_each_link(Node dir, const std::function<void(Node, QString)>& take) const
{
    disc_->for_each_child(dir, [&](disc::EntryId id) {
        const disc::EntryInfo info = disc_->entry(id);
        if (info.kind == disc::EntryKind::symlink && info.name_flags == 0)
            take(id, QString::fromUtf8(info.name.data(), static_cast<qsizetype>(info.name.size())));
    });
}

} // namespace korvel
