/*
 * DirectoryView keeps a directory listing and presents it as a flat Qt table model, with directory
 * rows first and file rows after them. Every move (show, open_path, entering a row, going up,
 * changing the encoding) first captures a Place, which is a copy of the view's state. It then
 * hands the static read or read_path to the long-work runner. The runner's done callback swaps the
 * resulting Reading into the view through take, unless a later move or a release has raised
 * reading_ in the meantime. Methods that act on a row always use the row's on-disc entry and
 * report back through a Chosen callback once the move is shown. A file's size and date are fetched
 * only when asked for and are cached per listing in file_infos_.
 */
#include "directory_view.h"

#include "drive_roots.h"
#include "name_resolution.h"
#include "paths.h"
#include "typed_path.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace korvel {
namespace {

// Empty lists returned by reference when no table is shown, so the accessors can hand out const
// references that outlive the call.
const QStringList no_names;
const QList<EntryKind> no_kinds;

// A listing of dir of one kind, through its table when it has one.
TranslatedListing translate_list(const DirectorySource& source, const QString& dir, EntryKind kind,
                                 const std::optional<TransTable>& table, const NameIndex& iso_index,
                                 TableEncoding encoding)
{
    // Without a table the shown names and the on-disc column are built from the same list. With a
    // table they are built by the translation. Both paths then get the chosen encoding applied.
    TranslatedListing listing;
    if (!table) {
        const QStringList names = source.list(dir, kind);
        listing = {names, NameColumn(names)};
    } else {
        // Translated as it is read: a large directory's on-disc names are only
        // ever all kept in their compact column, never as strings beside the table's.
        ListingTranslation translation(kind, table->kinds, table->long_names, iso_index, table->file_name);
        translation.reserve_for_table(table->iso_names, table->kinds);
        source.list(dir, kind, [&translation](QString name) { translation.append(std::move(name)); });
        listing = translation.take();
    }
    show_decoded_names(listing, encoding);
    return listing;
}

} // namespace

// The default runner calls work and then done before returning, so a move finishes within the call
// that asks for it. source_ starts out as the file system.
DirectoryView::DirectoryView(LongWork long_work, QObject* parent, std::shared_ptr<const DirectorySource> file_system)
    : QAbstractTableModel(parent)
    , long_work_(long_work ? std::move(long_work)
                           : [](std::function<void()> work, std::function<void()> done) {
                                 work();
                                 done();
                             })
    , file_system_(std::move(file_system))
    , source_(file_system_)
{
}

int DirectoryView::rowCount(const QModelIndex& parent) const
{
    // The model is flat: a valid parent has no children. The row count is the directory rows plus
    // the file rows.
    return parent.isValid() ? 0 : count(EntryKind::directory) + count(EntryKind::file);
}

int DirectoryView::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : column_count;
}

QVariant DirectoryView::data(const QModelIndex& index, int role) const
{
    // rowCount() here uses the default invalid parent, so it is the full row count.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int directories = count(EntryKind::directory);
    // A model row is split into a list and an index, e.g. with 3 directories model row 5 is file
    // row 2, and row 2 is directory row 2.
    const EntryKind kind = index.row() < directories ? EntryKind::directory : EntryKind::file;
    const int row = kind == EntryKind::directory ? index.row() : index.row() - directories;
    switch (role) {
    // The on-disc name and kind roles answer the same in every column.
    case on_disc_role:
        return entry(kind, row);
    case kind_role:
        return QVariant::fromValue(static_cast<int>(kind));
    case Qt::TextAlignmentRole:
        if (index.column() == size_column)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    // The display and sort roles share the column switch, so the name columns sort by their text.
    case Qt::DisplayRole:
    case sort_role:
        break;
    default:
        return {};
    }
    switch (index.column()) {
    case name_column:
        return shown(kind, row);
    case on_disc_column:
        return entry(kind, row);
    default:
        break;
    }
    // Directory rows never fetch a file's info. A file row's info is read on first use and then
    // cached.
    const std::optional<FileInfo> info = kind == EntryKind::file ? file_info(row) : std::nullopt;
    if (role == sort_role) {
        // Rows without info, directories and files gone alike, sort as -1.
        if (!info)
            return qlonglong(-1);
        return index.column() == size_column ? qlonglong(info->size) : qlonglong(info->modified.toMSecsSinceEpoch());
    }
    if (!info)
        return {};
    if (index.column() == size_column)
        return QLocale().toString(info->size);
    return QLocale().toString(info->modified, QLocale::ShortFormat);
}

