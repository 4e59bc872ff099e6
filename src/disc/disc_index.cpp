/*
 * Builds a compact read-only index of an ISO 9660 or High Sierra volume's tree and reads file data
 * through it. DiscIndex::build reads the volume descriptors, finds the root and chooses Rock
 * Ridge, Joliet or plain names. A Builder then reads directories breadth first from a queue,
 * appending each directory's children as one contiguous run of nodes whose names live back to back
 * in a shared arena, and keeping the extents of split or interleaved files in a separate list.
 * Problems are listed up to 100 and counted after that. Lookups, paths, extents and reads then
 * work from the nodes and the shared sector reader alone.
 */
#include "disc_index.h"

#include "directory_record.h"
#include "joliet_name.h"
#include "rock_ridge.h"
#include "utf8_sequence.h"
#include "volume.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace korvel::disc {
namespace {

namespace node_flag {
// Bits of Node::flags. The first two equal the public name flags, so entry() can copy them out
// with a mask.
constexpr std::uint8_t not_utf8 = name_flag::not_utf8;
constexpr std::uint8_t needs_mapping = name_flag::needs_mapping;
constexpr std::uint8_t hidden = 0x04;
constexpr std::uint8_t table = 0x08;
// When set on a file, first and count index extents_ instead of the node's own sector and size.
constexpr std::uint8_t extent_list = 0x10;
constexpr std::uint8_t form2 = 0x20;
constexpr std::uint8_t has_mode = 0x40;
constexpr std::uint8_t has_date = 0x80;
} // namespace node_flag

// The order is the preference that table() uses: a lower position wins when a directory holds
// several of these names.
constexpr std::array<std::string_view, 6> table_names = {"TRANS.TBL",    "trans.tbl",   "YMTRANS.TBL",
                                                         "ymtrans.tbl",  "00_TRANS.TBL", "00_trans.tbl"};
// A directory is read this many sectors at a time.
constexpr std::uint32_t directory_chunk = 16;
// Problems beyond this many are counted, not listed.
constexpr std::size_t problems_listed = 100;
// XA's attribute for mode 2 form 2 data, in the record's system use area.
constexpr std::uint16_t xa_form2 = 0x1000;

// needs_mapping marks names that cannot stand as one path component as they are: empty names, "."
// and "..", and names containing '/' or NUL.
std::uint8_t name_flags_of(std::string_view name)
{
    std::uint8_t flags = valid_utf8(name) ? 0 : node_flag::not_utf8;
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        flags |= node_flag::needs_mapping;
    return flags;
}

// Example: "README.TXT;1" gives "README.TXT"; a name without ';' is returned unchanged.
std::string_view without_version(std::string_view name)
{
    const std::size_t semicolon = name.rfind(';');
    return semicolon == std::string_view::npos ? name : name.substr(0, semicolon);
}

bool is_table_name(std::string_view name)
{
    return std::find(table_names.begin(), table_names.end(), name) != table_names.end();
}

// A view over the record's bytes; it is valid only while the sector buffer lives.
std::string_view as_text(Bytes bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The XA attributes of a record, when its system use area starts with them.
std::optional<std::uint16_t> xa_attributes(Bytes use)
{
    // The XA record takes the first 14 bytes of system use, with its attributes big-endian at byte
    // 4. Callers skip those 14 bytes before looking for Rock Ridge entries.
    if (use.size() >= 14 && use[6] == 'X' && use[7] == 'A')
        return be16(use.data() + 4);
    return std::nullopt;
}

} // namespace

// Holds the state of one build and writes straight into the index's nodes, arena, extents and
// problems. DiscIndex::build sets rock_ridge before calling build().
class DiscIndex::Builder {
public:
    // sectors_left_ caps the directory sectors read across the whole tree at the image's end plus
    // one chunk. Directories that overlap or repeat therefore cannot make the build read without
    // bound.
    Builder(DiscIndex& index, const SectorReader& reader, const VolumeDescriptor& volume)
        : index_(index)
        , reader_(reader)
        , volume_(volume)
        , sectors_left_(std::uint64_t{reader.end_sector()} + directory_chunk)
    {
    }

    void problem(ProblemCode code, std::string text) { problem({code, std::move(text)}); }
    // Only the first 100 problems keep their text; the rest are counted and summed up in one last
    // problem by build().
    void problem(Problem found)
    {
        if (index_.problems_.size() < problems_listed)
            index_.problems_.push_back(std::move(found));
        else
            ++problems_unlisted_;
    }

    // Read on first need and kept. Its problem is listed, and the table read is still used.
    const PathTable& path_table()
    {
        if (!path_table_) {
            Problem trouble;
            path_table_ = PathTable::read(reader_, volume_, trouble);
            if (trouble.failed())
                problem(std::move(trouble));
        }
        return *path_table_;
    }

    // The root's recorded name is empty, and its size is taken from its own "." record. Once the
    // queue drains, one unlinked relocated directory at a time is queued, and its subtree is read
    // before the next is looked at.
    void build(const RootPlace& root)
    {
        Node node;
        node.kind = EntryKind::directory;
        node.set_size(root.size);
        index_.nodes_.push_back(node);
        recorded_dir_names_.emplace(DiscIndex::root, std::string());
        queue_.push_back({DiscIndex::root, root.extent, root.size, true});
        do {
            while (!queue_.empty()) {
                const Pending pending = queue_.front();
                queue_.pop_front();
                read_directory(pending);
            }
        } while (release_unlinked_relocated());
        hide_relocation_directory();
        if (problems_unlisted_ > 0)
            index_.problems_.push_back(
                {ProblemCode::more_problems, "And " + std::to_string(problems_unlisted_) + " more problems."});
    }

