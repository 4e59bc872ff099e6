#pragma once
// A directory's translation table file: finding and reading it, cutting its
// lines into entries and decoding their names.

#include "listing.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace korvel {

// A directory's translation table: parallel lists, in the order of the file's lines.
struct TransTable {
    QList<EntryKind> kinds;
    QStringList iso_names;
    QStringList long_names;
    // The name the table file has in its directory: its own entry there is hidden.
    QString file_name = QStringLiteral("TRANS.TBL");
};

// The character sets a table's names are decoded in. Automatic is UTF-8 when
// the whole file is valid UTF-8, else Windows-1252.
enum class TableEncoding { Automatic, Utf8, Windows1252, Cp437, Cp850, ShiftJis, EucJp };

inline constexpr std::array<TableEncoding, 7> table_encodings = {
    TableEncoding::Automatic, TableEncoding::Utf8,     TableEncoding::Windows1252, TableEncoding::Cp437,
    TableEncoding::Cp850,     TableEncoding::ShiftJis, TableEncoding::EucJp};

// The encoding's name as a user knows it.
QString table_encoding_label(TableEncoding encoding);

// Whether the encoding can be decoded here (the single- and multi-byte code
// pages come from ICU, on Windows from the system).
bool table_encoding_available(TableEncoding encoding);

// A name's bytes as the window shows a name that is no UTF-8: decoded as a
// table in that encoding would be, Automatic deciding by the name alone.
// No value when this Qt cannot decode the encoding.
std::optional<QString> decode_name(QByteArrayView bytes, TableEncoding encoding);

// A larger table file is treated as one that cannot be opened: real tables
// are a few megabytes, and reading one costs a few times its size in memory.
inline constexpr qint64 max_table_size = qint64{64} * 1024 * 1024;

// The names a directory's table file may have, in the order they are tried:
// TRANS.TBL and trans.tbl, the names two mastering tools used, then all of
// them as raw on-disc names with their ";1".
const QStringList& table_file_names();

// The table of a directory: the first of table_file_names() that exists. No
// value when there is none, it cannot be opened, it is larger than
// max_table_size or this Qt cannot decode the encoding; an unreadable rest ends the table where it broke.
std::optional<TransTable> read_table_file(const QString& dir, TableEncoding encoding = TableEncoding::Automatic);

// A table's entries from the file's bytes. Lines end at LF, one CR before it
// dropped, a NUL ending the line's text. An entry line is kind "F" or "D", a
// space, the short name and the long name; lines of any other shape give
// nothing. When the line's first TAB follows a space, the short name runs up
// to that TAB less its padding spaces and the long name starts after the TAB;
// otherwise the short name runs up to the next space or tab, a gap of spaces
// and tabs follows, and the long name runs from there to the end. Only a byte
// order mark at the start of a UTF-8 file is dropped.
TransTable parse_table(const QByteArray& bytes, TableEncoding encoding = TableEncoding::Automatic);

} // namespace korvel
