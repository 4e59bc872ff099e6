/*
 * Builds disc images and reads them back with ImageIndex, checking each result against the folder
 * tree the image was made from. Before each test function and data row, init makes a fresh
 * temporary directory with a long-name tree. A test writes an ISO 9660 image of that tree through
 * the support builders, with options such as -T, -R or -J, and may wrap it in raw 2352-byte
 * sectors or a cue sheet, or damage its bytes. It then reads the image with ImageIndex::read or
 * shared_image_index and compares paths, listings and their order, sizes, dates, translation
 * tables and mapped names with the host tree. The helpers in the anonymous namespace turn an index
 * into sorted path or name lists, so they compare directly with tree_paths and QDir listings.
 */
#include "browse/disc_image.h"
#include "browse/image_cache.h"
#include "browse/image_index.h"
#include "support/disc_builder.h"
#include "support/image_builder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <fcntl.h>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

using korvel::ImageIndex;
using korvel::disc::NameSource;
using korvel::test::RawMode;

// QTest::addColumn and QFETCH need NameSource registered as a metatype, or the data-driven name
// rows cannot be stored or fetched.
Q_DECLARE_METATYPE(NameSource)

namespace {

// Gives an empty array when the file cannot be opened, so a missing file compares as empty.
QByteArray read_all(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write_all(const QString& path, const QByteArray& bytes)
{
    korvel::test::write_file(path, bytes);
}

// Every path the index holds, from the root down, "/" between names.
QStringList index_paths(const ImageIndex& index, ImageIndex::Node dir = ImageIndex::root)
{
    QStringList paths;
    for (const QString& name : index.entry_names(dir)) {
        // The root's inner path is empty, so its children are looked up by bare name; deeper ones
        // get the parent's path and a slash, e.g. "Source Code" and then "Source Code/Deeper
        // Level". The found node's own inner_path is what gets recorded, so the test also sees how
        // the index spells each path.
        const ImageIndex::Node node = *index.find(index.inner_path(dir).isEmpty()
                                                      ? name
                                                      : index.inner_path(dir) + u'/' + name);
        paths.append(index.inner_path(node));
        if (index.is_directory(node))
            paths += index_paths(index, node);
    }
    // Only the outermost call sorts, once the whole tree is gathered; recursive calls return their
    // paths in listing order.
    if (dir == ImageIndex::root)
        paths.sort();
    return paths;
}

// The long names a directory's table gives the names listed in it.
QStringList translated(const ImageIndex& index, ImageIndex::Node dir)
{
    const std::optional<korvel::TransTable> table = index.table(dir, korvel::TableEncoding::Automatic);
    // A directory without a table gives an empty list.
    if (!table)
        return {};
    QStringList names;
    for (const QString& name : index.entry_names(dir)) {
        // The table file itself is among the entries but has no long name to give.
        if (name == table->file_name)
            continue;
        // Files keep their versions as the disc names them ("MAKEFILE.;1").
        for (qsizetype at = 0; at < table->iso_names.size(); ++at)
            if (table->iso_names.at(at) == name)
                names.append(table->long_names.at(at));
    }
    // Sorted so the result compares with a sorted QDir listing; an ISO name that appears twice in
    // the table adds each of its long names.
    names.sort();
    return names;
}

QStringList without_tables(QStringList paths)
{
    // Only the suffix is tested, so tables at any depth are dropped, e.g. both "TRANS.TBL" and
    // "Source Code/TRANS.TBL".
    paths.removeIf([](const QString& path) { return path.endsWith(QStringLiteral("TRANS.TBL")); });
    return paths;
}

} // namespace

// The private slots are the test functions, each _data slot feeding rows to the test of the same
// name; the private helpers build paths inside the current temporary directory.
class TestDiscImage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void tells_images_by_their_content_data();
    void tells_images_by_their_content();
    void names_under_each_extension_data();
    void names_under_each_extension();
    void tables_translate_the_iso_names_data();
    void tables_translate_the_iso_names();
    void sizes_and_dates_come_from_the_records();
    void lists_like_a_directory_on_disc();
    void a_table_too_large_is_no_table();
    void a_name_may_start_with_u_feff();
    void bad_images_answer_data();
    void bad_images_answer();
    void a_reader_going_round_is_stopped();
    void a_rock_ridge_reading_needs_no_table();
    void a_cue_sheet_opens_its_data_track_data();
    void a_cue_sheet_opens_its_data_track();
    void latin1_names_are_shown_decoded();
    void names_to_map_are_shown_mapped_data();
    void names_to_map_are_shown_mapped();
    void finds_among_many_in_order();
    void windows_share_one_index_per_image();
    void an_image_changed_in_place_is_read_anew();

private:
    // The long-name tree built by init; images are made from it and compared against it.
    QString tree() const { return dir_->path() + QStringLiteral("/tree"); }
    QString path(const QString& name) const { return dir_->path() + u'/' + name; }
    // Optional so that init can replace it: emplace destroys the previous QTemporaryDir, which
    // removes its files by default, so each test starts from an empty directory.
    std::optional<QTemporaryDir> dir_;
};

