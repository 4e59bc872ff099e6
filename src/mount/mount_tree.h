#pragma once
// The tree a mount shows: a source (an image, a directory inside one, or a
// directory on disc) under exactly the names a restore gives it, as numbered
// nodes a file system hands out. A directory's entries are read and named the
// first time it is looked into, through the restore's own walk of one
// directory and its own naming; nothing is read again while mounted, since
// the source is taken not to change. Without any file system API, so tests
// drive it directly.
// Threads: every member may be called from any thread at once; one mutex
// guards the nodes, and an OpenFile, once made, reads without it.

#include "browse/directory_source.h"
#include "browse/table_file.h"
#include "browse/destination_names.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

using MountIno = std::uint64_t;

// What stat tells of a node. Modes are read only: directories r-x, files
// r-- with x kept where the source gives it, links rwx.
struct MountAttributes {
    std::uint32_t mode = 0; // type and permission bits, as st_mode
    std::uint64_t size = 0;
    std::int64_t modified = 0; // seconds since the epoch
};

// One file opened for reading, straight from its sectors or its file.
class OpenFile {
public:
    OpenFile(std::shared_ptr<const ImageIndex> index, ImageIndex::Node node);
    // A file on disc of the given size, which the descriptor reads.
    OpenFile(int fd, std::uint64_t size);
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    // Up to out.size() bytes from offset, short only at the end; the errno
    // (EIO for a sector that cannot be read) when nothing could be read.
    struct Read {
        std::size_t size = 0;
        int error = 0;
    };
    Read read(std::uint64_t offset, std::span<std::byte> out) const;

    // Where the bytes read() would give for a read of up to size bytes from
    // offset lie as they are in an open file (a file on disc, or a run of
    // 2048-byte sectors of a plain image), so that the kernel may move them
    // itself; size is cut at the file's end. No value where they do not: data
    // stored raw, interleaved or past the image's end, a read that spans two
    // runs, a read from the end on. Those take read().
    struct Stored {
        int fd = -1;
        std::uint64_t offset = 0; // in the descriptor's file
        std::size_t size = 0;
    };
    std::optional<Stored> stored(std::uint64_t offset, std::size_t size) const;

private:
    // A run of the file's bytes that lies as it is in an open file.
    struct Run {
        int fd = -1;
        std::uint64_t from = 0;   // where the run starts in the file shown
        std::uint64_t offset = 0; // where it starts in the descriptor's file
        std::uint64_t size = 0;
    };

    std::shared_ptr<const ImageIndex> index_;
    ImageIndex::Node node_ = 0;
    int fd_ = -1;
    std::vector<Run> runs_; // in file order
};

class MountTree {
    Q_DECLARE_TR_FUNCTIONS(MountTree)

public:
    static constexpr MountIno root = 1;

    // Only open() makes a tree.
    struct Key {
        explicit Key() = default;
    };
    MountTree(Key, std::shared_ptr<const DirectorySource> source, TableEncoding encoding);

    // The tree of source (absolute and clean), its tables read in the given
    // encoding. No tree and the reason when source is no directory that can
    // be read; warning says when an image could be read only in part.
    struct Opening {
        std::unique_ptr<MountTree> tree;
        QString error;
        QString warning;
    };
    static Opening open(const QString& source, TableEncoding encoding = TableEncoding::Automatic);

    struct Entry {
        MountIno ino = 0;
        MountAttributes attributes;
    };
    std::optional<Entry> lookup(MountIno dir, std::string_view name);
    std::optional<MountAttributes> attributes(MountIno ino);
    // The directory's entries from the from-th on, in name order, while take
    // answers true; false when ino is no directory.
    bool list(MountIno dir, std::size_t from,
              const std::function<bool(std::string_view name, const Entry& entry)>& take);
    std::optional<std::string> link_target(MountIno ino);
    // The file opened for reading; null when ino is no file, with the errno.
    // A file of an image is opened once and kept, since it holds no
    // descriptor of its own; a file on disc is opened anew each time.
    std::shared_ptr<const OpenFile> open_file(MountIno ino, int& error);
    // Whether every file lies in an image, so that a read may be answered
    // without an open of the kernel's (open_file keeps them all).
    bool in_image() const { return in_image_; }

    // The kernel's count of the lookups it holds of a node: one more each
    // time it is told of the node by name, fewer as it forgets them. A file
    // of an image kept open (open_file) is let go once none is left; the
    // node itself stays, numbers are never given again.
    void remember(MountIno ino);
    void forget(MountIno ino, std::uint64_t count);

    // The sectors of the image's volume the tree lies in; 0 for a directory on disc.
    std::uint64_t volume_sectors() const { return volume_sectors_; }

    // Nodes made so far: a directory's entries count once it was looked into.
    std::size_t node_count();

private:
    struct Node {
        MountIno parent = 0;
        std::string name; // UTF-8, as shown
        QString source;
        MountAttributes attributes;
        std::optional<ImageIndex::Node> disc_node;
        std::string link_target;
        // A directory's long names from the source's root, for naming what lies below it.
        QStringList long_path;
        bool listed = false;
        std::vector<MountIno> children; // by name
        std::shared_ptr<const OpenFile> opened; // a file of an image, once opened
        std::uint64_t lookups = 0;              // the kernel holds
    };

    Node& node(MountIno ino) { return nodes_[ino - 1]; }
    bool valid(MountIno ino) const { return ino >= 1 && ino <= nodes_.size(); }
    Node& listed(MountIno dir);
    std::optional<Node> described(const QString& path, EntryKind kind) const;
    // Fills node from the disc's record; false for what is not shown.
    static bool described_from_disc(const ImageIndex& index, ImageIndex::Node id, Node& node);
    Entry entry(MountIno ino) { return {ino, node(ino).attributes}; }

    std::shared_ptr<const DirectorySource> source_;
    TableEncoding encoding_;
    bool in_image_ = false;
    std::uint64_t volume_sectors_ = 0;
    std::mutex mutex_;
    // A deque: nodes stay where they are while more are added.
    std::deque<Node> nodes_;
    TreeDestination names_;
};

} // namespace korvel
