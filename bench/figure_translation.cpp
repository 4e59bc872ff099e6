/*
 * Times the table translation step by itself for each disc: NameIndex with translate_names,
 * against a QHash of the same keys. Up to reference_up_to entries, it also times the reference
 * nested loops and requires that they give the same listing as the index. Each size keeps its
 * table, the untouched directory listing and a working copy, and the copy is refreshed before
 * every run so each run translates short names again. The index's construction is inside the timed
 * run, so its cost counts.
 */
#include "figures.h"

#include "browse/iso_name.h"
#include "browse/listing.h"
#include "browse/listing_translation.h"
#include "browse/name_index.h"
#include "browse/table_file.h"
#include "support/reference_translation.h"

#include <QHash>
#include <cstdio>
#include <optional>

namespace korvel::bench {
namespace {

// One directory's table and listing, translated again at every run.
struct TranslationCase {
    TransTable table;
    QStringList listing;
    // translate_names and translate_with_qhash rewrite this working copy in place; fresh_copy
    // restores it from listing.
    QStringList translated;
};

// What Qt's own hash gives for the same job, so that the figure shows what
// the custom index buys: each short name's key to its first entry, then a
// lookup of each listed name's key (the table's files only, as the discs hold
// no directory entries; the table file's own entry is not dropped).
void translate_with_qhash(QStringList& listing, const TransTable& table)
{
    QHash<QString, qsizetype> first_entry;
    first_entry.reserve(table.iso_names.size());
    for (qsizetype i = 0; i < table.iso_names.size(); ++i) {
        QString key = name_key(table.iso_names.at(i));
        // Only the first entry for a key is kept, so when keys repeat, the lowest table index
        // wins.
        if (!first_entry.contains(key))
            first_entry.insert(std::move(key), i);
    }
    for (QString& name : listing) {
        const auto found = first_entry.constFind(name_key(name));
        // A listed name with no matching key is left as it is.
        if (found != first_entry.cend())
            name = table.long_names.at(*found);
    }
}

std::string ratio_text(double ratio)
{
    char text[32];
    // %.3g keeps three significant digits: 12.345 gives "12.3x" and 2.5 gives "2.5x".
    std::snprintf(text, sizeof text, "%.3gx", ratio);
    return text;
}

} // namespace

void translation_figure(Report& report, GrowthRecord& growth, const Options& options, const DiscTrees& discs)
{
    report.heading("Table translation alone: index, against a QHash and the plain nested loops");
    // std::map nodes do not move when later sizes are inserted, so the &each captured by earlier
    // lambdas stays valid.
    std::map<int, TranslationCase> cases;
    Trials trials;
    for (const auto& [n, dir] : discs) {
        std::optional<TransTable> table = read_table_file(dir);
        if (!table)
            give_up("no table in " + dir.toStdString());
        TranslationCase& each = cases[n];
        each.table = std::move(*table);
        each.listing = list_directory(dir, EntryKind::file);
        const auto fresh_copy = [&each] {
            each.translated = each.listing;
            // Detaching forces the deep copy inside the untimed prepare step; otherwise implicit
            // sharing would defer it to the first write inside the timed run.
            each.translated.detach();
        };
        trials.add("index " + count_text(n), {[&each] {
                                                  const NameIndex index(each.table.iso_names, each.table.kinds);
                                                  translate_names(each.translated, EntryKind::file,
                                                                  each.table.kinds, each.table.long_names, index);
                                              },
                                              fresh_copy, options.timed_runs()});
        trials.add("qhash " + count_text(n),
                   {[&each] { translate_with_qhash(each.translated, each.table); }, fresh_copy, options.timed_runs()});
    }
    const Timings times = trials.measure();
    for (auto& [n, each] : cases) {
        const double index_time = times.at("index " + count_text(n));
        const double qhash_time = times.at("qhash " + count_text(n));
        growth.checked["translate_names"][n] = index_time;
        report.info("translate_names, " + count_text(n), format_seconds(index_time));
        // The ratio is QHash time over index time, so 3 ms against 1 ms prints "3x", meaning the
        // index was three times faster.
        report.info("  QHash of the keys, " + count_text(n), format_seconds(qhash_time), {},
                    ratio_text(qhash_time / index_time));
        // The nested loops grow quadratically, so above reference_up_to they are neither timed nor
        // compared.
        if (n > options.reference_up_to())
            continue;
        QStringList translated = each.listing;
        const NameIndex index(each.table.iso_names, each.table.kinds);
        translate_names(translated, EntryKind::file, each.table.kinds, each.table.long_names, index);
        QStringList literal;
        // Above 1,000 entries the nested loops get a single run; smaller sizes get five.
        const double literal_time = best_seconds(
            {[&] { reference::translate_list(literal, EntryKind::file, each.table); },
             [&] {
                 literal = each.listing;
                 literal.detach();
             },
             n > 1000 ? 1 : 5});
        report.info("  plain nested loops, " + count_text(n), format_seconds(literal_time), {},
                    ratio_text(literal_time / index_time));
        // The index result is held to the nested loops' listing, and any difference is recorded as
        // a missed target.
        report.require("  same listing as the nested loops, " + count_text(n), translated == literal);
    }
}

} // namespace korvel::bench
