#include "copy_job.h"

#include "browse/directory_source.h"
#include "browse/paths.h"
#include "browse/utf8_name.h"
#include "image_extraction.h"
#include "platform/directories.h"
#include "transfer_list.h"

#include <QHash>
#include <QRandomGenerator>
#include <algorithm>
#include <limits>
#include <numeric>
#include <tuple>

namespace korvel {
namespace {

bool is_not_copied(EntryKind kind)
{
    return kind != EntryKind::file && kind != EntryKind::directory;
}

qint64 room_taken(qint64 size, qint64 unit)
{
    return size <= 0 || unit <= 1 ? std::max<qint64>(size, 0) : (size / unit + (size % unit != 0 ? 1 : 0)) * unit;
}

int count_files(const CopyPlan& items)
{
    qsizetype files = 0;
    for (qsizetype i = 0; i < items.size(); ++i)
        files += items.kind(i) == EntryKind::file ? 1 : 0;
    return static_cast<int>(std::min<qsizetype>(files, std::numeric_limits<int>::max()));
}

} // namespace

CopyItemList::CopyItemList(const QString& destination_dir, FileSystemNames names, bool root_is_destination)
    : destination_(std::make_shared<TreeDestination>(destination_dir, names, root_is_destination))
    , root_is_destination_(root_is_destination)
{
}

QString CopyItemList::name_of(const TreeEntry& entry) const
{
    // A restore's messages speak of paths below the destination.
    if (root_is_destination_)
        return entry.path.size() > 1 ? entry.path.sliced(1).join(u'/') : QStringLiteral(".");
    return entry.path.join(u'/');
}

void CopyItemList::add(const TransferEntry& entry)
{
    if (is_safe_transfer_entry(entry)) {
        // A file named by bytes that are no UTF-8 is copied under its name
        // decoded, which the copy reports as a rename.
        QString on_disc = entry.source.sliced(entry.source.lastIndexOf(u'/') + 1);
        if (!has_escaped_bytes(on_disc))
            on_disc.clear();
        CopyItem item = place(TreeEntry{entry.source, {entry.name}, EntryKind::file, std::move(on_disc)});
        item.origin = ItemOrigin::file_entry;
        items_.append(item);
        return;
    }
    if (const std::optional<TreeEntry> tree = tree_entry(entry)) {
        add(*tree);
        return;
    }
    items_.append({entry.source, QString(), entry.name, false});
}

void CopyItemList::add(const TreeEntry& entry)
{
    items_.append(place(entry));
}

CopyItem CopyItemList::place(const TreeEntry& entry)
{
    const ItemOrigin origin = entry.path.size() == 1 ? ItemOrigin::tree_root : ItemOrigin::tree_entry;
    // What is only reported takes no name in the destination.
    if (is_not_copied(entry.kind))
        return {entry.source, QString(), name_of(entry), true, entry.kind, QString(), origin};
    const TreeDestination::Place place = destination_->place(entry);
    QString name = name_of(entry);
    // A mapped name is reported under the name it was mapped from.
    if (!entry.recorded.isEmpty())
        name = name.first(name.size() - entry.path.constLast().size()) + entry.recorded;
    return {entry.source, place.path, std::move(name), true, entry.kind, place.renamed ? place.relative : QString(),
            origin};
}

CopyPlan CopyItemList::take(bool keep_names)
{
    if (keep_names)
        items_.keep_names(destination_);
    return std::exchange(items_, {});
}

CopyPlan paste_items(const QString& transfer_list, const QString& destination_dir, FileSystemNames names,
                            const std::stop_token& stop)
{
    CopyItemList items(destination_dir, names);
    TransferListReader reader(transfer_list);
    while (!reader.at_end() && !stop.stop_requested()) {
        const std::optional<TransferEntry> entry = reader.next();
        if (!entry)
            break;
        items.add(*entry);
    }
    return items.take();
}

CopyPlan paste_items(const QString& transfer_list, const QString& destination_dir, const std::stop_token& stop)
{
    return paste_items(transfer_list, destination_dir, destination_names(destination_dir), stop);
}

CopyJob::CopyJob(platform::Copier& copier, CopyPlan items, CopyQuestions* questions, QString space_dir)
    : copier_(copier)
    , items_(std::move(items))
    , questions_(questions)
    , space_dir_(std::move(space_dir))
    , files_total_(count_files(items_))
{
}

// Where a source lies when it lies inside a disc image.
struct InImage {
    QString image;
    std::shared_ptr<const ImageIndex> index;
    std::optional<ImageIndex::Node> node; // none: not an entry of the image of the kind asked for
    QString error;                        // why the image could not be read
};

// Every item's place in a disc image, if it lies in one: each image (its
// index, or why it could not be read) held once for the items that lie in it
// one after the other, and per item only its image's number and its node.
class ImagePlaces {
public:
    void reserve(qsizetype items) { places_.reserve(items); }
    void append(const std::optional<InImage>& in_image)
    {
        Place place;
        if (in_image) {
            const bool same = !images_.isEmpty() && images_.constLast().index == in_image->index
                           && images_.constLast().image == in_image->image
                           && images_.constLast().error == in_image->error;
            if (!same)
                images_.append({in_image->image, in_image->index, std::nullopt, in_image->error});
            place.image = static_cast<qint32>(images_.size() - 1);
            place.has_node = in_image->node.has_value();
            place.node = in_image->node.value_or(ImageIndex::Node{});
        }
        places_.append(place);
    }
    bool in_image(qsizetype i) const { return places_.at(i).image >= 0; }
    // Where a file lies in the order it is copied in: its image's number (-1
    // on a file system) and the first sector of its data, then its entry.
    std::tuple<qint32, std::uint32_t, ImageIndex::Node> disc_order(qsizetype i) const
    {
        const Place& place = places_.at(i);
        if (place.image < 0 || !place.has_node || !images_.at(place.image).index)
            return {place.image, 0, 0};
        return {place.image, images_.at(place.image).index->first_sector(place.node), place.node};
    }
    std::optional<InImage> at(qsizetype i) const
    {
        const Place& place = places_.at(i);
        if (place.image < 0)
            return std::nullopt;
        InImage in_image = images_.at(place.image);
        if (place.has_node)
            in_image.node = place.node;
        return in_image;
    }

private:
    struct Place {
        qint32 image = -1; // none: the item lies on a file system
        bool has_node = false;
        ImageIndex::Node node{};
    };
    QList<InImage> images_;
    QList<Place> places_;
};

namespace {

// The sources' places, each directory looked at once however many entries of
// the paste it holds, through the sources the windows read: an image is read
// once (or taken from the windows' cache) for all of its entries. A directory
// may be an image's root, which is the image file itself.
class SourcePlaces {
public:
    std::optional<InImage> place(const QString& source, bool directory)
    {
        const QString clean = clean_path(source);
        const QString dir = directory ? clean : clean.left(std::max<qsizetype>(clean.lastIndexOf(u'/'), 0));
        auto found = sources_.constFind(dir);
        if (found == sources_.cend()) {
            SourceChoice choice = dir.isEmpty() ? SourceChoice{file_system_source(), QString()} : source_for(dir, last_);
            if (choice.source)
                last_ = choice.source;
            found = sources_.insert(dir, std::move(choice));
        }
        if (!found->source)
            return InImage{QString(), nullptr, std::nullopt, found->error};
        if (found->source == file_system_source())
            return std::nullopt;
        InImage in_image;
        if (const std::optional<DirectorySource::ImageEntry> entry = found->source->image_entry(clean)) {
            in_image = {entry->image, entry->index, entry->node, QString()};
            if (in_image.node && entry->index->is_directory(*in_image.node) != directory)
                in_image.node.reset();
        }
        return in_image;
    }

private:
    QHash<QString, SourceChoice> sources_;
    // The source of the directory looked at last: the next one in the same image keeps it.
    std::shared_ptr<const DirectorySource> last_;
};

} // namespace

namespace {

// The directory a path lies in.
QString parent_of(const QString& path)
{
    return path.left(std::max<qsizetype>(path.lastIndexOf(u'/'), 0));
}

bool can_go_past(const platform::CopyError& error)
{
    using Reason = platform::CopyError::Reason;
    return error.reason == Reason::source_unreadable || error.reason == Reason::source_missing;
}

} // namespace

platform::CopyError CopyJob::place(const QString& path, platform::DestinationEntry& entry)
{
    return tree_.place(path.toStdString(), entry);
}

bool CopyJob::taken(const QString& path)
{
    platform::DestinationEntry entry(std::string{});
    return !place(path, entry).failed() && platform::entry_taken(entry);
}

QString CopyJob::temporary_beside(const QString& destination)
{
    const QString prefix = parent_of(destination) + u'/' + QString::fromLatin1(platform::copy_temporary_prefix);
    for (;;) {
        QString path = prefix + QString::number(QRandomGenerator::global()->generate64(), 36);
        if (!taken(path))
            return path;
    }
}

void CopyJob::run()
{
    SourcePlaces places;
    ImagePlaces in_images;
    in_images.reserve(items_.size());
    sizes_.reserve(items_.size());
    modified_.reserve(items_.size());
    qint64 total = 0;
    qint64 needed = 0;
    // Each file takes whole blocks of the destination.
    const qint64 unit = space_dir_.isEmpty() ? 1 : platform::allocation_unit(space_dir_.toStdString());
    // Nothing is there in a directory that is not: one look per directory
    // rather than per file, for a restore into a new DEST. Looked at through
    // a tree of its own, so that the copies start from the first item's directory.
    platform::DestinationTree looking;
    platform::DestinationEntry there(std::string{});
    QString last_parent;
    bool parent_there = false;
    for (const CopyItem& item : items_) {
        const bool file = item.allowed && item.kind == EntryKind::file;
        const bool directory = item.allowed && item.kind == EntryKind::directory;
        const std::optional<InImage> in_image
            = file || directory ? places.place(item.source, directory) : std::nullopt;
        in_images.append(in_image);
        std::optional<platform::FileStamp> stamp;
        // What an image claims past its end cannot be copied and takes no room.
        qint64 held = 0;
        if (in_image) {
            if (in_image->node && file) {
                stamp = platform::FileStamp{in_image->index->size(*in_image->node),
                                            in_image->index->modified(*in_image->node)};
                held = in_image->index->held_size(*in_image->node);
            }
        } else if (file) {
            stamp = platform::file_stamp(name_to_bytes(item.source).toStdString(), true);
            held = stamp ? stamp->size : 0;
        }
        sizes_.append(stamp ? stamp->size : 0);
        modified_.append(stamp ? stamp->modified : -1);
        total += sizes_.back();
        // What is there already takes no more room.
        if (file) {
            const std::string destination = item.destination.toStdString();
            // The first file of a directory looks at it and at its own place at once.
            bool looked = false;
            if (QString parent = parent_of(item.destination); parent != last_parent) {
                parent_there = !looking.place(destination, there).failed();
                last_parent = std::move(parent);
                looked = true;
            }
            if (!parent_there || (!looked && looking.place(destination, there).failed())
                || !platform::entry_taken(there))
                needed += room_taken(held, unit);
        }
    }
    bytes_total_.store(total, std::memory_order_relaxed);
    if (!room_for(needed))
        return;

    QList<qsizetype> created;
    for (qsizetype i = 0; i < items_.size() && !control_.cancelled();) {
        const CopyItem item = items_.at(i);
        if (item.kind == EntryKind::directory && item.allowed) {
            current_.store(static_cast<int>(i), std::memory_order_relaxed);
            bool made = false;
            if (const platform::CopyError error = tree_.make_directory(item.destination.toStdString(), made);
                error.failed()) {
                failure_ = CopyJobFailure{error, item.name};
                break;
            }
            if (made) {
                created.append(i);
                made_here_.insert(item.destination);
            } else {
                tree_.remove_copy_temporaries(item.destination.toStdString());
            }
            ++i;
            continue;
        }
        if (!item.allowed) {
            current_.store(static_cast<int>(i), std::memory_order_relaxed);
            failure_ = CopyJobFailure{{platform::CopyError::Reason::unsafe_name, 0, {}}, item.name};
            break;
        }
        const QList<qsizetype> order = copy_order(i, in_images);
        bool go_on = true;
        for (qsizetype k = 0; k < order.size() && go_on && !control_.cancelled(); ++k)
            go_on = copy_file(order.at(k), in_images);
        if (!go_on)
            break;
        i += order.size();
    }
    set_directory_times(created, in_images);
}

bool CopyJob::room_for(qint64 needed)
{
    if (space_dir_.isEmpty() || needed == 0)
        return true;
    const std::optional<std::int64_t> free = platform::free_bytes(space_dir_.toStdString());
    if (!free || *free >= needed)
        return true;
    if (questions_ != nullptr && questions_->short_of_space(*free, needed))
        return true;
    shortfall_ = SpaceShortfall{*free, needed};
    return false;
}

CopyJob::Step CopyJob::settle(qsizetype i, Target& target)
{
    const CopyItem& item = items_.at(i);
    target = {item.destination};
    // A directory this job made holds only what the job wrote, under names
    // the list keeps apart: nothing to look for.
    if (made_here_.contains(parent_of(item.destination)))
        return Step::go;
    platform::DestinationEntry entry(std::string{});
    if (const platform::CopyError error = place(item.destination, entry); error.failed()) {
        failure_ = CopyJobFailure{error, item.name};
        return Step::stop;
    }
    if (!platform::entry_taken(entry))
        return Step::go;
    const std::optional<platform::FileStamp> there = platform::file_stamp_at(entry);
    if (there && modified_.at(i) >= 0 && *there == platform::FileStamp{sizes_.at(i), modified_.at(i)}) {
        ++already_there_;
        control_.add_bytes(sizes_.at(i));
        files_done_.fetch_add(1, std::memory_order_relaxed);
        return Step::skip;
    }
    using Conflict = CopyQuestions::Conflict;
    const platform::CopyError exists{platform::CopyError::Reason::exists, 0, {}};
    // Only a file can be put over: a directory or a link of that name stays.
    Conflict answer = questions_ != nullptr ? questions_->conflict(item) : Conflict::stop;
    if (answer == Conflict::replace && !there)
        answer = Conflict::skip;
    switch (answer) {
    case Conflict::skip:
        skipped_.append({i, exists});
        return Step::skip;
    case Conflict::keep_both: {
        const QString dir = parent_of(item.destination);
        const auto taken_here = [this](const QString& path) { return taken(path); };
        QString numbered = items_.names() ? items_.names()->keep_beside(item.destination, taken_here) : QString();
        // A plan made without the names: none of its items is known to be there yet.
        for (int number = 2; numbered.isEmpty(); ++number) {
            numbered = numbered_name(item.destination.sliced(dir.size() + 1), number, false);
            if (taken(entry_path(dir, numbered)))
                numbered.clear();
        }
        target.write_to = entry_path(dir, numbered);
        const QString& relative = item.renamed_to.isEmpty() ? item.name : item.renamed_to;
        kept_both_.append({i, relative.first(relative.lastIndexOf(u'/') + 1) + numbered});
        return Step::go;
    }
    case Conflict::replace:
        target = {temporary_beside(item.destination), item.destination};
        return Step::go;
    case Conflict::stop:
        break;
    }
    failure_ = CopyJobFailure{exists, item.name};
    return Step::stop;
}

bool CopyJob::went_past(qsizetype i, const platform::CopyError& error)
{
    const CopyItem& item = items_.at(i);
    if (can_go_past(error) && questions_ != nullptr
        && questions_->unreadable(item, error) == CopyQuestions::Unreadable::skip) {
        skipped_.append({i, error});
        return true;
    }
    failure_ = CopyJobFailure{error, item.name};
    return false;
}

bool CopyJob::finish(qsizetype i, const Target& target)
{
    if (!target.replace.isEmpty()) {
        // Both lie in one directory: the one entered for the old file. One
        // that cannot be entered again keeps the temporary, which the next
        // copy into it removes.
        platform::DestinationEntry old(std::string{});
        platform::CopyError error = place(target.replace, old);
        if (!error.failed()) {
            const QString whole_name = target.write_to.sliced(parent_of(target.write_to).size() + 1);
            const platform::DestinationEntry whole(old.directory, whole_name.toStdString(),
                                                   target.write_to.toStdString());
            error = platform::replace_entry(whole, old);
            if (error.failed())
                platform::remove_entry(whole);
        }
        if (error.failed()) {
            failure_ = CopyJobFailure{error, items_.at(i).name};
            return false;
        }
    }
    files_done_.fetch_add(1, std::memory_order_relaxed);
    return true;
}

QList<qsizetype> CopyJob::copy_order(qsizetype first, const ImagePlaces& in_images) const
{
    qsizetype end = first;
    while (end < items_.size() && items_.kind(end) != EntryKind::directory && items_.allowed(end))
        ++end;
    QList<qsizetype> order(end - first);
    std::iota(order.begin(), order.end(), first);
    // Each image's files where the first of them stands, in the order of
    // their data, the same entry's side by side; the rest as listed.
    QHash<qint32, qsizetype> image_starts;
    const auto key = [&](qsizetype i) {
        const auto [image, sector, node] = in_images.disc_order(i);
        if (image < 0)
            return std::tuple{i, sector, node};
        const qsizetype start = image_starts.contains(image) ? image_starts.value(image) : *image_starts.insert(image, i);
        return std::tuple{start, sector, node};
    };
    QList<std::tuple<qsizetype, std::uint32_t, ImageIndex::Node>> keys;
    keys.reserve(order.size());
    for (const qsizetype i : order)
        keys.append(key(i));
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return keys.at(a - first) < keys.at(b - first); });
    return order;
}

