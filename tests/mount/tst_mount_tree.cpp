/*
 * Checks MountTree, which serves an ISO image, a raw-sector copy of one, or a plain directory as a
 * tree of numbered entries. Tests open a source with MountTree::open, reach entries through list
 * or lookup from MountTree::root, and read them through the OpenFile that open_file returns. The
 * name test walks the whole tree with collect and compares the paths with the destinations that a
 * Restore dry run prints for the same source. Other tests cover nodes that are made only when a
 * directory is first looked into, file ranges handed out for direct reads, reads of a truncated
 * image, refused sources, counts kept by remember and forget, and the volume size.
 */
#include "mount/mount_tree.h"
#include "platform/copier.h"
#include "support/disc_builder.h"
#include "support/image_builder.h"
#include "transfer/restore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using korvel::MountIno;
using korvel::MountTree;

namespace {

// Every path of the tree below ino, "/" after directories, as a dry run prints destinations.
void collect(MountTree& tree, MountIno dir, const QString& prefix, QStringList& paths)
{
    // Sub-directories are walked only after list returns, so each directory's names come before
    // those of any directory below it.
    QList<std::pair<MountIno, QString>> sub_directories;
    QVERIFY(tree.list(dir, 0, [&](std::string_view name, const MountTree::Entry& entry) {
        const QString path = prefix + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        // A directory is told by the mode bits of its attributes, not by its name.
        const bool directory = S_ISDIR(entry.attributes.mode);
        // A directory "sub" at the root is listed as "sub/", and its children get "sub/" as their
        // prefix.
        paths.append(directory ? path + u'/' : path);
        if (directory)
            sub_directories.append({entry.ino, path + u'/'});
        return true;
    }));
    for (const auto& [ino, path] : sub_directories)
        collect(tree, ino, path, paths);
}

// Runs Restore from source with its output sent to temporary files and returns the destination of
// each printed line, or the single entry "dry run failed" so that the comparison fails.
QStringList planned(const QString& source)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int status = korvel::Restore::run({source, QDir::tempPath() + "/korvel-mount-plan", true},
                                            korvel::platform::system_copier(), {out, err, false});
    // The run leaves the file position at the end, so it must go back to the start before reading.
    std::rewind(out);
    QByteArray bytes;
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, out))
        bytes.append(buffer, static_cast<qsizetype>(got));
    std::fclose(out);
    std::fclose(err);
    if (status != 0)
        return {QStringLiteral("dry run failed")};
    QStringList paths;
    for (const QString& line : QString::fromLocal8Bit(bytes).split(u'\n', Qt::SkipEmptyParts))
        paths.append(line.section(QStringLiteral(" -> "), 1));
    return paths;
}

} // namespace

// Opens images built by the test's image builder, or plain directories, as MountTree sources and
// checks names, lazy node creation, read ranges, damaged data, refused sources, forgetting and the
// volume size.
class TestMountTree : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void names_are_the_restores_data();
    void names_are_the_restores();
    void directories_are_named_when_first_looked_into();
    void stored_ranges_hold_what_reads_give_data();
    void stored_ranges_hold_what_reads_give();
    void damaged_sectors_fail_their_read_alone();
    void bad_sources_are_refused();
    void a_file_forgotten_is_let_go();
    void the_volume_size_is_the_images();
};

void TestMountTree::names_are_the_restores_data()
{
    // Each row's options are handed to the image builder, and "directory" skips the image
    // entirely.
    QTest::addColumn<QStringList>("options"); // none: the tree as a directory on disc
    QTest::newRow("tables") << QStringList{"-T"};
    QTest::newRow("Rock Ridge") << QStringList{"-R"};
    QTest::newRow("Joliet") << QStringList{"-J"};
    QTest::newRow("all three") << QStringList{"-T", "-R", "-J"};
    QTest::newRow("directory") << QStringList{};
}