QVariant DirectoryView::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A header clicked first sorts up, whatever the style's habit.
    if (orientation == Qt::Horizontal && role == Qt::InitialSortOrderRole)
        return QVariant::fromValue(int(Qt::AscendingOrder));
    // Anything but a horizontal display header is left to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case name_column:
        return tr("Name");
    case size_column:
        return tr("Size");
    case date_column:
        return tr("Modified");
    case on_disc_column:
        return tr("Name on Disc");
    default:
        return {};
    }
}

std::optional<FileInfo> DirectoryView::file_info(int index) const
{
    // An index out of range is not cached.
    if (index < 0 || index >= count(EntryKind::file))
        return std::nullopt;
    // A cached nullopt counts as a hit too, so a file gone since the listing is asked about once
    // per listing.
    if (const auto known = file_infos_.constFind(index); known != file_infos_.cend())
        return *known;
    // The path is built from the row's on-disc entry, never its shown name.
    const std::optional<FileInfo> info = source_->file_info(entry_path(current_dir_, entry(EntryKind::file, index)));
    file_infos_.insert(index, info);
    return info;
}

// Static and run on the runner's thread: reads only from and the sources it points to.
DirectoryView::Reading DirectoryView::read(const QString& dir, const Place& from)
{
    QString listed = clean_path(dir);
    const QString wanted = absolute_path(listed, QDir::currentPath());
    // A real directory stays on the file system. Any other path is handed to source_for, which may
    // find a disc image or give an error message.
    SourceChoice choice{from.file_system, QString()};
    if (!QFileInfo(wanted).isDir())
        choice = source_for(wanted, from.source);
    Reading reading;
    reading.message = choice.error;
    // No source: fall back to the directory already listed, in the view's current source. Before
    // the first listing, fall back to "." on the file system.
    if (!choice.source) {
        listed = from.listed_dir.isEmpty() ? QStringLiteral(".") : from.listed_dir;
        choice.source = from.listed_dir.isEmpty() ? from.file_system : from.source;
    }
    reading.source = std::move(choice.source);
    // If even that is no directory in the chosen source, the working directory on the file system
    // is listed.
    if (!reading.source->is_directory(absolute_path(listed, QDir::currentPath()))) {
        listed = QStringLiteral(".");
        reading.source = from.file_system;
    }
    reading.dir = absolute_path(listed, QDir::currentPath());
    const DirectorySource& source = *reading.source;
    reading.table = source.table(reading.dir, from.encoding);
    // The ISO-name index is built only with a table; otherwise it stays default.
    if (reading.table)
        reading.iso_index = NameIndex(reading.table->iso_names, reading.table->kinds);
    TranslatedListing directories = translate_list(source, reading.dir, EntryKind::directory, reading.table,
                                                   reading.iso_index, from.encoding);
    // Drive roots join the directory list only at a root path, and only when some are set.
    if (!from.drive_roots.isEmpty() && is_root_path(reading.dir))
        insert_drive_roots(directories, from.drive_roots, reading.dir);
    reading.directories = {std::move(directories.shown), std::move(directories.on_disc)};
    TranslatedListing files =
        translate_list(source, reading.dir, EntryKind::file, reading.table, reading.iso_index, from.encoding);
    reading.files = {std::move(files.shown), std::move(files.on_disc)};
    // Arrived by other means than a step up or down: read from the tables up the path.
    reading.long_dir = from.long_dir.dir() == reading.dir ? from.long_dir
                                                          : LongPath::read(reading.dir, source, from.encoding);
    return reading;
}