bool CopyJob::copy_file(qsizetype i, const ImagePlaces& in_images)
{
    current_.store(static_cast<int>(i), std::memory_order_relaxed);
    if (items_.kind(i) != EntryKind::file)
        return true;
    const std::optional<InImage> in_image = in_images.at(i);
    if (in_image && !in_image->index)
        return went_past(i, {platform::CopyError::Reason::source_unreadable, 0, in_image->error.toStdString()});
    if (in_image && !in_image->node)
        return went_past(i, {platform::CopyError::Reason::source_missing, 0, {}});
    Target target;
    const Step step = settle(i, target);
    if (step != Step::go)
        return step == Step::skip;
    const CopyItem item = items_.at(i);
    const platform::CopyError error
        = in_image ? copy_out_of_image(*in_image, target.write_to) : copy(item, target.write_to, sizes_.at(i));
    if (error.reason == platform::CopyError::Reason::cancelled)
        return false;
    if (error.failed())
        return went_past(i, error);
    if (!finish(i, target))
        return false;
    if (in_image)
        written_ = {in_image->index.get(), *in_image->node, target.replace.isEmpty() ? target.write_to : target.replace};
    return true;
}

platform::CopyError CopyJob::copy_out_of_image(const InImage& in_image, const QString& write_to)
{
    platform::DestinationEntry entry(std::string{});
    if (const platform::CopyError error = place(write_to, entry); error.failed())
        return error;
    // The same entry twice in a paste is read once.
    if (written_.index == in_image.index.get() && written_.node == *in_image.node)
        return copier_.copy(written_.path.toStdString(), entry, control_);
    if (image_buffer_.empty())
        image_buffer_.resize(image_block_size);
    return write_out_of_image(*in_image.index, *in_image.node, entry, control_, image_buffer_);
}

