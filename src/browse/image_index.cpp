#include "image_index.h"

#include "utf8_name.h"

#include <QCoreApplication>
#include <QHash>
#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cstring>
#include <limits>
#include <utility>

namespace korvel {
namespace {

bool is_table_name(std::string_view name)
{
    return table_file_names().contains(name_from_utf8(QByteArrayView(name.data(), static_cast<qsizetype>(name.size()))));
}

// The names of a path as the reader gives it, or nothing for a path that
// would leave the image or name nothing: no empty, "." or ".." names.
std::optional<std::vector<std::string_view>> path_names(std::string_view path)
{
    std::vector<std::string_view> names;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (name.empty() && names.empty() && !path.empty())
            continue; // a leading "/"
        if (name.empty() || name == "." || name == "..")
            return std::nullopt;
        names.push_back(name);
    }
    return names;
}

// The least a directory record takes: no image can name more entries than
// its bytes hold records.
constexpr long long least_record_size = 34;
// An image read right names each path once; a reader that hands over paths
// again and again is going round a loop in the image's directories.
constexpr int most_repeats = 1000;

QString going_round()
{
    return QCoreApplication::translate("ImageIndex", "The image's directories lead back into themselves.");
}

QString unreadable()
{
    return QCoreApplication::translate("ImageIndex", "The image holds no ISO 9660 directory that can be read.");
}

} // namespace

// Reads the headers once, growing the records in the order they come; the
// children lists are put in order at the end.
class ImageIndex::Builder {
public:
    Builder(ImageIndex& index, long long user_size)
        : index_(index)
        , most_headers_(user_size / least_record_size + 1)
    {
        index_.records_.push_back(Record{});
        index_.records_.front().directory = true;
        index_.records_.front().header = std::numeric_limits<std::uint32_t>::max();
    }

    // False when the reader gave up; error says why.
    bool read(archive* reader, QString& error)
    {
        for (std::uint32_t header = 0;; ++header) {
            archive_entry* entry = nullptr;
            const int status = archive_read_next_header(reader, &entry);
            if (status == ARCHIVE_EOF)
                return true;
            if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
                const char* text = archive_error_string(reader);
                error = text != nullptr ? QString::fromUtf8(text) : unreadable();
                return false;
            }
            if (header >= most_headers_ || !add(reader, entry, header)) {
                error = going_round();
                return false;
            }
        }
    }

    void finish()
    {
        std::vector<Record>& records = index_.records_;
        std::vector<Node>& children = index_.children_;
        children.resize(records.size() - 1);
        for (Node node = 1; node < records.size(); ++node)
            children[node - 1] = node;
        std::sort(children.begin(), children.end(), [this](Node a, Node b) {
            const Record& left = index_.records_[a];
            const Record& right = index_.records_[b];
            if (left.parent != right.parent)
                return left.parent < right.parent;
            return index_.name_bytes(a) < index_.name_bytes(b);
        });
        for (std::uint32_t at = 0; at < children.size(); ++at) {
            Record& parent = records[records[children[at]].parent];
            if (parent.child_count++ == 0)
                parent.first_child = at;
        }
        records.shrink_to_fit();
        index_.names_arena_.shrink_to_fit();
    }

