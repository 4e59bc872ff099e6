#pragma once

#include "test_files.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>

namespace korvel::test {

// How a system shows the short names of a disc read without long-name extensions.
enum class ShortNameStyle {
    AsRecorded, // README.TXT;1
    NoVersion,  // README.TXT
    LinuxMount, // readme.txt: lower case, no ";1", no lone final dot
};

QString shown_short_name(const QString& recorded, ShortNameStyle style);

// The bytes of a table file in tests/data/tables.
QByteArray fixture_table(const QString& file_name);

// Builds a directory the way a disc looks when read without long-name
// extensions: an empty file or directory under each short name of the table
// (kind letter "D" for directories), and the table beside them as table_name.
// Returns the short names created, as shown.
QStringList build_disc_directory(const QString& dir, const QByteArray& table, ShortNameStyle style,
                                 const QString& table_name = QStringLiteral("TRANS.TBL"));

// Writes a file at a path of any bytes (names that are no UTF-8, which only
// POSIX systems take); fails the calling test if it cannot.
void write_file_at(const QByteArray& path, const QByteArray& contents);

// Removes a directory and all below it at its end, names of any bytes too,
// which QTemporaryDir cannot spell to remove.
class RemovedAtEnd {
public:
    explicit RemovedAtEnd(QString dir) : dir_(std::move(dir)) {}
    RemovedAtEnd(const RemovedAtEnd&) = delete;
    RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;
    ~RemovedAtEnd();

private:
    QString dir_;
};
// Removes dir with everything below it at any depth, by names relative to
// each directory's descriptor, where QDir stops at the longest path.
void remove_deep_tree(const QString& dir);

} // namespace korvel::test
