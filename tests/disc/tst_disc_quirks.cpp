// What old discs and damaged images hold, made by a few byte edits of a
// genisoimage image (or written here whole): each quirk reads as the disc's
// readers of its time read it, and each fault is answered with what could be
// read and a word on what could not, never a crash or a hang.
#include "disc/disc_source.h"
#include "disc_fixtures.h"
#include "support/image_builder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace korvel::disc;
using namespace korvel::disc::test;
using korvel::test::descriptor;
using korvel::test::directory_record;
using korvel::test::entries_of;
using korvel::test::le32_at;
using korvel::test::nested_image;
using korvel::test::patch_both_endian;
using korvel::test::root_record;
using korvel::test::sector_bytes;

namespace {

// Both path tables overwritten with bytes of no meaning.
void garble_path_tables(QByteArray& image)
{
    const qsizetype size = le32_at(image, descriptor + 132);
    for (const qsizetype table : {qsizetype(le32_at(image, descriptor + 140)),
                                  qsizetype(qFromBigEndian<quint32>(image.constData() + descriptor + 148))})
        image.replace(table * sector_bytes, size, QByteArray(size, '\xA5'));
}

// The extents of every directory, from the little-endian path table.
QList<quint32> directory_extents(const QByteArray& image)
{
    const quint32 size = le32_at(image, descriptor + 132);
    const qsizetype table = qsizetype(le32_at(image, descriptor + 140)) * sector_bytes;
    QList<quint32> extents;
    for (qsizetype at = table; at < table + size;) {
        const auto name_size = static_cast<unsigned char>(image[at]);
        extents.append(le32_at(image, at + 2));
        at += 8 + name_size + name_size % 2;
    }
    return extents;
}

// Each directory record of the image, by where it starts.
QList<qsizetype> all_records(const QByteArray& image)
{
    QList<qsizetype> records;
    for (const quint32 extent : directory_extents(image)) {
        const qsizetype start = qsizetype(extent) * sector_bytes;
        const quint32 size = le32_at(image, start + 10);
        for (qsizetype sector = start; sector < start + size; sector += sector_bytes)
            for (qsizetype at = sector; at < sector + sector_bytes && image[at] != 0;
                 at += static_cast<unsigned char>(image[at]))
                records.append(at);
    }
    return records;
}

// The same image as a High Sierra disc: descriptors with the block number
// first and "CDROM", path table entries with the extent first, directory
// records with their flags one byte earlier (High Sierra dates have no zone).
QByteArray to_high_sierra(QByteArray image)
{
    const QList<qsizetype> records = all_records(image);
    const QByteArray iso = image.mid(descriptor, sector_bytes);
    QByteArray hs(sector_bytes, '\0');
    const auto copy = [&](qsizetype to, qsizetype from, qsizetype size) { hs.replace(to, size, iso.mid(from, size)); };
    patch_both_endian(hs, 0, 16);
    hs[8] = 1;
    hs.replace(9, 5, "CDROM");
    hs[14] = 1;
    copy(16, 8, 32);    // system
    copy(48, 40, 32);   // volume
    copy(88, 80, 8);    // volume space
    copy(128, 120, 16); // set size, sequence, block size
    copy(140, 132, 8);  // path table size
    copy(148, 140, 4);  // little-endian path table
    copy(164, 148, 4);  // big-endian path table
    copy(180, 156, 34); // root record
    hs[180 + 24] = hs[180 + 25];
    hs[180 + 25] = 0;
    copy(766, 813, 16); // creation date, no zone
    const quint32 size = le32_at(image, descriptor + 132);
    for (const qsizetype table : {qsizetype(le32_at(image, descriptor + 140)),
                                  qsizetype(qFromBigEndian<quint32>(image.constData() + descriptor + 148))}) {
        for (qsizetype at = table * sector_bytes; at < table * sector_bytes + size;) {
            const QByteArray entry = image.mid(at, 8);
            const auto name_size = static_cast<unsigned char>(entry[0]);
            image.replace(at, 4, entry.mid(2, 4));
            image[at + 4] = entry[1];
            image[at + 5] = entry[0];
            at += 8 + name_size + name_size % 2;
        }
    }
    for (const qsizetype record : records) {
        image[record + 24] = image[record + 25];
        image[record + 25] = 0;
    }
    image.replace(descriptor, sector_bytes, hs);
    QByteArray terminator(sector_bytes, '\0');
    patch_both_endian(terminator, 0, 17);
    terminator[8] = char(255);
    terminator.replace(9, 5, "CDROM");
    terminator[14] = 1;
    image.replace(descriptor + sector_bytes, sector_bytes, terminator);
    return image;
}

// A raw mode 2 image written here whole: one file of two form 2 sectors,
// its record marked form 2 by its XA entry, as Video CDs record their streams.
QByteArray form2_image(const QByteArray& first, const QByteArray& second)
{
    QByteArray plain(22 * sector_bytes, '\0');
    char* pvd = plain.data() + descriptor;
    pvd[0] = 1;
    std::memcpy(pvd + 1, "CD001", 5);
    pvd[6] = 1;
    patch_both_endian(plain, descriptor + 80, 22);
    plain[root_record] = 34;
    patch_both_endian(plain, root_record + 2, 18);
    patch_both_endian(plain, root_record + 10, sector_bytes);
    plain[root_record + 25] = 2;
    plain[root_record + 32] = 1;
    plain[descriptor + sector_bytes] = char(255);
    plain.replace(descriptor + sector_bytes + 1, 5, "CD001");
    qsizetype at = 18 * sector_bytes;
    for (const char name : {'\0', '\1'}) {
        plain[at] = 34;
        patch_both_endian(plain, at + 2, 18);
        patch_both_endian(plain, at + 10, sector_bytes);
        plain[at + 25] = 2;
        plain[at + 32] = 1;
        plain[at + 33] = name;
        at += 34;
    }
    const QByteArray name = "STREAM.DAT;1";
    QByteArray record(33 + name.size() + 14 + (name.size() % 2 == 0 ? 1 : 0), '\0');
    record[0] = char(record.size());
    patch_both_endian(record, 2, 20);
    patch_both_endian(record, 10, 2 * sector_bytes);
    record[32] = char(name.size());
    record.replace(33, name.size(), name);
    QByteArray xa(14, '\0');
    xa[4] = 0x15; // form 2, read permissions
    xa[6] = 'X';
    xa[7] = 'A';
    record.replace(record.size() - 14, 14, xa);
    plain.replace(at, record.size(), record);
    QByteArray raw = relayout(plain, Layout::raw_mode2);
    for (int index = 0; index < 2; ++index) {
        char* sector = raw.data() + (20 + index) * 2352;
        sector[16 + 2] = sector[16 + 6] = 0x20; // sub-header: form 2
        std::memcpy(sector + 24, (index == 0 ? first : second).constData(), 2324);
    }
    return raw;
}

} // namespace

class DiscQuirksTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The image's dates in UTC, so that a High Sierra copy (which has no zone) reads the same.
        qputenv("TZ", "UTC");
        QVERIFY(work_.isValid());
        build_sample_tree(work_.filePath(QStringLiteral("tree")));
        write_file(work_.filePath(QStringLiteral("pair/A.TXT")), "resource fork\n");
        write_file(work_.filePath(QStringLiteral("pair/B.TXT")), "the file itself\n");
        write_file(work_.filePath(QStringLiteral("pair/BIG.DAT")),
                   QByteArray(2048, 'A') + QByteArray(2048, 'B') + QByteArray(2048, 'C'));
        plain_ = work_.filePath(QStringLiteral("plain.iso"));
        run_tool(QStringLiteral("genisoimage"), {"-quiet", "-o", plain_, work_.filePath(QStringLiteral("tree"))});
        expected_ = index_tree(*open_index(plain_));
        QVERIFY(expected_.size() > 10);
    }

    // A root record of 68 bytes, big-endian halves left zero, path tables of
    // garbage: each reads as the unpatched image, with nothing to report.
    void reads_what_old_discs_hold_data()
    {
        QTest::addColumn<int>("quirk");
        QTest::newRow("a 68-byte root record") << 0;
        QTest::newRow("big-endian halves zero") << 1;
        QTest::newRow("path tables of garbage") << 2;
    }
    void reads_what_old_discs_hold()
    {
        QFETCH(int, quirk);
        QByteArray image = read_file(plain_);
        if (quirk == 0) {
            image[root_record] = 68;
        } else if (quirk == 1) {
            for (const qsizetype record : all_records(image) + QList<qsizetype>{root_record})
                for (const int field : {2, 10})
                    image.replace(record + field + 4, 4, QByteArray(4, '\0'));
            image.replace(descriptor + 84, 4, QByteArray(4, '\0'));
        } else {
            garble_path_tables(image);
        }
        std::unique_ptr<const DiscIndex> index = open_patched(image);
        QVERIFY(index);
        QVERIFY(index->problems().empty());
        QCOMPARE(index_tree(*index), expected_);
    }

    void finds_directories_through_the_path_table_data()
    {
        QTest::addColumn<QByteArray>("damaged");
        QTest::newRow("the root") << QByteArray();
        QTest::newRow("a directory below it") << QByteArray("SOURCE_C");
    }

    // A directory record that leads to a sector of zeros, the path tables
    // intact: the path table finds the directory, as DOS readers found it,
    // and the index says so.
    void finds_directories_through_the_path_table()
    {
        QFETCH(QByteArray, damaged);
        QByteArray image = read_file(plain_);
        const qsizetype record = damaged.isEmpty() ? root_record : directory_record(image, damaged);
        QVERIFY(record > 0);
        patch_both_endian(image, record + 2, 1);
        std::unique_ptr<const DiscIndex> index = open_patched(image);
        QVERIFY(index);
        QCOMPARE(index_tree(*index), expected_);
        QVERIFY(has_problem(*index, ProblemCode::place_from_path_table));
    }

    // Garbage in the path table and a root leading nowhere: the root's reading
    // fails with a reason, no entry is made up.
    void says_when_no_root_is_found()
    {
        QByteArray image = read_file(plain_);
        patch_both_endian(image, root_record + 2, 1);
        garble_path_tables(image);
        std::unique_ptr<const DiscIndex> index = open_patched(image);
        QVERIFY(index);
        QVERIFY(!index->problems().empty());
        QVERIFY(index_tree(*index).isEmpty());
    }

    // A Macintosh resource fork recorded as an associated file under the
    // main file's name: the main file shows once, with its own data.
    void leaves_out_associated_files()
    {
        QByteArray image = pair_image();
        const qsizetype fork = directory_record(image, "A.TXT;1");
        const qsizetype main = directory_record(image, "B.TXT;1");
        QVERIFY(fork > 0 && main > 0);
        image[fork + 25] = char(image[fork + 25] | 0x04);
        image[main + 33] = 'A';
        std::unique_ptr<const DiscIndex> index = open_patched(image);
        QVERIFY(index);
        const SeenTree tree = index_tree(*index);
        QCOMPARE(tree.keys(), (QList<QByteArray>{"A.TXT;1", "BIG.DAT;1"}));
        QCOMPARE(tree.value("A.TXT;1").data, QByteArray("the file itself\n"));
    }

    // A file in two extents (as for files of 4 GiB and more), made by
    // splitting one record in two: its data is both, joined.
    void joins_multi_extent_files()
    {
        const QByteArray image = split_in_two_extents(false);
        QVERIFY(!image.isEmpty());
        std::unique_ptr<const DiscIndex> index = open_patched(image);
        QVERIFY(index);
        const EntryId id = *index->find("BIG.DAT;1");
        QCOMPARE(index->extents(id).size(), std::size_t{2});
        QCOMPARE(index_tree(*index).value("BIG.DAT;1").data, QByteArray(4096, 'A').replace(2048, 2048, QByteArray(2048, 'B')) +
                                                           QByteArray(2048, 'C'));
    }

    void a_file_in_extents_is_stored_as_its_ranges_data()
    {
        QTest::addColumn<bool>("reversed");
        QTest::addColumn<std::size_t>("ranges");
        QTest::newRow("extents one after another: one range") << false << std::size_t{1};
        QTest::newRow("the later sectors first: two ranges") << true << std::size_t{2};
    }

    // The ranges of a multi-extent file, copied one after another, are the
    // file's data as read() gives it.
    void a_file_in_extents_is_stored_as_its_ranges()
    {
        QFETCH(bool, reversed);
        QFETCH(std::size_t, ranges);
        const QByteArray image = split_in_two_extents(reversed);
        QVERIFY(!image.isEmpty());
        std::unique_ptr<const DiscIndex> index = open_patched(image);
        QVERIFY(index);
        const EntryId id = *index->find("BIG.DAT;1");
        const StoredBytes stored = stored_bytes(*index, id);
        QCOMPARE(stored.ranges, ranges);
        const QByteArray a_b = QByteArray(2048, 'A') + QByteArray(2048, 'B');
        QCOMPARE(stored.data, reversed ? QByteArray(2048, 'C') + a_b : a_b + QByteArray(2048, 'C'));
        QCOMPARE(stored.data, index_tree(*index).value("BIG.DAT;1").data);
    }

    // An interleaved file: one sector of its data, then one of a gap, in turn.
    void reads_interleaved_files_with_their_gaps()
    {
        QByteArray image = pair_image();
        const qsizetype record = directory_record(image, "BIG.DAT;1");
        image[record + 26] = 1;
        image[record + 27] = 1;
        patch_both_endian(image, record + 10, 4096);
        std::unique_ptr<const DiscIndex> index = open_patched(image);
        QVERIFY(index);
        QCOMPARE(index_tree(*index).value("BIG.DAT;1").data, QByteArray(2048, 'A') + QByteArray(2048, 'C'));
        QCOMPARE(index_tree(*index, 1000).value("BIG.DAT;1").data, QByteArray(2048, 'A') + QByteArray(2048, 'C'));
        // Its gaps are no part of it: it is read, never copied as a range.
        QCOMPARE(index->stored_ranges(*index->find("BIG.DAT;1")).size(), std::size_t{0});
    }

    // A High Sierra disc, made by moving the fields of an ISO 9660 image to
    // where High Sierra has them: the same tree, bytes and dates.
    void reads_high_sierra()
    {
        const QString converted = work_.filePath(QStringLiteral("high-sierra.iso"));
        write_file(converted, to_high_sierra(read_file(plain_)));
        std::unique_ptr<const DiscIndex> index = open_index(converted);
        QVERIFY(index);
        QVERIFY(index->high_sierra());
        QVERIFY(index->problems().empty());
        QCOMPARE(index_tree(*index), expected_);
        // And its root through its own path table, when its root record fails.
        QByteArray broken = read_file(converted);
        patch_both_endian(broken, descriptor + 180 + 2, 1);
        write_file(converted, broken);
        index = open_index(converted);
        QVERIFY(index);
        QCOMPARE(index_tree(*index), expected_);
    }

    // A subdirectory whose record leads back to the root: it is left empty
    // and said, its siblings all show.
    void breaks_directory_loops()
    {
        QByteArray image = read_file(plain_);
        const qsizetype record = directory_record(image, "SOURCE_C");
        patch_both_endian(image, record + 2, le32_at(image, root_record + 2));
        std::unique_ptr<const DiscIndex> index = open_patched(image);
        QVERIFY(index);
        QVERIFY(has_problem(*index, ProblemCode::directory_loop));
        const SeenTree tree = index_tree(*index);
        QVERIFY(tree.contains("SOURCE_C"));
        QVERIFY(!tree.contains("SOURCE_C/MAIN_PRO.C;1"));
        for (const QByteArray& path : expected_.keys())
            if (!path.startsWith("SOURCE_C/"))
                QVERIFY2(tree.contains(path), path.constData());
    }

    // A root that claims 4 GiB: read up to the image's end, no further, and said.
    void reads_a_huge_claimed_directory_in_part()
    {
        QByteArray image = read_file(plain_);
        patch_both_endian(image, root_record + 10, 0xFFFFF800u);
        const qsizetype root = qsizetype(le32_at(image, root_record + 2)) * sector_bytes;
        patch_both_endian(image, root + 10, 0xFFFFF800u);
        std::unique_ptr<const DiscIndex> index = open_patched(image);
        QVERIFY(index);
        QVERIFY(has_problem(*index, ProblemCode::directory_past_end));
        const SeenTree tree = index_tree(*index);
        for (const QByteArray& path : expected_.keys())
            QVERIFY2(tree.contains(path), path.constData());
    }

    void answers_truncated_images_data()
    {
        QTest::addColumn<int>("permille");
        for (const int permille : {0, 5, 10, 20, 40, 60, 80, 120, 200, 400, 600, 800, 950, 999})
            QTest::addRow("cut at %d/1000", permille) << permille;
    }

    // Cut anywhere: no crash; an image cut inside its directories says so; a
    // file whose data is past the cut fails its own read only.
    void answers_truncated_images()
    {
        QFETCH(int, permille);
        const QByteArray image = read_file(plain_);
        const QString cut = work_.filePath(QStringLiteral("cut.iso"));
        write_file(cut, image.left(image.size() * permille / 1000));
        Problem error;
        std::unique_ptr<const DiscIndex> index = open_disc(QFile::encodeName(cut).toStdString(), error);
        if (!index) {
            QVERIFY(error.failed());
            return;
        }
        qsizetype readable = 0;
        qsizetype failed = 0;
        std::function<void(EntryId)> walk = [&](EntryId dir) {
            index->for_each_child(dir, [&](EntryId id) {
                const EntryInfo info = index->entry(id);
                if (info.kind == EntryKind::directory)
                    return walk(id);
                QByteArray data(qsizetype(info.size), '\0');
                const ReadResult got = index->read(id, 0, std::as_writable_bytes(std::span(data.data(), data.size())));
                if (got.error.empty()) {
                    QCOMPARE(got.size, std::size_t(info.size));
                    ++readable;
                } else {
                    QCOMPARE(got.code, ProblemCode::past_end);
                    ++failed;
                }
            });
        };
        walk(DiscIndex::root);
        const qsizetype files =
            qsizetype(std::count_if(expected_.begin(), expected_.end(), [](const Seen& seen) { return seen.kind == 'f'; }));
        if (index->problems().empty()) {
            QCOMPARE(readable, files);
        } else {
            QVERIFY(readable < files);
            QVERIFY(failed == 0 || has_problem(*index, ProblemCode::data_past_end));
        }
    }

    // A Rock Ridge child link that leads back to the root: the loop is cut,
    // said, and everything else shows.
    void breaks_child_link_loops()
    {
        QByteArray image = mastered({"-R"}, QStringLiteral("tree"));
        const QList<qsizetype> links = entries_of(image, QByteArray("CL\x0c\x01", 4));
        QVERIFY(!links.isEmpty());
        for (const qsizetype link : links)
            patch_both_endian(image, link + 4, le32_at(image, root_record + 2));
        std::unique_ptr<const DiscIndex> index = open_patched(image);
        QVERIFY(index);
        QVERIFY(has_problem(*index, ProblemCode::directory_loop));
        QVERIFY(index->find("Source Code/Deeper Level/notes about the build.txt"));
    }

    // Child links lost: the directories mkisofs moved into rr_moved show
    // there, with their files, and the loss of the links is said.
    void shows_relocated_directories_no_link_reaches()
    {
        QByteArray image = mastered({"-R"}, QStringLiteral("tree"));
        const QList<qsizetype> links = entries_of(image, QByteArray("CL\x0c\x01", 4));
        QVERIFY(!links.isEmpty());
        for (const qsizetype link : links)
            image.replace(link, 2, "XX");
        std::unique_ptr<const DiscIndex> index = open_patched(image);
        QVERIFY(index);
        QVERIFY(has_problem(*index, ProblemCode::relocated_unlinked));
        const SeenTree tree = index_tree(*index);
        const auto moved = std::find_if(tree.keyBegin(), tree.keyEnd(), [](const QByteArray& path) {
            return path.startsWith("rr_moved/") && path.endsWith("/deep file.txt");
        });
        QVERIFY(moved != tree.keyEnd());
        QCOMPARE(tree.value(*moved).data, QByteArray("deep\n"));
        QVERIFY(index->find("Source Code/Deeper Level/notes about the build.txt"));
    }

    // Continuation areas pointing past the image's end: their entries are
    // lost and said, the records themselves still show.
    void answers_continuation_areas_pointing_anywhere()
    {
        QByteArray image = mastered({"-R"}, QStringLiteral("tree"));
        const QList<qsizetype> areas = entries_of(image, QByteArray("CE\x1c\x01", 4));
        QVERIFY(!areas.isEmpty());
        for (const qsizetype area : areas)
            patch_both_endian(image, area + 4, 0xFFFFFFF0u);
        std::unique_ptr<const DiscIndex> index = open_patched(image);
        QVERIFY(index);
        QVERIFY(has_problem(*index, ProblemCode::continuation_past_end));
        QVERIFY(index->find("Read Me First.txt"));
    }

    // XA attributes before the sharing protocol entry of the root's own
    // record, as genisoimage -XA writes them: the Rock Ridge entries behind
    // them read as in an image without them, names, dates and links.
    void reads_rock_ridge_behind_xa_attributes()
    {
        const QByteArray image = mastered({"-R", "-XA"}, QStringLiteral("tree"));
        QVERIFY(image.contains(QByteArray("XA\0\0\0\0\0\0SP\x07\x01", 12)));
        std::unique_ptr<const DiscIndex> index = open_patched(image);
        QVERIFY(index);
        QVERIFY(index->has_rock_ridge());
        QVERIFY(index->problems().empty());
        const SeenTree with_xa = index_tree(*index);
        QCOMPARE(with_xa, index_tree(*open_patched(mastered({"-R"}, QStringLiteral("tree")))));
        QVERIFY(with_xa.contains("Read Me First.txt"));
    }

    void bounds_continuation_chains_data()
    {
        QTest::addColumn<int>("areas");
        QTest::addColumn<int>("back_to"); // the area the last one leads back to; -1: none
        QTest::addColumn<int>("past_block"); // bytes the first area's length runs past its block
        QTest::addColumn<ProblemCode>("problem");
        QTest::newRow("an area up to its block's end") << 1 << -1 << 0 << ProblemCode::none;
        QTest::newRow("an area a byte past its block's end") << 1 << -1 << 1 << ProblemCode::continuation_bounds;
        QTest::newRow("31 areas, as many as Linux follows") << 31 << -1 << -1 << ProblemCode::none;
        QTest::newRow("32 areas") << 32 << -1 << -1 << ProblemCode::continuation_chain_long;
        QTest::newRow("an area leading to itself") << 1 << 0 << -1 << ProblemCode::continuation_loop;
        QTest::newRow("the third area leading to the first") << 3 << 0 << -1 << ProblemCode::continuation_loop;
    }

    // A long name whose end genisoimage writes in a continuation area, the
    // area moved to the end of its block behind a chain of others: a chain
    // within its blocks, of no more areas than Linux follows, gives the
    // whole name; one past a block's end, too long, or coming back to an
    // area it has read stops with a problem, having read each area once.
    void bounds_continuation_chains()
    {
        QFETCH(int, areas);
        QFETCH(int, back_to);
        QFETCH(int, past_block);
        QFETCH(ProblemCode, problem);
        const QByteArray name = QByteArray(180, 'A') + ".txt";
        write_file(work_.filePath(QStringLiteral("long/") + QString::fromLatin1(name)), "long\n");
        QByteArray image = mastered({"-R"}, QStringLiteral("long"));
        const qsizetype record = directory_record(image, "AAAAAAAA.TXT;1");
        QVERIFY(record > 0);
        const qsizetype ce = image.indexOf(QByteArray("CE\x1c\x01", 4), record);
        QVERIFY(ce > record && ce < record + static_cast<unsigned char>(image[record]));
        if (past_block >= 0)
            patch_both_endian(image, ce + 20, quint32(sector_bytes - le32_at(image, ce + 12) + past_block));
        else
            QVERIFY(chain_continuation(image, ce, areas, back_to));
        std::unique_ptr<const DiscIndex> index = open_patched(image);
        QVERIFY(index);
        if (problem == ProblemCode::none) {
            QVERIFY(index->problems().empty());
            QVERIFY(index->find(std::string_view(name.constData(), name.size())));
        } else {
            QCOMPARE(index->problems().size(), std::size_t{1});
            QCOMPARE(index->problems().front().code, problem);
            if (back_to >= 0)
                QVERIFY(index->find(std::string_view(name.constData(), name.size())));
        }
    }

    // A file recorded in mode 2 form 2 gives the 2324 bytes of each sector.
    void reads_form2_files_whole()
    {
        QByteArray first(2324, '\0');
        QByteArray second(2324, '\0');
        for (int index = 0; index < 2324; ++index) {
            first[index] = char(index % 251);
            second[index] = char(index % 241 + 3);
        }
        std::unique_ptr<const DiscIndex> index = open_patched(form2_image(first, second));
        QVERIFY(index);
        const EntryId id = *index->find("STREAM.DAT;1");
        QVERIFY(index->entry(id).form2);
        QCOMPARE(index->entry(id).size, std::uint64_t{2 * 2324});
        QCOMPARE(index_tree(*index).value("STREAM.DAT;1").data, first + second);
        QCOMPARE(index_tree(*index, 1000).value("STREAM.DAT;1").data, first + second);
    }

    void flags_names_a_caller_must_map_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("recorded");
        QTest::addColumn<QByteArray>("patched");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("flags");
        const QByteArray utf16 = QByteArray("\0R\0e\0a\0d\0 \0M\0e", 14);
        QTest::newRow("Rock Ridge name with a slash")
            << QStringList{"-R"} << QByteArray("Read Me First") << QByteArray("Read/Me First")
            << QByteArray("Read/Me First.txt") << int(name_flag::needs_mapping);
        QTest::newRow("Rock Ridge name not UTF-8")
            << QStringList{"-R"} << QByteArray("Read Me First") << QByteArray("Read\xFFMe First")
            << QByteArray("Read\xFFMe First.txt") << int(name_flag::not_utf8);
        QTest::newRow("Rock Ridge name of a dot")
            << QStringList{"-R"} << QByteArray("NM\x0d\x01\x00MAKEFILE", 13)
            << QByteArray("NM\x06\x01\x00.PD\x07\x01\x00\x00\x00", 13) << QByteArray(".")
            << int(name_flag::needs_mapping);
        QTest::newRow("Joliet name with a lone surrogate")
            << QStringList{"-J"} << utf16 << QByteArray("\xD8\x00\0e\0a\0d\0 \0M\0e", 14)
            << QByteArray("\xED\xA0\x80""ead Me First.txt") << int(name_flag::not_utf8 | name_flag::needs_mapping);
    }

    // Names no file system takes as they are stay in the index, flagged, for
    // the caller to map; they are never dropped.
    void flags_names_a_caller_must_map()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, recorded);
        QFETCH(QByteArray, patched);
        QFETCH(QByteArray, name);
        QFETCH(int, flags);
        QByteArray image = mastered(options, QStringLiteral("tree"));
        const qsizetype entries = index_tree(*open_patched(image)).size();
        const qsizetype at = image.indexOf(recorded);
        QVERIFY(at > 0);
        image.replace(at, patched.size(), patched);
        std::unique_ptr<const DiscIndex> index = open_patched(image);
        QVERIFY(index);
        const std::optional<EntryId> id = index->child(DiscIndex::root, std::string_view(name.constData(), name.size()));
        QVERIFY(id);
        QCOMPARE(int(index->entry(*id).name_flags), flags);
        QCOMPARE(index_tree(*index).size(), entries);
    }

    void name_entries_of_other_flags_are_no_names_data()
    {
        QTest::addColumn<char>("flags");
        QTest::newRow("the host's name") << char(0x20);
        QTest::newRow("a reserved flag") << char(0x80);
        QTest::newRow("a name that continues, of the host") << char(0x21);
    }

    // An NM entry that names the host or has flags not defined gives no name
    // of the entry: it keeps its ISO 9660 name, as Linux's isofs shows it.
    void name_entries_of_other_flags_are_no_names()
    {
        QFETCH(char, flags);
        QByteArray image = mastered({"-R"}, QStringLiteral("tree"));
        const qsizetype entries = index_tree(*open_patched(image)).size();
        const QByteArray entry("NM\x0d\x01\x00MAKEFILE", 13);
        const qsizetype at = image.indexOf(entry);
        QVERIFY(at > 0);
        image[at + 4] = flags;
        std::unique_ptr<const DiscIndex> index = open_patched(image);
        QVERIFY(index);
        QVERIFY(!index->child(DiscIndex::root, "MAKEFILE"));
        bool iso_name = false;
        index->for_each_child(DiscIndex::root, [&](EntryId id) {
            iso_name = iso_name || index->entry(id).name.starts_with("MAKEFILE.");
        });
        QVERIFY(iso_name);
        QCOMPARE(index_tree(*index).size(), entries);
    }

    // The sharing protocol entry counts where the root's record starts its
    // entries, once: another one after it, here in place of the extensions'
    // reference, moves no record's entries.
    void a_later_sharing_protocol_entry_is_no_offset()
    {
        QByteArray image = mastered({"-R"}, QStringLiteral("tree"));
        const qsizetype reference = image.indexOf("RRIP_1991A");
        QVERIFY(reference > 8);
        image.replace(reference - 8, 7, QByteArray("SP\x07\x01\xBE\xEF\x09", 7));
        std::unique_ptr<const DiscIndex> index = open_patched(image);
        QVERIFY(index);
        QVERIFY(index->has_rock_ridge());
        QVERIFY(index->child(DiscIndex::root, "MAKEFILE"));
    }

    void fails_reads_of_data_past_the_end_data()
    {
        QTest::addColumn<quint32>("extent");
        QTest::newRow("just past the end") << quint32(22);
        QTest::newRow("the last sector address") << quint32(0xFFFFFFFF);
        QTest::newRow("a run that reaches the last address") << quint32(0xFFFFFFFE);
    }

    // A file whose data lies past the image's end, as far as the sector
    // addresses go: its reads fail at once, and the index says so.
    void fails_reads_of_data_past_the_end()
    {
        QFETCH(quint32, extent);
        QByteArray image = nested_image(0);
        const qsizetype record = directory_record(image, "F.TXT;1");
        QVERIFY(record > 0);
        patch_both_endian(image, record + 2, extent);
        patch_both_endian(image, record + 10, 9000);
        std::unique_ptr<const DiscIndex> index = open_patched(image);
        QVERIFY(index);
        QVERIFY(has_problem(*index, ProblemCode::data_past_end));
        QByteArray data(9000, '\0');
        const ReadResult got =
            index->read(*index->find("F.TXT;1"), 0, std::as_writable_bytes(std::span(data.data(), data.size())));
        QCOMPARE(got.code, ProblemCode::past_end);
        QCOMPARE(got.size, std::size_t{0});
    }

    void skips_rock_ridge_entries_of_another_version_data()
    {
        QTest::addColumn<QByteArray>("signature");
        QTest::newRow("a symlink's SL") << QByteArray("SL");
        QTest::newRow("a name's NM") << QByteArray("NM");
    }

    // SUSP and RRIP entries are all of version 1: one of another version has
    // a layout of its own, and is read as if it were not there.
    void skips_rock_ridge_entries_of_another_version()
    {
        QFETCH(QByteArray, signature);
        QByteArray image = mastered({"-R"}, QStringLiteral("tree"));
        const std::unique_ptr<const DiscIndex> before = open_patched(image);
        const std::optional<EntryId> link = before->find("link to main");
        QVERIFY(link);
        QCOMPARE(before->entry(*link).symlink_target, std::string_view("Source Code/main program.c"));
        // The link's own record: its NM holds the name, its SL the target.
        const QList<qsizetype> records = all_records(image);
        const auto record = std::find_if(records.begin(), records.end(), [&image](qsizetype at) {
            return image.mid(at, static_cast<unsigned char>(image[at])).contains("link to main");
        });
        QVERIFY(record != records.end());
        const QByteArray bytes = image.mid(*record, static_cast<unsigned char>(image[*record]));
        const qsizetype entry = *record + bytes.indexOf(signature);
        QVERIFY(entry > *record);
        QCOMPARE(int(image[entry + 3]), 1);
        image[entry + 3] = 2;
        const std::unique_ptr<const DiscIndex> index = open_patched(image);
        QVERIFY(index);
        const SeenTree tree = index_tree(*index);
        if (signature == "SL") {
            const std::optional<EntryId> same = index->find("link to main");
            QVERIFY(same);
            QVERIFY(index->entry(*same).symlink_target.empty());
        } else {
            QVERIFY(!index->find("link to main"));
            // The record's ISO 9660 name shows in its place, with its kind.
            const auto recorded = std::find_if(tree.keyValueBegin(), tree.keyValueEnd(), [](const auto& pair) {
                return pair.first.startsWith("LINK_TO_") && pair.second.kind == 'l';
            });
            QVERIFY(recorded != tree.keyValueEnd());
        }
        QVERIFY(tree.contains("Source Code/main program.c"));
    }

    void reads_a_file_ending_in_a_cut_last_sector_data()
    {
        QTest::addColumn<bool>("raw");
        QTest::addColumn<int>("past_data"); // where the image ends, from the file's last byte
        for (const bool raw : {false, true}) {
            const char* layout = raw ? "raw 2352" : "2048";
            QTest::addRow("%s, cut right after the data", layout) << raw << 0;
            QTest::addRow("%s, cut inside the padding", layout) << raw << 100;
            QTest::addRow("%s, cut one byte into the data", layout) << raw << -1;
            QTest::addRow("%s, cut where the last sector starts", layout) << raw << -904;
        }
    }

    // An image that ends inside its last sector, as one written without that
    // sector's padding or cut short: the file whose bytes are all there is
    // whole, read and stored as bsdtar reads it; one whose bytes are not says so.
    void reads_a_file_ending_in_a_cut_last_sector()
    {
        QFETCH(bool, raw);
        QFETCH(int, past_data);
        const QByteArray last = QByteArray(2 * 2048, 'L') + QByteArray(904, 'T');
        write_file(work_.filePath(QStringLiteral("cut_tree/A.TXT")), "first\n");
        write_file(work_.filePath(QStringLiteral("cut_tree/Z.DAT")), last);
        // No padding after the last file, so that its data ends the image.
        const QByteArray plain = mastered({"-no-pad"}, QStringLiteral("cut_tree"));
        const QString whole = work_.filePath(QStringLiteral("whole.iso"));
        write_file(whole, raw ? relayout(plain, Layout::raw_mode1) : plain);
        const std::unique_ptr<const DiscIndex> full = open_index(whole);
        const std::vector<Extent> extents = full->extents(*full->find("Z.DAT;1"));
        QCOMPARE(extents.size(), std::size_t{1});
        const quint32 last_sector = extents.front().sector + 2;
        const qsizetype stored = raw ? 2352 : 2048;
        const qsizetype data_end = qsizetype(last_sector) * stored + (raw ? 16 : 0) + 904;
        QVERIFY(data_end + 100 <= QFileInfo(whole).size());
        const QString cut = work_.filePath(QStringLiteral("cut.iso"));
        write_file(cut, read_file(whole).left(data_end + past_data));

        const std::unique_ptr<const DiscIndex> index = open_index(cut);
        QVERIFY(index);
        const EntryId id = *index->find("Z.DAT;1");
        QByteArray data(last.size(), '\0');
        const ReadResult got = index->read(id, 0, std::as_writable_bytes(std::span(data.data(), data.size())));
        if (past_data >= 0) {
            QVERIFY(index->problems().empty());
            QVERIFY2(got.error.empty(), got.error.c_str());
            QCOMPARE(data, last);
            if (!raw) {
                const StoredBytes ranges = stored_bytes(*index, id);
                QCOMPARE(ranges.ranges, std::size_t{1});
                QCOMPARE(ranges.data, last);
                QCOMPARE(run_tool(QStringLiteral("bsdtar"), {"-xOf", cut, "Z.DAT"}), last);
            }
        } else {
            QVERIFY(has_problem(*index, ProblemCode::data_past_end));
            QCOMPARE(got.code, ProblemCode::past_end);
            // What the image holds of the file is given up to where it ends.
            QCOMPARE(got.size, std::size_t(last.size() + past_data));
            QCOMPARE(data.left(qsizetype(got.size)), last.left(qsizetype(got.size)));
            QCOMPARE(stored_bytes(*index, id).ranges, std::size_t{0});
        }
        QByteArray first(6, '\0');
        const ReadResult other =
            index->read(*index->find("A.TXT;1"), 0, std::as_writable_bytes(std::span(first.data(), first.size())));
        QVERIFY(other.error.empty());
        QCOMPARE(first, QByteArray("first\n"));
    }

    // 5,000 levels of directories: every level read, in time linear in the depth.
    void reads_five_thousand_levels()
    {
        constexpr int depth = 5000;
        const QString deep = work_.filePath(QStringLiteral("deep.iso"));
        write_file(deep, nested_image(depth));
        std::unique_ptr<const DiscIndex> index = open_index(deep);
        QVERIFY(index);
        QVERIFY(index->problems().empty());
        QCOMPARE(index->entry_count(), std::size_t{depth + 2});
        std::vector<std::string_view> components(depth, "D");
        components.push_back("F.TXT;1");
        const std::optional<EntryId> file = index->find(components);
        QVERIFY(file);
        QByteArray data(5, '\0');
        QCOMPARE(index->read(*file, 0, std::as_writable_bytes(std::span(data.data(), 5))).size, std::size_t{5});
        QCOMPARE(data, QByteArray("hello"));
    }

