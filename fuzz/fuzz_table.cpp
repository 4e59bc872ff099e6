// A translation table's bytes: parsed in an encoding with the lists kept
// parallel, parsed automatically as the tests' line patterns say, and its
// names translated and resolved back as the tests' plain nested loops do,
// over a listing made of the table's own names and their on-disc forms, each
// translated row beside the on-disc entry it came from.
#include "browse/iso_name.h"
#include "browse/listing_translation.h"
#include "browse/name_index.h"
#include "browse/name_resolution.h"
#include "browse/name_set.h"
#include "browse/table_file.h"
#include "support/reference_translation.h"

#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Qt's operator== on lists of a plain type hands memcmp a null pointer when
// one list is empty and was never allocated, which UBSan reports.
bool same_kinds(const QList<korvel::EntryKind>& a, const QList<korvel::EntryKind>& b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend());
}

// The reference loops are quadratic: a listing and a table of this many names
// keep each run short.
constexpr qsizetype most_names = 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvel;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // One named encoding a run, picked by the last byte, keeps each run short.
    if (size > 0) {
        const TransTable table = parse_table(bytes, table_encodings[data[size - 1] % table_encodings.size()]);
        require(table.kinds.size() == table.iso_names.size() && table.long_names.size() == table.iso_names.size());
    }

    TransTable table = parse_table(bytes);
    const TransTable by_patterns = reference::parse_table(bytes);
    require(same_kinds(table.kinds, by_patterns.kinds) && table.iso_names == by_patterns.iso_names
            && table.long_names == by_patterns.long_names);
    table.kinds.resize(std::min(table.kinds.size(), most_names));
    table.iso_names.resize(table.kinds.size());
    table.long_names.resize(table.kinds.size());
    table.file_name = table_file_names().at(static_cast<qsizetype>(size % table_file_names().size()));

    // On disc: each short name in one of the forms a system shows, picked by
    // its position; the table file; a long name that is also an on-disc name.
    QStringList on_disc;
    for (qsizetype i = 0; i < table.iso_names.size(); ++i)
        on_disc.append(reference::disk_name_variant(table.iso_names.at(i), int(i % disk_name_variant_count)));
    on_disc.append(table.file_name);
    if (!table.long_names.isEmpty())
        on_disc.append(table.long_names.first());

    const NameIndex iso_index(table.iso_names, table.kinds);
    const NameIndex long_index(table.long_names, table.kinds);
    const NameSet existing(on_disc);
    const auto exists = [&on_disc](const QString& name) { return on_disc.contains(name); };
    for (const EntryKind kind : {EntryKind::file, EntryKind::directory}) {
        const TranslatedListing rows =
            translate_listing(on_disc, kind, table.kinds, table.long_names, iso_index, table.file_name);
        QStringList expected = on_disc;
        const qsizetype dropped = reference::translate_list(expected, kind, table);
        require(rows.shown == expected);
        // Beside each row, the entry it was listed from: every one but the dropped one, in order.
        QStringList rows_on_disc = on_disc;
        if (dropped >= 0)
            rows_on_disc.removeAt(dropped);
        require(rows.on_disc.to_list() == rows_on_disc);
        // Copy's existence check finds each of them, and so does a look-up of its row.
        for (qsizetype row = 0; row < rows.on_disc.size(); ++row) {
            require(existing.contains(rows.on_disc.at(row)));
            require(rows.on_disc.at(rows.on_disc.index_of(rows_on_disc.at(row))) == rows_on_disc.at(row));
        }

        for (const QString& shown : rows.shown) {
            require(resolve_disk_name(shown, kind, table.iso_names, long_index, exists)
                    == reference::disk_name(shown, kind, table, exists));
        }
    }
    return 0;
}