void TestDiscImage::init()
{
    dir_.emplace();
    QVERIFY(dir_->isValid());
    // Every test reads this tree back out of an image, so it must exist before the test runs; a
    // test that adds files to it changes only its own copy.
    korvel::test::build_long_name_tree(tree());
}

void TestDiscImage::tells_images_by_their_content_data()
{
    // kind picks how the probed file is made below; image is the answer is_disc_image must give.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("image");
    QTest::newRow("2048-byte sectors") << "iso" << true;
    QTest::newRow("raw mode 1") << "mode1" << true;
    QTest::newRow("raw mode 2 form 1") << "mode2" << true;
    QTest::newRow("text named .iso") << "text" << false;
    QTest::newRow("empty file") << "empty" << false;
    QTest::newRow("image cut before its descriptor") << "cut" << false;
    QTest::newRow("directory named .iso") << "directory" << false;
#ifndef _WIN32
    // Windows has no FIFOs in the file system.
    QTest::newRow("FIFO named .iso") << "fifo" << false;
#endif
}

void TestDiscImage::tells_images_by_their_content()
{
    QFETCH(QString, kind);
    QFETCH(bool, image);
    const QString iso = path("plain.iso");
    // Every row starts from the same plain image with tables; only the probed file differs.
    korvel::test::write_image(tree(), iso, {"-T"});
    const QString probed = path("probed.iso");
    // The branches make the probed file in turn: a copy, the image rewrapped in raw sectors, 40000
    // bytes of text, nothing, the image cut five bytes into sector 16, where ISO 9660 puts its
    // first volume descriptor, a FIFO, or, for any other kind, a directory.
    if (kind == "iso")
        QVERIFY(QFile::copy(iso, probed));
    else if (kind == "mode1")
        korvel::test::write_raw_image(iso, probed, RawMode::Mode1);
    else if (kind == "mode2")
        korvel::test::write_raw_image(iso, probed, RawMode::Mode2Form1);
    else if (kind == "text")
        write_all(probed, QByteArray(40000, 'x'));
    else if (kind == "empty")
        write_all(probed, "");
    else if (kind == "cut")
        write_all(probed, read_all(iso).first(16 * 2048 + 5));
#ifndef _WIN32
    else if (kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(probed).constData(), 0600), 0);
#endif
    else
        QVERIFY(QDir().mkdir(probed));
    // Every probed name ends in .iso, so only the content, or the file not being a regular file,
    // can decide the answer.
    QCOMPARE(korvel::is_disc_image(probed), image);
}

void TestDiscImage::names_under_each_extension_data()
{
    // options go to the image builder; raw is used only when wrapped is true; names is the
    // NameSource the index must report.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<RawMode>("raw");
    QTest::addColumn<bool>("wrapped");
    QTest::addColumn<NameSource>("names");
    // Rock Ridge wins over Joliet when both are present; Joliet alone, without -T, gives Joliet
    // names.
    QTest::newRow("Rock Ridge") << QStringList{"-T", "-R"} << RawMode::Mode1 << false << NameSource::rock_ridge;
    QTest::newRow("Rock Ridge and Joliet") << QStringList{"-T", "-R", "-J"} << RawMode::Mode1 << false
                                           << NameSource::rock_ridge;
    QTest::newRow("Joliet, no table") << QStringList{"-J"} << RawMode::Mode1 << false << NameSource::joliet;
    QTest::newRow("Rock Ridge, raw mode 1") << QStringList{"-T", "-R"} << RawMode::Mode1 << true
                                            << NameSource::rock_ridge;
    QTest::newRow("Rock Ridge, raw mode 2") << QStringList{"-T", "-R"} << RawMode::Mode2Form1 << true
                                            << NameSource::rock_ridge;
}

// An image whose names are the real ones already lists the tree it was made from.
void TestDiscImage::names_under_each_extension()
{
    QFETCH(QStringList, options);
    QFETCH(RawMode, raw);
    QFETCH(bool, wrapped);
    QFETCH(NameSource, names);
    QString image = path("disc.iso");
    korvel::test::write_image(tree(), image, options);
    // A wrapped row rewraps the ISO in raw sectors and reads disc.bin instead, which must still be
    // taken for an image.
    if (wrapped) {
        korvel::test::write_raw_image(image, path("disc.bin"), raw);
        image = path("disc.bin");
    }
    QVERIFY(korvel::is_disc_image(image));
    const korvel::ImageReading reading = ImageIndex::read(image);
    QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
    QVERIFY(reading.index);
    QCOMPARE(reading.index->names(), names);
    // Under Rock Ridge names the tables are hidden, as on a disc.
    const QStringList paths = index_paths(*reading.index);
    // Outside Rock Ridge, paths ending in TRANS.TBL are dropped before the comparison; under Rock
    // Ridge the index must already hide them.
    QCOMPARE(names == NameSource::rock_ridge ? paths : without_tables(paths), korvel::test::tree_paths(tree()));
}

