#include "fuse_mount.h"

#include "browse/paths.h"
#include "browse/tree_problem.h"
#include "mount_options.h"
#include "mount_tree.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fuse_lowlevel.h>
#include <memory>
#include <span>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

// The low-level API: the kernel names every entry by the number lookup gave
// it, which is a node of the tree, so no call walks a path, and a directory
// is named and sorted once, when it is first looked into. The high-level API
// would hand every call a whole path to resolve again, and readdir with it.
// Callbacks run on libfuse's worker threads; all they share is the tree,
// which guards itself, each open file, which only reads, and the two flags
// initialise() sets before the first request.

namespace korvel {
namespace {

// The source cannot change while mounted: the kernel may keep what it was told.
constexpr double cache_seconds = 86400.0;

// What the callbacks share: the tree, the owner and mask the options give,
// and which opens the kernel may skip, set once by initialise() before the
// first request.
struct MountContext {
    MountTree& tree;
    uid_t owner;
    gid_t group;
    std::uint32_t umask;
    // The kernel asks no more opens (of files, of directories) once one
    // answers ENOSYS, and reads then name the file by its number: a request
    // less for every file and directory.
    std::atomic<bool> skip_opens{false};
    std::atomic<bool> skip_directory_opens{false};
};

MountContext& mount_of(fuse_req_t request)
{
    return *static_cast<MountContext*>(fuse_req_userdata(request));
}

MountTree& tree_of(fuse_req_t request)
{
    return mount_of(request).tree;
}

struct stat status_of(const MountContext& mount, fuse_ino_t ino, const MountAttributes& attributes)
{
    struct stat status {};
    status.st_ino = ino;
    status.st_mode = attributes.mode & ~mount.umask;
    status.st_nlink = S_ISDIR(attributes.mode) ? 2 : 1;
    status.st_uid = mount.owner;
    status.st_gid = mount.group;
    status.st_size = static_cast<off_t>(attributes.size);
    status.st_blksize = 2048;
    status.st_blocks = static_cast<blkcnt_t>((attributes.size + 511) / 512);
    status.st_mtim.tv_sec = attributes.modified;
    status.st_atim = status.st_mtim;
    status.st_ctim = status.st_mtim;
    return status;
}

fuse_entry_param entry_param(const MountContext& mount, const MountTree::Entry& entry)
{
    fuse_entry_param param{};
    param.ino = entry.ino;
    param.attr = status_of(mount, entry.ino, entry.attributes);
    param.attr_timeout = cache_seconds;
    param.entry_timeout = cache_seconds;
    return param;
}

void initialise(void* data, fuse_conn_info* connection)
{
    auto& mount = *static_cast<MountContext*>(data);
    // Only a file of an image can be read without an open: a file on disc
    // needs the descriptor its open gives it.
    mount.skip_opens = mount.tree.in_image() && (connection->capable & FUSE_CAP_NO_OPEN_SUPPORT) != 0;
    mount.skip_directory_opens = (connection->capable & FUSE_CAP_NO_OPENDIR_SUPPORT) != 0;
    // Every listing with its entries' attributes: a program that lists and
    // stats (find -ls, a file manager) then asks for no entry one by one.
    connection->want &= ~FUSE_CAP_READDIRPLUS_AUTO;
    // Data that lies as it is in a file goes from that file's page cache to
    // the kernel through a pipe, never through this process's memory. Pages
    // are copied, not moved: moving them would take them from the image's
    // own cache.
    if ((connection->capable & FUSE_CAP_SPLICE_WRITE) != 0)
        connection->want |= FUSE_CAP_SPLICE_WRITE;
    connection->want &= ~FUSE_CAP_SPLICE_MOVE;
}

void lookup(fuse_req_t request, fuse_ino_t parent, const char* name)
{
    if (const std::optional<MountTree::Entry> entry = tree_of(request).lookup(parent, name)) {
        const fuse_entry_param param = entry_param(mount_of(request), *entry);
        // Counted before the answer, which the kernel may forget at once.
        tree_of(request).remember(entry->ino);
        if (fuse_reply_entry(request, &param) != 0)
            tree_of(request).forget(entry->ino, 1);
        return;
    }
    // A name that is not there is cached as such too.
    fuse_entry_param missing{};
    missing.entry_timeout = cache_seconds;
    fuse_reply_entry(request, &missing);
}

void get_attributes(fuse_req_t request, fuse_ino_t ino, fuse_file_info*)
{
    if (const std::optional<MountAttributes> attributes = tree_of(request).attributes(ino)) {
        const struct stat status = status_of(mount_of(request), ino, *attributes);
        fuse_reply_attr(request, &status, cache_seconds);
        return;
    }
    fuse_reply_err(request, ENOENT);
}

void read_link(fuse_req_t request, fuse_ino_t ino)
{
    if (const std::optional<std::string> target = tree_of(request).link_target(ino)) {
        fuse_reply_readlink(request, target->c_str());
        return;
    }
    fuse_reply_err(request, EINVAL);
}

// Entries 0 and 1 are "." and "..", the directory's own from 2 on; each
// entry's offset is the next one's number.
void read_directory(fuse_req_t request, fuse_ino_t ino, size_t size, off_t offset, bool plus)
{
    const MountContext& mount = mount_of(request);
    MountTree& tree = mount.tree;
    // The entries of a listing with attributes the kernel counts as looked
    // up, but for "." and "..", and forgets as it forgets a lookup.
    thread_local std::vector<MountIno> looked_up;
    looked_up.clear();
    // One buffer a worker thread, grown to the largest listing asked for:
    // a new one for each request would be a new heap's pages each time.
    thread_local std::vector<char> buffer;
    if (buffer.size() < size)
        buffer.resize(size);
    std::size_t used = 0;
    const auto add = [&](const char* name, const MountTree::Entry& entry, off_t next) {
        char* at = buffer.data() + used;
        const std::size_t room = size - used;
        std::size_t needed = 0;
        if (plus) {
            const fuse_entry_param param = entry_param(mount, entry);
            needed = fuse_add_direntry_plus(request, at, room, name, &param, next);
        } else {
            const struct stat status = status_of(mount, entry.ino, entry.attributes);
            needed = fuse_add_direntry(request, at, room, name, &status, next);
        }
        if (needed > room)
            return false;
        used += needed;
        if (plus && next > 2)
            looked_up.push_back(entry.ino);
        return true;
    };
    const auto reply = [&] {
        for (const MountIno listed : looked_up)
            tree.remember(listed);
        if (fuse_reply_buf(request, buffer.data(), used) != 0)
            for (const MountIno listed : looked_up)
                tree.forget(listed, 1);
    };
    const std::optional<MountAttributes> own = tree.attributes(ino);
    if (!own) {
        fuse_reply_err(request, ENOENT);
        return;
    }
    if (offset < 1 && !add(".", {ino, *own}, 1)) {
        reply();
        return;
    }
    // ".." leads out of the mount at its root; the kernel resolves it itself.
    if (offset < 2 && !add("..", {ino, *own}, 2)) {
        reply();
        return;
    }
    off_t next = std::max<off_t>(offset, 2);
    const bool directory = tree.list(ino, static_cast<std::size_t>(next - 2),
                                     [&](std::string_view name, const MountTree::Entry& entry) {
                                         thread_local std::string terminated;
                                         terminated.assign(name);
                                         if (!add(terminated.c_str(), entry, next + 1))
                                             return false;
                                         ++next;
                                         return true;
                                     });
    if (!directory) {
        fuse_reply_err(request, ENOTDIR);
        return;
    }
    reply();
}

void read_directory_names(fuse_req_t request, fuse_ino_t ino, size_t size, off_t offset, fuse_file_info*)
{
    read_directory(request, ino, size, offset, false);
}

void read_directory_plus(fuse_req_t request, fuse_ino_t ino, size_t size, off_t offset, fuse_file_info*)
{
    read_directory(request, ino, size, offset, true);
}

using HeldFile = std::shared_ptr<const OpenFile>;

void open_file(fuse_req_t request, fuse_ino_t ino, fuse_file_info* info)
{
    if ((info->flags & O_ACCMODE) != O_RDONLY || (info->flags & O_TRUNC) != 0) {
        fuse_reply_err(request, EROFS);
        return;
    }
    if (mount_of(request).skip_opens) {
        fuse_reply_err(request, ENOSYS);
        return;
    }
    int error = 0;
    auto file = std::make_unique<HeldFile>(tree_of(request).open_file(ino, error));
    if (!*file) {
        fuse_reply_err(request, error);
        return;
    }
    info->keep_cache = 1;
    info->fh = reinterpret_cast<std::uint64_t>(file.get());
    if (fuse_reply_open(request, info) == 0)
        static_cast<void>(file.release()); // release_file() takes it back
}

void read_file(fuse_req_t request, fuse_ino_t ino, size_t size, off_t offset, fuse_file_info* info)
{
    // Without an open the tree keeps the file; with one, the open holds it.
    HeldFile kept;
    if (info->fh == 0) {
        int error = 0;
        kept = tree_of(request).open_file(ino, error);
        if (!kept) {
            fuse_reply_err(request, error);
            return;
        }
    }
    const OpenFile* file = info->fh == 0 ? kept.get() : reinterpret_cast<const HeldFile*>(info->fh)->get();
    const auto from = static_cast<std::uint64_t>(std::max<off_t>(offset, 0));
    if (const std::optional<OpenFile::Stored> stored = file->stored(from, size)) {
        // libfuse splices the range, or reads it into memory where splicing
        // does not pay (under two pages) or is refused; a failed read of
        // the file answers its errno.
        fuse_bufvec data = FUSE_BUFVEC_INIT(stored->size);
        data.buf[0].flags = static_cast<fuse_buf_flags>(FUSE_BUF_IS_FD | FUSE_BUF_FD_SEEK);
        data.buf[0].fd = stored->fd;
        data.buf[0].pos = static_cast<off_t>(stored->offset);
        fuse_reply_data(request, &data, static_cast<fuse_buf_copy_flags>(0));
        return;
    }
    // One buffer a worker thread, as large as the largest read it was asked for.
    thread_local std::vector<std::byte> buffer;
    if (buffer.size() < size)
        buffer.resize(size);
    const OpenFile::Read read = file->read(from, std::span(buffer.data(), size));
    if (read.error != 0) {
        fuse_reply_err(request, read.error);
        return;
    }
    fuse_reply_buf(request, reinterpret_cast<const char*>(buffer.data()), read.size);
}

void release_file(fuse_req_t request, fuse_ino_t, fuse_file_info* info)
{
    const std::unique_ptr<HeldFile> file(reinterpret_cast<HeldFile*>(info->fh));
    fuse_reply_err(request, 0);
}

void open_directory(fuse_req_t request, fuse_ino_t, fuse_file_info* info)
{
    if (mount_of(request).skip_directory_opens) {
        fuse_reply_err(request, ENOSYS);
        return;
    }
    // A listing never changes: the kernel may keep it.
    info->cache_readdir = 1;
    info->keep_cache = 1;
    fuse_reply_open(request, info);
}

// The kernel drops its count of lookups of a node: what the tree keeps for
// it alone goes once none is left.
void forget(fuse_req_t request, fuse_ino_t ino, uint64_t count)
{
    tree_of(request).forget(ino, count);
    fuse_reply_none(request);
}

void forget_many(fuse_req_t request, size_t count, fuse_forget_data* nodes)
{
    MountTree& tree = tree_of(request);
    for (const fuse_forget_data& node : std::span(nodes, count))
        tree.forget(node.ino, node.nlookup);
    fuse_reply_none(request);
}

// As a disc's own file system tells it: the volume's sectors, all in use.
void file_system_status(fuse_req_t request, fuse_ino_t)
{
    struct statvfs status {};
    status.f_blocks = tree_of(request).volume_sectors();
    status.f_bsize = 2048;
    status.f_frsize = 2048;
    status.f_namemax = 1024;
    status.f_flag = ST_RDONLY;
    fuse_reply_statfs(request, &status);
}

// The mount is read only, so the kernel refuses writes itself; these answer
// the same should a request come through all the same.
void refuse(fuse_req_t request)
{
    fuse_reply_err(request, EROFS);
}

fuse_lowlevel_ops operations()
{
    fuse_lowlevel_ops ops{};
    ops.init = initialise;
    ops.lookup = lookup;
    ops.getattr = get_attributes;
    ops.readlink = read_link;
    ops.readdir = read_directory_names;
    ops.readdirplus = read_directory_plus;
    ops.open = open_file;
    ops.opendir = open_directory;
    ops.read = read_file;
    ops.release = release_file;
    ops.statfs = file_system_status;
    ops.forget = forget;
    ops.forget_multi = forget_many;
    ops.setattr = [](fuse_req_t request, fuse_ino_t, struct stat*, int, fuse_file_info*) { refuse(request); };
    ops.mknod = [](fuse_req_t request, fuse_ino_t, const char*, mode_t, dev_t) { refuse(request); };
    ops.mkdir = [](fuse_req_t request, fuse_ino_t, const char*, mode_t) { refuse(request); };
    ops.unlink = [](fuse_req_t request, fuse_ino_t, const char*) { refuse(request); };
    ops.rmdir = [](fuse_req_t request, fuse_ino_t, const char*) { refuse(request); };
    ops.symlink = [](fuse_req_t request, const char*, fuse_ino_t, const char*) { refuse(request); };
    ops.rename = [](fuse_req_t request, fuse_ino_t, const char*, fuse_ino_t, const char*, unsigned) { refuse(request); };
    ops.link = [](fuse_req_t request, fuse_ino_t, fuse_ino_t, const char*) { refuse(request); };
    ops.write = [](fuse_req_t request, fuse_ino_t, const char*, size_t, off_t, fuse_file_info*) { refuse(request); };
    ops.create = [](fuse_req_t request, fuse_ino_t, const char*, mode_t, fuse_file_info*) { refuse(request); };
    return ops;
}

void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// The path as one word of a shell's command line, quoted where it must be.
QString shell_word(const QString& path)
{
    const bool plain = !path.isEmpty() && std::ranges::all_of(path, [](QChar c) {
        return c.isLetterOrNumber() || QStringView(u"/._-+,:@%").contains(c);
    });
    if (plain)
        return path;
    return u'\'' + QString(path).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

// Why nothing may be mounted at mount_point; empty when something may.
QString mount_point_problem(const QString& mount_point, const QString& given)
{
    // The daemon of a mount there was ended without an unmount: the kernel
    // keeps the mount, and answers nothing through it.
    const auto ended = [&given] {
        return FuseMount::tr("%1: a mount there has ended without being unmounted; run fusermount3 -u %2 first")
            .arg(given, shell_word(given));
    };
    const QByteArray native_point = QFile::encodeName(mount_point);
    struct stat own {};
    if (::stat(native_point.constData(), &own) != 0) {
        const int error = errno;
        if (error == ENOTCONN)
            return ended();
        if (const QString link = broken_link_problem(mount_point); !link.isEmpty())
            return QStringLiteral("%1: %2").arg(given, link);
        if (error != ENOENT && error != ENOTDIR)
            return QStringLiteral("%1: %2").arg(given, qt_error_string(error));
        return FuseMount::tr("%1: does not exist").arg(given);
    }
    if (!S_ISDIR(own.st_mode))
        return FuseMount::tr("%1: not a directory").arg(given);
    struct stat parent {};
    if (!is_root_path(mount_point)
        && ::stat(QFile::encodeName(clean_path(mount_point + QStringLiteral("/.."))).constData(), &parent) == 0
        && parent.st_dev != own.st_dev) {
        // The kernel may answer stat from what it keeps of a mount whose
        // daemon is gone; statfs always asks the daemon.
        struct statvfs volume {};
        if (::statvfs(native_point.constData(), &volume) != 0 && errno == ENOTCONN)
            return ended();
        return FuseMount::tr("%1: something is mounted there already").arg(given);
    }
    if (!QDir(mount_point).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return FuseMount::tr("%1: not an empty directory").arg(given);
    return QString();
}

// Why FUSE cannot be used here; empty when it can.
QString fuse_problem()
{
    if (!QFileInfo::exists(QStringLiteral("/dev/fuse")))
        return FuseMount::tr("FUSE is not available on this system (no /dev/fuse): install fuse3 and load the fuse module");
    if (::geteuid() != 0 && QStandardPaths::findExecutable(QStringLiteral("fusermount3")).isEmpty())
        return FuseMount::tr("FUSE is not available on this system (no fusermount3): install fuse3");
    return QString();
}

struct SessionEnd {
    void operator()(fuse_session* session) const { fuse_session_destroy(session); }
};
using Session = std::unique_ptr<fuse_session, SessionEnd>;

// Signals that end the session (Ctrl+C, SIGTERM, SIGHUP) while it is set up.
class SignalHandlers {
public:
    explicit SignalHandlers(fuse_session* session)
        : session_(session)
        , set_(fuse_set_signal_handlers(session) == 0)
    {
    }
    ~SignalHandlers()
    {
        if (set_)
            fuse_remove_signal_handlers(session_);
    }
    SignalHandlers(const SignalHandlers&) = delete;
    SignalHandlers& operator=(const SignalHandlers&) = delete;
    bool set() const { return set_; }

private:
    fuse_session* session_;
    bool set_;
};

class Mounted {
public:
    explicit Mounted(fuse_session* session)
        : session_(session)
    {
    }
    ~Mounted() { fuse_session_unmount(session_); }
    Mounted(const Mounted&) = delete;
    Mounted& operator=(const Mounted&) = delete;

private:
    fuse_session* session_;
};

} // namespace

int FuseMount::run(const MountRequest& request, std::FILE* err)
{
    const QString source = absolute_path(request.source, QDir::currentPath());
    const QString mount_point = absolute_path(request.mount_point, QDir::currentPath());
    const auto fail = [err](const QString& message) {
        print(err, QStringLiteral("korvel: %1\n").arg(message));
        return 2;
    };
    const MountOptions options = MountOptions::read(request.options);
    if (!options.error.isEmpty())
        return fail(options.error);
    if (const QString problem = mount_point_problem(mount_point, request.mount_point); !problem.isEmpty())
        return fail(problem);
    // Looking into the mount point from within the source would ask this very
    // process while it answers: refused instead of hanging.
    const QString real_source = QFileInfo(source).canonicalFilePath();
    const QString real_mount_point = QFileInfo(mount_point).canonicalFilePath();
    if (!real_source.isEmpty()
        && (real_mount_point == real_source || real_mount_point.startsWith(real_source + u'/') || real_source == u"/"))
        return fail(tr("%1: lies inside the source %2").arg(request.mount_point, request.source));
    if (const QString problem = fuse_problem(); !problem.isEmpty())
        return fail(problem);

    MountTree::Opening opening = MountTree::open(source);
    if (!opening.tree)
        return fail(opening.error);
    if (!opening.warning.isEmpty())
        print(err, QStringLiteral("korvel: %1\n").arg(opening.warning));

    // Read only, checked by the kernel against the modes the tree gives; the
    // options given after, so that theirs (a name for fsname) are the ones taken.
    fuse_args args = FUSE_ARGS_INIT(0, nullptr);
    const std::unique_ptr<fuse_args, decltype(&fuse_opt_free_args)> free_args(&args, &fuse_opt_free_args);
    QByteArrayList arguments{"korvel", "-o", "ro,default_permissions,fsname=korvel,subtype=korvel"};
    if (!options.passed.isEmpty())
        arguments << "-o" << options.passed.join(u',').toLocal8Bit();
    for (const QByteArray& argument : arguments) {
        if (fuse_opt_add_arg(&args, argument.constData()) != 0)
            return fail(tr("FUSE could not be set up"));
    }
    const fuse_lowlevel_ops ops = operations();
    MountContext shared{*opening.tree, options.uid.value_or(::getuid()), options.gid.value_or(::getgid()),
                        options.umask};
    // An option libfuse does not know is said by libfuse itself, on stderr.
    const Session session(fuse_session_new(&args, &ops, sizeof ops, &shared));
    if (!session)
        return fail(options.passed.isEmpty() ? tr("FUSE could not be set up")
                                             : tr("FUSE could not be set up with -o %1").arg(options.passed.join(u',')));
    const SignalHandlers signals(session.get());
    if (!signals.set())
        return fail(tr("FUSE could not be set up"));
    if (fuse_session_mount(session.get(), QFile::encodeName(mount_point).constData()) != 0)
        return fail(tr("%1: could not be mounted").arg(request.mount_point));
    const Mounted mounted(session.get());
    std::fflush(err);
    // In the background the caller returns here, the mount in place.
    if (fuse_daemonize(request.foreground ? 1 : 0) != 0)
        return fail(tr("could not go into the background"));
    fuse_loop_config config{};
    config.clone_fd = 0;
    config.max_idle_threads = 10;
    // Ended by a signal, the loop answers its number; by an unmount, 0.
    return fuse_session_loop_mt(session.get(), &config) < 0 ? 1 : 0;
}

} // namespace korvel
