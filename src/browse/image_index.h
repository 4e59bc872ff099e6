#pragma once
// The directory tree of a disc image as the program's directories see it: the
// disc reader's index (src/disc) with each directory's shown children kept
// once in code point order, so that a listing is in the order a directory on
// disc is listed in, and finding one name in a directory of a million entries
// is a binary search, not a scan. Names come as the reader gives them, bytes
// that are no UTF-8 escaped as a file system's are (name_from_bytes); an
// entry whose name would need mapping to be a file name (empty, ".", "..", a
// "/", NUL or lone surrogate in it) is shown under a mapped name that is one,
// and its recorded name is kept for what reports it.
// Immutable once read: any thread may list, find and read at once.

#include "disc/disc_index.h"
#include "listing.h"
#include "platform/copier.h"
#include "table_file.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

class ImageIndex;

// What reading an image gave: the index of what could be read (null when
// nothing could), and why the reading was partial or failed (empty when it
// was neither).
struct ImageReading {
    std::shared_ptr<const ImageIndex> index;
    QString error;
};

class ImageIndex {
public:
    using Node = disc::EntryId;
    static constexpr Node root = disc::DiscIndex::root;

    // The image's tree under the names the reader chooses for it: Rock Ridge
    // names where it has them; else ISO 9660 names when its root holds a
    // translation table, so the tables translate them as on a disc; else
    // Joliet names where it has them.
    static ImageReading read(const QString& image_path);
    // One reading under the names given, whatever the image holds.
    static ImageReading read(const QString& image_path, disc::NameSource names);

    disc::NameSource names() const { return disc_->names(); }
    const disc::DiscIndex& disc() const { return *disc_; }

    // The entry at a path inside the image ("", "SRC", "SRC/BIN"), "/" between
    // names; no value when there is none.
    std::optional<Node> find(QStringView inner_path) const;
    bool is_directory(Node node) const;
    qint64 size(Node node) const;
    // Seconds since the epoch, UTC. The root's is the root record's, else the
    // volume's creation date; an entry without one takes the root's.
    qint64 modified(Node node) const;
    QString name(Node node) const;
    // The name as the disc records it (bytes that are no UTF-8 as
    // name_from_bytes escapes them) when the entry is shown under another,
    // mapped one; no value when it is shown as recorded.
    std::optional<QString> recorded_name(Node node) const;
    // Whether any entry is shown under a mapped name.
    bool has_mapped_names() const { return !mapped_at_.empty(); }
    // The entry's path inside the image, as find() takes it.
    QString inner_path(Node node) const;
    // The first sector of a file's data (0 for none): files read in this order
    // are read in one pass over the disc.
    std::uint32_t first_sector(Node node) const;
    // How many of a file's bytes the image holds (less than its size where
    // its data passes the image's end).
    qint64 held_size(Node node) const;
    // Up to out's size of a file's bytes from offset: how many (fewer only at
    // its end) and, where the disc could not give them, why.
    disc::ReadResult read(Node node, std::uint64_t offset, std::span<std::byte> out) const;
    // The ranges of the image file that hold a file's bytes as they are, one
    // an extent, in order; none where the image does not (raw sectors, CHD).
    std::vector<platform::FileRange> stored_ranges(Node node) const;

    // What an entry is, as the disc records it: listings show directories
    // and files; a link and anything else (a device, a FIFO) only this tells.
    enum class Kind { directory, file, link, other };
    Kind kind(Node node) const;
    // The permission bits Rock Ridge records, where it does.
    std::optional<std::uint32_t> mode(Node node) const;
    // A link's target as recorded.
    std::string_view link_target(Node node) const;
    // The links of a directory (which no listing shows) that the disc names
    // as they are, with their names.
    void for_each_link(Node dir, const std::function<void(Node, QString)>& take) const;

    // A directory's sub-directories (with "." and "..") or files, in code
    // point order, as list_directory gives them for a directory on disc.
    void list(Node dir, EntryKind kind, const std::function<void(QString)>& take) const;
    // The names of all of a directory's entries.
    QStringList entry_names(Node dir) const;
    // Each of a directory's entries, in code point order, and whether it is a directory.
    void for_each_entry(Node dir, const std::function<void(QString, bool)>& take) const;
    // The directory's table, chosen among its entries as read_table_file
    // chooses among files, read from the table entry's bytes. None under Rock
    // Ridge names, which are the long names themselves: there the table's
    // entry is hidden, as on a disc, and left out of every listing.
    std::optional<TransTable> table(Node dir, TableEncoding encoding) const;

    // Why the image was read only in part, one problem a line; empty when it
    // was read whole.
    QString problems() const { return problems_; }

    std::size_t entry_count() const { return disc_->entry_count(); }
    // What the tree takes in memory: the reader's index and the sorted children.
    std::size_t tree_bytes() const;

private:
    struct Directory {
        Node dir;
        std::uint32_t first; // into sorted_
        std::uint32_t count;
    };

    // A name that had to be mapped: the one shown, as name_to_bytes spells
    // it, and the recorded one.
    struct Mapped {
        std::string shown;
        QString recorded;
    };

    explicit ImageIndex(std::unique_ptr<const disc::DiscIndex> disc);
    void map_names(const std::vector<Node>& to_map, std::vector<std::pair<std::string_view, Node>>& named);
    const Mapped* mapped(Node node) const;
    static ImageReading read(const QString& image_path, std::optional<disc::NameSource> names);
    std::string_view name_bytes(Node node) const;
    std::span<const Node> children(Node dir) const;
    std::optional<Node> child(Node dir, std::string_view name) const;

    std::unique_ptr<const disc::DiscIndex> disc_;
    // Each directory's shown children, directory after directory, each run in byte order.
    std::vector<Node> sorted_;
    // The directories that have shown children, by their id.
    std::vector<Directory> directories_;
    // The mapped names, and where each node's is, by node.
    std::deque<Mapped> mapped_;
    std::vector<std::pair<Node, std::uint32_t>> mapped_at_;
    QString problems_;
};

} // namespace korvel
