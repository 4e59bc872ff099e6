#pragma once

// What the disc reader's tests share: running the mastering and reading tools,
// the reader's tree of an image as a map, an extracted tree as the same map,
// and the layouts a plain image is rewritten into.

#include "disc/disc_index.h"
#include "support/test_files.h"

#include <QByteArray>
#include <QMetaType>
#include <QMultiMap>
#include <QString>
#include <QStringList>

namespace korvel::disc::test {

// Whether the index says a problem of that code.
bool has_problem(const DiscIndex& index, ProblemCode code);

// Runs a tool; fails the program when it does not exit 0.
QByteArray run_tool(const QString& program, const QStringList& arguments);

// One entry as both sides are compared: kind, data (or symlink target), date.
struct Seen {
    char kind = 'f'; // f file, d directory, l symlink, o other
    QByteArray data;
    qint64 modified = 0;
    bool operator==(const Seen&) const = default;
};
// A multimap, so that an entry listed twice shows twice.
using SeenTree = QMultiMap<QByteArray, Seen>;

// Every entry the index shows, by its path of names, with its data read
// through DiscIndex::read in pieces of piece bytes.
SeenTree index_tree(const DiscIndex& index, std::size_t piece = 1 << 20);
// A file's bytes read from the image files at its stored ranges, and how
// many ranges there were (0: the index gives none).
struct StoredBytes {
    QByteArray data;
    std::size_t ranges = 0;
};
StoredBytes stored_bytes(const DiscIndex& index, EntryId id);
// Every entry of an extracted tree on disk.
SeenTree disk_tree(const QString& dir);

// The index of the image at path; fails the test when it cannot be opened.
std::unique_ptr<const DiscIndex> open_index(const QString& path,
                                            std::optional<NameSource> names = std::nullopt);

QByteArray read_file(const QString& path);
using korvel::test::write_file;

// A plain image's sectors in another stored size (2352 mode 1 or mode 2
// form 1, 2448, 2336, 2056), sync, headers and sub-headers filled in.
enum class Layout { raw_mode1, raw_mode2, raw_sub, mode2_2336, subheader_2056 };
QByteArray relayout(const QByteArray& plain, Layout layout);

// A small tree with names of every kind a disc has, a deep branch that makes
// mkisofs relocate, dated files, and a symlink.
void build_sample_tree(const QString& dir);

// The sample tree below work, mastered by genisoimage with Rock Ridge and
// Joliet as work/plain.iso, and what its index shows: what the tests of
// other layouts and containers of the same disc compare with.
struct SampleImage {
    QString plain;
    SeenTree expected;
};
SampleImage write_sample_image(const QString& work);

} // namespace korvel::disc::test

Q_DECLARE_METATYPE(korvel::disc::ProblemCode)