private:
    // genisoimage's image of one of the trees, to patch.
    QByteArray mastered(const QStringList& options, const QString& tree)
    {
        const QString path = work_.filePath(QStringLiteral("mastered.iso"));
        run_tool(QStringLiteral("genisoimage"), QStringList{"-quiet"} + options + QStringList{"-o", path, work_.filePath(tree)});
        return read_file(path);
    }
    // A.TXT, B.TXT and BIG.DAT (three sectors: A, B, C).
    QByteArray pair_image() { return mastered({}, QStringLiteral("pair")); }
    // pair_image() with BIG.DAT's record split in two, as for files of 4 GiB
    // and more: its first two sectors (4096 bytes) in one extent and its third
    // in another, the later sectors recorded first when reversed. Later records
    // of the sector move up to make room; its padding shrinks. Empty when
    // BIG.DAT is missing.
    QByteArray split_in_two_extents(bool reversed)
    {
        QByteArray image = pair_image();
        const qsizetype record = directory_record(image, "BIG.DAT;1");
        if (record <= 0)
            return {};
        const int length = static_cast<unsigned char>(image[record]);
        const quint32 extent = le32_at(image, record + 2);
        QByteArray first = image.mid(record, length);
        QByteArray second = first;
        first[25] = char(first[25] | 0x80);
        patch_both_endian(first, 2, reversed ? extent + 2 : extent);
        patch_both_endian(first, 10, reversed ? 2048 : 4096);
        patch_both_endian(second, 2, reversed ? extent : extent + 2);
        patch_both_endian(second, 10, reversed ? 4096 : 2048);
        const qsizetype sector_end = (record / sector_bytes + 1) * sector_bytes;
        const QByteArray rest = image.mid(record + length, sector_end - record - length - length);
        image.replace(record, sector_end - record, first + second + rest);
        return image;
    }

    // The continuation area of the entry at ce moved to the end of its block,
    // as the last of a chain of areas, the others holding a continuation
    // entry alone, all in the block's free end; the last one leads back to
    // area back_to when that is not -1. False when that end is not free.
    static bool chain_continuation(QByteArray& image, qsizetype ce, int areas, int back_to)
    {
        constexpr qsizetype entry = 28;
        const qsizetype block = qsizetype(le32_at(image, ce + 4)) * sector_bytes;
        const qsizetype offset = le32_at(image, ce + 12);
        const qsizetype length = le32_at(image, ce + 20);
        QByteArray last = image.mid(block + offset, length);
        if (back_to >= 0)
            last += QByteArray(entry, '\0');
        const qsizetype base = sector_bytes - entry * (areas - 1) - last.size();
        if (base < offset + length || image.mid(block + base, sector_bytes - base).count('\0') != sector_bytes - base)
            return false;
        const auto area_at = [&](int area) { return base + entry * area; };
        const auto point = [&](qsizetype at, int area) {
            image.replace(at, 4, QByteArray("CE\x1c\x01", 4));
            patch_both_endian(image, at + 4, quint32(block / sector_bytes));
            patch_both_endian(image, at + 12, quint32(area_at(area)));
            patch_both_endian(image, at + 20, quint32(area == areas - 1 ? last.size() : entry));
        };
        image.replace(block + area_at(areas - 1), last.size(), last);
        for (int area = 0; area + 1 < areas; ++area)
            point(block + area_at(area), area + 1);
        if (back_to >= 0)
            point(block + area_at(areas - 1) + length, back_to);
        point(ce, 0);
        return true;
    }

    std::unique_ptr<const DiscIndex> open_patched(const QByteArray& image)
    {
        const QString path = work_.filePath(QStringLiteral("patched.iso"));
        write_file(path, image);
        return open_index(path);
    }

    QTemporaryDir work_;
    QString plain_;
    SeenTree expected_;
};

QTEST_GUILESS_MAIN(DiscQuirksTest)
#include "tst_disc_quirks.moc"
