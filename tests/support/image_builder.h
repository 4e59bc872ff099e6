#pragma once

// Disc images for the tests, written by genisoimage from a tree the test
// makes, and their raw 2352-byte form; the byte edits that damage them; an
// image nested deeper than any mastering tool writes.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace korvel::test {

// Where a 2048-byte-sector image keeps its primary descriptor and, in it, the root's record.
inline constexpr qsizetype sector_bytes = 2048;
inline constexpr qsizetype descriptor = 16 * sector_bytes;
inline constexpr qsizetype root_record = descriptor + 156;

// A small tree of long names in dir: nested directories, spaces, mixed case,
// names longer than ISO 9660 allows, files of a few sizes with fixed dates.
void build_long_name_tree(const QString& dir);

// genisoimage's image of dir with the options given ("-T", "-R", "-J",
// "-iso-level", "3"...); fails the program when genisoimage fails.
void write_image(const QString& dir, const QString& image, const QStringList& options);

// The raw form of a 2048-byte-sector image: each sector in a 2352-byte one with
// sync, header and the data (mode 1, or mode 2 form 1 with its sub-header);
// EDC and ECC left zero.
enum class RawMode { Mode1, Mode2Form1 };
void write_raw_image(const QString& image, const QString& raw_image, RawMode mode);

// Where the directory record of the entry recorded under that name (as on
// disc: "README.TXT;1", "SUB") starts in an image's bytes; -1 when there is none.
qsizetype directory_record(const QByteArray& image, const QByteArray& recorded_name);

// Both-endian 32-bit field of a directory record at offset (2: extent, 10: size).
void patch_both_endian(QByteArray& image, qsizetype offset, quint32 value);

// The little-endian 32-bit field at offset.
quint32 le32_at(const QByteArray& image, qsizetype offset);

// An image written whole, no genisoimage: depth directories nested as
// D/D/D..., the last holding F.TXT;1 with "hello"; no path table.
QByteArray nested_image(int depth);

// Every place a system use entry of that signature and length ("CE\x1c\x01") starts.
QList<qsizetype> entries_of(const QByteArray& image, const QByteArray& signature_and_length);

// Gives a file or directory that modification time, on every system.
void set_modified(const QString& path, const QDateTime& date);

// Every file and directory under dir as paths relative to it, "/" between names.
QStringList tree_paths(const QString& dir);

} // namespace korvel::test