    // rock_ridge decides whether Rock Ridge names and attributes are used. rock_ridge_skip is the
    // number of system use bytes before the Rock Ridge entries, learnt from the root's own record.
    bool rock_ridge = false;
    std::size_t rock_ridge_skip = 0;

private:
    struct Pending {
        EntryId entry;
        std::uint32_t extent;
        std::uint32_t size;
        bool size_from_self; // a relocated directory: its "." record gives the size
    };
    // A file recorded in several extents, one record each, until its last.
    struct MultiExtent {
        std::optional<EntryId> entry;
        std::string recorded;
    };

    // An entry's path for a problem's text; nothing once no more problems are
    // listed, so that a damaged deep tree costs no path per record.
    std::string describe(EntryId id) const
    {
        if (index_.problems_.size() >= problems_listed)
            return {};
        const std::string path = index_.path(id);
        return path.empty() ? "the root directory" : "\"" + path + "\"";
    }

    // The path table's idea of a directory's extent, reached from the root by its recorded names.
    std::optional<std::uint32_t> extent_from_path_table(EntryId dir)
    {
        std::vector<EntryId> chain;
        for (EntryId at = dir; at != DiscIndex::root; at = index_.nodes_[at].parent)
            chain.push_back(at);
        const PathTable& table = path_table();
        std::uint16_t number = 1;
        std::optional<std::uint32_t> extent = table.root_extent();
        for (auto at = chain.rbegin(); at != chain.rend() && extent; ++at) {
            const auto name = recorded_dir_names_.find(*at);
            if (name == recorded_dir_names_.end())
                return std::nullopt;
            const std::optional<PathTable::Found> found = table.child(number, name->second);
            if (!found)
                return std::nullopt;
            number = found->number;
            extent = found->extent;
        }
        return extent;
    }

    // The extent must read as a directory first, and a damaged non-root record gets one retry at
    // the path table's place. A directory's children are appended from dir.first during this one
    // call, so they stay contiguous.
    void read_directory(Pending pending)
    {
        Node& dir = index_.nodes_[pending.entry];
        dir.first = static_cast<std::uint32_t>(index_.nodes_.size());
        dir.count = 0;
        std::optional<std::uint32_t> self_size =
            directory_leads_to_itself(reader_, pending.extent, volume_.high_sierra);
        // The root gets no path table retry, since its place is the one the path table search
        // starts from.
        if (!self_size && pending.entry != DiscIndex::root) {
            if (const std::optional<std::uint32_t> extent = extent_from_path_table(pending.entry)) {
                if ((self_size = directory_leads_to_itself(reader_, *extent, volume_.high_sierra))) {
                    problem(ProblemCode::place_from_path_table, "The record of directory " + describe(pending.entry) +
                            " is damaged; its place was taken from the path table.");
                    pending.extent = *extent;
                    pending.size = *self_size;
                }
            }
            if (!self_size) {
                problem(ProblemCode::no_directory,
                        "Directory " + describe(pending.entry) + " cannot be read: its record leads to no directory.");
                return;
            }
        }
        // The size in a child link's record is not the relocated directory's own, so the "."
        // record's size replaces it.
        if (pending.size_from_self && self_size)
            pending.size = *self_size;
        // Keyed by extent. A second directory at the same place is left with no children, which
        // breaks loops.
        if (!visited_.insert(pending.extent).second) {
            problem(ProblemCode::directory_loop,
                    "Directory " + describe(pending.entry) + " leads back to a directory already read; it is left empty.");
            return;
        }
        // Rounded up: a size one byte past a whole sector takes one more sector.
        std::uint32_t sectors =
            static_cast<std::uint32_t>((std::uint64_t{pending.size} + user_sector_size - 1) / user_sector_size);
        // Up to the sectors the image holds whole: a cut last sector's records may be cut too.
        if (const std::uint32_t whole = reader_.whole_sectors(pending.extent, sectors); whole < sectors) {
            problem(ProblemCode::directory_past_end,
                    "Directory " + describe(pending.entry) + " runs past the end of the image; it is read in part.");
            sectors = whole;
        }
        if (sectors > sectors_left_) {
            problem(ProblemCode::directories_too_large,
                    "The directories claim more sectors than the image holds; " + describe(pending.entry) +
                    " is read in part.");
            sectors = static_cast<std::uint32_t>(sectors_left_);
        }
        // Charged before reading, so a read cut short below still counts against the budget.
        sectors_left_ -= sectors;
        MultiExtent multi;
        std::vector<std::byte> chunk;
        bool first_record = true;
        // Sixteen sectors per read. A failed read stops this directory but keeps the records
        // already taken.
        for (std::uint32_t done = 0; done < sectors; done += directory_chunk) {
            const std::uint32_t count = std::min(directory_chunk, sectors - done);
            chunk.resize(std::size_t{count} * user_sector_size);
            if (const Problem error = reader_.read(pending.extent + done, count, false, chunk); error.failed()) {
                problem(error.code, "Directory " + describe(pending.entry) + " cannot be read whole: " + error.text);
                break;
            }
            for (std::uint32_t index = 0; index < count; ++index) {
                const Bytes sector(reinterpret_cast<const unsigned char*>(chunk.data()) + index * user_sector_size,
                                   user_sector_size);
                // A false return ends the whole directory, later chunks included.
                if (!read_sector_records(pending.entry, sector, multi, first_record))
                    return;
            }
        }
    }

