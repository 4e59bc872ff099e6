// The disc reader held against libarchive's ISO 9660 reader on the same bytes
// (a whole image, or directories behind the descriptor of volume_prefix.h).
// Where libarchive opens the image and lists every entry and its data without
// a warning or an error, our index must hold the same tree: the same paths,
// each with the same kind, size and bytes, and a symlink the same target.
//
// The names compared are the ones both readers would show: Rock Ridge when
// both see it in the root's own record, else Joliet when both see a Joliet
// volume, else the ISO 9660 names, which libarchive shows without a ";1" and
// a trailing "." (ours are cut the same way before comparing). A record
// without an NM entry shows its ISO 9660 name under Rock Ridge: ours as the
// disc records it, libarchive's cut; so under Rock Ridge every name is compared
// with all its trailing ";1" and "." cut, on both sides. An image on which
// the two disagree about Rock Ridge or Joliet is not compared.
//
// Left out, because the two readers differ there on purpose:
// - images on which our index reports a problem: it then reads as the DOS and
//   Linux readers did (a directory whose "." does not point to itself is taken
//   from the path table or not read, a directory met again is left empty, a
//   record past the image's end is cut), where libarchive reads on blindly;
// - High Sierra volumes, which libarchive does not read;
// - images with a record of an associated file (flag 0x04: ours leaves it out
//   so that the main file shows once, libarchive lists both), of an
//   interleaved file (ours reads it with its gaps, libarchive straight on) or
//   with an extended attribute record before its data; any sector whose
//   records parse so is taken for a directory, which leaves out more than
//   it must, never less;
// - images with a directory, or a descriptor's root, claiming more bytes than
//   the image holds: libarchive allocates the claim before it reads (up to
//   4 GiB), ours reads what there is and says so;
// - images whose descriptor's root record has halves that disagree: ours
//   reads the little-endian one, as DOS and Linux did, libarchive at times
//   the other;
// - images with a primary or supplementary descriptor whose logical block
//   size is not 2048: ours reads 2048-byte sectors, as CD drives give them,
//   libarchive every extent in the size of the last such descriptor it met
//   (a Joliet one's too, when it then reads the primary tree);
// - images on which libarchive lists more entries than there is room for
//   records: it then reads a directory loop round and round;
// - names that cannot stand in a path as they are (empty, ".", "..", holding
//   "/" or NUL): ours marks them for mapping, libarchive writes them raw;
// - rr_moved, where libarchive leaves it out and lists a directory in it
//   (see add_missing_parents), or leaves it out empty (drop_empty_rr_moved);
// - relocated directories whose CL and RE records give them other names
//   (see has_record_read_apart);
// - translation tables (TRANS.TBL and its kin), which our index hides under
//   Rock Ridge names as a disc's reader does, by the name recorded (a record
//   recorded as a table but named otherwise by Rock Ridge leaves the image out);
// - a symlink target's bytes from a NUL on: libarchive gives C strings;
// - Rock Ridge SL entries with flags, component flags or splits the two read
//   apart (see has_symlink_read_apart and has_split_symlink);
// - a system use entry whose signature is not two capital letters, with more
//   after it, NM entries of flags other than 0 and 1, and SL entries without
//   a PX (see has_entry_read_apart);
// - a PX mode of another kind than the record's flags (see has_mode_read_apart);
// - images with a symlink by its Rock Ridge mode that has no target (no SL):
//   ours keeps it a symlink, libarchive makes it an empty file;
// - dates and modes, which the tests compare on images made by genisoimage and xorriso;
// - file bytes, when libarchive's files hold more than a budget in all, so
//   that many records sharing one large extent stay linear (their sizes are
//   still compared).
// A file libarchive gives as a hard link to an earlier one (a record of the
// same extent) is compared by its path and kind alone: libarchive gives it
// the earlier one's size, where the record may claim another.
// Entries that are neither file, directory nor symlink (devices, FIFOs by
// their Rock Ridge mode or PN) on either side leave an image out: ours shows
// them as other entries, which libarchive may not, and the reverse.
#include "disc/directory_record.h"
#include "disc/disc_index.h"
#include "disc/sectors.h"
#include "disc_walk.h"
#include "volume_prefix.h"
#include "scratch_path.h"

#include <archive.h>
#include <archive_entry.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace korvel::disc;
using korvel::fuzz::require;

// Bytes of file data compared per input.
constexpr std::size_t data_budget = 4 * 1024 * 1024;