void TestDiscImage::tables_translate_the_iso_names_data()
{
    // Every row has -T, so each directory carries a table; wrapped rows read a raw mode 1 copy.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("wrapped");
    QTest::newRow("plain") << QStringList{"-T"} << false;
    QTest::newRow("with Joliet") << QStringList{"-T", "-J"} << false;
    QTest::newRow("ISO level 3") << QStringList{"-T", "-iso-level", "3"} << false;
    QTest::newRow("plain, raw mode 1") << QStringList{"-T"} << true;
}

// Without Rock Ridge, a root table keeps the ISO 9660 names, and every
// directory's table gives each of them the long name it was made from.
void TestDiscImage::tables_translate_the_iso_names()
{
    QFETCH(QStringList, options);
    QFETCH(bool, wrapped);
    QString image = path("disc.iso");
    korvel::test::write_image(tree(), image, options);
    if (wrapped) {
        korvel::test::write_raw_image(image, path("disc.bin"), RawMode::Mode1);
        image = path("disc.bin");
    }
    const korvel::ImageReading reading = ImageIndex::read(image);
    QVERIFY2(reading.index && reading.error.isEmpty(), qPrintable(reading.error));
    const ImageIndex& index = *reading.index;
    // With no Rock Ridge, the index keeps the short ISO 9660 names, and only the tables give the
    // long ones.
    QCOMPARE(index.names(), NameSource::iso9660);
    // The empty string stands for the root; each other entry is a long path in the host tree.
    const QStringList directories{"", "Source Code", "Source Code/Deeper Level", "Documentation", "Empty Directory"};
    for (const QString& relative : directories) {
        // The expected list is the host directory's own entries, sorted as translated() sorts its
        // result.
        QStringList expected = QDir(tree() + u'/' + relative).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        expected.sort();
        // Down the ISO names the table gives, as the window goes down.
        ImageIndex::Node node = ImageIndex::root;
        QString long_path;
        // Each long component is turned into its ISO name through the current node's table and
        // then followed; "Source Code/Deeper Level" takes two table lookups, one in the root and
        // one in the child found there.
        for (const QString& long_name : relative.split(u'/', Qt::SkipEmptyParts)) {
            const std::optional<korvel::TransTable> table = index.table(node, korvel::TableEncoding::Automatic);
            QVERIFY(table);
            const qsizetype at = table->long_names.indexOf(long_name);
            QVERIFY(at >= 0);
            QString iso_name = table->iso_names.at(at);
            // Any ";1" version is stripped before the lookup; at the root, inner_path is empty, so
            // the looked-up path starts with a slash.
            node = *index.find(index.inner_path(node) + u'/' + iso_name.remove(QStringLiteral(";1")));
        }
        // translated() gives the long names of all of the node's entries, which must be exactly
        // the host directory's entries.
        QCOMPARE(translated(index, node), expected);
    }
}

void TestDiscImage::sizes_and_dates_come_from_the_records()
{
    const QString image = path("disc.iso");
    // Rock Ridge makes the index's names the tree's own, so find takes the tree's relative paths
    // as they are.
    korvel::test::write_image(tree(), image, {"-T", "-R"});
    const korvel::ImageReading reading = ImageIndex::read(image);
    QVERIFY(reading.index);
    for (const QString& relative : korvel::test::tree_paths(tree())) {
        const QFileInfo info(tree() + u'/' + relative);
        const std::optional<ImageIndex::Node> node = reading.index->find(relative);
        QVERIFY2(node, qPrintable(relative));
        QCOMPARE(reading.index->is_directory(*node), info.isDir());
        if (info.isFile()) {
            // Sizes compare in bytes and dates in whole seconds, since toSecsSinceEpoch drops the
            // sub-second part of the host time.
            QCOMPARE(reading.index->size(*node), info.size());
            QCOMPARE(reading.index->modified(*node), info.lastModified().toSecsSinceEpoch());
        }
    }
    // A path that goes through a file, and a name that is absent, both give no node.
    QVERIFY(!reading.index->find(QStringLiteral("Makefile/inside")));
    QVERIFY(!reading.index->find(QStringLiteral("missing")));
}

void TestDiscImage::lists_like_a_directory_on_disc()
{
    // The '!' and '#' prefixes come before digits and letters by code point, so the front of each
    // listing's order is tested too.
    korvel::test::write_file(tree() + QStringLiteral("/!first"), "x");
    QDir().mkpath(tree() + QStringLiteral("/#dir"));
    const QString image = path("disc.iso");
    korvel::test::write_image(tree(), image, {"-R"});
    const korvel::ImageReading reading = ImageIndex::read(image);
    QVERIFY(reading.index);
    const QString extracted = tree();
    // Directories and files are listed separately, each against list_directory of the same kind
    // over the tree the image was made from.
    for (const korvel::EntryKind kind : {korvel::EntryKind::directory, korvel::EntryKind::file}) {
        QStringList listed;
        reading.index->list(ImageIndex::root, kind, [&listed](QString name) { listed.append(std::move(name)); });
        QCOMPARE(listed, korvel::list_directory(extracted, kind));
    }
}

