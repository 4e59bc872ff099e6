#include "listing_translation.h"

#include "iso_name.h"
#include "name_index.h"
#include "utf8_name.h"

#include <algorithm>
#include <utility>

namespace korvel {
namespace {

// The lookup of a name of one kind goes through the table's entries of that
// kind first, then the others: it starts at the first entry of that kind, or
// at the table's first entry when there is none. -1 for an empty table.
qsizetype first_in_lookup_order(EntryKind kind, const QList<EntryKind>& kinds, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        if (kinds.value(i, EntryKind::file) == kind)
            return i;
    }
    return count > 0 ? 0 : -1;
}

} // namespace

TableFileEntry::TableFileEntry(EntryKind kind, const QList<EntryKind>& kinds, qsizetype table_size, QString table_file)
    : table_file_(std::move(table_file))
    , empty_table_(table_size == 0)
    , looked_at_first_(first_in_lookup_order(kind, kinds, table_size))
{
}

void TableFileEntry::see(qsizetype row, QStringView name, qsizetype match)
{
    // The table file's entry is seen while it is compared with an entry it
    // does not match, which every lookup of it does but one that matches at once.
    if (!empty_table_ && match != looked_at_first_ && is_table_file_name(name, table_file_))
        row_ = row;
}

ListingTranslation::ListingTranslation(EntryKind kind, const QList<EntryKind>& kinds, const QStringList& long_names,
                                       const NameIndex& iso_index, QString table_file)
    : kind_(kind)
    , long_names_(long_names)
    , iso_index_(iso_index)
    , table_file_size_(table_file.toUtf8().size())
    , table_file_entry_(kind, kinds, long_names.size(), std::move(table_file))
{
}

void ListingTranslation::reserve(qsizetype count)
{
    listing_.shown.reserve(count);
    listing_.on_disc.reserve(count);
}

void ListingTranslation::reserve_for_table(const QStringList& iso_names, const QList<EntryKind>& kinds)
{
    qsizetype count = 0;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < std::min(iso_names.size(), kinds.size()); ++i) {
        if (kinds.at(i) == kind_) {
            ++count;
            bytes += iso_names.at(i).size();
        }
    }
    if (kind_ == EntryKind::file) {
        ++count;
        bytes += table_file_size_;
    }
    listing_.shown.reserve(count);
    listing_.on_disc.reserve(count, bytes);
}

void ListingTranslation::start(Pending& pending) const
{
    pending.hash = iso_index_.hash_of(pending.name);
    iso_index_.prefetch(pending.hash);
}

void ListingTranslation::finish(Pending& pending)
{
    const qsizetype match = iso_index_.find(pending.name, pending.hash, kind_);
    table_file_entry_.see(listing_.shown.size(), pending.name, match);
    listing_.on_disc.append(pending.name);
    listing_.shown.append(match >= 0 ? long_names_.at(match) : std::move(pending.name));
}

void ListingTranslation::append(QString name)
{
    pending_.push({std::move(name), 0}, [this](Pending& pending) { start(pending); },
                  [this](Pending& pending) { finish(pending); });
}

TranslatedListing ListingTranslation::take()
{
    pending_.finish([this](Pending& pending) { start(pending); }, [this](Pending& pending) { finish(pending); });
    if (const qsizetype row = table_file_entry_.row(); row >= 0) {
        listing_.shown.removeAt(row);
        listing_.on_disc.remove_at(row);
    }
    listing_.shown.squeeze();
    listing_.on_disc.squeeze();
    return std::exchange(listing_, TranslatedListing());
}

QString untranslated_shown_name(const QString& name, TableEncoding encoding)
{
    if (!has_escaped_bytes(name))
        return name;
    return decode_name(name_to_bytes(name), encoding).value_or(name);
}

void show_decoded_names(TranslatedListing& listing, TableEncoding encoding)
{
    // A table's long names are decoded text: only an untranslated name holds escapes.
    for (QString& shown : listing.shown) {
        if (has_escaped_bytes(shown))
            shown = untranslated_shown_name(shown, encoding);
    }
}

TranslatedListing translate_listing(QStringList listing, EntryKind kind, const QList<EntryKind>& kinds,
                                    const QStringList& long_names, const NameIndex& iso_index,
                                    const QString& table_file)
{
    ListingTranslation translation(kind, kinds, long_names, iso_index, table_file);
    translation.reserve(listing.size());
    for (QString& name : listing)
        translation.append(std::move(name));
    return translation.take();
}

void translate_names(QStringList& listing, EntryKind kind, const QList<EntryKind>& kinds,
                     const QStringList& long_names, const NameIndex& iso_index, const QString& table_file)
{
    listing = translate_listing(std::move(listing), kind, kinds, long_names, iso_index, table_file).shown;
}

} // namespace korvel