struct Entry {
    std::string path;
    EntryKind kind = EntryKind::other;
    std::uint64_t size = 0;
    std::string data;
    std::string target;

    auto key() const { return std::tie(path, kind, size, data, target); }
    bool operator<(const Entry& other) const { return key() < other.key(); }
    bool operator==(const Entry& other) const { return key() == other.key(); }
};

// A table under any version the disc gives it: our index takes "TRANS.TBL;0"
// for a table as it takes "TRANS.TBL;1", and libarchive cuts only ";1".
bool is_table_name(std::string_view name)
{
    static constexpr std::array<std::string_view, 6> tables{"TRANS.TBL",    "trans.tbl",   "YMTRANS.TBL",
                                                            "ymtrans.tbl", "00_TRANS.TBL", "00_trans.tbl"};
    const std::string_view unversioned = name.substr(0, name.rfind(';'));
    return std::find(tables.begin(), tables.end(), unversioned) != tables.end();
}

std::string_view last_name(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

struct Listing {
    std::vector<Entry> entries;
    std::vector<std::string> hardlinks; // paths of entries given as hard links
    bool rock_ridge = false;
    bool with_data = true; // every file's bytes were within the budget
};

struct ArchiveFree {
    void operator()(archive* a) const { archive_read_free(a); }
};

// The image handed to libarchive as a stream it cannot seek back in, as
// bsdtar reads a pipe: with a seek it goes back for a file recorded before
// the directories and reads them all again, without end.
struct Stream {
    std::string_view bytes;
    std::size_t at = 0;
};

la_ssize_t stream_read(archive*, void* data, const void** buffer)
{
    auto* stream = static_cast<Stream*>(data);
    const std::size_t size = std::min<std::size_t>(stream->bytes.size() - stream->at, 64 * 1024);
    *buffer = stream->bytes.data() + stream->at;
    stream->at += size;
    return static_cast<la_ssize_t>(size);
}

// libarchive's listing, or nothing when it warns or fails anywhere.
std::optional<Listing> libarchive_listing(const std::string& image)
{
    const std::unique_ptr<archive, ArchiveFree> a(archive_read_new());
    archive_read_support_format_iso9660(a.get());
    Stream stream{image};
    if (archive_read_open(a.get(), &stream, nullptr, stream_read, nullptr) != ARCHIVE_OK)
        return std::nullopt;
    Listing listing;
    std::map<std::string, std::size_t> by_path;
    std::size_t budget = data_budget;
    archive_entry* header = nullptr;
    for (;;) {
        const int status = archive_read_next_header(a.get(), &header);
        if (status == ARCHIVE_EOF)
            break;
        if (status != ARCHIVE_OK)
            return std::nullopt;
        // More entries than the image has room for records: libarchive reads
        // some directory again and again (a loop), which ours reads once.
        if (listing.entries.size() > image.size() / 34)
            return std::nullopt;
        const char* name = archive_entry_pathname(header);
        if (name == nullptr)
            return std::nullopt;
        Entry entry;
        entry.path = name;
        while (!entry.path.empty() && entry.path.back() == '/')
            entry.path.pop_back();
        // libarchive lists the root itself as ".".
        if (entry.path == "." || is_table_name(last_name(entry.path)))
            continue;
        const char* hardlink = archive_entry_hardlink(header);
        switch (archive_entry_filetype(header)) {
        case AE_IFREG: entry.kind = EntryKind::file; break;
        case AE_IFDIR: entry.kind = EntryKind::directory; break;
        case AE_IFLNK: entry.kind = EntryKind::symlink; break;
        default:
            // Devices and FIFOs leave the image out, as on our side.
            if (!hardlink)
                return std::nullopt;
            entry.kind = EntryKind::file;
            break;
        }
        if (hardlink) {
            const auto linked = by_path.find(hardlink);
            if (linked == by_path.end())
                return std::nullopt;
            entry.kind = listing.entries[linked->second].kind;
            listing.hardlinks.push_back(entry.path);
        } else if (entry.kind == EntryKind::symlink) {
            const char* target = archive_entry_symlink(header);
            entry.target = target ? target : "";
        } else if (entry.kind == EntryKind::file) {
            entry.size = static_cast<std::uint64_t>(archive_entry_size(header));
            listing.with_data = listing.with_data && entry.size <= budget;
            if (listing.with_data) {
                budget -= entry.size;
                entry.data.resize(entry.size);
                std::size_t got = 0;
                while (got < entry.data.size()) {
                    const la_ssize_t read = archive_read_data(a.get(), entry.data.data() + got, entry.data.size() - got);
                    if (read <= 0)
                        return std::nullopt;
                    got += static_cast<std::size_t>(read);
                }
            }
        }
        by_path.emplace(entry.path, listing.entries.size());
        listing.entries.push_back(std::move(entry));
    }
    listing.rock_ridge = archive_format(a.get()) == ARCHIVE_FORMAT_ISO9660_ROCKRIDGE;
    if (!listing.with_data)
        for (Entry& entry : listing.entries)
            entry.data.clear();
    return listing;
}

// An ISO 9660 name as libarchive shows it: without ";1", then without a trailing ".".
std::string_view as_libarchive_cuts(std::string_view name)
{
    if (name.size() > 2 && name.ends_with(";1"))
        name.remove_suffix(2);
    if (name.size() > 1 && name.ends_with('.'))
        name.remove_suffix(1);
    return name;
}

// A name cut until no ";1" or "." is left at its end.
std::string_view fully_cut(std::string_view name)
{
    for (std::string_view cut = as_libarchive_cuts(name); cut != name; cut = as_libarchive_cuts(name))
        name = cut;
    return name;
}

std::string fully_cut_path(std::string_view path)
{
    std::string cut;
    for (std::size_t at = 0; at <= path.size();) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        if (at > 0)
            cut += '/';
        cut += fully_cut(path.substr(at, slash - at));
        at = slash + 1;
    }
    return cut;
}