    // Whether the directory's reading goes on after this sector: it stops at
    // a sector that another directory's "." record starts, or that holds no
    // record at all, where a directory claiming more than it has ran into
    // what follows it.
    bool read_sector_records(EntryId dir, Bytes sector, MultiExtent& multi, bool& first_record)
    {
        std::size_t at = 0;
        while (at < sector.size()) {
            // Records never cross a sector's end, so a zero length byte ends this sector.
            if (sector[at] == 0)
                return true; // the rest of the sector is padding
            const std::optional<DirectoryRecord> record = parse_record(sector.subspan(at), volume_.high_sierra);
            if (!record) {
                // An unreadable record at the start of any sector after the first record means the
                // claimed size ran into other data. Elsewhere only the rest of this sector is
                // skipped.
                if (at == 0 && !first_record) {
                    problem(ProblemCode::directory_overrun,
                            "Directory " + describe(dir) + " claims more than it holds; its reading stops where its records end.");
                    return false;
                }
                problem(ProblemCode::broken_record,
                        "A directory record in " + describe(dir) + " is broken or crosses its sector's end.");
                return true;
            }
            // The offset moves on before the checks, so every continue lands on the next record.
            at += record->length;
            // A "." record belongs first: a later one starts another directory's extent.
            if (is_self(*record)) {
                if (!first_record) {
                    problem(ProblemCode::directory_overrun,
                            "Directory " + describe(dir) + " claims more than it holds; its reading stops where another directory begins.");
                    return false;
                }
                if (dir == DiscIndex::root)
                    take_root_self(*record);
                first_record = false;
                continue;
            }
            first_record = false;
            if (is_parent(*record))
                continue;
            // A Macintosh resource fork or other associated file: the main file shows once with its own data.
            if (record->flags & record_flag::associated)
                continue;
            take_record(dir, *record, multi);
        }
        return true;
    }

    // Rock Ridge is detected here even when other names were chosen, which sets has_rock_ridge_
    // and the skip. The root's date and mode are taken from it only when rock_ridge is set.
    void take_root_self(const DirectoryRecord& record)
    {
        Node& root = index_.nodes_[DiscIndex::root];
        if (record.recorded) {
            root.set_modified(*record.recorded);
            root.flags |= node_flag::has_date;
        }
        if (volume_.joliet || volume_.high_sierra)
            return;
        const std::size_t xa = xa_attributes(record.system_use) ? 14 : 0;
        const RockRidge found = read_rock_ridge(record.system_use, xa, reader_);
        if (rock_ridge && found.problem.failed())
            problem(found.problem.code, found.problem.text + " (in the root directory's own record)");
        if (found.sharing_protocol) {
            index_.has_rock_ridge_ = true;
            rock_ridge_skip = found.skip;
            if (rock_ridge && found.modified) {
                root.set_modified(*found.modified);
                root.flags |= node_flag::has_date;
            }
            if (rock_ridge && found.mode) {
                root.mode = *found.mode;
                root.flags |= node_flag::has_mode;
            }
        }
    }

    // Names sit back to back with no terminator, so a node needs both name_at and name_size to
    // find its name.
    std::uint32_t add_name(std::string_view name)
    {
        const auto at = static_cast<std::uint32_t>(index_.arena_.size());
        index_.arena_.append(name);
        return at;
    }