// Static like read. It turns a user-given path into a directory, or into a path inside an image,
// before reading.
DirectoryView::Reading DirectoryView::read_path(const QString& path, const Place& from)
{
    // A disc image is opened like the directory it holds.
    const bool names_a_file = QFileInfo(path).isFile() && !from.file_system->is_image(path);
    const QString dir = path_to_open(path, names_a_file);
    // Inside a disc image a directory may be named by its long name too. The
    // resolved path holds the image's reading while it is read, so the image
    // is read once.
    std::optional<TypedPathResult> resolved;
    // Image resolution is tried only when the cleaned absolute path is not a real directory. An
    // empty resolved dir falls back to dir as given.
    if (const QString wanted = absolute_path(clean_path(dir), QDir::currentPath()); !QFileInfo(wanted).isDir())
        resolved = resolve_image_path(wanted, from.source, from.encoding);
    return read(resolved && !resolved->dir.isEmpty() ? resolved->dir : dir, from);
}

// Called on the GUI thread when a move is asked for, so the reading works on a snapshot of the
// view's state.
DirectoryView::Place DirectoryView::place(LongPath long_dir) const
{
    return {file_system_, source_, listed_dir_, table_encoding_, drive_roots_, std::move(long_dir)};
}

void DirectoryView::move(std::function<Reading()> reading, std::function<void(const QString& message)> then)
{
    // Each move gets the next number. Its done callback compares it with reading_ to tell whether
    // it is still the latest.
    const quint64 number = ++reading_;
    // The result is shared between the two callbacks. The work callback captures no this, so it
    // never touches the view.
    auto result = std::make_shared<Reading>();
    long_work_([reading = std::move(reading), result] { *result = reading(); },
               [this, number, result, then = std::move(then)] {
                   // Stale: a later move or a release has raised reading_ since this one was asked
                   // for.
                   if (number != reading_)
                       return;
                   // Matching shown_reading_ makes reading() false again.
                   shown_reading_ = number;
                   // The message is copied out before take moves the result away.
                   const QString message = result->message;
                   take(std::move(*result));
                   if (then)
                       then(message);
               });
}

void DirectoryView::take(Reading reading)
{
    // The reset brackets the whole swap, so attached views see one change from the old directory
    // to the new one.
    beginResetModel();
    // Cached infos are keyed by the old rows' indexes, so they are dropped.
    file_infos_ = {};
    source_ = std::move(reading.source);
    current_dir_ = std::move(reading.dir);
    // A later move that cannot be read falls back to this directory.
    listed_dir_ = current_dir_;
    table_ = std::move(reading.table);
    iso_index_ = std::move(reading.iso_index);
    // The long-name index belongs to the old table and is rebuilt lazily on next use.
    long_index_.reset();
    directories_ = std::move(reading.directories);
    files_ = std::move(reading.files);
    long_dir_ = std::move(reading.long_dir);
    endResetModel();
}

void DirectoryView::show(const QString& dir, Shown shown)
{
    move([dir, from = place(long_dir_)] { return read(dir, from); }, std::move(shown));
}

void DirectoryView::open_path(const QString& path, Shown shown)
{
    move([path, from = place(long_dir_)] { return read_path(path, from); }, std::move(shown));
}

// Setting shown_reading_ to the raised reading_ makes reading() false, and makes a pending done
// callback drop its result. current_dir_ and listed_dir_ are kept.
void DirectoryView::release()
{
    // A move still being read is no one's.
    shown_reading_ = ++reading_;
    beginResetModel();
    source_ = file_system_;
    table_.reset();
    iso_index_ = NameIndex();
    long_index_.reset();
    long_dir_ = LongPath();
    directories_ = {};
    files_ = {};
    file_infos_ = {};
    endResetModel();
}

void DirectoryView::set_table_encoding(TableEncoding encoding, Shown shown)
{
    // Set before place() is called, so the move's snapshot already carries the new encoding.
    table_encoding_ = encoding;
    // The long path's names come from the tables up the path, read anew.
    move([dir = current_dir_, from = place(LongPath())] { return read(dir, from); }, std::move(shown));
}