// Whether the bytes hold, anywhere, a Rock Ridge SL entry whose target the
// two build apart. libarchive takes an SL only with flags 0 or 1 and reads
// its component flags as whole values (0x10 as "ROOT", 0x20 as "hostname",
// others end the target), and it joins the SL entries of a continued link
// with no "/" between them; ours reads the flags bit by bit and puts a "/"
// between components wherever no component says it continues, as RRIP asks.
// An entry of another version than 1 is skipped by both.
bool has_symlink_read_apart(std::string_view image)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(image.data());
    for (std::size_t at = 0; at + 5 <= image.size(); ++at) {
        const std::size_t size = bytes[at + 2];
        if (bytes[at] != 'S' || bytes[at + 1] != 'L' || bytes[at + 3] != 1 || size < 5 || at + size > image.size())
            continue;
        if (bytes[at + 4] != 0)
            return true;
        for (std::size_t component = at + 5; component + 2 <= at + size;) {
            const unsigned char flags = bytes[component];
            if (flags != 0 && flags != 0x01 && flags != 0x02 && flags != 0x04 && flags != 0x08)
                return true;
            // A text past the entry's end: libarchive has put its "/" before it.
            if (component + 2 + bytes[component + 1] > at + size)
                return true;
            component += 2 + bytes[component + 1];
        }
    }
    return false;
}

// Whether a record's own system use area holds an entry the two read apart:
// - one whose signature is not two capital letters, before another entry:
//   libarchive stops reading the area there, ours reads on to the entries
//   after it, as Linux's isofs does;
// - an NM entry whose flags are neither 0 nor 1 (the name of the host,
//   reserved bits, "." or ".."): libarchive empties the name or makes it "."
//   or "..", ours leaves the entry out as Linux's isofs does, or marks the
//   name for mapping;
// - an SL entry without a PX entry: ours makes the record a symlink by its
//   target, libarchive a file by the mode it lacks.
bool has_entry_read_apart(Bytes system_use)
{
    const auto capital = [](unsigned char c) { return c >= 'A' && c <= 'Z'; };
    const auto is = [&](std::size_t at, const char* signature) {
        return system_use[at] == static_cast<unsigned char>(signature[0])
            && system_use[at + 1] == static_cast<unsigned char>(signature[1]) && system_use[at + 3] == 1;
    };
    bool symlink = false;
    bool mode = false;
    for (std::size_t at = 0; at + 4 <= system_use.size() && system_use[at + 2] >= 4
                             && at + system_use[at + 2] <= system_use.size();
         at += system_use[at + 2]) {
        const std::size_t next = at + system_use[at + 2];
        if ((!capital(system_use[at]) || !capital(system_use[at + 1])) && next + 4 <= system_use.size())
            return true;
        if (is(at, "NM") && system_use[at + 2] > 4 && system_use[at + 4] > 1)
            return true;
        symlink = symlink || is(at, "SL");
        mode = mode || is(at, "PX");
    }
    return symlink && !mode;
}

