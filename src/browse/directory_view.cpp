#include "directory_view.h"

#include "drive_roots.h"
#include "long_name_order.h"
#include "name_resolution.h"
#include "paths.h"
#include "typed_path.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace korvel {
namespace {

const QStringList no_names;
const QList<EntryKind> no_kinds;

} // namespace

DirectoryView::DirectoryView(LongWork long_work, QObject* parent)
    : QAbstractTableModel(parent)
    , long_work_(long_work ? std::move(long_work) : [](const std::function<void()>& work) { work(); })
{
}

int DirectoryView::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count(EntryKind::directory) + count(EntryKind::file);
}

int DirectoryView::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : column_count;
}

QVariant DirectoryView::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int directories = count(EntryKind::directory);
    const EntryKind kind = index.row() < directories ? EntryKind::directory : EntryKind::file;
    const int row = kind == EntryKind::directory ? index.row() : index.row() - directories;
    switch (role) {
    case on_disc_role:
        return entry(kind, row);
    case kind_role:
        return QVariant::fromValue(static_cast<int>(kind));
    case Qt::TextAlignmentRole:
        if (index.column() == size_column)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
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
    const std::optional<FileInfo> info = kind == EntryKind::file ? file_info(row) : std::nullopt;
    if (role == sort_role) {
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
    if (index < 0 || index >= count(EntryKind::file))
        return std::nullopt;
    if (const auto known = file_infos_.constFind(index); known != file_infos_.cend())
        return *known;
    const std::optional<FileInfo> info = source_->file_info(entry_path(current_dir_, entry(EntryKind::file, index)));
    file_infos_.insert(index, info);
    return info;
}

QString DirectoryView::show(const QString& dir)
{
    QString listed = clean_path(dir);
    const QString wanted = absolute_path(listed, QDir::currentPath());
    SourceChoice choice{file_system_source(), QString()};
    // Reading a disc image's tree may take long.
    if (!QFileInfo(wanted).isDir())
        long_work_([&] { choice = source_for(wanted, source_); });
    QString message = choice.error;
    if (!choice.source) {
        listed = listed_dir_.isEmpty() ? QStringLiteral(".") : listed_dir_;
        choice.source = listed_dir_.isEmpty() ? file_system_source() : source_;
    }
    source_ = std::move(choice.source);
    if (!source_->is_directory(absolute_path(listed, QDir::currentPath()))) {
        listed = QStringLiteral(".");
        source_ = file_system_source();
    }
    current_dir_ = absolute_path(listed, QDir::currentPath());
    listed_dir_ = current_dir_;
    list();
    return message;
}

QString DirectoryView::open_path(const QString& path)
{
    // A disc image is opened like the directory it holds.
    const bool names_a_file = QFileInfo(path).isFile() && !file_system_source()->is_image(path);
    const QString dir = path_to_open(path, names_a_file);
    // Inside a disc image a directory may be named by its long name too. The
    // resolved path holds the image's reading while it is shown, so the image
    // is read once.
    std::optional<TypedPathResult> resolved;
    if (const QString wanted = absolute_path(clean_path(dir), QDir::currentPath()); !QFileInfo(wanted).isDir())
        resolved = resolve_image_path(wanted, source_, table_encoding_, long_work_);
    return show(resolved && !resolved->dir.isEmpty() ? resolved->dir : dir);
}

void DirectoryView::release()
{
    beginResetModel();
    source_ = file_system_source();
    table_.reset();
    iso_index_ = NameIndex();
    long_index_.reset();
    long_dir_ = LongPath();
    directories_ = {};
    files_ = {};
    file_infos_ = {};
    endResetModel();
}

void DirectoryView::list()
{
    beginResetModel();
    file_infos_ = {};
    read_trans_table();
    // Sorted before the drive roots go in, so they keep their places.
    TranslatedListing directories = in_shown_order(translate_list(EntryKind::directory));
    if (!drive_roots_.isEmpty() && is_root_path(current_dir_))
        insert_drive_roots(directories, drive_roots_, current_dir_);
    directories_ = {std::move(directories.shown), std::move(directories.on_disc)};
    TranslatedListing files = in_shown_order(translate_list(EntryKind::file));
    files_ = {std::move(files.shown), std::move(files.on_disc)};
    // Arrived by other means than a step up or down: read from the tables up the path.
    if (long_dir_.dir() != current_dir_)
        long_dir_ = LongPath::read(current_dir_, *source_, table_encoding_);
    endResetModel();
}

void DirectoryView::read_trans_table()
{
    iso_index_ = NameIndex();
    long_index_.reset();
    table_ = source_->table(current_dir_, table_encoding_);
    if (table_)
        iso_index_ = NameIndex(table_->iso_names, table_->kinds);
}

TranslatedListing DirectoryView::translate_list(EntryKind kind) const
{
    TranslatedListing listing;
    if (!table_) {
        const QStringList names = source_->list(current_dir_, kind);
        listing = {names, NameColumn(names)};
    } else {
        // Translated as it is read: a large directory's on-disc names are only
        // ever all kept in their compact column, never as strings beside the table's.
        ListingTranslation translation(kind, table_->kinds, table_->long_names, iso_index_, table_->file_name);
        translation.reserve_for_table(table_->iso_names, table_->kinds);
        source_->list(current_dir_, kind, [&translation](QString name) { translation.append(std::move(name)); });
        listing = translation.take();
    }
    show_decoded_names(listing, table_encoding_);
    return listing;
}

TranslatedListing DirectoryView::in_shown_order(TranslatedListing listing) const
{
    if (!sorted_by_long_name_)
        return listing;
    const QList<qsizetype> order = long_name_order(listing.shown);
    return {in_order(listing.shown, order), listing.on_disc.in_order(order)};
}

QString DirectoryView::set_table_encoding(TableEncoding encoding)
{
    table_encoding_ = encoding;
    // The long path's names come from the tables up the path, read anew.
    long_dir_ = LongPath();
    return rescan();
}

QString DirectoryView::set_sorted_by_long_name(bool sorted)
{
    sorted_by_long_name_ = sorted;
    return rescan();
}

const QStringList& DirectoryView::iso_names() const
{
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
    return rows(kind).shown.value(index);
}

QString DirectoryView::entry(EntryKind kind, int index) const
{
    const Rows& of_kind = rows(kind);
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
    return kind == EntryKind::directory ? index : count(EntryKind::directory) + index;
}

DirectoryView::Outcome DirectoryView::enter_directory(int index)
{
    // The row's own entry, not its text: a table may show a directory as "."
    // or "..", or under a name that another row shows too.
    const QString name = entry(EntryKind::directory, index);
    if (name.isEmpty())
        return {};
    if (name == u"..")
        return go_up();
    if (name == u".") {
        Outcome outcome{Outcome::Kind::moved, {}, {}, show(sub_directory_path(current_dir_, name))};
        outcome.landing.index = index_of_entry(EntryKind::directory, name);
        return outcome;
    }
    QString message;
    if (drive_roots_.contains(name)) {
        message = show(name);
    } else {
        // As with disk_name: in a directory with a table, an entry gone since
        // the listing is not entered; without one, the listing falls back.
        if (table_ && !source_->exists(entry_path(current_dir_, name)))
            return {};
        const QString dir = sub_directory_path(current_dir_, name);
        long_dir_ = long_dir_.child(absolute_path(dir, QDir::currentPath()), shown(EntryKind::directory, index));
        message = show(dir);
    }
    // Return goes back where the user came from.
    return {Outcome::Kind::moved, {EntryKind::directory, index_of_entry(EntryKind::directory, QStringLiteral(".."))},
            {}, message};
}

DirectoryView::Outcome DirectoryView::go_up()
{
    const QString left = current_dir_;
    const QString up = sub_directory_path(current_dir_, QStringLiteral(".."));
    const QString parent = absolute_path(up, QDir::currentPath());
    const bool at_root = parent == left;
    if (!at_root)
        long_dir_ = long_dir_.parent(parent);
    Outcome outcome{Outcome::Kind::moved, {}, {}, show(up)};
    if (at_root || current_dir_ != parent)
        return outcome;
    // The directory or disc image just left is where the user goes on from:
    // the row listed under its name, else, for a path spelled otherwise, the
    // first row showing its long name.
    const QString came_from = left.mid(left.lastIndexOf(u'/') + 1);
    const EntryKind list = source_->is_image(left) ? EntryKind::file : EntryKind::directory;
    int row = index_of_entry(list, came_from);
    if (row < 0 && table_)
        row = index_of_shown(list, shown_name(came_from, list, table_->kinds, table_->long_names, iso_index_));
    outcome.landing = {list, row};
    return outcome;
}

DirectoryView::Outcome DirectoryView::choose_file(int index)
{
    // The row's own file, whatever other row shows the same name.
    const QString name = entry(EntryKind::file, index);
    const QString path = entry_path(current_dir_, name);
    const std::optional<FileInfo> info = name.isEmpty() ? std::nullopt : source_->file_info(path);
    // Nothing behind the entry, or the file has gone since the listing.
    if (!info)
        return {Outcome::Kind::beep, {}, {}, {}};
    // A disc image is entered, where any other file shows its details.
    if (source_->is_image(path)) {
        const QString message = show(path);
        return {Outcome::Kind::moved, {EntryKind::directory, index_of_entry(EntryKind::directory, QStringLiteral(".."))},
                {}, message};
    }
    return {Outcome::Kind::details, {}, info, shown(EntryKind::file, index)};
}

QString DirectoryView::disk_name(const QString& shown, EntryKind kind) const
{
    if (!table_)
        return shown;
    return resolve_disk_name(shown, kind, table_->iso_names, long_names_index(), [this](const QString& entry) {
        return source_->exists(entry_path(current_dir_, entry));
    });
}

const NameIndex& DirectoryView::long_names_index() const
{
    if (!long_index_)
        long_index_.emplace(table_->long_names, table_->kinds);
    return *long_index_;
}

QList<DirectoryView::File> DirectoryView::files_to_copy(const QList<int>& rows) const
{
    return file_selection(rows).files();
}

FileSelection DirectoryView::file_selection(const QList<int>& rows) const
{
    return {source_, current_dir_, table_.has_value(), files_.shown, files_.on_disc, rows};
}

std::optional<DirectoryView::Tree> DirectoryView::directory_to_copy(int index) const
{
    // The row's own entry: a table may show a directory as "." or "..", or
    // under a name that another row shows too.
    const QString name = entry(EntryKind::directory, index);
    if (name.isEmpty() || name == u".." || drive_roots_.contains(name))
        return std::nullopt;
    if (name == u".") {
        if (long_dir_.name().isEmpty())
            return std::nullopt;
        return Tree{current_dir_, long_dir_.name()};
    }
    if (table_ && !source_->exists(entry_path(current_dir_, name)))
        return std::nullopt;
    return Tree{sub_directory_path(current_dir_, name), shown(EntryKind::directory, index)};
}

} // namespace korvel
