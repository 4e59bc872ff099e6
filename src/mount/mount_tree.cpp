/*
 * Builds, under one mutex, the tree a FUSE mount shows of a source, growing nodes_ lazily: open
 * pushes the root, and a directory's children are described and named only the first time it is
 * looked up or listed. Names come from the same destination naming a restore uses, and children
 * are sorted by name so lookup can binary search them. A node is described either from an image
 * index or from lstat on disc, and open_file hands out OpenFile readers over the index or a file
 * descriptor, while remember and forget keep the kernel's lookup counts.
 */
#include "mount_tree.h"

#include "browse/paths.h"
#include "browse/tree_problem.h"
#include "browse/utf8_name.h"
#include "browse/tree_walk.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace korvel {
namespace {

constexpr std::uint32_t directory_mode = S_IFDIR | 0555;
constexpr std::uint32_t link_mode = S_IFLNK | 0777;

std::uint32_t file_mode(std::uint32_t source_mode)
{
    // Nothing is writable and everything is readable by all, with only the execute bits kept: 0755
    // gives 0555, 0640 gives 0444, and setuid and setgid are dropped.
    return S_IFREG | 0444 | (source_mode & 0111);
}

// A source path's bytes, those of a name that is no UTF-8 as listed (name_from_bytes).
std::string native(const QString& path)
{
    return name_to_bytes(path).toStdString();
}

} // namespace

// Lays the stored ranges end to end in file offsets: ranges of 2048 and 4096 bytes become runs
// starting at 0 and 2048, which is what stored() searches.
OpenFile::OpenFile(std::shared_ptr<const ImageIndex> index, ImageIndex::Node node)
    : index_(std::move(index))
    , node_(node)
{
    std::uint64_t from = 0;
    for (const platform::FileRange& range : index_->stored_ranges(node_)) {
        const auto size = static_cast<std::uint64_t>(range.size);
        runs_.push_back({static_cast<int>(range.handle), from, static_cast<std::uint64_t>(range.offset), size});
        from += size;
    }
}

// Takes ownership of fd, which the destructor closes; an empty file gets no run, so stored() finds
// nothing for it.
OpenFile::OpenFile(int fd, std::uint64_t size)
    : fd_(fd)
{
    if (size > 0)
        runs_.push_back({fd, 0, 0, size});
}

OpenFile::~OpenFile()
{
    // Only the descriptor form closes anything; the handles in an index's runs are left to the
    // index.
    if (fd_ >= 0)
        ::close(fd_);
}