void TestDiscImage::a_table_too_large_is_no_table()
{
    // A sparse file: the image holds it in full, the tree does not.
    QFile big(tree() + QStringLiteral("/Empty Directory/TRANS.TBL"));
    // The limit is passed by exactly one byte, so the boundary itself is tested and not just some
    // far larger size.
    QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(korvel::max_table_size + 1));
    big.close();
    // With no -T given, this hand-written one-line root table is the one the image holds; it maps
    // MAKEFILE;1 to Makefile.
    korvel::test::write_file(tree() + QStringLiteral("/TRANS.TBL"), "F MAKEFILE;1 Makefile\n");
    const QString image = path("disc.iso");
    korvel::test::write_image(tree(), image, {});
    const korvel::ImageReading reading = ImageIndex::read(image);
    QVERIFY(reading.index);
    const std::optional<korvel::TransTable> root_table = reading.index->table(ImageIndex::root,
                                                                              korvel::TableEncoding::Automatic);
    QVERIFY(root_table);
    // The small root table is still read in spite of the oversized one elsewhere.
    QCOMPARE(root_table->long_names, QStringList{"Makefile"});
    // EMPTY_DI is the ISO name the image gives "Empty Directory"; its oversized table file is
    // present as an entry, yet table() gives nothing.
    const std::optional<ImageIndex::Node> empty = reading.index->find(QStringLiteral("EMPTY_DI"));
    QVERIFY(empty && reading.index->find(QStringLiteral("EMPTY_DI/TRANS.TBL;1")));
    QVERIFY(!reading.index->table(*empty, korvel::TableEncoding::Automatic));
}

// Qt's UTF-8 decoders take a leading U+FEFF for a byte order mark: such a
// file would be listed under its neighbour's name, and act on that file.
void TestDiscImage::a_name_may_start_with_u_feff()
{
    // U+FEFF followed by the name of a file already in the tree, so a decoder that dropped the
    // mark would land on Makefile.
    const QString marked = QChar(0xFEFF) + QStringLiteral("Makefile");
    const QString deeper = QStringLiteral("Source Code/") + marked;
    korvel::test::write_file(tree() + u'/' + marked, "marked");
    // A second such file one level down checks the same inside a subdirectory, where the path is
    // joined from parts.
    korvel::test::write_file(tree() + u'/' + deeper, "marked, deeper");
    const QString image = path("disc.iso");
    korvel::test::write_image(tree(), image, {"-R"});
    const korvel::ImageReading reading = ImageIndex::read(image);
    QVERIFY(reading.index);
    const ImageIndex& index = *reading.index;
    for (const QString& inner : {marked, deeper}) {
        const std::optional<ImageIndex::Node> node = index.find(inner);
        QVERIFY(node);
        QCOMPARE(index.inner_path(*node), inner);
        // The size must come from the marked file itself, checked against the host file of the
        // same name.
        QCOMPARE(index.size(*node), QFileInfo(tree() + u'/' + inner).size());
    }
    QVERIFY(index_paths(index).contains(deeper));
    QStringList files;
    index.list(ImageIndex::root, korvel::EntryKind::file, [&files](QString name) { files.append(std::move(name)); });
    // The marked name and plain Makefile must both be listed, side by side, and not one in place
    // of the other.
    QVERIFY(files.contains(marked) && files.contains(QStringLiteral("Makefile")));
#ifndef _WIN32
    // Against the host's listing only on POSIX: under Wine that listing does
    // not give a name with a leading U+FEFF back as written.
    QCOMPARE(files, korvel::list_directory(tree(), korvel::EntryKind::file));
#endif
}

void TestDiscImage::bad_images_answer_data()
{
    // damage picks how the image is broken; something_read says whether an index, however partial,
    // must come back.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("something_read");
    QTest::newRow("cut after the descriptors") << "cut early" << false;
    QTest::newRow("cut in the files' data") << "cut late" << true;
    QTest::newRow("record past the end") << "past end" << true;
    QTest::newRow("loop of directories") << "loop" << true;
    QTest::newRow("4 GB file in a small image") << "huge" << true;
    QTest::newRow("root directory overwritten") << "garbage root" << true;
}