const QStringList& DirectoryView::iso_names() const
{
    // Without a table these give the shared empty list.
    return table_ ? table_->iso_names : no_names;
}

const QStringList& DirectoryView::long_names() const
{
    return table_ ? table_->long_names : no_names;
}

const QList<EntryKind>& DirectoryView::entry_kinds() const
{
    return table_ ? table_->kinds : no_kinds;
}

QString DirectoryView::table_file() const
{
    return table_ ? table_->file_name : QString();
}

int DirectoryView::count(EntryKind kind) const
{
    return static_cast<int>(rows(kind).shown.size());
}

const QStringList& DirectoryView::shown(EntryKind kind) const
{
    return rows(kind).shown;
}

QString DirectoryView::shown(EntryKind kind, int index) const
{
    // value() gives an empty string for an index out of range.
    return rows(kind).shown.value(index);
}

QString DirectoryView::entry(EntryKind kind, int index) const
{
    const Rows& of_kind = rows(kind);
    // Out of range gives a null QString. Callers treat an empty result as no row.
    return index >= 0 && index < of_kind.on_disc.size() ? of_kind.on_disc.at(index) : QString();
}

int DirectoryView::index_of_entry(EntryKind kind, const QString& name) const
{
    return static_cast<int>(rows(kind).on_disc.index_of(name));
}

int DirectoryView::index_of_shown(EntryKind kind, const QString& shown) const
{
    return static_cast<int>(rows(kind).shown.indexOf(shown));
}

int DirectoryView::model_row(EntryKind kind, int index) const
{
    // E.g. with 4 directory rows, file index 1 is model row 5.
    return kind == EntryKind::directory ? index : count(EntryKind::directory) + index;
}

void DirectoryView::enter_directory(int index, Chosen chosen)
{
    // The row's own entry, not its text: a table may show a directory as "."
    // or "..", or under a name that another row shows too.
    const QString name = entry(EntryKind::directory, index);
    // No entry: chosen gets a default Outcome, of kind nothing.
    if (name.isEmpty()) {
        chosen({});
        return;
    }
    if (name == u"..") {
        go_up(std::move(chosen));
        return;
    }
    // "." lists the same directory again, keeps the long path, and lands on the "." row of the new
    // listing.
    if (name == u".") {
        move([dir = sub_directory_path(current_dir_, name), from = place(long_dir_)] { return read(dir, from); },
             [this, name, chosen = std::move(chosen)](const QString& message) {
                 chosen({Outcome::Kind::moved, {EntryKind::directory, index_of_entry(EntryKind::directory, name)}, {},
                         message});
             });
        return;
    }
    QString dir = name;
    LongPath long_dir = long_dir_;
    // A drive root is read by its own name, and the long path is passed on unchanged.
    if (!drive_roots_.contains(name)) {
        // As with disk_name: in a directory with a table, an entry gone since
        // the listing is not entered; without one, the listing falls back.
        if (table_ && !source_->exists(entry_path(current_dir_, name))) {
            chosen({});
            return;
        }
        dir = sub_directory_path(current_dir_, name);
        // The child long path joins the absolute new directory with the row's shown name.
        long_dir = long_dir_.child(absolute_path(dir, QDir::currentPath()), shown(EntryKind::directory, index));
    }
    move([dir, from = place(std::move(long_dir))] { return read(dir, from); }, landing_on_parent(std::move(chosen)));
}

// The landing index is -1 when the new listing has no ".." row.
DirectoryView::Shown DirectoryView::landing_on_parent(Chosen chosen)
{
    // Return goes back where the user came from.
    return [this, chosen = std::move(chosen)](const QString& message) {
        chosen({Outcome::Kind::moved, {EntryKind::directory, index_of_entry(EntryKind::directory, QStringLiteral(".."))},
                {}, message});
    };
}