platform::CopyError CopyJob::copy(const CopyItem& item, const QString& write_to, qint64 size)
{
    const qint64 before = control_.bytes();
    platform::DestinationEntry entry(std::string{});
    if (const platform::CopyError error = place(write_to, entry); error.failed())
        return error;
    if (const platform::CopyError error = copier_.copy(name_to_bytes(item.source).toStdString(), entry, control_); error.failed())
        return error;
    // A copier that reports no bytes (the command interpreter), and the
    // holes of a sparse file, still count the whole file as done.
    if (const qint64 written = control_.bytes() - before; written < size)
        control_.add_bytes(size - written);
    return {};
}

// Deepest first: a directory's time is set once nothing more is made in it.
void CopyJob::set_directory_times(const QList<qsizetype>& created, const ImagePlaces& in_images)
{
    for (auto it = created.crbegin(); it != created.crend(); ++it) {
        const CopyItem item = items_.at(*it);
        const std::optional<InImage> in_image = in_images.at(*it);
        const std::string destination = item.destination.toStdString();
        platform::CopyError error;
        if (!in_image)
            error = tree_.copy_directory_time(name_to_bytes(item.source).toStdString(), destination);
        else if (!in_image->index)
            error = {platform::CopyError::Reason::source_unreadable, 0, in_image->error.toStdString()};
        else if (!in_image->node)
            error = {platform::CopyError::Reason::source_missing, 0, {}};
        else
            error = tree_.set_directory_time(destination, in_image->index->modified(*in_image->node));
        if (error.failed() && !failure_)
            failure_ = CopyJobFailure{error, item.name};
    }
}

QList<CopyItem> CopyJob::renamed() const
{
    QList<CopyItem> renamed;
    for (qsizetype i = 0; i < items_.size(); ++i) {
        if (items_.renamed(i))
            renamed.append(items_.at(i));
    }
    // Kept beside a different file of their name.
    for (const auto& [item, path] : kept_both_) {
        renamed.append(items_.at(item));
        renamed.back().renamed_to = path;
    }
    return renamed;
}

QList<CopyItem> CopyJob::not_copied() const
{
    QList<CopyItem> left_out;
    for (qsizetype i = 0; i < items_.size(); ++i) {
        if (items_.allowed(i) && is_not_copied(items_.kind(i)))
            left_out.append(items_.at(i));
    }
    return left_out;
}

void CopyJob::cancel()
{
    control_.cancel();
}

CopyJobProgress CopyJob::progress() const
{
    return {control_.bytes(), bytes_total_.load(std::memory_order_relaxed), files_done_.load(std::memory_order_relaxed),
            files_total_, current_.load(std::memory_order_relaxed)};
}

} // namespace korvel