// A broken image gives what could be read and says what could not, or no
// index and the reason; it never crashes, and every path it gives stays
// inside it.
void TestDiscImage::bad_images_answer()
{
    QFETCH(QString, damage);
    QFETCH(bool, something_read);
    const QString image = path("disc.iso");
    korvel::test::write_image(tree(), image, {"-R"});
    QByteArray bytes = read_all(image);
    // Offsets in the image bytes of the directory records for Makefile and Source Code, found by
    // their recorded ISO names.
    const qsizetype makefile = korvel::test::directory_record(bytes, "MAKEFILE.;1");
    const qsizetype source = korvel::test::directory_record(bytes, "SOURCE_C");
    QVERIFY(makefile > 0 && source > 0);
    // In ISO 9660 the primary volume descriptor sits at sector 16 with its root directory record
    // at byte 156, and a record's extent starts at byte 2 in little-endian order; this gives the
    // root directory's first sector.
    const quint32 root_extent = qFromLittleEndian<quint32>(bytes.constData() + 16 * 2048 + 156 + 2);
    // The damages: cut at 18 sectors, just after the descriptors; cut 1000 bytes into the first
    // run of 70000 'n' bytes; Makefile's extent moved far past the end; Source Code's extent
    // pointed at the root, making a loop; Makefile's length set to 0xFFFFFFFF, about 4 GB; the
    // root's first sector overwritten with one repeated byte. Offsets 2 and 10 of a directory
    // record hold its extent and its data length.
    if (damage == "cut early")
        bytes.truncate(18 * 2048);
    else if (damage == "cut late")
        bytes.truncate(bytes.indexOf(QByteArray(70000, 'n')) + 1000);
    else if (damage == "past end")
        korvel::test::patch_both_endian(bytes, makefile + 2, 0x00FFFFFF);
    else if (damage == "loop")
        korvel::test::patch_both_endian(bytes, source + 2, root_extent);
    else if (damage == "huge")
        korvel::test::patch_both_endian(bytes, makefile + 10, 0xFFFFFFFF);
    else
        bytes.replace(root_extent * 2048, 2048, QByteArray(2048, '\x5A'));
    const QString broken = path("broken.iso");
    write_all(broken, bytes);
    // Each damage lies past the first descriptor, so the file is still taken for an image and the
    // reader, not the probe, has to cope with it.
    QVERIFY(korvel::is_disc_image(broken));
    const korvel::ImageReading reading = ImageIndex::read(broken);
    QCOMPARE(bool(reading.index), something_read);
    // Every row must report an error, even the rows that still give an index.
    QVERIFY(!reading.error.isEmpty());
    // What was read may have lost entries but may not invent any: each path must be in the tree or
    // be a table.
    if (reading.index)
        for (const QString& inner : index_paths(*reading.index))
            QVERIFY2(korvel::test::tree_paths(tree()).contains(inner) || inner.endsWith("TRANS.TBL"), qPrintable(inner));
}

// Directories that lead back into themselves are read once, and said.
void TestDiscImage::a_reader_going_round_is_stopped()
{
    const QString image = QStringLiteral(KORVEL_TEST_DATA_DIR "/images/directories_going_round.bin");
    QVERIFY(korvel::is_disc_image(image));
    const korvel::ImageReading reading = ImageIndex::read(image);
    QVERIFY(!reading.error.isEmpty());
    QVERIFY(reading.index);
    // The reading must end, keep what it read and report the loop; fewer than ten entries bounds
    // how much of the loop was followed.
    QVERIFY(reading.index->entry_count() < 10);
}

void TestDiscImage::a_rock_ridge_reading_needs_no_table()
{
    const QString image = path("disc.iso");
    korvel::test::write_image(tree(), image, {"-T", "-R"});
    const korvel::ImageReading reading = ImageIndex::read(image);
    // The disc layer still has the root's table, while the index hides it in the checks below.
    QVERIFY(reading.index && reading.index->disc().table(ImageIndex::root));
    // Hidden as on a disc, in every directory: no listing shows it, no tree takes it.
    QVERIFY(!reading.index->find(QStringLiteral("TRANS.TBL")));
    QVERIFY(!reading.index->find(QStringLiteral("Source Code/TRANS.TBL")));
    QVERIFY(!reading.index->entry_names(ImageIndex::root).contains(QStringLiteral("TRANS.TBL")));
    // Under Rock Ridge the index gives no table either, so nothing translates names that are
    // already long.
    QVERIFY(!reading.index->table(ImageIndex::root, korvel::TableEncoding::Automatic));
    // Hiding the tables takes nothing else away: a deep directory is still found.
    QVERIFY(reading.index->find(QStringLiteral("Source Code/Deeper Level")));
}

void TestDiscImage::a_cue_sheet_opens_its_data_track_data()
{
    // opened names the file handed to is_disc_image and ImageIndex::read; the rest of the test is
    // the same for both rows.
    QTest::addColumn<QString>("opened");
    QTest::newRow("by its cue sheet") << "disc.cue";
    QTest::newRow("by its data file") << "disc.bin";
}

