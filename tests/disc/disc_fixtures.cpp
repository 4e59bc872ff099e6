/*
 * Shared helpers for the disc reader's tests: they run external tools, open images, rewrite plain
 * 2048-byte images into raw sector layouts, and build and master a sample tree. index_tree and
 * disk_tree flatten the reader's view of an image and an extracted directory into the same
 * SeenTree map, keyed by slash-separated relative paths without a leading slash, so that a single
 * QCOMPARE checks a whole tree. write_sample_image chains build_sample_tree, genisoimage,
 * open_index and index_tree to produce the expected tree that other tests compare against. Most
 * failures end the program through qFatal; open_index only warns and returns null.
 */
#include "disc_fixtures.h"

#include "disc/disc_source.h"
#include "support/host_tool.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>
#include <cstring>
#include <filesystem>

namespace korvel::disc::test {

QByteArray run_tool(const QString& program, const QStringList& arguments)
{
    // Lives only for this call; its "tool" path is what run_host_tool is given.
    const QTemporaryDir done_dir;
    if (std::optional<QByteArray> output = korvel::test::run_host_tool(program, arguments, done_dir.filePath("tool")))
        return *output;
    QProcess process;
    process.start(program, arguments);
    // A run that takes longer than 120 s, crashes or exits nonzero ends the program, reporting
    // what the tool wrote to stderr.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

bool has_problem(const DiscIndex& index, ProblemCode code)
{
    return std::any_of(index.problems().begin(), index.problems().end(),
                       [code](const Problem& problem) { return problem.code == code; });
}

QByteArray read_file(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

std::unique_ptr<const DiscIndex> open_index(const QString& path, std::optional<NameSource> names)
{
    Problem error;
    // encodeName gives the path in the local 8-bit encoding that the std::string interface takes.
    std::unique_ptr<const DiscIndex> index = open_disc(QFile::encodeName(path).toStdString(), error, names);
    if (!index)
        qWarning("cannot open %s: %s", qPrintable(path), error.text.c_str());
    return index;
}

namespace {

// Walks dir depth first; prefix is empty at the root and ends with '/' below it, so keys look like
// "Source Code/empty.h", the same form disk_tree builds with relativeFilePath.
void add_index_entries(const DiscIndex& index, EntryId dir, const QByteArray& prefix, std::size_t piece,
                       SeenTree& tree)
{
    index.for_each_child(dir, [&](EntryId id) {
        const EntryInfo info = index.entry(id);
        const QByteArray path = prefix + QByteArray(info.name.data(), static_cast<qsizetype>(info.name.size()));
        Seen seen;
        // An entry without a date counts as 0, the same value symlinks get on both sides.
        seen.modified = info.modified.value_or(0);
        switch (info.kind) {
        case EntryKind::directory:
            seen.kind = 'd';
            add_index_entries(index, id, path + '/', piece, tree);
            break;
        case EntryKind::symlink:
            seen.kind = 'l';
            seen.data = QByteArray(info.symlink_target.data(), static_cast<qsizetype>(info.symlink_target.size()));
            seen.modified = 0; // extractors differ on whether a link keeps its date
            break;
        case EntryKind::other:
            seen.kind = 'o';
            break;
        case EntryKind::file: {
            // Reads in pieces of piece bytes, appending only what each read returns. For example,
            // 2.5 MiB with the 1 MiB default takes three reads if each returns a full piece; an
            // error or an empty read is fatal, which keeps the loop from spinning.
            QByteArray buffer(static_cast<qsizetype>(piece), '\0');
            for (std::uint64_t at = 0; at < info.size;) {
                const ReadResult got =
                    index.read(id, at, std::as_writable_bytes(std::span(buffer.data(), buffer.size())));
                if (!got.error.empty() || got.size == 0)
                    qFatal("reading %s: %s", path.constData(), got.error.c_str());
                seen.data.append(buffer.constData(), static_cast<qsizetype>(got.size));
                at += got.size;
            }
            break;
        }
        }
        // insert, not replace, so a name the index lists twice gives two entries.
        tree.insert(path, seen);
    });
}

} // namespace

SeenTree index_tree(const DiscIndex& index, std::size_t piece)
{
    SeenTree tree;
    add_index_entries(index, DiscIndex::root, QByteArray(), piece, tree);
    return tree;
}

StoredBytes stored_bytes(const DiscIndex& index, EntryId id)
{
    StoredBytes stored;
    // The range count is kept even when it is 0, so a caller can tell "no ranges" apart from
    // ranges holding empty data.
    const std::vector<StoredRange> ranges = index.stored_ranges(id);
    stored.ranges = ranges.size();
    for (const StoredRange& range : ranges) {
        QByteArray part(qsizetype(range.size), '\0');
        // A short read means the range reaches past the end of its file.
        if (range.file->read_at(range.offset, part.data(), part.size()) != part.size())
            qFatal("a stored range is not all in its file");
        stored.data += part;
    }
    return stored;
}

SeenTree disk_tree(const QString& dir)
{
    SeenTree tree;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        Seen seen;
        seen.modified = info.lastModified().toSecsSinceEpoch();
        // Tested before isDir and isFile, which follow the link; otherwise a link would be
        // recorded as its target's kind.
        if (info.isSymLink()) {
            seen.kind = 'l';
            std::error_code error;
            const std::filesystem::path target =
                std::filesystem::read_symlink(QFile::encodeName(path).toStdString(), error);
            // An unreadable link gives empty data rather than ending the run.
            seen.data = error ? QByteArray() : QByteArray::fromStdString(target.string());
            seen.modified = 0;
        } else if (info.isDir()) {
            seen.kind = 'd';
        } else if (info.isFile()) {
            // kind stays at its default 'f'.
            seen.data = read_file(path);
        } else {
            seen.kind = 'o';
        }
        tree.insert(QFile::encodeName(QDir(dir).relativeFilePath(path)), seen);
    }
    return tree;
}

QByteArray relayout(const QByteArray& plain, Layout layout)
{
    // raw_mode1 and raw_mode2 both fall through to 2352.
    const int size = layout == Layout::raw_sub ? 2448 : layout == Layout::mode2_2336 ? 2336
                     : layout == Layout::subheader_2056                              ? 2056
                                                                                     : 2352;
    const qsizetype sectors = (plain.size() + 2047) / 2048;
    QByteArray out(sectors * size, '\0');
    // Packs two decimal digits into one byte: 59 becomes 0x59.
    const auto bcd = [](int value) { return static_cast<char>((value / 10) << 4 | value % 10); };
    for (qsizetype sector = 0; sector < sectors; ++sector) {
        char* at = out.data() + sector * size;
        const QByteArray data = plain.mid(sector * 2048, 2048).leftJustified(2048, '\0');
        const auto subheader = [](char* into) {
            // Bytes 2 and 6 are the submode byte of the sub-header and of its copy; every other
            // sub-header byte stays zero.
            into[2] = into[6] = 0x08; // data, form 1
        };
        switch (layout) {
        case Layout::mode2_2336:
            subheader(at);
            std::memcpy(at + 8, data.constData(), 2048);
            // These two layouts have no sync or header, only the 8-byte sub-header and the data;
            // 2336 leaves its last 280 bytes zero.
            continue;
        case Layout::subheader_2056:
            subheader(at);
            std::memcpy(at + 8, data.constData(), 2048);
            continue;
        default:
            break;
        }
        // Bytes 0 and 11 stay zero, which gives the 12-byte sync pattern; EDC and ECC are left
        // zero in every raw layout.
        std::memset(at + 1, 0xFF, 10);
        // The address counts the 150-sector two-second offset: sector 0 becomes 00:02:00, and
        // sector 4350 becomes 4500, which is 01:00:00.
        const qsizetype address = sector + 150;
        at[12] = bcd(static_cast<int>(address / (60 * 75)));
        at[13] = bcd(static_cast<int>(address / 75 % 60));
        at[14] = bcd(static_cast<int>(address % 75));
        // In mode 2 the data follows an 8-byte sub-header at 16; in mode 1 it starts at 16.
        if (layout == Layout::raw_mode2) {
            at[15] = 2;
            subheader(at + 16);
            std::memcpy(at + 24, data.constData(), 2048);
        } else {
            at[15] = 1;
            std::memcpy(at + 16, data.constData(), 2048);
        }
        if (layout == Layout::raw_sub)
            std::memset(at + 2352, 0x5A, 96); // subchannel bytes the reader must pass over
    }
    return out;
}

void build_sample_tree(const QString& dir)
{
    const QDateTime date(QDate(2001, 2, 3), QTime(4, 5, 6), QTimeZone::utc());
    int counter = 0;
    // Each put dates its file one hour later than the one before: the first gets 05:06:06 UTC, the
    // second 06:05:06, so dates that were swapped or dropped do not match.
    const auto put = [&](const QString& relative, const QByteArray& contents) {
        const QString path = dir + u'/' + relative;
        write_file(path, contents);
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite) ||
            !file.setFileTime(date.addSecs(3600 * ++counter), QFileDevice::FileModificationTime))
            qFatal("cannot date %s", qPrintable(path));
    };
    put(QStringLiteral("Read Me First.txt"), "read me\n");
    // 5000 bytes spans three 2048-byte sectors and ends partway through the last.
    put(QStringLiteral("MAKEFILE"), QByteArray(5000, 'm'));
    put(QStringLiteral("Source Code/main program.c"), "int main(void) { return 0; }\n");
    put(QStringLiteral("Source Code/empty.h"), "");
    QByteArray pattern;
    for (int index = 0; index < 70000; ++index)
        pattern.append(static_cast<char>(index * 7 + index / 251));
    put(QStringLiteral("Source Code/Deeper Level/notes about the build.txt"), pattern);
    put(QStringLiteral("Größe – ünïcödé.txt"), "utf-8 name\n");
    put(QStringLiteral("a/b/c/d/e/f/g/h/i/j/deep file.txt"), "deep\n");
    // put only creates directories that hold a file, so the empty one is made here.
    QDir().mkpath(dir + QStringLiteral("/Empty Directory"));
    // The target is relative and the link gets no date; both trees record modified as 0 for links.
    QFile::link(QStringLiteral("Source Code/main program.c"), dir + QStringLiteral("/link to main"));
}

SampleImage write_sample_image(const QString& work)
{
    const QString tree = work + QStringLiteral("/tree");
    build_sample_tree(tree);
    const QString plain = work + QStringLiteral("/plain.iso");
    run_tool(QStringLiteral("genisoimage"), {"-quiet", "-R", "-J", "-o", plain, tree});
    // The expected tree comes from the reader's own view of plain.iso, not from the tree on disk;
    // open_index's result is dereferenced unchecked.
    return {plain, index_tree(*open_index(plain))};
}

} // namespace korvel::disc::test