    void take_record(EntryId dir, const DirectoryRecord& record, MultiExtent& multi)
    {
        const std::string_view recorded = as_text(record.name);
        const std::uint32_t data_sector = record.extent + record.attribute_sectors;
        // The next record of a file in several extents adds to it.
        if (multi.entry) {
            if (recorded == multi.recorded && (record.flags & record_flag::directory) == 0) {
                add_extent(*multi.entry, data_sector, record, false);
                if ((record.flags & record_flag::multi_extent) == 0)
                    multi.entry.reset();
                return;
            }
            problem(ProblemCode::extents_unfinished,
                    "A file in several extents in " + describe(dir) + " ends without its last extent.");
            multi.entry.reset();
        }
        RockRidge rr;
        if (rock_ridge) {
            rr = read_rock_ridge(record.system_use, rock_ridge_skip, reader_);
            if (rr.problem.failed())
                problem(rr.problem.code, rr.problem.text + " (in " + describe(dir) + ")");
            if (rr.relocated)
                index_.nodes_[dir].flags |= held_relocated;
        }
        // A child link makes a directory even without the directory flag.
        const bool directory = (record.flags & record_flag::directory) != 0 || rr.child_link.has_value();
        // A parent link marks the ".." of a relocated directory; it adds no entry.
        if (rr.parent_link)
            return;
        Node node;
        node.parent = dir;
        std::string name;
        std::uint8_t flags = 0;
        // Name priority: the Joliet name, then the Rock Ridge name, then the recorded bytes.
        if (volume_.joliet) {
            JolietName joliet = joliet_name(record.name);
            name = std::move(joliet.utf8);
            if (joliet.lone_surrogate)
                flags |= node_flag::not_utf8 | node_flag::needs_mapping;
        } else if (rr.name) {
            name = *rr.name;
        } else {
            name = std::string(recorded);
        }
        flags |= name_flags_of(name);
        if (rr.name_is_self_or_parent)
            flags |= node_flag::needs_mapping;
        // Table names are matched on the recorded name without its version for ISO and Rock Ridge,
        // but on the decoded name for Joliet.
        const std::string_view plain_name = volume_.joliet ? std::string_view(name) : without_version(recorded);
        if (!directory && is_table_name(plain_name))
            flags |= node_flag::table;
        // Names longer than 65535 bytes are cut to fit the 16-bit size.
        node.name_size = static_cast<std::uint16_t>(std::min<std::size_t>(name.size(), UINT16_MAX));
        node.name_at = add_name(std::string_view(name).substr(0, node.name_size));
        // A Rock Ridge time wins over the record's date.
        const std::optional<std::int64_t> date = rr.modified ? rr.modified : record.recorded;
        if (date) {
            node.set_modified(*date);
            flags |= node_flag::has_date;
        }
        if (rr.mode) {
            node.mode = *rr.mode;
            flags |= node_flag::has_mode;
        }
        // Directory first, then symlink (an SL entry or a mode typed as a link), then other (a
        // device, or any mode type that is neither regular nor 0). Anything else keeps Node's
        // default kind.
        if (directory) {
            node.kind = EntryKind::directory;
        } else if (rr.symlink || (rr.mode && (*rr.mode & mode_type_mask) == mode_symlink)) {
            node.kind = EntryKind::symlink;
        } else if (rr.device || (rr.mode && (*rr.mode & mode_type_mask) != mode_regular &&
                                 (*rr.mode & mode_type_mask) != 0)) {
            node.kind = EntryKind::other;
        }
        node.flags = flags;
        const auto id = static_cast<EntryId>(index_.nodes_.size());
        // The target goes into the arena right after the name, and count holds its length. entry()
        // reads it at name_at + name_size, so nothing may be added to the arena between these two
        // appends.
        if (node.kind == EntryKind::symlink && rr.symlink) {
            const std::string_view target = std::string_view(*rr.symlink).substr(0, UINT16_MAX);
            add_name(target);
            node.count = static_cast<std::uint32_t>(target.size());
        }
        index_.nodes_.push_back(node);
        // The node was pushed during its parent's own read, so the parent's run of children stays
        // contiguous.
        ++index_.nodes_[dir].count;
        if (node.kind == EntryKind::directory) {
            recorded_dir_names_.emplace(id, std::string(recorded));
            const bool relocated = rr.child_link.has_value();
            // A child link's directory holds its data where the link points, not at the record's
            // extent.
            const std::uint32_t extent = relocated ? *rr.child_link : data_sector;
            index_.nodes_[id].set_size(record.size);
            // Not queued here: the child link that points at it queues the same extent. If no link
            // does, release_unlinked_relocated queues it after the tree has been read.
            if (rr.relocated) {
                // Shown where a child link leads to it; held back until the tree shows whether one does.
                index_.nodes_[id].flags |= node_flag::hidden;
                relocated_.push_back({id, extent, record.size, false});
                return;
            }
            queue_.push_back({id, extent, record.size, relocated});
            return;
        }
        if (node.kind != EntryKind::file)
            return;
        const std::optional<std::uint16_t> xa = xa_attributes(record.system_use);
        if (xa && (*xa & xa_form2))
            index_.nodes_[id].flags |= node_flag::form2;
        add_extent(id, data_sector, record, true);
        // More records for this file follow, and the next record in this directory continues it.
        if (record.flags & record_flag::multi_extent) {
            multi.entry = id;
            multi.recorded = std::string(recorded);
        }
    }

    // A single plain extent sits in the node itself. Interleaved or multi-extent files append to
    // extents_, add to count, and accumulate the size.
    void add_extent(EntryId id, std::uint32_t sector, const DirectoryRecord& record, bool first)
    {
        Node& node = index_.nodes_[id];
        // The form 2 size applies only where the reader stores the full form 2 payload of that
        // sector.
        const bool form2 = (node.flags & node_flag::form2) && reader_.stores_form2(sector);
        // A form 2 file's recorded size counts 2048 bytes a sector; its sectors hold 2324.
        const std::uint64_t size =
            form2 ? (std::uint64_t{record.size} + user_sector_size - 1) / user_sector_size * form2_sector_size
                  : record.size;
        const bool interleaved = record.file_unit != 0;
        warn_if_past_end(id, sector, size, form2 ? form2_sector_size : user_sector_size, record);
        if (first && !interleaved && (record.flags & record_flag::multi_extent) == 0) {
            node.sector = sector;
            node.set_size(size);
            return;
        }
        // A file's extents are appended one after another while its records follow each other, so
        // first and count cover them.
        if (first) {
            node.first = static_cast<std::uint32_t>(index_.extents_.size());
            node.count = 0;
            node.flags |= node_flag::extent_list;
        }
        index_.extents_.push_back({sector, size, record.file_unit, record.gap});
        ++node.count;
        node.set_size(node.size() + size);
    }

    // A file whose data the image does not hold is said at once, so the
    // caller knows before copying that the image was cut short.
    void warn_if_past_end(EntryId id, std::uint32_t sector, std::uint64_t size, std::size_t per_sector,
                          const DirectoryRecord& record)
    {
        if (size == 0)
            return;
        const std::uint64_t count = (size + per_sector - 1) / per_sector;
        // Interleaved example: unit 2, gap 1 and 5 sectors give a last sector at sector + 4/2*3 +
        // 4%2 = sector + 6.
        std::uint64_t last = sector + count - 1;
        if (record.file_unit != 0)
            last = sector + (count - 1) / record.file_unit * (std::uint64_t{record.file_unit} + record.gap) +
                   (count - 1) % record.file_unit;
        // The last sector must exist and be held. When it is cut short, it must still hold the
        // bytes the file needs there, which is size minus the earlier sectors' bytes.
        if (last >= reader_.end_sector() || !reader_.holds(static_cast<std::uint32_t>(last)) ||
            !last_sector_held(static_cast<std::uint32_t>(last), size - (count - 1) * per_sector, per_sector))
            problem(ProblemCode::data_past_end, "The data of " + describe(id) + " lies past the end of the image.");
    }