// A container opens like a directory by its descriptor or its data file:
// here a raw data track with an audio track after it, as mixed-mode discs are.
void TestDiscImage::a_cue_sheet_opens_its_data_track()
{
    QFETCH(QString, opened);
    korvel::test::write_image(tree(), path("plain.iso"), {"-R"});
    korvel::test::write_raw_image(path("plain.iso"), path("data.bin"), RawMode::Mode1);
    const QByteArray data = read_all(path("data.bin"));
    // The data track is followed by 300 raw sectors of one filler byte, which serve as the audio
    // track.
    write_all(path("disc.bin"), data + QByteArray(300 * 2352, '\x11'));
    // Raw sectors are 2352 bytes each, so this is the data track's length in sectors and also the
    // audio track's first sector.
    const qsizetype sectors = data.size() / 2352;
    // Cue sheets give positions as minutes:seconds:frames, at 75 frames a second; e.g. 1000
    // sectors give 1000/75 = 13 seconds and 1000 % 75 = 25 frames, so "00:13:25".
    const QString audio_start = QStringLiteral("%1:%2:%3")
                                    .arg(sectors / 75 / 60, 2, 10, QLatin1Char('0'))
                                    .arg(sectors / 75 % 60, 2, 10, QLatin1Char('0'))
                                    .arg(sectors % 75, 2, 10, QLatin1Char('0'));
    // Track 1 starts at the file's start; track 2's INDEX 01 is the first sector after the data.
    write_all(path("disc.cue"), "FILE \"disc.bin\" BINARY\n"
                                "  TRACK 01 MODE1/2352\n"
                                "    INDEX 01 00:00:00\n"
                                "  TRACK 02 AUDIO\n"
                                "    INDEX 01 " + audio_start.toLatin1() + "\n");
    QVERIFY(korvel::is_disc_image(path(opened)));
    const korvel::ImageReading reading = ImageIndex::read(path(opened));
    QVERIFY2(reading.index && reading.error.isEmpty(), qPrintable(reading.error));
    QCOMPARE(index_paths(*reading.index), korvel::test::tree_paths(tree()));
    const std::optional<ImageIndex::Node> makefile = reading.index->find(QStringLiteral("Makefile"));
    QVERIFY(makefile);
    QByteArray bytes(5000, '\0');
    // Reads 5000 bytes of Makefile from offset 0 through the disc layer; because the buffer keeps
    // that size, the comparison holds only if the tree's Makefile is exactly 5000 bytes.
    const korvel::disc::ReadResult read =
        reading.index->disc().read(*makefile, 0, std::as_writable_bytes(std::span<char>(bytes.data(), 5000)));
    QVERIFY(read.error.empty());
    QCOMPARE(bytes, read_all(tree() + QStringLiteral("/Makefile")));
}

// A Rock Ridge name in Latin-1, as old discs have them, from a file of that
// name: listed and found with its bytes escaped as a file system's are, for
// the window to decode, and nothing said to be missing.
void TestDiscImage::latin1_names_are_shown_decoded()
{
#ifdef _WIN32
    QSKIP("A name of bytes that are no UTF-8 is POSIX's: Windows reads such bytes in its code page");
#endif
    // The name is built from bytes so that 0xE9, Latin-1 é, reaches the file system as a single
    // byte that is no UTF-8; a QString name would be encoded first.
    const QByteArray latin1 = QFile::encodeName(tree()) + "/caf\xE9.txt";
    {
        // O_EXCL fails if the name already exists, so the file written is surely the new one.
        const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "odd", 3), ssize_t{3});
        ::close(fd);
    }
    const QString image = path("disc.iso");
    korvel::test::write_image(tree(), image, {"-R"});
    // Removed once the image holds it, so tree_paths no longer lists it, and it is added to
    // expected by hand below.
    QVERIFY(::unlink(latin1.constData()) == 0);
    const korvel::ImageReading reading = ImageIndex::read(image);
    QVERIFY(reading.index);
    QStringList expected = korvel::test::tree_paths(tree());
    // The byte 0xE9 is shown as U+DCE9, that is 0xDC00 plus the byte.
    expected.append(QStringLiteral("caf\xDCE9.txt"));
    expected.sort();
    QStringList paths = index_paths(*reading.index);
    paths.sort();
    QCOMPARE(paths, expected);
    const std::optional<ImageIndex::Node> node = reading.index->find(QStringLiteral("caf\xDCE9.txt"));
    QVERIFY(node);
    QCOMPARE(reading.index->size(*node), qint64{3});
    QCOMPARE(reading.index->name(*node), QStringLiteral("caf\xDCE9.txt"));
    // An escaped name counts as the file's own name and not as a mapping, so no recorded name is
    // kept; Makefile has none either.
    QVERIFY(!reading.index->recorded_name(*node));
    QVERIFY(!reading.index->recorded_name(*reading.index->find(QStringLiteral("Makefile"))));
    // Nothing is missing or left out, so the reading reports no error.
    QCOMPARE(reading.error, QString());
}