void TestMountTree::names_are_the_restores()
{
    QFETCH(QStringList, options);
    QTemporaryDir dir;
    korvel::test::build_long_name_tree(dir.filePath("tree"));
    // Two long names that only a number keeps apart.
    korvel::test::write_file(dir.filePath("tree/same name.txt"), "one");
    korvel::test::write_file(dir.filePath("tree/same_name.txt"), "two");
    QString source = dir.filePath("tree");
    // With options an image is built from the tree and mounted; without them the directory itself
    // is the source.
    if (!options.isEmpty()) {
        source = dir.filePath("disc.iso");
        korvel::test::write_image(dir.filePath("tree"), source, options);
    }
    MountTree::Opening opening = MountTree::open(source);
    QVERIFY2(opening.tree, qPrintable(opening.error));
    QStringList paths;
    // The prefix starts empty, so top-level names carry no leading slash, the same form as the dry
    // run's destinations.
    collect(*opening.tree, MountTree::root, QString(), paths);
    QStringList plan = planned(source);
    // The two walks may list entries in different orders, so only the sorted lists are compared.
    paths.sort();
    plan.sort();
    QCOMPARE(paths, plan);
}

void TestMountTree::directories_are_named_when_first_looked_into()
{
    QTemporaryDir dir;
    for (int i = 0; i < 20; ++i)
        korvel::test::write_file(dir.filePath(QStringLiteral("tree/sub/file %1.txt").arg(i)), "x");
    korvel::test::write_image(dir.filePath("tree"), dir.filePath("disc.iso"), {"-R"});
    MountTree::Opening opening = MountTree::open(dir.filePath("disc.iso"));
    QVERIFY(opening.tree);
    // Opening makes only the root node.
    QCOMPARE(opening.tree->node_count(), std::size_t{1});
    const std::optional<MountTree::Entry> sub = opening.tree->lookup(MountTree::root, "sub");
    QVERIFY(sub);
    // Looking up sub adds one node for sub itself, not for any of its twenty files.
    QCOMPARE(opening.tree->node_count(), std::size_t{2});
    QVERIFY(opening.tree->lookup(sub->ino, "file 7.txt"));
    // Looking into sub names all its files at once: 1 root + 1 sub + 20 files = 22 nodes, though
    // only one file was asked for.
    QCOMPARE(opening.tree->node_count(), std::size_t{22});
    // "file 70.txt" does not exist, although "file 7.txt" does, so this lookup gives no entry.
    QVERIFY(!opening.tree->lookup(sub->ino, "file 70.txt"));
}

void TestMountTree::stored_ranges_hold_what_reads_give_data()
{
    QTest::addColumn<QString>("kind"); // "iso", "raw" (2352-byte sectors) or "directory"
    QTest::addColumn<bool>("stored");  // whether the file's data lies as it is in a file
    QTest::newRow("plain image") << "iso" << true;
    // In a raw image each 2048-byte payload sits inside a 2352-byte sector, so no continuous run
    // of the image holds the file's bytes.
    QTest::newRow("raw sectors") << "raw" << false;
    QTest::newRow("directory") << "directory" << true;
}

