#pragma once
// The directory tree of a disc image, read in one pass over its headers (the
// data of the files skipped by seeking) and kept compactly: every name in one
// arena, one fixed-size record per entry, and each directory's translation
// table bytes taken in the same pass, so that entering a directory of the
// image never reads it again.

#include "disc_image.h"
#include "listing.h"
#include "table_file.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvel {

class ImageIndex;

// What reading an image gave: the index of what could be read (null when
// nothing could), and why the reading stopped early or failed (empty when it
// did not).
struct ImageReading {
    std::shared_ptr<const ImageIndex> index;
    QString error;
};

class ImageIndex {
public:
    using Node = std::uint32_t;
    static constexpr Node root = 0;

    // The image's tree under the names point of view the image asks for:
    // Rock Ridge names where it has them; else ISO 9660 names when its root
    // holds a translation table, so the tables translate them as on a disc;
    // else Joliet names where it has them.
    static ImageReading read(const QString& image_path, const ImageProbe& probe);
    // One reading under the names given, whatever the image holds.
    static ImageReading read(const QString& image_path, SectorLayout layout, ImageNames names);

    SectorLayout layout() const { return layout_; }
    ImageNames names() const { return names_; }

    // The entry at a path inside the image ("", "SRC", "SRC/BIN"), "/" between
    // names; no value when there is none.
    std::optional<Node> find(QStringView inner_path) const;
    bool is_directory(Node node) const { return records_[node].directory; }
    qint64 size(Node node) const { return records_[node].size; }
    // Seconds since the epoch, UTC.
    qint64 modified(Node node) const { return records_[node].modified; }
    QString name(Node node) const;
    // The entry's path inside the image, as find() takes it.
    QString inner_path(Node node) const;
    // Where the entry came in the reading of the image: extraction reads the
    // headers again in the same order and finds it by this number.
    std::uint32_t header_number(Node node) const { return records_[node].header; }
    // The entry whose data this one shares (a hard link's target), or itself.
    Node data_node(Node node) const { return records_[node].data; }

    // A directory's sub-directories (with "." and "..") or files, in code
    // point order, as list_directory gives them for a directory on disc.
    void list(Node dir, EntryKind kind, const std::function<void(QString)>& take) const;
    // The names of all of a directory's entries.
    QStringList entry_names(Node dir) const;
    // Each of a directory's entries, in code point order, and whether it is a directory.
    void for_each_entry(Node dir, const std::function<void(QString, bool)>& take) const;
    // The directory's table, chosen among its entries as read_table_file
    // chooses among files, read from the bytes kept in the pass. None under
    // Rock Ridge names, which are the long names themselves.
    std::optional<TransTable> table(Node dir, TableEncoding encoding) const;

    std::size_t entry_count() const { return records_.size(); }
    // What the tree itself takes in memory, the tables' bytes apart.
    std::size_t tree_bytes() const;
    // The bytes kept of the tables.
    std::size_t table_bytes() const;

private:
    struct Record {
        std::uint32_t name_start = 0;
        std::uint16_t name_size = 0;
        bool directory = false;
        std::uint32_t parent = 0;
        std::uint32_t first_child = 0; // into children_
        std::uint32_t child_count = 0;
        std::uint32_t header = 0;
        std::uint32_t data = 0;
        qint64 size = 0;
        qint64 modified = 0;
    };
    struct KeptTable {
        Node node;
        bool readable;
        QByteArray bytes;
    };
    class Builder;

    std::string_view name_bytes(Node node) const;
    std::optional<Node> child(Node dir, std::string_view name) const;

    SectorLayout layout_ = SectorLayout::Plain;
    ImageNames names_ = ImageNames::Iso9660;
    std::vector<Record> records_;
    std::vector<Node> children_;
    std::string names_arena_;
    std::vector<KeptTable> tables_;
};

} // namespace korvel