    // Whether the image holds the first needed bytes of a file's last
    // sector: a sector cut short in the image is read for it, no other.
    bool last_sector_held(std::uint32_t sector, std::uint64_t needed, std::size_t per_sector) const
    {
        // A whole sector needs no read; only a cut one is read to see how much it holds.
        if (reader_.whole_sectors(sector, 1) == 1)
            return true;
        std::vector<std::byte> data(per_sector);
        std::size_t held = 0;
        return !reader_.read_held(sector, per_sector == form2_sector_size, data, held).failed() && held >= needed;
    }

    // Whether a relocated directory that no child link reached was found and
    // queued: it then shows where it lies (in rr_moved), so that a damaged
    // link loses none of the files below it. Each is looked at once.
    bool release_unlinked_relocated()
    {
        while (relocated_checked_ < relocated_.size()) {
            const Pending pending = relocated_[relocated_checked_++];
            // An extent already visited was reached through a link, so it stays hidden where it
            // lies.
            if (visited_.contains(pending.extent))
                continue;
            index_.nodes_[pending.entry].flags &= static_cast<std::uint8_t>(~node_flag::hidden);
            problem(ProblemCode::relocated_unlinked, "Directory " + describe(pending.entry) +
                    " was moved there when the disc was made, but no directory links to it; it is shown where it lies.");
            // One at a time: the tree below it may hold the link to the next.
            queue_.push_back(pending);
            return true;
        }
        return false;
    }

    // mkisofs's rr_moved: once its relocated directories show in their places, it holds nothing to show.
    void hide_relocation_directory()
    {
        if (!rock_ridge)
            return;
        Node& root = index_.nodes_[DiscIndex::root];
        for (std::uint32_t id = root.first; id < root.first + root.count; ++id) {
            Node& node = index_.nodes_[id];
            const std::string_view name = index_.name_of(node);
            if (node.kind == EntryKind::directory && (node.flags & held_relocated) &&
                (name == "rr_moved" || name == ".rr_moved")) {
                bool empty = true;
                index_.for_each_child(id, [&empty](EntryId) { empty = false; });
                if (empty)
                    node.flags |= node_flag::hidden;
            }
        }
        for (Node& node : index_.nodes_)
            if (node.kind == EntryKind::directory)
                node.flags &= static_cast<std::uint8_t>(~held_relocated);
    }

    // While building, on a directory: it held relocated entries. Shares the
    // bit of a file's extent list, which a directory never has.
    static constexpr std::uint8_t held_relocated = node_flag::extent_list;