// Whether a record's own system use area holds more than one SL entry, or
// an SL and a continuation area (which may hold another): ours joins them
// all into one target, as Linux's isofs does; libarchive keeps the last.
bool has_split_symlink(Bytes system_use)
{
    int symlinks = 0;
    bool continued = false;
    for (std::size_t at = 0; at + 4 <= system_use.size() && system_use[at + 2] >= 4;) {
        symlinks += system_use[at] == 'S' && system_use[at + 1] == 'L';
        continued = continued || (system_use[at] == 'C' && system_use[at + 1] == 'E');
        at += system_use[at + 2];
    }
    return symlinks > 1 || (symlinks == 1 && continued);
}

// Whether some sector of the image holds, in a chain of records from its
// start that could be a directory's (each with a name, within the image,
// up to padding or the sector's end), one whose reading differs between the
// two on purpose, or a volume descriptor or directory record claims a
// directory larger than the image.
// The name a record gives under Rock Ridge (its NM entries of version 1, else
// its ISO 9660 name), and the sector a CL entry links it to, if any; and
// whether it holds an RE entry.
struct RockRidgeLink {
    std::string name;
    std::optional<std::uint32_t> child_link;
    bool relocated = false;
};

RockRidgeLink rock_ridge_link(const DirectoryRecord& record)
{
    RockRidgeLink link;
    bool named = false;
    const Bytes use = record.system_use;
    for (std::size_t at = 0; at + 4 <= use.size() && use[at + 2] >= 4 && at + use[at + 2] <= use.size();
         at += use[at + 2]) {
        if (use[at + 3] != 1)
            continue;
        if (use[at] == 'N' && use[at + 1] == 'M' && use[at + 2] > 5) {
            named = true;
            link.name.append(reinterpret_cast<const char*>(use.data() + at + 5), use[at + 2] - 5);
        } else if (use[at] == 'C' && use[at + 1] == 'L' && use[at + 2] >= 12) {
            link.child_link = le32(use.data() + at + 4);
        } else if (use[at] == 'R' && use[at + 1] == 'E') {
            link.relocated = true;
        }
    }
    if (!named)
        link.name.assign(reinterpret_cast<const char*>(record.name.data()), record.name.size());
    return link;
}

// Whether a record's own system use area gives a PX mode of another kind than
// its flags: ours keeps a directory by its record's flags (the root's "."
// included, whose mode libarchive takes and then reads no child of it) and a
// file the same.
bool has_mode_read_apart(const DirectoryRecord& record)
{
    const Bytes use = record.system_use;
    for (std::size_t at = 0; at + 4 <= use.size() && use[at + 2] >= 4 && at + use[at + 2] <= use.size();
         at += use[at + 2]) {
        if (use[at] == 'P' && use[at + 1] == 'X' && use[at + 3] == 1 && use[at + 2] >= 12) {
            const bool directory_mode = (le32(use.data() + at + 4) & 0xF000) == 0x4000;
            return directory_mode != ((record.flags & record_flag::directory) != 0);
        }
    }
    return false;
}

bool has_record_read_apart(std::string_view image)
{
    // A relocated directory shows under the name of the CL record that links
    // it in (ours, as Linux's isofs names it from its parent's record) or of
    // its own RE record in rr_moved (libarchive): the two names must agree.
    std::map<std::uint32_t, std::string> linked_as;
    std::map<std::uint32_t, std::string> relocated_as;
    bool table_named_apart = false;
    const std::size_t sectors = image.size() / user_sector_size;
    const auto* bytes = reinterpret_cast<const unsigned char*>(image.data());
    for (std::size_t at = 16 * user_sector_size; at + user_sector_size <= image.size() && bytes[at] != 255;
         at += user_sector_size) {
        if (std::memcmp(bytes + at + 1, "CD001", 5) != 0)
            break;
        const unsigned char* root = bytes + at + 156;
        if (le32(root + 10) > image.size() || le32(root + 2) != be32(root + 6) || le32(root + 10) != be32(root + 14))
            return true;
        const bool volume = bytes[at] == 1 || bytes[at] == 2;
        if (volume && (bytes[at + 128] | bytes[at + 129] << 8) != user_sector_size)
            return true;
    }
    for (std::size_t start = 0; start < sectors; ++start) {
        const Bytes sector(reinterpret_cast<const unsigned char*>(image.data()) + start * user_sector_size,
                           user_sector_size);
        bool apart = false;
        std::size_t at = 0;
        while (at < sector.size() && sector[at] != 0) {
            const std::optional<DirectoryRecord> record = parse_record(sector.subspan(at), false);
            if (!record || record->name.empty())
                break;
            RockRidgeLink link = rock_ridge_link(*record);
            // A table by its recorded name, which ours hides, shown by libarchive under another.
            const std::string_view recorded(reinterpret_cast<const char*>(record->name.data()), record->name.size());
            table_named_apart = table_named_apart || (is_table_name(recorded) && !is_table_name(link.name));
            if (link.child_link)
                linked_as.emplace(*link.child_link, link.name);
            if (link.relocated && (record->flags & record_flag::directory))
                relocated_as.emplace(record->extent, std::move(link.name));
            // A record of no bytes (a symlink's) may point anywhere, one of some
            // into the image's cut last sector.
            if (record->size != 0 && std::uint64_t{record->extent} * user_sector_size >= image.size())
                break;
            apart = apart || (record->flags & record_flag::associated) || record->file_unit != 0 ||
                    record->gap != 0 || record->attribute_sectors != 0 ||
                    ((record->flags & record_flag::directory) && record->size > image.size()) ||
                    has_split_symlink(record->system_use) || has_entry_read_apart(record->system_use) ||
                    has_mode_read_apart(*record);
            at += record->length;
        }
        if (apart && (at == sector.size() || sector[at] == 0))
            return true;
    }
    if (table_named_apart)
        return true;
    for (const auto& [sector, name] : linked_as) {
        const auto relocated = relocated_as.find(sector);
        if (relocated != relocated_as.end() && relocated->second != name)
            return true;
    }
    return false;
}