void TestDiscImage::names_to_map_are_shown_mapped_data()
{
    QTest::addColumn<QStringList>("options");
    // recorded is a byte pattern in the built image and patched the bytes written over it at the
    // same spot; shown is the name the index must give, and recorded_name the name it must keep
    // beside it.
    QTest::addColumn<QByteArray>("recorded");
    QTest::addColumn<QByteArray>("patched");
    QTest::addColumn<QStringList>("beside"); // files of the tree that the mapped name meets
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("recorded_name");
    // Joliet names are UTF-16 big-endian, so these 14 bytes are "Read Me" with a zero high byte
    // before each letter.
    const QByteArray utf16("\0R\0e\0a\0d\0 \0M\0e", 14);
    const QByteArray makefile("NM\x0d\x01\x00Makefile", 13);
    QTest::newRow("Rock Ridge slash") << QStringList{"-R"} << QByteArray("Read Me First") << QByteArray("Read/Me First")
                                      << QStringList() << "Read_Me First.txt" << "Read/Me First.txt";
    QTest::newRow("Rock Ridge NUL") << QStringList{"-R"} << QByteArray("Read Me First")
                                    << QByteArray("Read\0Me First", 13) << QStringList() << "Read_Me First.txt"
                                    << QString::fromUtf8("Read\0Me First.txt", 17);
    QTest::newRow("Rock Ridge dot") << QStringList{"-R"} << makefile
                                    << QByteArray("NM\x06\x01\x00.PD\x07\x01\x00\x00\x00", 13) << QStringList() << "_"
                                    << ".";
    QTest::newRow("Rock Ridge dot dot") << QStringList{"-R"} << makefile
                                        << QByteArray("NM\x07\x01\x00..PD\x06\x01\x00\x00", 13) << QStringList() << "._"
                                        << "..";
    QTest::newRow("Rock Ridge slash among bytes no UTF-8")
        << QStringList{"-R"} << QByteArray("Read Me First") << QByteArray("Rea\xE9/Me First") << QStringList()
        << QStringLiteral("Rea\xDCE9_Me First.txt") << QStringLiteral("Rea\xDCE9/Me First.txt");
    // A mapped name that meets an existing one gets " (2)" before its extension, and " (3)" when "
    // (2)" is taken as well.
    QTest::newRow("Rock Ridge slash meets a name") << QStringList{"-R"} << QByteArray("Read Me First")
                                                   << QByteArray("Read/Me First") << QStringList{"Read_Me First.txt"}
                                                   << "Read_Me First (2).txt" << "Read/Me First.txt";
    QTest::newRow("Rock Ridge slash meets a name and its (2)")
        << QStringList{"-R"} << QByteArray("Read Me First") << QByteArray("Read/Me First")
        << QStringList{"Read_Me First.txt", "Read_Me First (2).txt"} << "Read_Me First (3).txt" << "Read/Me First.txt";
    QTest::newRow("Joliet slash") << QStringList{"-J"} << utf16 << QByteArray("\0R\0e\0a\0d\0/\0M\0e", 14) << QStringList()
                                  << "Read_Me First.txt" << "Read/Me First.txt";
    QTest::newRow("Joliet NUL") << QStringList{"-J"} << utf16 << QByteArray("\0R\0e\0a\0d\0\0\0M\0e", 14) << QStringList()
                                << "Read_Me First.txt" << QString::fromUtf8("Read\0Me First.txt", 17);
    // A lone high surrogate is shown as U+FFFD but kept as it was in the recorded name.
    QTest::newRow("Joliet lone surrogate") << QStringList{"-J"} << utf16 << QByteArray("\xD8\x00\0e\0a\0d\0 \0M\0e", 14)
                                           << QStringList() << QStringLiteral("\uFFFDead Me First.txt")
                                           << QString(QChar(0xD800)) + QStringLiteral("ead Me First.txt");
}

// Names no file system takes as they are (a "/" or NUL in them, "." or "..",
// a lone surrogate, bytes that are no UTF-8) are never left out or cut: each
// is shown under a name that is one, apart from every other of its
// directory, and found under it, its recorded name kept beside.
void TestDiscImage::names_to_map_are_shown_mapped()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, recorded);
    QFETCH(QByteArray, patched);
    QFETCH(QStringList, beside);
    QFETCH(QString, shown);
    QFETCH(QString, recorded_name);
    // The beside files go into the tree before the image is made, so they hold the names the
    // mapping must step around.
    for (const QString& name : beside)
        korvel::test::write_file(tree() + u'/' + name, "beside");
    const QString image = path("disc.iso");
    korvel::test::write_image(tree(), image, options);
    QByteArray bytes = read_all(image);
    // The first match of the pattern is used; the replacement covers exactly patched.size() bytes,
    // so the image keeps its size and every offset.
    const qsizetype at = bytes.indexOf(recorded);
    QVERIFY(at > 0);
    bytes.replace(at, patched.size(), patched);
    write_all(image, bytes);
    const korvel::ImageReading reading = ImageIndex::read(image);
    QVERIFY(reading.index);
    const ImageIndex& index = *reading.index;
    // A mapped name is not an error, so the reading reports none.
    QCOMPARE(reading.error, QString());
    // The count equals the tree's, so the patched entry is neither dropped nor doubled.
    QCOMPARE(index_paths(index).size(), korvel::test::tree_paths(tree()).size());
    const std::optional<ImageIndex::Node> node = index.find(shown);
    QVERIFY(node);
    QCOMPARE(index.name(*node), shown);
    QCOMPARE(index.inner_path(*node), shown);
    QCOMPARE(index.recorded_name(*node), std::optional<QString>(recorded_name));
    QVERIFY(index.entry_names(ImageIndex::root).contains(shown));
    // Names the mapping stepped around keep no recorded name of their own.
    for (const QString& name : beside)
        QVERIFY(!index.recorded_name(*index.find(name)));
    for (const QString& name : beside)
        QFile::remove(tree() + u'/' + name);
}