    DiscIndex& index_;
    const SectorReader& reader_;
    const VolumeDescriptor& volume_;
    // Read at most once, either through path_table() or through the Joliet root search.
    std::optional<PathTable> path_table_;
    std::deque<Pending> queue_;
    // Extents of the directories already read; release_unlinked_relocated also uses it to tell
    // which relocated directories a link reached.
    std::unordered_set<std::uint32_t> visited_;
    // Directories recorded as relocated (RE), in the order met, and how many
    // of them were looked at once the tree was read.
    std::vector<Pending> relocated_;
    std::size_t relocated_checked_ = 0;
    // Recorded ISO names of directories, whatever name is shown, because the path table knows only
    // those.
    std::unordered_map<EntryId, std::string> recorded_dir_names_;
    std::uint64_t sectors_left_;
    std::size_t problems_unlisted_ = 0;
};

namespace {

// Whether the volume's root directory holds a translation table, by its recorded names.
bool root_holds_table(const SectorReader& reader, const VolumeDescriptor& volume, const RootPlace& root)
{
    // At most 64 sectors of the root are read. A bad record ends that sector's scan, not the
    // search.
    const std::uint32_t sectors =
        std::min<std::uint32_t>((root.size + user_sector_size - 1) / user_sector_size, 64);
    std::vector<std::byte> bytes(std::size_t{sectors} * user_sector_size);
    if (reader.read(root.extent, sectors, false, bytes).failed())
        return false;
    for (std::uint32_t index = 0; index < sectors; ++index) {
        const Bytes sector(reinterpret_cast<const unsigned char*>(bytes.data()) + index * user_sector_size,
                           user_sector_size);
        std::size_t at = 0;
        while (at < sector.size() && sector[at] != 0) {
            const std::optional<DirectoryRecord> record = parse_record(sector.subspan(at), volume.high_sierra);
            if (!record)
                break;
            if ((record->flags & record_flag::directory) == 0 && is_table_name(without_version(as_text(record->name))))
                return true;
            at += record->length;
        }
    }
    return false;
}

// True when the root's first record is "." and its system use, after any XA record, carries the
// sharing protocol marker.
bool root_has_rock_ridge(const SectorReader& reader, const VolumeDescriptor& volume, const RootPlace& root)
{
    std::array<std::byte, user_sector_size> sector{};
    if (volume.high_sierra || reader.read(root.extent, 1, false, sector).failed())
        return false;
    const std::optional<DirectoryRecord> self =
        parse_record(Bytes(reinterpret_cast<const unsigned char*>(sector.data()), sector.size()), false);
    if (!self || !is_self(*self))
        return false;
    const std::size_t xa = xa_attributes(self->system_use) ? 14 : 0;
    return read_rock_ridge(self->system_use, xa, reader).sharing_protocol;
}

} // namespace

// With names unset: Rock Ridge if the root shows it; otherwise ISO 9660 if the root holds a
// translation table or no Joliet volume exists; otherwise Joliet. A request for Joliet falls back
// to ISO 9660 when no Joliet volume exists.
std::unique_ptr<const DiscIndex> DiscIndex::build(std::shared_ptr<const SectorReader> reader,
                                                  std::uint32_t volume_start, std::optional<NameSource> names,
                                                  Problem& error)
{
    const VolumeDescriptors descriptors = read_volume_descriptors(*reader, volume_start);
    if (!descriptors.primary) {
        error = {ProblemCode::no_volume, "The image holds no ISO 9660 or High Sierra volume."};
        return nullptr;
    }
    auto index = std::unique_ptr<DiscIndex>(new DiscIndex);
    index->reader_ = reader;
    index->high_sierra_ = descriptors.primary->high_sierra;
    index->has_joliet_ = descriptors.joliet.has_value();
    index->volume_sectors_ = descriptors.primary->volume_sectors;

    // The primary volume's root is found first: it decides the names.
    std::optional<PathTable> primary_table;
    Problem root_problem;
    // The primary path table is read only if find_root asks for it, and its problems are dropped.
    const auto primary_path_table = [&]() -> const PathTable& {
        if (!primary_table) {
            Problem ignored;
            primary_table = PathTable::read(*reader, *descriptors.primary, ignored);
        }
        return *primary_table;
    };
    const std::optional<RootPlace> primary_root =
        find_root(*reader, *descriptors.primary, primary_path_table, root_problem);
    if (!names) {
        if (primary_root && root_has_rock_ridge(*reader, *descriptors.primary, *primary_root))
            names = NameSource::rock_ridge;
        else if ((primary_root && root_holds_table(*reader, *descriptors.primary, *primary_root)) ||
                 !descriptors.joliet)
            names = NameSource::iso9660;
        else
            names = NameSource::joliet;
    }
    if (*names == NameSource::joliet && !descriptors.joliet)
        names = NameSource::iso9660;
    index->names_ = *names;
    const VolumeDescriptor& volume = *names == NameSource::joliet ? *descriptors.joliet : *descriptors.primary;

    Builder builder(*index, *reader, volume);
    std::optional<RootPlace> root = primary_root;
    // Joliet keeps its own root and path table, so the primary root's problem is discarded and the
    // search runs again on the Joliet volume.
    if (*names == NameSource::joliet) {
        root_problem = {};
        root = find_root(*reader, volume, [&builder]() -> const PathTable& { return builder.path_table(); },
                         root_problem);
    }
    // A root found despite a problem still lists that problem.
    if (root_problem.failed())
        builder.problem(root_problem);
    if (!root) {
        error = root_problem;
        return nullptr;
    }
    builder.rock_ridge = *names == NameSource::rock_ridge;
    builder.build(*root);
    index->order_large_directories();
    // The index lives as long as the disc is shown: its growth's slack is given back.
    index->by_name_.shrink_to_fit();
    index->nodes_.shrink_to_fit();
    index->extents_.shrink_to_fit();
    index->arena_.shrink_to_fit();
    // The root's date as read (Rock Ridge's if chosen), else the descriptor's root date, else its
    // creation date.
    index->volume_date_ = (index->nodes_[DiscIndex::root].flags & node_flag::has_date)
                              ? std::optional<std::int64_t>(index->nodes_[DiscIndex::root].modified())
                              : (volume.root_date ? volume.root_date : volume.created);
    return index;
}

bool DiscIndex::shown(const Node& node) const
{
    return (node.flags & node_flag::hidden) == 0;
}

// A view into arena_; valid only while arena_ is not changed, which holds once build() has
// returned.
std::string_view DiscIndex::name_of(const Node& node) const
{
    return std::string_view(arena_).substr(node.name_at, node.name_size);
}

EntryInfo DiscIndex::entry(EntryId id) const
{
    const Node& node = nodes_[id];
    EntryInfo info;
    info.name = name_of(node);
    info.kind = node.kind;
    // Only the two public name bits are copied; the internal bits stay private.
    info.name_flags = node.flags & (name_flag::not_utf8 | name_flag::needs_mapping);
    info.translation_table = (node.flags & node_flag::table) != 0;
    info.form2 = (node.flags & node_flag::form2) != 0;
    info.size = node.size();
    if (node.flags & node_flag::has_date)
        info.modified = node.modified();
    if (node.flags & node_flag::has_mode)
        info.mode = node.mode;
    if (node.kind == EntryKind::symlink)
        info.symlink_target = std::string_view(arena_).substr(node.name_at + node.name_size, node.count);
    return info;
}

// Below this many children a scan is as quick as a search and costs no memory.
constexpr std::uint32_t ordered_from = 32;

// For each directory with 32 or more children, by_name_ gets its child count followed by its ids
// sorted by name. The directory's sector, otherwise unused on directories, then holds the position
// of the first id (always at least 1), so 0 means unsorted. Example: 40 children give
// by_name_[start] = 40. The stable sort keeps duplicate names in directory order, matching the
// linear scan.
void DiscIndex::order_large_directories()
{
    for (EntryId dir = 0; dir < nodes_.size(); ++dir) {
        Node& node = nodes_[dir];
        if (node.kind != EntryKind::directory || node.count < ordered_from)
            continue;
        // Their count first, then the children.
        const auto start = by_name_.size();
        by_name_.push_back(0);
        for_each_child(dir, [this](EntryId id) { by_name_.push_back(id); });
        by_name_[start] = static_cast<EntryId>(by_name_.size() - start - 1);
        std::stable_sort(by_name_.begin() + static_cast<std::ptrdiff_t>(start + 1), by_name_.end(),
                         [this](EntryId a, EntryId b) { return name_of(nodes_[a]) < name_of(nodes_[b]); });
        node.sector = static_cast<std::uint32_t>(start + 1);
    }
}

std::optional<EntryId> DiscIndex::child(EntryId dir, std::string_view name) const
{
    const Node& node = nodes_[dir];
    // Binary search in the sorted block, whose count sits just before it; smaller directories use
    // a linear scan that keeps the first match.
    if (node.kind == EntryKind::directory && node.sector != 0) {
        const auto begin = by_name_.begin() + node.sector;
        const auto end = begin + by_name_[node.sector - 1];
        const auto at = std::lower_bound(begin, end, name,
                                         [this](EntryId id, std::string_view wanted) { return name_of(nodes_[id]) < wanted; });
        if (at != end && name_of(nodes_[*at]) == name)
            return *at;
        return std::nullopt;
    }
    std::optional<EntryId> found;
    for_each_child(dir, [&](EntryId id) {
        if (!found && name_of(nodes_[id]) == name)
            found = id;
    });
    return found;
}

std::optional<EntryId> DiscIndex::find(std::span<const std::string_view> components) const
{
    EntryId at = root;
    for (const std::string_view component : components) {
        const std::optional<EntryId> next = child(at, component);
        if (!next)
            return std::nullopt;
        at = *next;
    }
    return at;
}

// Empty components are dropped, so "/a//b/" finds a then b, and "" or "/" gives the root.
std::optional<EntryId> DiscIndex::find(std::string_view path) const
{
    std::vector<std::string_view> components;
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        if (slash > at)
            components.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    return find(components);
}

// Gives an empty string for the root; describe() relies on that.
std::string DiscIndex::path(EntryId id) const
{
    std::vector<std::string_view> names;
    for (EntryId at = id; at != root; at = nodes_[at].parent)
        names.push_back(name_of(nodes_[at]));
    std::string joined;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (!joined.empty())
            joined += '/';
        joined.append(*name);
    }
    return joined;
}