// Our index's tree in the same form, with the files' bytes when asked (up to
// the budget: beyond it the listings differ anyway), or nothing when a name
// cannot be compared.
std::optional<std::vector<Entry>> our_listing(const DiscIndex& index, bool with_data)
{
    std::vector<Entry> entries;
    std::size_t budget = data_budget;
    std::vector<std::pair<EntryId, std::string>> pending{{DiscIndex::root, std::string()}};
    bool comparable = true;
    while (!pending.empty() && comparable) {
        const EntryId dir = pending.back().first;
        const std::string prefix = std::move(pending.back().second);
        pending.pop_back();
        index.for_each_child(dir, [&](EntryId id) {
            const EntryInfo info = index.entry(id);
            if ((info.name_flags & name_flag::needs_mapping) || info.kind == EntryKind::other ||
                (info.kind == EntryKind::symlink && info.symlink_target.empty()))
                comparable = false;
            if (!comparable || info.translation_table || is_table_name(info.name))
                return;
            const std::string_view name =
                index.names() == NameSource::rock_ridge ? fully_cut(info.name) : as_libarchive_cuts(info.name);
            Entry entry;
            entry.path = prefix.empty() ? std::string(name) : prefix + "/" + std::string(name);
            entry.kind = info.kind;
            if (info.kind == EntryKind::directory)
                pending.emplace_back(id, entry.path);
            else if (info.kind == EntryKind::symlink)
                entry.target = info.symlink_target.substr(0, info.symlink_target.find('\0'));
            else if (info.kind == EntryKind::file) {
                entry.size = info.size;
                if (with_data && info.size <= budget) {
                    budget -= info.size;
                    entry.data.resize(info.size);
                    const ReadResult got =
                        index.read(id, 0, std::as_writable_bytes(std::span(entry.data.data(), entry.data.size())));
                    require(got.error.empty() && got.size == info.size);
                }
            }
            entries.push_back(std::move(entry));
        });
    }
    if (!comparable)
        return std::nullopt;
    return entries;
}

// libarchive decides whether to list rr_moved before it has read what the
// directory holds: it leaves it out as if it held relocated directories
// alone, then lists a directory in it that has no RE entry (nothing relocated
// it, and ours shows it, and so rr_moved, where it lies). A path's parent
// directories are put in where libarchive left them out.
void add_missing_parents(std::vector<Entry>& entries)
{
    std::set<std::string> paths;
    for (const Entry& entry : entries)
        paths.insert(entry.path);
    std::vector<Entry> parents;
    for (const Entry& entry : entries)
        for (std::size_t slash = entry.path.find('/'); slash != std::string::npos;
             slash = entry.path.find('/', slash + 1))
            if (paths.insert(entry.path.substr(0, slash)).second) {
                Entry parent;
                parent.path = entry.path.substr(0, slash);
                parent.kind = EntryKind::directory;
                parents.push_back(std::move(parent));
            }
    entries.insert(entries.end(), parents.begin(), parents.end());
}