OpenFile::Read OpenFile::read(std::uint64_t offset, std::span<std::byte> out) const
{
    // Image files are read through the index, which assembles the bytes across ranges.
    if (index_) {
        const disc::ReadResult result = index_->read(node_, offset, out);
        // Part of a read is no answer: the kernel would take a short read as
        // the end of the file and show zeros where the damage is.
        if (!result.error.empty())
            return {0, EIO};
        return {result.size, 0};
    }
    std::size_t done = 0;
    // pread may return fewer bytes than asked, so it loops; EINTR is retried, and zero means end
    // of file, so a read past the end returns what there was.
    while (done < out.size()) {
        const ssize_t got = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {0, errno};
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return {done, 0};
}

std::optional<OpenFile::Stored> OpenFile::stored(std::uint64_t offset, std::size_t size) const
{
    // upper_bound finds the first run starting after offset, so the run before it holds the
    // offset: with runs at 0 (2048 bytes) and 2048 (4096 bytes), offset 3000 lands 952 into the
    // second.
    const auto run = std::ranges::upper_bound(runs_, offset, {}, &Run::from);
    if (run == runs_.begin())
        return std::nullopt;
    const Run& within = *std::prev(run);
    const std::uint64_t into = offset - within.from;
    // An offset at or beyond the end of its run yields nothing.
    if (into >= within.size)
        return std::nullopt;
    const std::uint64_t left = within.size - into;
    const bool last = std::next(std::prev(run)) == runs_.end();
    // A read that goes on into the next run is read() whole.
    if (size > left && !last)
        return std::nullopt;
    // In the last run a read is cut to what is left, as at a file's end: 5000 bytes at offset 3000
    // give 3144.
    return Stored{within.fd, within.offset + into, static_cast<std::size_t>(std::min<std::uint64_t>(size, left))};
}

MountTree::Opening MountTree::open(const QString& source, TableEncoding encoding)
{
    // On failure nothing is built; on success the source's error still travels out in the third
    // field.
    const SourceChoice reading = source_for(source, nullptr);
    if (!reading.source)
        return {nullptr, reading.error, QString()};
    if (!reading.source->is_directory(source))
        return {nullptr, QStringLiteral("%1: %2").arg(source, tree_problem(source, encoding)), QString()};
    auto tree = std::make_unique<MountTree>(Key{}, reading.source, encoding);
    std::optional<Node> root_node = tree->described(source, EntryKind::directory);
    if (!root_node)
        return {nullptr, tr("%1: not a directory").arg(source), QString()};
    // The restore's first name is its destination itself, named as the source.
    root_node->long_path = {QFileInfo(source).fileName()};
    tree->in_image_ = root_node->disc_node.has_value();
    if (const std::optional<DirectorySource::ImageEntry> in_image = reading.source->image_entry(source))
        tree->volume_sectors_ = in_image->index->disc().volume_sectors();
    // Placing the root first takes its name before any child is named.
    tree->names_.place({source, root_node->long_path, EntryKind::directory});
    tree->nodes_.push_back(std::move(*root_node));
    return {std::move(tree), QString(), reading.error};
}

// Named as a restore on this system names them: a mount holds any name a
// Linux file system holds.
MountTree::MountTree(Key, std::shared_ptr<const DirectorySource> source, TableEncoding encoding)
    : source_(std::move(source))
    , encoding_(encoding)
    , names_(QStringLiteral("/"), FileSystemNames{}, true)
{
}

bool MountTree::described_from_disc(const ImageIndex& index, ImageIndex::Node id, Node& node)
{
    // disc_node and modified are set even when the kind is not shown and false is returned.
    node.disc_node = id;
    node.attributes.modified = index.modified(id);
    switch (index.kind(id)) {
    case ImageIndex::Kind::directory:
        node.attributes.mode = directory_mode;
        return true;
    case ImageIndex::Kind::file:
        node.attributes.mode = file_mode(index.mode(id).value_or(0));
        node.attributes.size = static_cast<std::uint64_t>(index.size(id));
        return true;
    case ImageIndex::Kind::link:
        node.attributes.mode = link_mode;
        node.link_target = std::string(index.link_target(id));
        // A link's size is its target's length in bytes.
        node.attributes.size = node.link_target.size();
        return true;
    case ImageIndex::Kind::other: // devices, sockets and FIFOs are not shown
        break;
    }
    return false;
}

// The kind from the listing must agree with what lstat finds, so an entry whose type changed since
// it was listed is not described.
std::optional<MountTree::Node> MountTree::described(const QString& path, EntryKind kind) const
{
    Node node;
    node.source = path;
    if (const std::optional<DirectorySource::ImageEntry> in_image = source_->image_entry(path)) {
        if (!in_image->node || !described_from_disc(*in_image->index, *in_image->node, node))
            return std::nullopt;
        return node;
    }
    struct stat status {};
    const std::string name = native(path);
    if (::lstat(name.c_str(), &status) != 0)
        return std::nullopt;
    node.attributes.modified = status.st_mtim.tv_sec;
    if (S_ISDIR(status.st_mode) && kind == EntryKind::directory) {
        node.attributes.mode = directory_mode;
    } else if (S_ISREG(status.st_mode) && kind == EntryKind::file) {
        node.attributes.mode = file_mode(status.st_mode);
        node.attributes.size = static_cast<std::uint64_t>(status.st_size);
    } else if (S_ISLNK(status.st_mode) && kind == EntryKind::link) {
        // The buffer is one byte longer than lstat's size, so a target that fills it has changed
        // since lstat and is dropped rather than shown cut short.
        std::string target(static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)) + 1, '\0');
        const ssize_t length = ::readlink(name.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) >= target.size())
            return std::nullopt;
        target.resize(static_cast<std::size_t>(length));
        node.attributes.mode = link_mode;
        node.attributes.size = target.size();
        node.link_target = std::move(target);
    } else {
        return std::nullopt;
    }
    return node;
}

MountTree::Node& MountTree::listed(MountIno dir)
{
    Node& parent = node(dir);
    if (parent.listed)
        return parent;
    // Set before the entries are added, so the whole directory is read only once.
    parent.listed = true;
    // Every entry takes its name as a restore names it, shown or not, so that
    // the rest are named as there.
    const auto add = [&](const QString& source, const QString& long_name, EntryKind named_as, std::optional<Node> child) {
        // A parent long path of [disc, docs] and name a.txt gives [disc, docs, a.txt]; entries
        // that cannot be described still take their place, so the names of the rest are unchanged.
        QStringList long_path = parent.long_path;
        long_path.append(long_name);
        const TreeDestination::Place place = names_.place({source, long_path, named_as});
        if (!child)
            return;
        child->parent = dir;
        // The shown name is the last part of the placed relative path: "docs/a.txt" gives "a.txt".
        child->name = place.relative.sliced(place.relative.lastIndexOf(u'/') + 1).toStdString();
        if (named_as == EntryKind::directory)
            child->long_path = std::move(long_path);
        nodes_.push_back(std::move(*child));
        // A child's number is the node count right after it is appended, so numbers count up in
        // the order nodes are added.
        parent.children.push_back(nodes_.size());
    };
    std::vector<DirectoryEntry> links;
    read_translated_directory(*source_, encoding_, parent.source, [&](DirectoryEntry entry) {
        // A restore names neither links nor special files: links are named
        // after all it names.
        if (entry.kind == EntryKind::link)
            links.push_back(std::move(entry));
        else if (entry.kind != EntryKind::special)
            add(entry.source, entry.long_name, entry.kind, described(entry.source, entry.kind));
    });
    // Links are named as files, after every other entry, but described as links.
    for (const DirectoryEntry& link : links)
        add(link.source, link.long_name, EntryKind::file, described(link.source, link.kind));
    // The image's index leaves Rock Ridge links out of every listing: they
    // are taken from the disc's own records, named last as links on disc are.
    if (parent.disc_node)
        if (const std::optional<DirectorySource::ImageEntry> in_image = source_->image_entry(parent.source)) {
            // Each such link is named after the directory's other entries, under its own name
            // joined to the directory's source path.
            in_image->index->for_each_link(*parent.disc_node, [&](ImageIndex::Node id, const QString& name) {
                Node child;
                described_from_disc(*in_image->index, id, child);
                add(entry_path(parent.source, name), name, EntryKind::file, std::move(child));
            });
        }
    // Sorted by name bytes, which lookup's lower_bound relies on.
    std::ranges::sort(parent.children, {}, [this](MountIno ino) -> std::string_view { return node(ino).name; });
    return parent;
}