// Scans the raw child range, hidden children included, and keeps the flagged child with the lowest
// rank in table_names. A flagged child whose shown name is not in the list ranks last, but is
// still taken when no other is found.
std::optional<EntryId> DiscIndex::table(EntryId dir) const
{
    std::optional<EntryId> best;
    std::size_t best_rank = table_names.size();
    const Node& node = nodes_[dir];
    if (node.kind != EntryKind::directory)
        return std::nullopt;
    for (std::uint32_t id = node.first; id < node.first + node.count; ++id) {
        if ((nodes_[id].flags & node_flag::table) == 0)
            continue;
        const std::string_view name =
            names_ == NameSource::joliet ? name_of(nodes_[id]) : without_version(name_of(nodes_[id]));
        const auto rank = static_cast<std::size_t>(std::find(table_names.begin(), table_names.end(), name) -
                                                   table_names.begin());
        if (rank < best_rank || !best) {
            best = id;
            best_rank = rank;
        }
    }
    return best;
}

std::vector<Extent> DiscIndex::extents(EntryId id) const
{
    const Node& node = nodes_[id];
    if (node.kind != EntryKind::file)
        return {};
    if ((node.flags & node_flag::extent_list) == 0)
        return {Extent{node.sector, node.size(), 0, 0}};
    std::vector<Extent> list;
    for (std::uint32_t index = node.first; index < node.first + node.count; ++index) {
        const StoredExtent& extent = extents_[index];
        list.push_back({extent.sector, extent.size, extent.file_unit, extent.gap});
    }
    return list;
}

// Counts the bytes the image really holds. Example: 5 data sectors with unit 2 and gap 1 ask for 9
// sectors; if only 7 are whole, 7/3*2 + min(1,2) = 5 data sectors are held.
std::uint64_t DiscIndex::held_size(EntryId id) const
{
    const Node& node = nodes_[id];
    const bool form2 = (node.flags & node_flag::form2) != 0;
    std::uint64_t held = 0;
    for (const Extent& extent : extents(id)) {
        const std::uint64_t data = reader_->data_size(extent.sector, form2);
        const std::uint64_t sectors = (extent.size + data - 1) / data;
        // An interleaved extent spreads its file units over units and gaps.
        const std::uint64_t span = extent.file_unit == 0
                                     ? sectors
                                     : (sectors + extent.file_unit - 1) / extent.file_unit
                                           * (std::uint64_t{extent.file_unit} + extent.gap);
        const std::uint32_t asked = static_cast<std::uint32_t>(std::min<std::uint64_t>(span, UINT32_MAX));
        const std::uint32_t whole = reader_->whole_sectors(extent.sector, asked);
        const std::uint64_t cycle = std::uint64_t{extent.file_unit} + extent.gap;
        const std::uint64_t data_sectors
            = extent.file_unit == 0 ? whole
                                    : whole / cycle * extent.file_unit + std::min<std::uint64_t>(whole % cycle, extent.file_unit);
        // When every sector asked for is whole, the extent's full size counts, with no rounding.
        held += whole == asked ? extent.size : std::min(extent.size, data_sectors * data);
    }
    return held;
}