private:
    // False once the reader repeats itself past all reason.
    bool add(archive* reader, archive_entry* entry, std::uint32_t header)
    {
        const char* path = archive_entry_pathname(entry);
        if (path == nullptr || !QByteArrayView(path).isValidUtf8())
            return true;
        const std::optional<std::vector<std::string_view>> names = path_names(path);
        const mode_t type = archive_entry_filetype(entry);
        const char* link = archive_entry_hardlink(entry);
        const bool directory = type == AE_IFDIR;
        if (!names || (!directory && type != AE_IFREG && link == nullptr))
            return true;
        if (names->empty()) {
            index_.records_[root].modified = archive_entry_mtime(entry);
            return !std::exchange(root_seen_, true) || ++repeats_ < most_repeats;
        }
        std::optional<Node> parent = root;
        for (std::size_t at = 0; at + 1 < names->size() && parent; ++at)
            parent = directory_at(*parent, (*names)[at]);
        if (!parent || names->back().size() > std::numeric_limits<std::uint16_t>::max())
            return true;
        const std::string_view name = names->back();
        if (const auto known = known_.constFind(key(*parent, name)); known != known_.cend()) {
            // A directory made earlier for an entry inside it gets its own date now.
            Record& record = index_.records_[*known];
            if (directory && record.directory && record.header == std::numeric_limits<std::uint32_t>::max()) {
                record.header = header;
                record.modified = archive_entry_mtime(entry);
                return true;
            }
            return ++repeats_ < most_repeats;
        }
        std::optional<Node> data;
        if (!directory && link != nullptr) {
            data = node_at(link);
            if (!data || index_.records_[*data].directory)
                return true;
        }
        const Node node = make(*parent, name, directory, header);
        Record& record = index_.records_[node];
        record.modified = archive_entry_mtime(entry);
        record.data = data.value_or(node);
        record.size = directory ? 0 : data ? index_.records_[*data].size
                                           : (archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0);
        if (!directory && !data && is_table_name(name))
            keep_table(reader, node, record.size);
        return true;
    }

    // The table's bytes, read while the reader stands at them; one larger than
    // a table may be is kept as one that cannot be read.
    void keep_table(archive* reader, Node node, qint64 size)
    {
        KeptTable kept{node, false, {}};
        if (size >= 0 && size <= max_table_size) {
            kept.bytes.resize(static_cast<qsizetype>(size));
            qsizetype got = 0;
            while (got < kept.bytes.size()) {
                const la_ssize_t read = archive_read_data(reader, kept.bytes.data() + got,
                                                          static_cast<std::size_t>(kept.bytes.size() - got));
                if (read <= 0)
                    break;
                got += read;
            }
            kept.readable = got == kept.bytes.size();
            if (!kept.readable)
                kept.bytes.clear();
        }
        index_.tables_.push_back(std::move(kept));
    }

    static QByteArray key(Node parent, std::string_view name)
    {
        QByteArray bytes(reinterpret_cast<const char*>(&parent), sizeof parent);
        bytes.append(name.data(), static_cast<qsizetype>(name.size()));
        return bytes;
    }

    Node make(Node parent, std::string_view name, bool directory, std::uint32_t header)
    {
        Record record;
        record.name_start = static_cast<std::uint32_t>(index_.names_arena_.size());
        record.name_size = static_cast<std::uint16_t>(name.size());
        record.directory = directory;
        record.parent = parent;
        record.header = header;
        index_.names_arena_.append(name);
        const auto node = static_cast<Node>(index_.records_.size());
        record.data = node;
        index_.records_.push_back(record);
        known_.insert(key(parent, name), node);
        return node;
    }

    // The directory of that name in parent, made when the reader has not given
    // it yet; no value when a file holds the name.
    std::optional<Node> directory_at(Node parent, std::string_view name)
    {
        if (const auto known = known_.constFind(key(parent, name)); known != known_.cend()) {
            if (!index_.records_[*known].directory)
                return std::nullopt;
            return *known;
        }
        return make(parent, name, true, std::numeric_limits<std::uint32_t>::max());
    }

    std::optional<Node> node_at(const char* path)
    {
        const std::optional<std::vector<std::string_view>> names = path_names(path);
        if (!names || names->empty())
            return std::nullopt;
        Node node = root;
        for (const std::string_view name : *names) {
            const auto known = known_.constFind(key(node, name));
            if (known == known_.cend())
                return std::nullopt;
            node = *known;
        }
        return node;
    }

    ImageIndex& index_;
    const long long most_headers_;
    bool root_seen_ = false;
    int repeats_ = 0;
    // Each entry by its parent and name, while the tree grows.
    QHash<QByteArray, Node> known_;
};

ImageReading ImageIndex::read(const QString& image_path, SectorLayout layout, ImageNames names)
{
    ImageArchive image(image_path, layout, names);
    if (image.get() == nullptr)
        return {nullptr, image.error()};
    auto index = std::make_shared<ImageIndex>();
    index->layout_ = layout;
    index->names_ = names;
    QString error;
    {
        Builder builder(*index, image.user_size());
        const bool whole = builder.read(image.get(), error);
        builder.finish();
        if (!whole && index->entry_count() == 1)
            return {nullptr, error.isEmpty() ? unreadable() : error};
    }
    return {std::move(index), error};
}

ImageReading ImageIndex::read(const QString& image_path, const ImageProbe& probe)
{
    if (probe.rock_ridge)
        return read(image_path, probe.layout, ImageNames::RockRidge);
    ImageReading plain = read(image_path, probe.layout, ImageNames::Iso9660);
    if (!probe.joliet || (plain.index && plain.index->table(root, TableEncoding::Automatic)))
        return plain;
    ImageReading joliet = read(image_path, probe.layout, ImageNames::Joliet);
    return joliet.index ? std::move(joliet) : std::move(plain);
}