// libarchive hides the root's rr_moved whenever it holds no directory that
// nothing relocated, so an empty one too; ours hides it once the directories
// it holds show in place, and shows an empty one as it is. Ours is compared
// without it there.
void drop_empty_rr_moved(std::vector<Entry>& ours, const std::vector<Entry>& theirs)
{
    const auto named = [](const std::vector<Entry>& entries, std::string_view path) {
        return std::any_of(entries.begin(), entries.end(), [path](const Entry& entry) { return entry.path == path; });
    };
    const bool holds_any = std::any_of(ours.begin(), ours.end(),
                                       [](const Entry& entry) { return entry.path.starts_with("rr_moved/"); });
    if (!holds_any && !named(theirs, "rr_moved"))
        std::erase_if(ours, [](const Entry& entry) {
            return entry.path == "rr_moved" && entry.kind == EntryKind::directory;
        });
}

// Bytes as C escapes where they are not printable ASCII.
std::string escaped(std::string_view bytes)
{
    std::string text;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value >= 0x20 && value < 0x7F && value != '\\') {
            text += byte;
        } else {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02X", value);
            text += code;
        }
    }
    return text;
}

// Both listings on stderr, so that a finding says where the two part.
void report(const std::vector<Entry>& ours, const std::vector<Entry>& theirs)
{
    for (const auto& [who, entries] : {std::pair{"ours", &ours}, std::pair{"libarchive", &theirs}})
        for (const Entry& entry : *entries)
            std::fprintf(stderr, "%s: %s kind %d size %llu data %zu target %s\n", who, escaped(entry.path).c_str(),
                         static_cast<int>(entry.kind), static_cast<unsigned long long>(entry.size), entry.data.size(),
                         escaped(entry.target).c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Joliet names come out of libarchive in the locale's encoding.
    static const bool locale = std::setlocale(LC_ALL, "C.UTF-8") != nullptr;
    require(locale);
    const std::filesystem::path& path = korvel::fuzz::scratch_path("fuzz_disc_differential", ".iso");
    const std::string image = korvel::fuzz::with_descriptor(std::string_view(reinterpret_cast<const char*>(data), size));
    if (has_record_read_apart(image) || has_symlink_read_apart(image))
        return 0;
    std::optional<Listing> theirs = libarchive_listing(image);
    if (!theirs)
        return 0;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(image.data(), static_cast<std::streamsize>(image.size()));
    }
    std::string error;
    std::shared_ptr<const ImageFile> file = ImageFile::open(path, error);
    require(file != nullptr);
    auto reader = std::make_shared<const SectorReader>(std::vector{whole_file_region(file, plain_sector)});
    Problem failure;
    std::unique_ptr<const DiscIndex> probe = DiscIndex::build(reader, 0, NameSource::rock_ridge, failure);
    // libarchive read a volume here; so must we, unless it found nothing in
    // it (it lists a root past the image's end as empty, where ours says so).
    if (!probe && theirs->entries.empty())
        return 0;
    require(probe != nullptr);
    if (probe->high_sierra() || probe->has_rock_ridge() != theirs->rock_ridge)
        return 0;
    const NameSource names = probe->has_rock_ridge() ? NameSource::rock_ridge
                             : probe->has_joliet()  ? NameSource::joliet
                                                    : NameSource::iso9660;
    std::unique_ptr<const DiscIndex> index =
        names == NameSource::rock_ridge ? std::move(probe) : DiscIndex::build(reader, 0, names, failure);
    require(index != nullptr);
    if (!index->problems().empty())
        return 0;
    std::optional<std::vector<Entry>> ours = our_listing(*index, theirs->with_data);
    if (!ours)
        return 0;
    if (names == NameSource::rock_ridge) {
        for (Entry& entry : theirs->entries)
            entry.path = fully_cut_path(entry.path);
        for (std::string& path : theirs->hardlinks)
            path = fully_cut_path(path);
    }
    add_missing_parents(theirs->entries);
    drop_empty_rr_moved(*ours, theirs->entries);
    std::sort(theirs->hardlinks.begin(), theirs->hardlinks.end());
    for (Entry& entry : *ours)
        if (std::binary_search(theirs->hardlinks.begin(), theirs->hardlinks.end(), entry.path)) {
            entry.size = 0;
            entry.data.clear();
        }
    std::sort(ours->begin(), ours->end());
    std::sort(theirs->entries.begin(), theirs->entries.end());
    if (*ours != theirs->entries) {
        report(*ours, theirs->entries);
        std::abort();
    }
    return 0;
}