// Gives direct byte ranges in the image's files only when each extent maps to one. Form 2,
// interleaved or unmapped data gives an empty list, which makes the caller use read().
std::vector<StoredRange> DiscIndex::stored_ranges(EntryId id) const
{
    const Node& node = nodes_[id];
    if (node.kind != EntryKind::file || (node.flags & node_flag::form2) != 0)
        return {};
    std::vector<StoredRange> ranges;
    std::uint64_t total = 0;
    for (const Extent& extent : extents(id)) {
        if (extent.size == 0)
            continue;
        if (extent.file_unit != 0)
            return {};
        const std::optional<StoredRange> range = reader_->stored_range(extent.sector, extent.size);
        if (!range)
            return {};
        // Extents that follow each other in the file are one range.
        if (!ranges.empty() && ranges.back().file == range->file &&
            ranges.back().offset + ranges.back().size == range->offset)
            ranges.back().size += range->size;
        else
            ranges.push_back(*range);
        total += extent.size;
    }
    // A size the extents do not hold is read(), which says where the data ends.
    if (total != node.size())
        return {};
    return ranges;
}

ReadResult DiscIndex::read_extent(const StoredExtent& extent, bool form2, std::uint64_t offset,
                                  std::span<std::byte> out) const
{
    // The data size of the extent's first sector is used for the whole extent.
    const std::size_t per_sector = reader_->data_size(extent.sector, form2);
    const std::uint64_t available = extent.size > offset ? extent.size - offset : 0;
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), available));
    // Logical sector k of the extent, on the disc: interleaved extents skip a gap after each unit.
    const auto disc_sector = [&extent](std::uint64_t k) -> std::uint64_t {
        if (extent.file_unit == 0)
            return extent.sector + k;
        // Example: unit 2 and gap 1 put logical sector 3 at extent.sector + 1*3 + 1, which is
        // sector + 4.
        return extent.sector + k / extent.file_unit * (extent.file_unit + extent.gap) + k % extent.file_unit;
    };
    std::size_t done = 0;
    std::vector<std::byte> partial;
    while (done < wanted) {
        const std::uint64_t at = offset + done;
        const std::uint64_t k = at / per_sector;
        const std::size_t in_sector = static_cast<std::size_t>(at % per_sector);
        const std::uint64_t sector = disc_sector(k);
        if (sector > UINT32_MAX)
            return {done, "The file's data lies past the end of the image.", ProblemCode::past_end};
        if (in_sector == 0 && wanted - done >= per_sector) {
            // Whole sectors straight into place, as many as lie one after another.
            std::uint64_t run = (wanted - done) / per_sector;
            if (extent.file_unit != 0)
                run = std::min<std::uint64_t>(run, extent.file_unit - k % extent.file_unit);
            // Keeps the sector count from carrying the address past 32 bits.
            run = std::min<std::uint64_t>(run, UINT32_MAX - sector);
            // None whole (past the end, or cut short): the one sector below, whose read says which.
            const std::uint32_t whole =
                reader_->whole_sectors(static_cast<std::uint32_t>(sector), static_cast<std::uint32_t>(run));
            if (whole > 0) {
                const std::size_t bytes = std::size_t{whole} * per_sector;
                Problem error =
                    reader_->read(static_cast<std::uint32_t>(sector), whole, form2, out.subspan(done, bytes));
                if (error.failed())
                    return {done, std::move(error.text), error.code};
                done += bytes;
                continue;
            }
        }
        // Part of a sector, or a sector the image holds only in part: the
        // bytes it holds are the file's, what it lacks is past the end.
        partial.resize(per_sector);
        std::size_t held = 0;
        Problem error = reader_->read_held(static_cast<std::uint32_t>(sector), form2, partial, held);
        if (error.failed())
            return {done, std::move(error.text), error.code};
        const std::size_t take = std::min(per_sector - in_sector, wanted - done);
        // The bytes the sector holds past in_sector, up to what is wanted. Any fewer means the
        // image ends inside the file.
        const std::size_t given = std::min(take, held > in_sector ? held - in_sector : 0);
        std::memcpy(out.data() + done, partial.data() + in_sector, given);
        done += given;
        if (given < take)
            return {done, "The file's data lies past the end of the image.", ProblemCode::past_end};
    }
    return {done, {}};
}

// The offset is into the whole file. Extents that end before it are skipped, and reading stops
// once out is full or a part fails. An offset past the size gives 0 bytes and no error.
ReadResult DiscIndex::read(EntryId id, std::uint64_t offset, std::span<std::byte> out) const
{
    const Node& node = nodes_[id];
    if (node.kind != EntryKind::file)
        return {0, "Only a file's data can be read.", ProblemCode::bad_request};
    const bool form2 = (node.flags & node_flag::form2) != 0;
    if ((node.flags & node_flag::extent_list) == 0)
        return read_extent({node.sector, node.size(), 0, 0}, form2, offset, out);
    ReadResult result;
    std::uint64_t start = 0;
    for (std::uint32_t index = node.first; index < node.first + node.count && result.size < out.size(); ++index) {
        const StoredExtent& extent = extents_[index];
        const std::uint64_t end = start + extent.size;
        const std::uint64_t at = offset + result.size;
        if (at < end) {
            ReadResult part = read_extent(extent, form2, at - start, out.subspan(result.size));
            result.size += part.size;
            if (!part.error.empty()) {
                result.error = std::move(part.error);
                result.code = part.code;
                return result;
            }
        }
        start = end;
    }
    return result;
}

// Counts the capacity of the index's four containers, not their used sizes; problems_ and the
// object itself are left out.
std::size_t DiscIndex::memory_bytes() const
{
    return nodes_.capacity() * sizeof(Node) + extents_.capacity() * sizeof(StoredExtent) + arena_.capacity() +
           by_name_.capacity() * sizeof(EntryId);
}

} // namespace korvel::disc