// The kernel is handed a range of a file where one holds the data as it is,
// and it must be the very bytes the copying read gives: from an odd offset,
// across sectors, up to a partial last sector, and nothing from the end on.
void TestMountTree::stored_ranges_hold_what_reads_give()
{
    QFETCH(QString, kind);
    QFETCH(bool, stored);
    QTemporaryDir dir;
    QByteArray contents;
    // 3 * 2048 + 777 = 6921 bytes: three full sectors and 777 bytes of a fourth. The i / 2048 term
    // shifts the pattern in each sector, so bytes read from the wrong sector show up.
    for (int i = 0; i < 3 * 2048 + 777; ++i)
        contents.append(static_cast<char>((i * 7 + i / 2048) % 251));
    // first.txt is written so that data.bin is not the only file.
    korvel::test::write_file(dir.filePath("tree/first.txt"), "before");
    korvel::test::write_file(dir.filePath("tree/data.bin"), contents);
    QString source = dir.filePath("tree");
    if (kind != u"directory") {
        source = dir.filePath("disc.iso");
        korvel::test::write_image(dir.filePath("tree"), source, {"-R"});
        if (kind == u"raw") {
            korvel::test::write_raw_image(source, dir.filePath("disc.bin"), korvel::test::RawMode::Mode1);
            source = dir.filePath("disc.bin");
        }
    }
    MountTree::Opening opening = MountTree::open(source);
    QVERIFY2(opening.tree, qPrintable(opening.error));
    const std::optional<MountTree::Entry> entry = opening.tree->lookup(MountTree::root, "data.bin");
    QVERIFY(entry);
    int error = 0;
    const std::shared_ptr<const korvel::OpenFile> file = opening.tree->open_file(entry->ino, error);
    QVERIFY(file);
    const struct {
        std::uint64_t offset;
        std::size_t size;
        qsizetype expected; // bytes a read gives
    } reads[] = {{0, 4096, 4096}, {1, 2048, 2048}, {2047, 3000, 3000}, {3 * 2048, 4096, 777},
                 {static_cast<std::uint64_t>(contents.size()) - 1, 100, 1}, {0, 1 << 17, contents.size()},
                 {static_cast<std::uint64_t>(contents.size()), 4096, 0}, {100'000, 4096, 0}};
    // Traced rows: from 6144 a 4096-byte read gives only the 777 bytes left; from 6920 it gives 1;
    // a 131072-byte read gives all 6921; reads at 6921 and 100000 give 0.
    for (const auto& [offset, size, expected] : reads) {
        const QByteArray wanted = contents.mid(static_cast<qsizetype>(offset), expected);
        std::vector<std::byte> buffer(size);
        const korvel::OpenFile::Read read = file->read(offset, buffer);
        QCOMPARE(read.error, 0);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(buffer.data()), static_cast<qsizetype>(read.size)), wanted);
        const std::optional<korvel::OpenFile::Stored> range = file->stored(offset, size);
        // A range is offered only where the source holds the file as it is, and never for a read
        // that gives no bytes.
        QCOMPARE(range.has_value(), stored && expected > 0);
        if (!range)
            continue;
        // The range is cut to the bytes the read gives, for example 777 for the read at 6144, not
        // the 4096 asked for.
        QCOMPARE(range->size, static_cast<std::size_t>(expected));
        QByteArray held(static_cast<qsizetype>(range->size), '\0');
        // Reading the range straight from its descriptor at its offset must give the same bytes as
        // the copying read.
        QCOMPARE(::pread(range->fd, held.data(), range->size, static_cast<off_t>(range->offset)),
                 static_cast<ssize_t>(range->size));
        QCOMPARE(held, wanted);
    }
}