// The children of a directory are kept sorted once: a listing comes in code
// point order whatever the disc's order, and each name is found by a search.
void TestDiscImage::finds_among_many_in_order()
{
    QDir().mkpath(tree() + QStringLiteral("/many"));
    QStringList names;
    // Six hundred names in three groups by at % 3: "Ä0", "a1", "B2", "Ä3" and so on.
    for (int at = 0; at < 600; ++at) {
        // Differing in case and in non-ASCII letters, which ISO 9660's order sorts otherwise.
        const QString name = (at % 3 == 0 ? QStringLiteral("Ä%1") : at % 3 == 1 ? QStringLiteral("a%1")
                                                                                   : QStringLiteral("B%1"))
                                 .arg(at);
        korvel::test::write_file(tree() + QStringLiteral("/many/") + name, name.toUtf8());
        names.append(name);
    }
    const QString image = path("disc.iso");
    korvel::test::write_image(tree(), image, {"-R", "-J"});
    const korvel::ImageReading reading = ImageIndex::read(image);
    QVERIFY(reading.index);
    const ImageIndex& index = *reading.index;
    const ImageIndex::Node many = *index.find(QStringLiteral("many"));
    QStringList listed;
    index.list(many, korvel::EntryKind::file, [&listed](QString name) { listed.append(std::move(name)); });
    // By code point, 'B' comes before 'a' and 'a' before 'Ä', so the listing must match
    // list_directory over the host folder and not the order the disc keeps.
    QCOMPARE(listed, korvel::list_directory(tree() + QStringLiteral("/many"), korvel::EntryKind::file));
    for (const QString& name : names) {
        const std::optional<ImageIndex::Node> node = index.find(QStringLiteral("many/") + name);
        QVERIFY2(node, qPrintable(name));
        QCOMPARE(index.name(*node), name);
    }
    // The numbers run only to 599, so a600 was never written and must give no node.
    QVERIFY(!index.find(QStringLiteral("many/a600")));
}

void TestDiscImage::windows_share_one_index_per_image()
{
    const QString image = path("disc.iso");
    korvel::test::write_image(tree(), image, {"-R"});
    // A weak pointer watches the index without keeping it alive.
    std::weak_ptr<const ImageIndex> first_seen;
    {
        const korvel::ImageReading first = korvel::shared_image_index(image);
        const korvel::ImageReading second = korvel::shared_image_index(image);
        QVERIFY(first.index);
        // Two readings of the same unchanged image share one index.
        QCOMPARE(first.index.get(), second.index.get());
        first_seen = first.index;
    }
    // Once no one holds it, it is gone; a changed image is read anew.
    QVERIFY(first_seen.expired());
    // held keeps the first index alive while the image is rewritten with one more file.
    const korvel::ImageReading held = korvel::shared_image_index(image);
    korvel::test::write_file(tree() + QStringLiteral("/added later"), "x");
    korvel::test::write_image(tree(), image, {"-R"});
    // The time is pushed ten seconds ahead, so it differs from the earlier one even when both
    // writes fall within the same second.
    QFile(image).setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime);
    const korvel::ImageReading changed = korvel::shared_image_index(image);
    // The result must be a new index and not the held one, and it must have the added file.
    QVERIFY(changed.index && changed.index.get() != held.index.get());
    QVERIFY(changed.index->find(QStringLiteral("added later")));
}

// An image rewritten in place at its own size (a name patched) is read
// anew while a window still holds the old index: the cache knows an image
// by its modification time as well as its path and size.
void TestDiscImage::an_image_changed_in_place_is_read_anew()
{
    // A separate tree with a single file, so the name to patch is easy to find in the image.
    const QString dir = path("in place");
    korvel::test::write_file(dir + QStringLiteral("/first name.txt"), "x");
    const QString image = path("in place.iso");
    korvel::test::write_image(dir, image, {"-R"});
    const korvel::ImageReading held = korvel::shared_image_index(image);
    QVERIFY(held.index && held.index->find(QStringLiteral("first name.txt")));
    QFile file(image);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QByteArray bytes = file.readAll();
    // The first place where the name's bytes appear in the image.
    const qsizetype name = bytes.indexOf("first name");
    QVERIFY(name > 0);
    // Ten bytes are written over ten, so the image keeps its size and only its time can tell the
    // change.
    QVERIFY(file.seek(name) && file.write("other name") == 10);
    file.close();
    // Without a new time, the cache could match the image by path, size and time and give back the
    // held index.
    QFile(image).setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime);
    const korvel::ImageReading changed = korvel::shared_image_index(image);
    QVERIFY(changed.index && changed.index.get() != held.index.get());
    QVERIFY(changed.index->find(QStringLiteral("other name.txt")));
}

// Runs the test functions with a QCoreApplication, since no GUI is needed.
QTEST_GUILESS_MAIN(TestDiscImage)
#include "tst_disc_image.moc"
