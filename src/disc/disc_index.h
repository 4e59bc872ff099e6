#pragma once
// The index of a disc's volume: every directory and file with its name, kind,
// size, date, mode and extents, read from the directories alone (no file data)
// and kept compactly: one fixed-size node per entry, all names in one arena,
// a directory's children next to each other. Reading a file reads its own
// sectors and nothing else. What could not be read is left out and said in
// problems(), each a code and plain English, so a caller can say the disc was
// read only in part.
// Immutable once built: any thread may list, find and read at once.

#include "problem.h"
#include "sectors.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::disc {

using EntryId = std::uint32_t;

enum class EntryKind : std::uint8_t { file, directory, symlink, other };

// Whose names the index gives: Rock Ridge's, the ISO 9660 names as recorded
// (with their ";1"), or Joliet's.
enum class NameSource : std::uint8_t { rock_ridge, iso9660, joliet };

// What the caller must know of a name's bytes.
namespace name_flag {
inline constexpr std::uint8_t not_utf8 = 0x01;      // raw bytes as recorded (Rock Ridge, ISO 9660)
inline constexpr std::uint8_t needs_mapping = 0x02; // empty, ".", "..", or holds "/" or NUL
} // namespace name_flag

// A run of a file's data: size bytes from sector on; an interleaved one
// holds file_unit sectors of data, then gap sectors of something else, in turn.
struct Extent {
    std::uint32_t sector = 0;
    std::uint64_t size = 0; // bytes of data (2324 a sector for form 2)
    std::uint8_t file_unit = 0;
    std::uint8_t gap = 0;
};

struct EntryInfo {
    std::string_view name;
    EntryKind kind = EntryKind::file;
    std::uint8_t name_flags = 0;
    // Named as a directory's translation table (TRANS.TBL and its kin).
    bool translation_table = false;
    // Data in mode 2 form 2 sectors, 2324 bytes each.
    bool form2 = false;
    std::uint64_t size = 0;
    std::optional<std::int64_t> modified; // seconds since the epoch, UTC
    std::optional<std::uint32_t> mode;    // where Rock Ridge gives one
    std::string_view symlink_target;
};

struct ReadResult {
    std::size_t size = 0; // bytes given
    std::string error;    // empty when the read succeeded
    ProblemCode code = ProblemCode::none;
};

class DiscIndex {
public:
    static constexpr EntryId root = 0;

    // The index of the volume whose descriptors start at volume_start + 16,
    // under the names asked for, or when none is asked: Rock Ridge where the
    // root has it, else ISO 9660 names when the root holds a translation
    // table, else Joliet where there is a Joliet volume. Null when no volume
    // is found, with the reason in error.
    static std::unique_ptr<const DiscIndex> build(std::shared_ptr<const SectorReader> reader,
                                                  std::uint32_t volume_start, std::optional<NameSource> names,
                                                  Problem& error);

    NameSource names() const { return names_; }
    bool high_sierra() const { return high_sierra_; }
    bool has_joliet() const { return has_joliet_; }
    bool has_rock_ridge() const { return has_rock_ridge_; }
    // The root's date, else the volume's creation date.
    std::optional<std::int64_t> volume_date() const { return volume_date_; }
    // The volume's size in sectors, as its primary descriptor gives it.
    std::uint32_t volume_sectors() const { return volume_sectors_; }

    EntryInfo entry(EntryId id) const;
    EntryId parent(EntryId id) const { return nodes_[id].parent; }
    // Each shown child of a directory, in the order the disc records them.
    template <typename Take> void for_each_child(EntryId dir, Take&& take) const;
    std::optional<EntryId> child(EntryId dir, std::string_view name) const;
    // The entry at a path of names from the root, "/" between them ("" is the root).
    std::optional<EntryId> find(std::string_view path) const;
    std::optional<EntryId> find(std::span<const std::string_view> components) const;
    // The path from the root, "/" between names.
    std::string path(EntryId id) const;
    // A directory's translation table entry, chosen as a disc's reader chooses:
    // TRANS.TBL, trans.tbl, YMTRANS.TBL, ymtrans.tbl, 00_TRANS.TBL, 00_trans.tbl.
    std::optional<EntryId> table(EntryId dir) const;