void TestMountTree::damaged_sectors_fail_their_read_alone()
{
    QTemporaryDir dir;
    korvel::test::write_file(dir.filePath("tree/good.txt"), "good");
    korvel::test::write_file(dir.filePath("tree/long.bin"), QByteArray(100'000, 'L'));
    korvel::test::write_image(dir.filePath("tree"), dir.filePath("disc.iso"), {"-R"});
    // The long file's data cut off after its first 20 sectors.
    QFile image(dir.filePath("disc.iso"));
    QVERIFY(image.open(QIODevice::ReadWrite));
    // The long file's data is found as the first full 2048-byte run of 'L' in the image.
    const qsizetype start = image.readAll().indexOf(QByteArray(2048, 'L'));
    QVERIFY(start > 0);
    // Cutting 20 sectors after that start leaves 40960 of the file's 100000 bytes in the image.
    QVERIFY(image.resize(start + 20 * 2048));
    image.close();

    MountTree::Opening opening = MountTree::open(dir.filePath("disc.iso"));
    QVERIFY2(opening.tree, qPrintable(opening.error));
    const std::optional<MountTree::Entry> long_file = opening.tree->lookup(MountTree::root, "long.bin");
    QVERIFY(long_file);
    // The directory record still gives the full size; only the data is cut off.
    QCOMPARE(long_file->attributes.size, std::uint64_t{100'000});
    int error = 0;
    const std::shared_ptr<const korvel::OpenFile> file = opening.tree->open_file(long_file->ino, error);
    QVERIFY(file);
    // Data the image does not hold whole is never handed to the kernel as a range.
    QVERIFY(!file->stored(0, 4096));
    std::vector<std::byte> buffer(4096);
    // A read that lies wholly within the first 20 sectors still succeeds in full.
    const korvel::OpenFile::Read head = file->read(0, buffer);
    QCOMPARE(head.error, 0);
    QCOMPARE(head.size, buffer.size());
    QCOMPARE(static_cast<char>(buffer[0]), 'L');
    // A read that reaches past the cut fails whole, not short: a short read would end the file.
    QCOMPARE(file->read(19 * 2048, buffer).error, EIO);
    // 60000 lies wholly past the cut at 40960 and fails the same way.
    QCOMPARE(file->read(60'000, buffer).error, EIO);
    // The other file still reads in full, so the damage stays with the long file.
    const std::optional<MountTree::Entry> good = opening.tree->lookup(MountTree::root, "good.txt");
    QVERIFY(good);
    const std::shared_ptr<const korvel::OpenFile> good_file = opening.tree->open_file(good->ino, error);
    QVERIFY(good_file);
    const korvel::OpenFile::Read read = good_file->read(0, buffer);
    QCOMPARE(read.error, 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(buffer.data()), static_cast<qsizetype>(read.size)),
             QByteArray("good"));
}

void TestMountTree::bad_sources_are_refused()
{
    QTemporaryDir dir;
    korvel::test::write_file(dir.filePath("plain.txt"), "not an image");
    // Both a path that does not exist and a file that is not an image give no tree and a non-empty
    // message.
    for (const QString& source : {dir.filePath("missing"), dir.filePath("plain.txt")}) {
        const MountTree::Opening opening = MountTree::open(source);
        QVERIFY(!opening.tree);
        QVERIFY(!opening.error.isEmpty());
    }
}

// A file of an image the kernel has forgotten is no longer held open by the
// tree; while one lookup is left, it is.
void TestMountTree::a_file_forgotten_is_let_go()
{
    QTemporaryDir dir;
    korvel::test::write_file(dir.filePath("tree/file.txt"), "held");
    korvel::test::write_image(dir.filePath("tree"), dir.filePath("disc.iso"), {"-R"});
    MountTree::Opening opening = MountTree::open(dir.filePath("disc.iso"));
    QVERIFY2(opening.tree, qPrintable(opening.error));
    MountTree& tree = *opening.tree;
    const std::optional<MountTree::Entry> file = tree.lookup(MountTree::root, "file.txt");
    QVERIFY(file);
    // Two remembrances: the open file must outlive the first forget and go with the second.
    tree.remember(file->ino);
    tree.remember(file->ino);
    int error = 0;
    // A weak_ptr holds no share, so its expiry shows that the tree has dropped its own.
    std::weak_ptr<const korvel::OpenFile> opened = tree.open_file(file->ino, error);
    QVERIFY(!opened.expired());
    tree.forget(file->ino, 1);
    QVERIFY(!opened.expired());
    tree.forget(file->ino, 1);
    QVERIFY(opened.expired());
    // Its number still reads, opened anew.
    const std::shared_ptr<const korvel::OpenFile> again = tree.open_file(file->ino, error);
    QVERIFY(again);
    std::vector<std::byte> buffer(16);
    QCOMPARE(again->read(0, buffer).size, std::size_t{4});
    // More forgotten than remembered, or a number never given, changes nothing.
    tree.forget(file->ino, 5);
    tree.forget(MountIno{999}, 1);
    // The attributes still read with size 4 after the excess forget and the unknown number.
    QCOMPARE(tree.attributes(file->ino)->size, std::uint64_t{4});
}

void TestMountTree::the_volume_size_is_the_images()
{
    QTemporaryDir dir;
    korvel::test::write_file(dir.filePath("tree/big.bin"), QByteArray(300'000, 'b'));
    korvel::test::write_image(dir.filePath("tree"), dir.filePath("disc.iso"), {"-R"});
    MountTree::Opening image = MountTree::open(dir.filePath("disc.iso"));
    QVERIFY2(image.tree, qPrintable(image.error));
    // genisoimage records the whole image as its volume.
    QCOMPARE(image.tree->volume_sectors(), std::uint64_t(QFileInfo(dir.filePath("disc.iso")).size() / 2048));
    MountTree::Opening directory = MountTree::open(dir.filePath("tree"));
    QVERIFY(directory.tree);
    // A directory source has no volume, so it reports 0 sectors.
    QCOMPARE(directory.tree->volume_sectors(), std::uint64_t{0});
}

QTEST_GUILESS_MAIN(TestMountTree)
#include "tst_mount_tree.moc"