void DirectoryView::go_up(Chosen chosen)
{
    const QString left = current_dir_;
    const QString up = sub_directory_path(current_dir_, QStringLiteral(".."));
    const QString parent = absolute_path(up, QDir::currentPath());
    // At a root, ".." resolves to the directory itself. The long path is then kept, and no row is
    // landed on.
    const bool at_root = parent == left;
    move([up, from = place(at_root ? long_dir_ : long_dir_.parent(parent))] { return read(up, from); },
         [this, left, parent, at_root, chosen = std::move(chosen)](const QString& message) {
             Outcome outcome{Outcome::Kind::moved, {}, {}, message};
             // A landing is given only if the move really reached the parent, because read may
             // have fallen back elsewhere.
             if (!at_root && current_dir_ == parent) {
                 // The directory or disc image just left is where the user goes
                 // on from: the row listed under its name, else, for a path
                 // spelled otherwise, the first row showing its long name.
                 const QString came_from = left.mid(left.lastIndexOf(u'/') + 1);
                 const EntryKind list = source_->is_image(left) ? EntryKind::file : EntryKind::directory;
                 int row = index_of_entry(list, came_from);
                 // If no row is listed under that name, the name the table would show is looked up
                 // among the shown names.
                 if (row < 0 && table_)
                     row = index_of_shown(list,
                                          shown_name(came_from, list, table_->kinds, table_->long_names, iso_index_));
                 outcome.landing = {list, row};
             }
             chosen(outcome);
         });
}

void DirectoryView::choose_file(int index, Chosen chosen)
{
    // The row's own file, whatever other row shows the same name.
    const QString name = entry(EntryKind::file, index);
    const QString path = entry_path(current_dir_, name);
    // An empty entry skips the lookup and beeps below.
    const std::optional<FileInfo> info = name.isEmpty() ? std::nullopt : source_->file_info(path);
    // Nothing behind the entry, or the file has gone since the listing.
    if (!info) {
        chosen({Outcome::Kind::beep, {}, {}, {}});
        return;
    }
    // A disc image is entered, where any other file shows its details.
    if (source_->is_image(path)) {
        // An image is read as a directory by its file path.
        move([path, from = place(long_dir_)] { return read(path, from); }, landing_on_parent(std::move(chosen)));
        return;
    }
    // The details outcome carries the row's shown name as its text.
    chosen({Outcome::Kind::details, {}, info, shown(EntryKind::file, index)});
}

QString DirectoryView::disk_name(const QString& shown, EntryKind kind) const
{
    if (!table_)
        return shown;
    // The callback lets resolve_disk_name keep only a candidate that exists in the current
    // directory.
    return resolve_disk_name(shown, kind, table_->iso_names, long_names_index(), [this](const QString& entry) {
        return source_->exists(entry_path(current_dir_, entry));
    });
}

// Built on first use from table_, so it is called only when table_ is set, as disk_name checks.
const NameIndex& DirectoryView::long_names_index() const
{
    if (!long_index_)
        long_index_.emplace(table_->long_names, table_->kinds);
    return *long_index_;
}

FileSelection DirectoryView::file_selection(const QList<int>& rows) const
{
    // The selection holds the source's shared pointer and copies of the rows, so it can be read
    // later on any thread.
    return {source_, current_dir_, table_.has_value(), files_.shown, files_.on_disc, rows};
}

std::optional<DirectoryView::Tree> DirectoryView::directory_to_copy(int index) const
{
    // The row's own entry: a table may show a directory as "." or "..", or
    // under a name that another row shows too.
    const QString name = entry(EntryKind::directory, index);
    // No row, "..", and drive roots have no tree to copy.
    if (name.isEmpty() || name == u".." || drive_roots_.contains(name))
        return std::nullopt;
    if (name == u".") {
        // "." needs a long name for its root; a path with none gives nothing.
        if (long_dir_.name().isEmpty())
            return std::nullopt;
        return Tree{current_dir_, long_dir_.name()};
    }
    // In a directory with a table, an entry gone since the listing is not copied.
    if (table_ && !source_->exists(entry_path(current_dir_, name)))
        return std::nullopt;
    return Tree{sub_directory_path(current_dir_, name), shown(EntryKind::directory, index)};
}

} // namespace korvel
