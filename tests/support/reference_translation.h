#pragma once
// The translation rules written out plainly, as nested loops over the table
// in which every comparison normalises both names afresh, using none of the
// program's own name functions: the yardstick that the tests and the
// benchmark hold the indexed translation and resolution against.

#include "browse/listing.h"
#include "browse/table_file.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace korvel::reference {

// 0 when the names are equal after dropping the first ";" and what follows,
// then a "." that is the first and last dot, comparing A to Z without case;
// else the difference of the first folded units that differ, the end of a
// name counting as 0.
int names_match(const QString& a, const QString& b);

// Whether a name is the table file's name with A to Z compared without case.
bool is_table_file_name(const QString& name, const QString& table_file);

// A table's entries from the file's bytes, as two patterns over each line
// say: a short name padded up to a TAB, else a short name up to a space or
// tab, a gap, and the rest. UTF-8 when the whole file is, else Windows-1252.
TransTable parse_table(const QByteArray& bytes);

// Variant k (0 to 5) of an on-disc name: as recorded; without version; that
// lower-cased; that without a lone final dot; without version and lone dot;
// lower-cased with the version kept. Lower case changes A to Z only.
QString disk_name_variant(const QString& base, int k);

// A listing of one kind translated in place: each entry against each table
// entry, those of the listing's kind first, then the others, each group in
// table order; a match replaces the entry and ends its loop; a listing entry
// that is the table file is remembered whenever a table entry does not match
// it, and the last one remembered is removed at the end. Gives the index of
// the entry removed, or -1: every other entry keeps its row.
qsizetype translate_list(QStringList& listing, EntryKind kind, const TransTable& table);

// The name behind a shown name of one kind: the short name of the first long
// name it matches in the same lookup order (the shown name when none does),
// in the first of its six variants that exists; empty when none exists.
QString disk_name(const QString& shown, EntryKind kind, const TransTable& table,
                  const std::function<bool(const QString&)>& exists);

} // namespace korvel::reference
