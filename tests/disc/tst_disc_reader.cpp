// The disc reader against the images mastering tools write, read back by
// bsdtar and xorriso: the same entries, bytes and dates, in every layout.
#include "disc/disc_source.h"
#include "disc/rock_ridge.h"
#include "disc_fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace korvel::disc;
using namespace korvel::disc::test;

Q_DECLARE_METATYPE(Layout)

namespace {

// libarchive's ISO 9660 names: no ";1", no lone final ".".
QByteArray libarchive_iso_name(QByteArray path)
{
    QList<QByteArray> parts = path.split('/');
    for (QByteArray& part : parts) {
        if (part.endsWith(";1"))
            part.chop(2);
        if (part.size() > 1 && part.endsWith('.'))
            part.chop(1);
    }
    return parts.join('/');
}

SeenTree with_libarchive_names(const SeenTree& tree)
{
    SeenTree renamed;
    for (auto it = tree.begin(); it != tree.end(); ++it)
        renamed.insert(libarchive_iso_name(it.key()), it.value());
    return renamed;
}

// bsdtar and xorriso leave mkisofs's rr_moved in their extraction, emptied
// of the directories they show in place as the index does; the index leaves
// out the empty shell as well, since nothing in it belongs to the disc's tree.
SeenTree without_emptied_rr_moved(SeenTree tree)
{
    if (tree.value("rr_moved").kind == 'd' &&
        std::none_of(tree.keyBegin(), tree.keyEnd(), [](const QByteArray& path) { return path.startsWith("rr_moved/"); }))
        tree.remove("rr_moved");
    return tree;
}

void compare_trees(const SeenTree& ours, const SeenTree& theirs)
{
    for (auto it = ours.begin(); it != ours.end(); ++it)
        QVERIFY2(theirs.contains(it.key()), ("only in the index: " + it.key()).constData());
    for (auto it = theirs.begin(); it != theirs.end(); ++it)
        QVERIFY2(ours.contains(it.key()), ("only in the extraction: " + it.key()).constData());
    for (auto it = ours.begin(); it != ours.end(); ++it) {
        const Seen other = theirs.value(it.key());
        QVERIFY2(ours.count(it.key()) == theirs.count(it.key()), ("listed more times on one side: " + it.key()).constData());
        QVERIFY2(it->kind == other.kind, it.key().constData());
        QVERIFY2(it->data == other.data, it.key().constData());
        if (it->kind != 'd') // extractors date directories as they please when a child is made later
            QVERIFY2(it->modified == other.modified, it.key().constData());
    }
}

} // namespace

class DiscReaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(sample_.isValid());
        build_sample_tree(sample_.path() + QStringLiteral("/tree"));
    }

    void reads_as_the_extractors_do_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("with_xorriso");
        const QString genisoimage = QStringLiteral("genisoimage");
        const QString xorriso = QStringLiteral("xorriso");
        QTest::newRow("plain ISO 9660") << genisoimage << QStringList{} << false;
        QTest::newRow("tables") << genisoimage << QStringList{"-T"} << false;
        QTest::newRow("Rock Ridge") << genisoimage << QStringList{"-R"} << true;
        QTest::newRow("Rock Ridge and tables") << genisoimage << QStringList{"-R", "-T"} << true;
        QTest::newRow("Joliet") << genisoimage << QStringList{"-J", "-joliet-long"} << false;
        QTest::newRow("Rock Ridge and Joliet") << genisoimage << QStringList{"-R", "-J", "-joliet-long"} << true;
        QTest::newRow("level 3, Rock Ridge") << genisoimage << QStringList{"-iso-level", "3", "-R"} << true;
        QTest::newRow("level 4") << genisoimage << QStringList{"-iso-level", "4"} << false;
        QTest::newRow("relaxed names") << genisoimage << QStringList{"-relaxed-filenames", "-R"} << true;
        QTest::newRow("hidden entries") << genisoimage << QStringList{"-R", "-hide", "MAKEFILE", "-hide-joliet",
                                                                     "MAKEFILE"}
                                        << true;
        QTest::newRow("xorriso Rock Ridge") << xorriso << QStringList{"-as", "mkisofs", "-R"} << true;
        QTest::newRow("xorriso Rock Ridge, Joliet")
            << xorriso << QStringList{"-as", "mkisofs", "-R", "-J", "-joliet-long"} << true;
        QTest::newRow("xorriso, relocated deep tree")
            << xorriso << QStringList{"-as", "mkisofs", "-R", "-D"} << true;
    }

    // Every entry bsdtar extracts is in the index under the same name, with
    // the same bytes and date; and xorriso's extraction agrees where it reads the image.
    void reads_as_the_extractors_do()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, options);
        QFETCH(bool, with_xorriso);
        QTemporaryDir work;
        const QString image = work.filePath(QStringLiteral("disc.iso"));
        QStringList arguments = options;
        if (program == u"xorriso")
            arguments += {QStringLiteral("-quiet")};
        run_tool(program, arguments + QStringList{"-o", image, sample_.path() + QStringLiteral("/tree")});

        std::unique_ptr<const DiscIndex> index = open_index(image);
        QVERIFY(index);
        QVERIFY2(index->problems().empty(), index->problems().empty() ? "" : index->problems().front().text.c_str());
        // bsdtar reads Rock Ridge, else Joliet, else ISO 9660 names.
        const NameSource theirs = index->has_rock_ridge() ? NameSource::rock_ridge
                                  : index->has_joliet()   ? NameSource::joliet
                                                          : NameSource::iso9660;
        std::unique_ptr<const DiscIndex> as_bsdtar = open_index(image, theirs);
        QVERIFY(as_bsdtar);
        SeenTree ours = index_tree(*as_bsdtar);
        if (theirs == NameSource::iso9660)
            ours = with_libarchive_names(ours);

        const QString extracted = work.filePath(QStringLiteral("bsdtar"));
        QDir().mkpath(extracted);
        run_tool(QStringLiteral("bsdtar"), {"-xf", image, "-C", extracted});
        compare_trees(ours, without_emptied_rr_moved(disk_tree(extracted)));

        if (with_xorriso) {
            const QString by_xorriso = work.filePath(QStringLiteral("xorriso"));
            run_tool(QStringLiteral("xorriso"), {"-abort_on", "FAILURE", "-return_with", "FAILURE", "32",
                                                 "-osirrox", "on", "-indev", image, "-extract", "/", by_xorriso});
            compare_trees(index_tree(*as_bsdtar), without_emptied_rr_moved(disk_tree(by_xorriso)));
        }
    }

    void chooses_names_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<NameSource>("names");
        QTest::newRow("ISO 9660 alone") << QStringList{} << NameSource::iso9660;
        QTest::newRow("tables") << QStringList{"-T"} << NameSource::iso9660;
        QTest::newRow("Joliet") << QStringList{"-J"} << NameSource::joliet;
        QTest::newRow("Joliet and tables") << QStringList{"-J", "-T"} << NameSource::iso9660;
        QTest::newRow("Rock Ridge and tables") << QStringList{"-R", "-T"} << NameSource::rock_ridge;
        QTest::newRow("all three") << QStringList{"-R", "-J", "-T"} << NameSource::rock_ridge;
    }

    // Rock Ridge names first; the recorded names when the root holds a table
    // that translates them; else Joliet's.
    void chooses_names()
    {
        QFETCH(QStringList, options);
        QFETCH(NameSource, names);
        QTemporaryDir work;
        const QString image = master(work, options);
        std::unique_ptr<const DiscIndex> index = open_index(image);
        QVERIFY(index);
        QCOMPARE(index->names(), names);
        // The table is told apart under any names, for the caller to hide or read.
        const std::optional<EntryId> table = index->table(DiscIndex::root);
        QCOMPARE(table.has_value(), options.contains(QStringLiteral("-T")));
        if (table) {
            QVERIFY(index->entry(*table).translation_table);
            QVERIFY(index->entry(*table).size > 0);
        }
    }

    void reads_every_layout_data()
    {
        QTest::addColumn<Layout>("layout");
        QTest::newRow("2352, mode 1") << Layout::raw_mode1;
        QTest::newRow("2352, mode 2 form 1") << Layout::raw_mode2;
        QTest::newRow("2448, with subchannel") << Layout::raw_sub;
        QTest::newRow("2336, mode 2") << Layout::mode2_2336;
        QTest::newRow("2056, sub-header") << Layout::subheader_2056;
    }

    // The same tree and bytes from each stored sector size, read whole and in
    // pieces that start and end inside sectors.
    void reads_every_layout()
    {
        QFETCH(Layout, layout);
        QTemporaryDir work;
        const QString plain = master(work, {"-R", "-J"});
        const QString raw = work.filePath(QStringLiteral("disc.bin"));
        write_file(raw, relayout(read_file(plain), layout));
        std::unique_ptr<const DiscIndex> expected = open_index(plain);
        std::unique_ptr<const DiscIndex> index = open_index(raw);
        QVERIFY(expected && index);
        const SeenTree tree = index_tree(*expected);
        QVERIFY(tree.size() > 10);
        QCOMPARE(index_tree(*index), tree);
        QCOMPARE(index_tree(*index, 1000), tree);
    }

    void stored_ranges_only_where_sectors_are_plain_data()
    {
        QTest::addColumn<bool>("raw");
        QTest::newRow("2048") << false;
        QTest::newRow("2352, mode 1") << true;
    }

    // A plain image holds every file's bytes as they are: its ranges are the
    // file's bytes. Raw sectors hold headers between them: no ranges.
    void stored_ranges_only_where_sectors_are_plain()
    {
        QFETCH(bool, raw);
        QTemporaryDir work;
        QString image = master(work, {"-R"});
        if (raw) {
            const QString bin = work.filePath(QStringLiteral("disc.bin"));
            write_file(bin, relayout(read_file(image), Layout::raw_mode1));
            image = bin;
        }
        std::unique_ptr<const DiscIndex> index = open_index(image);
        QVERIFY(index);
        const SeenTree tree = index_tree(*index);
        int files = 0;
        for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
            const EntryId id = *index->find(std::string_view(it.key().constData(), std::size_t(it.key().size())));
            if (it->kind != 'f' || it->data.isEmpty()) {
                QCOMPARE(index->stored_ranges(id).size(), std::size_t{0});
                continue;
            }
            ++files;
            const StoredBytes stored = stored_bytes(*index, id);
            QCOMPARE(stored.ranges, raw ? std::size_t{0} : std::size_t{1});
            if (!raw)
                QVERIFY2(stored.data == it->data, it.key().constData());
        }
        QVERIFY(files > 5);
    }

    // The tests' raw writer is what bchunk reads back into the plain image.
    void raw_writer_matches_bchunk()
    {
        QTemporaryDir work;
        const QString plain = master(work, {"-R"});
        write_file(work.filePath(QStringLiteral("disc.bin")), relayout(read_file(plain), Layout::raw_mode1));
        write_file(work.filePath(QStringLiteral("disc.cue")),
                   "FILE \"disc.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
        run_tool(QStringLiteral("bchunk"), {work.filePath("disc.bin"), work.filePath("disc.cue"), work.filePath("out")});
        QCOMPARE(read_file(work.filePath(QStringLiteral("out01.iso"))), read_file(plain));
    }

    // Random access: a read from the middle of a file gives those bytes and
    // reads nothing but them; its extent is where the plain image holds them.
    void reads_at_an_offset()
    {
        QTemporaryDir work;
        const QString image = master(work, {"-R"});
        std::unique_ptr<const DiscIndex> index = open_index(image);
        QVERIFY(index);
        const std::optional<EntryId> id = index->find("Source Code/Deeper Level/notes about the build.txt");
        QVERIFY(id);
        const QByteArray whole = read_file(sample_.path() + "/tree/Source Code/Deeper Level/notes about the build.txt");
        QCOMPARE(index->entry(*id).size, std::uint64_t(whole.size()));
        for (const std::uint64_t offset : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2047},
                                           std::uint64_t{2048}, std::uint64_t{40000}, std::uint64_t{69999}}) {
            QByteArray part(5000, '\0');
            const ReadResult got = index->read(*id, offset, std::as_writable_bytes(std::span(part.data(), 5000)));
            QVERIFY(got.error.empty());
            QCOMPARE(QByteArray(part.constData(), qsizetype(got.size)), whole.mid(qsizetype(offset), 5000));
        }
        QByteArray past(10, '\0');
        QCOMPARE(index->read(*id, 70000, std::as_writable_bytes(std::span(past.data(), 10))).size, std::size_t{0});
        const std::vector<Extent> extents = index->extents(*id);
        QCOMPARE(extents.size(), std::size_t{1});
        QCOMPARE(read_file(image).mid(qsizetype(extents[0].sector) * 2048, whole.size()), whole);
    }

    // mkisofs moves directories deeper than eight levels into rr_moved; with
    // Rock Ridge they show in place and rr_moved does not show.
    void relocated_directories_show_in_place()
    {
        QTemporaryDir work;
        const QString image = master(work, {"-R"});
        std::unique_ptr<const DiscIndex> index = open_index(image);
        QVERIFY(index);
        QVERIFY(index->find("a/b/c/d/e/f/g/h/i/j/deep file.txt"));
        QVERIFY(!index->child(DiscIndex::root, "rr_moved"));
        const std::optional<EntryId> deep = index->find("a/b/c/d/e/f/g/h/i");
        QVERIFY(deep);
        QCOMPARE(index->path(*deep), std::string("a/b/c/d/e/f/g/h/i"));
        // Under the recorded names the disc's own layout shows.
        std::unique_ptr<const DiscIndex> recorded = open_index(image, NameSource::iso9660);
        QVERIFY(recorded && recorded->child(DiscIndex::root, "RR_MOVED"));
    }

    void rock_ridge_gives_links_modes_and_dates()
    {
        QTemporaryDir work;
        const QString image = master(work, {"-rational-rock"});
        std::unique_ptr<const DiscIndex> index = open_index(image);
        QVERIFY(index);
        const EntryInfo link = index->entry(*index->find("link to main"));
        QCOMPARE(link.kind, EntryKind::symlink);
        QCOMPARE(link.symlink_target, std::string_view("Source Code/main program.c"));
        QVERIFY(link.mode && (*link.mode & mode_type_mask) == mode_symlink);
        const EntryInfo file = index->entry(*index->find("Read Me First.txt"));
        QVERIFY(file.mode && (*file.mode & mode_type_mask) == mode_regular);
        QCOMPARE(file.modified, std::optional<std::int64_t>(981173106 + 3600));
        QCOMPARE(index->entry(*index->find("Größe – ünïcödé.txt")).name_flags, std::uint8_t{0});
        QVERIFY(index->volume_date().has_value());
    }

    void reads_symlink_targets_whole_data()
    {
        QTest::addColumn<int>("components");
        QTest::addColumn<int>("component_size");
        QTest::newRow("one short component") << 1 << 8;
        QTest::newRow("a few components") << 4 << 12;
        // Longer than one SL entry holds: xorriso splits it over several, in
        // a continuation area. (genisoimage 1.1.11 writes such a link's
        // second entry with its length past 255 cut to a byte, so its target
        // ends early on every reader; bsdtar joins split entries with no "/".)
        QTest::newRow("split over SL entries") << 30 << 12;
        QTest::newRow("a component split in two") << 2 << 250;
    }

    // A symlink's target, however it had to be split, reads as the link on
    // disk held it: a "/" between components, none inside a split one.
    void reads_symlink_targets_whole()
    {
        QFETCH(int, components);
        QFETCH(int, component_size);
        QTemporaryDir work;
        QStringList parts;
        for (int index = 0; index < components; ++index)
            parts.append(QStringLiteral("c%1").arg(index, component_size - 1, 10, QLatin1Char('0')));
        const QString target = parts.join(u'/');
        const QString tree = work.filePath(QStringLiteral("links"));
        QVERIFY(QDir().mkpath(tree));
        QVERIFY(QFile::link(target, tree + QStringLiteral("/the link")));
        const QString image = work.filePath(QStringLiteral("links.iso"));
        run_tool(QStringLiteral("xorriso"), {"-as", "mkisofs", "-quiet", "-R", "-o", image, tree});
        std::unique_ptr<const DiscIndex> index = open_index(image);
        QVERIFY(index);
        QVERIFY(index->problems().empty());
        const EntryInfo link = index->entry(*index->find("the link"));
        QCOMPARE(link.kind, EntryKind::symlink);
        QCOMPARE(QByteArray(link.symlink_target.data(), qsizetype(link.symlink_target.size())), target.toUtf8());
    }

    // A directory of hundreds of names, searched by name rather than
    // scanned: every name is found, with its own data; others are not.
    void finds_names_in_a_large_directory()
    {
        QTemporaryDir work;
        const QString tree = work.filePath(QStringLiteral("large"));
        for (int index = 0; index < 300; ++index)
            write_file(tree + QStringLiteral("/name %1 of many.txt").arg((index * 7919) % 1000),
                       QByteArray::number(index));
        const QString image = work.filePath(QStringLiteral("large.iso"));
        run_tool(QStringLiteral("genisoimage"), {"-quiet", "-R", "-o", image, tree});
        std::unique_ptr<const DiscIndex> index = open_index(image);
        QVERIFY(index);
        const SeenTree on_disk = disk_tree(tree);
        QCOMPARE(on_disk.size(), 300);
        for (auto it = on_disk.begin(); it != on_disk.end(); ++it) {
            const std::optional<EntryId> id = index->child(DiscIndex::root, it.key().toStdString());
            QVERIFY2(id, it.key().constData());
            QCOMPARE(QByteArray(index->entry(*id).name.data(), qsizetype(index->entry(*id).name.size())), it.key());
        }
        QVERIFY(!index->child(DiscIndex::root, "name 1 of many.tx"));
        QVERIFY(!index->child(DiscIndex::root, "zzz"));
        QCOMPARE(index_tree(*index), on_disk);
    }

private:
    // genisoimage's image of the sample tree, in work.
    QString master(const QTemporaryDir& work, const QStringList& options)
    {
        const QString image = work.filePath(QStringLiteral("disc.iso"));
        run_tool(QStringLiteral("genisoimage"),
                 QStringList{"-quiet"} + options + QStringList{"-o", image, sample_.path() + QStringLiteral("/tree")});
        return image;
    }

    QTemporaryDir sample_;
};

QTEST_GUILESS_MAIN(DiscReaderTest)
#include "tst_disc_reader.moc"