std::optional<MountTree::Entry> MountTree::lookup(MountIno dir, std::string_view name)
{
    const std::scoped_lock lock(mutex_);
    if (!valid(dir) || !S_ISDIR(node(dir).attributes.mode))
        return std::nullopt;
    // A directory not yet listed is listed here, so looking up one name fills in the whole
    // directory.
    const std::vector<MountIno>& children = listed(dir).children;
    const auto found = std::ranges::lower_bound(children, name, {}, [this](MountIno ino) -> std::string_view {
        return node(ino).name;
    });
    if (found == children.end() || node(*found).name != name)
        return std::nullopt;
    return entry(*found);
}

std::optional<MountAttributes> MountTree::attributes(MountIno ino)
{
    const std::scoped_lock lock(mutex_);
    if (!valid(ino))
        return std::nullopt;
    return node(ino).attributes;
}

bool MountTree::list(MountIno dir, std::size_t from,
                     const std::function<bool(std::string_view name, const Entry& entry)>& take)
{
    const std::scoped_lock lock(mutex_);
    if (!valid(dir) || !S_ISDIR(node(dir).attributes.mode))
        return false;
    const std::vector<MountIno>& children = listed(dir).children;
    // from is a position among the sorted children, so a read of the directory resumes where take
    // stopped; true is returned even when take stops early.
    for (std::size_t i = from; i < children.size(); ++i)
        if (!take(node(children[i]).name, entry(children[i])))
            break;
    return true;
}

std::optional<std::string> MountTree::link_target(MountIno ino)
{
    const std::scoped_lock lock(mutex_);
    if (!valid(ino) || !S_ISLNK(node(ino).attributes.mode))
        return std::nullopt;
    return node(ino).link_target;
}

std::shared_ptr<const OpenFile> MountTree::open_file(MountIno ino, int& error)
{
    const std::scoped_lock lock(mutex_);
    if (!valid(ino)) {
        error = ENOENT;
        return nullptr;
    }
    Node& file = node(ino);
    if (!S_ISREG(file.attributes.mode)) {
        error = S_ISDIR(file.attributes.mode) ? EISDIR : EINVAL;
        return nullptr;
    }
    // Image files share one OpenFile per node, kept until forget brings lookups to zero.
    if (file.opened)
        return file.opened;
    if (file.disc_node) {
        std::optional<DirectorySource::ImageEntry> in_image = source_->image_entry(file.source);
        if (!in_image || !in_image->node) {
            error = EIO;
            return nullptr;
        }
        file.opened = std::make_shared<const OpenFile>(std::move(in_image->index), *file.disc_node);
        return file.opened;
    }
    // O_NOFOLLOW refuses the open if the path has become a link since it was described; each open
    // of a disc file gets its own descriptor, not cached.
    const int fd = ::open(native(file.source).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    // The size passed is the one recorded when the node was described.
    return std::make_shared<const OpenFile>(fd, file.attributes.size);
}

void MountTree::remember(MountIno ino)
{
    const std::scoped_lock lock(mutex_);
    if (valid(ino))
        ++node(ino).lookups;
}

void MountTree::forget(MountIno ino, std::uint64_t count)
{
    const std::scoped_lock lock(mutex_);
    if (!valid(ino))
        return;
    Node& forgotten = node(ino);
    // The count stops at zero: 3 lookups and a forget of 5 leave 0, which releases the cached
    // reader, while the node stays in nodes_ so its number keeps working.
    forgotten.lookups -= std::min(count, forgotten.lookups);
    if (forgotten.lookups == 0)
        forgotten.opened.reset();
}

std::size_t MountTree::node_count()
{
    const std::scoped_lock lock(mutex_);
    return nodes_.size();
}

} // namespace korvel