std::string_view ImageIndex::name_bytes(Node node) const
{
    const Record& record = records_[node];
    return std::string_view(names_arena_).substr(record.name_start, record.name_size);
}

QString ImageIndex::name(Node node) const
{
    const std::string_view bytes = name_bytes(node);
    return name_from_utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QString ImageIndex::inner_path(Node node) const
{
    QStringList names;
    for (; node != root; node = records_[node].parent)
        names.prepend(name(node));
    return names.join(u'/');
}

std::optional<ImageIndex::Node> ImageIndex::child(Node dir, std::string_view name) const
{
    const Record& record = records_[dir];
    const auto begin = children_.begin() + record.first_child;
    const auto end = begin + record.child_count;
    const auto found = std::lower_bound(begin, end, name, [this](Node node, std::string_view wanted) {
        return name_bytes(node) < wanted;
    });
    if (found == end || name_bytes(*found) != name)
        return std::nullopt;
    return *found;
}

std::optional<ImageIndex::Node> ImageIndex::find(QStringView inner_path) const
{
    Node node = root;
    for (const QStringView name : inner_path.tokenize(u'/', Qt::SkipEmptyParts)) {
        if (!records_[node].directory)
            return std::nullopt;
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
    const Record& record = records_[dir];
    const bool directories = kind == EntryKind::directory;
    // "." and ".." take their places in the order among the names, as a
    // directory read on disc gives them.
    std::array<std::string_view, 2> dots{".", ".."};
    std::size_t dots_left = directories ? dots.size() : 0;
    for (std::uint32_t at = record.first_child; at < record.first_child + record.child_count; ++at) {
        const Node node = children_[at];
        if (records_[node].directory != directories)
            continue;
        const std::string_view bytes = name_bytes(node);
        while (dots_left > 0 && dots[dots.size() - dots_left] < bytes)
            take(QString::fromLatin1(dots[dots.size() - dots_left--]));
        take(name_from_utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()))));
    }
    while (dots_left > 0)
        take(QString::fromLatin1(dots[dots.size() - dots_left--]));
}

QStringList ImageIndex::entry_names(Node dir) const
{
    QStringList names;
    names.reserve(records_[dir].child_count);
    for_each_entry(dir, [&names](QString name, bool) { names.append(std::move(name)); });
    return names;
}

void ImageIndex::for_each_entry(Node dir, const std::function<void(QString, bool)>& take) const
{
    const Record& record = records_[dir];
    for (std::uint32_t at = record.first_child; at < record.first_child + record.child_count; ++at)
        take(name(children_[at]), records_[children_[at]].directory);
}

std::optional<TransTable> ImageIndex::table(Node dir, TableEncoding encoding) const
{
    // Rock Ridge names are the long names already; a table's short names would
    // send the long names to entries this reading does not have.
    if (!records_[dir].directory || names_ == ImageNames::RockRidge)
        return std::nullopt;
    for (const QString& file_name : table_file_names()) {
        const QByteArray bytes = file_name.toUtf8();
        const std::optional<Node> node = child(dir, std::string_view(bytes.constData(), bytes.size()));
        if (!node)
            continue;
        // Kept in the order the entries were made, which is the order of their numbers.
        const auto kept = std::lower_bound(tables_.cbegin(), tables_.cend(), *node,
                                           [](const KeptTable& table, Node wanted) { return table.node < wanted; });
        if (kept == tables_.cend() || kept->node != *node || !kept->readable || !table_encoding_available(encoding))
            return std::nullopt;
        TransTable table = parse_table(kept->bytes, encoding);
        table.file_name = file_name;
        return table;
    }
    return std::nullopt;
}

std::size_t ImageIndex::tree_bytes() const
{
    return sizeof(ImageIndex) + records_.capacity() * sizeof(Record) + children_.capacity() * sizeof(Node) +
           names_arena_.capacity() + tables_.capacity() * sizeof(KeptTable);
}

std::size_t ImageIndex::table_bytes() const
{
    std::size_t bytes = 0;
    for (const KeptTable& table : tables_)
        bytes += static_cast<std::size_t>(table.bytes.capacity());
    return bytes;
}

} // namespace korvel
