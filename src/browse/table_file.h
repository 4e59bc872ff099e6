#pragma once
// A directory's translation table file: finding and reading it, cutting its
// lines into entries and decoding their names.

#include "listing.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvel {

// A directory's translation table: parallel lists, in the order of the file's lines.
struct TransTable {
    QList<EntryKind> kinds;
    QStringList iso_names;
    QStringList long_names;
};

// The table of a directory: TRANS.TBL, else trans.tbl. No value when there is
// none or it cannot be opened; an unreadable rest ends the table where it broke.
std::optional<TransTable> read_table_file(const QString& dir);

// A table's entries from the file's bytes. Lines end at LF, one CR before it
// dropped, a NUL ending the line's text. An entry line is kind "F" or "D", a
// space, the short name up to the next space or tab, a gap of spaces and tabs,
// and the long name to the end; lines of any other shape give nothing. Names
// are UTF-8 when the whole file is valid UTF-8, otherwise Windows-1252, which
// every byte decodes in.
TransTable parse_table(const QByteArray& bytes);

} // namespace korvel