    // A file's data runs in file order, so that a caller may sort many
    // files' first sectors and read them in one sweep.
    std::vector<Extent> extents(EntryId id) const;
    // A file's data as ranges of image files that hold it as it is, in file
    // order, so that a copier may copy them without reading them through
    // read(); empty when any of it is stored otherwise (raw sectors, form 2,
    // interleaved, past the image's end) or the file is empty.
    std::vector<StoredRange> stored_ranges(EntryId id) const;
    // How many of a file's bytes the image holds: its size, less what of its
    // extents lies past the image's end or in a sector cut short, so that
    // a damaged image's claims are not taken for room a copy needs.
    std::uint64_t held_size(EntryId id) const;
    // Up to out.size() bytes of a file from offset; short only at its end.
    ReadResult read(EntryId id, std::uint64_t offset, std::span<std::byte> out) const;

    // What could not be read, and why.
    const std::vector<Problem>& problems() const { return problems_; }

    std::size_t entry_count() const { return nodes_.size(); }
    // Memory the index takes for its entries: nodes, names, extents.
    std::size_t memory_bytes() const;

private:
    // 40 bytes: sizes and dates in 40 bits (1 TiB; 17,000 years either way)
    // so that no field needs 8-byte alignment.
    struct Node {
        std::uint32_t parent = 0;
        // Directory: its first child and child count. File with an extent
        // list: its first extent and their count. Symlink: count is the
        // target's length, which follows the name in the arena.
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        std::uint32_t name_at = 0;
        // A file's one extent, when it has no list; for a large directory,
        // where its count and children by name start in by_name_, plus 1 (0: none).
        std::uint32_t sector = 0;
        std::uint32_t mode = 0;
        std::uint32_t size_low = 0;
        std::uint32_t modified_low = 0;
        std::uint16_t name_size = 0;
        EntryKind kind = EntryKind::file;
        std::uint8_t flags = 0;
        std::uint8_t size_high = 0;
        std::int8_t modified_high = 0;

        std::uint64_t size() const { return std::uint64_t{size_high} << 32 | size_low; }
        void set_size(std::uint64_t value)
        {
            value = std::min<std::uint64_t>(value, (std::uint64_t{1} << 40) - 1);
            size_low = static_cast<std::uint32_t>(value);
            size_high = static_cast<std::uint8_t>(value >> 32);
        }
        std::int64_t modified() const { return std::int64_t{modified_high} * (std::int64_t{1} << 32) + modified_low; }
        void set_modified(std::int64_t value)
        {
            constexpr std::int64_t limit = std::int64_t{1} << 39;
            value = std::clamp(value, -limit, limit - 1);
            modified_low = static_cast<std::uint32_t>(value);
            modified_high = static_cast<std::int8_t>((value - std::int64_t{modified_low}) / (std::int64_t{1} << 32));
        }
    };
    static_assert(sizeof(Node) == 40);
    struct StoredExtent {
        std::uint32_t sector;
        std::uint64_t size;
        std::uint8_t file_unit;
        std::uint8_t gap;
    };
    class Builder;
    friend class Builder;

    bool shown(const Node& node) const;
    void order_large_directories();
    std::string_view name_of(const Node& node) const;
    ReadResult read_extent(const StoredExtent& extent, bool form2, std::uint64_t offset,
                           std::span<std::byte> out) const;

    std::shared_ptr<const SectorReader> reader_;
    NameSource names_ = NameSource::iso9660;
    bool high_sierra_ = false;
    bool has_joliet_ = false;
    bool has_rock_ridge_ = false;
    std::optional<std::int64_t> volume_date_;
    std::uint32_t volume_sectors_ = 0;
    std::vector<Node> nodes_;
    std::vector<StoredExtent> extents_;
    // The shown children of each directory of more than a few, by name, so
    // that finding a name in a directory of a million is no scan of it.
    std::vector<EntryId> by_name_;
    std::string arena_; // every name, and a symlink target after its name
    std::vector<Problem> problems_;
};

template <typename Take> void DiscIndex::for_each_child(EntryId dir, Take&& take) const
{
    const Node& node = nodes_[dir];
    if (node.kind != EntryKind::directory)
        return;
    for (std::uint32_t id = node.first; id < node.first + node.count; ++id)
        if (shown(nodes_[id]))
            take(EntryId{id});
}

} // namespace korvel::disc
