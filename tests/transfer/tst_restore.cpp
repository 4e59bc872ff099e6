// korvel --restore and --dry-run: the progress line, what the report says,
// and disc images: a whole disc comes back under its long names with its
// dates, a directory inside it may be named by its long names, and a damaged
// image restores what can be read, says what cannot, and ends with status 1.
#include "platform/copier.h"
#include "support/disc_builder.h"
#include "support/image_builder.h"
#include "transfer/copy_job.h"
#include "transfer/restore.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <cstdio>

using korvel::CopyJobProgress;
using korvel::Restore;
using korvel::test::descriptor;
using korvel::test::directory_record;
using korvel::test::entries_of;
using korvel::test::le32_at;
using korvel::test::patch_both_endian;
using korvel::test::root_record;
using korvel::test::sector_bytes;

Q_DECLARE_METATYPE(CopyJobProgress)

namespace {

QString read_back(std::FILE* stream)
{
    std::rewind(stream);
    QByteArray bytes;
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, stream))
        bytes.append(buffer, static_cast<qsizetype>(got));
    return QString::fromLocal8Bit(bytes);
}

struct Streams {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ~Streams()
    {
        std::fclose(out);
        std::fclose(err);
    }
};

QByteArray read_all(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What one run printed and how it ended.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

Run restore(const QString& source, const QString& destination, bool dry_run)
{
    const Streams streams;
    Run run;
    run.status = Restore::run({source, destination, dry_run}, korvel::platform::system_copier(),
                              {streams.out, streams.err, false});
    run.out = read_back(streams.out);
    run.err = read_back(streams.err);
    return run;
}

// Files a damage hides, whichever they are.
const QStringList hidden_files{QStringLiteral("*")};

// Every file below dir with its bytes, by its path below dir.
QMap<QString, QByteArray> files_below(const QString& dir)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(dir).relativeFilePath(path), read_all(path));
    }
    return files;
}

// The little-endian path table's entry of the directory recorded under name.
qsizetype path_table_entry(const QByteArray& image, const QByteArray& name)
{
    const qsizetype table = qsizetype(le32_at(image, descriptor + 140)) * sector_bytes;
    const qsizetype size = le32_at(image, descriptor + 132);
    for (qsizetype at = table; at < table + size;) {
        const auto name_size = static_cast<unsigned char>(image[at]);
        if (image.mid(at + 8, name_size) == name)
            return at;
        at += 8 + name_size + name_size % 2;
    }
    return -1;
}

} // namespace

class TestRestore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void progress_line_data();
    void progress_line();
    void links_and_special_files_are_reported();
    void renames_are_reported_and_restored();
    void failure_names_the_entry_and_reason();
    void a_whole_disc_restores_as_mastered_data();
    void a_whole_disc_restores_as_mastered();
    void a_directory_inside_is_named_either_way_data();
    void a_directory_inside_is_named_either_way();
    void a_cut_image_restores_what_lies_before_the_cut_data();
    void a_cut_image_restores_what_lies_before_the_cut();
    void a_damaged_image_says_what_could_not_be_read_data();
    void a_damaged_image_says_what_could_not_be_read();
    void five_thousand_levels_are_listed_whole();

private:
    QString root() const { return QDir(dir_->path()).canonicalPath(); }
    QString tree() const { return root() + "/tree"; }
    QString image() const { return root() + "/disc.iso"; }
    QString out() const { return root() + "/out"; }
    // A tree of many small files in a few directories, each file's bytes its
    // own, and a branch deep enough for mkisofs to relocate under Rock Ridge.
    void build_many_files_tree() const;
    std::optional<QTemporaryDir> dir_;
};

void TestRestore::progress_line_data()
{
    QTest::addColumn<CopyJobProgress>("progress");
    QTest::addColumn<qint64>("elapsed_ms");
    QTest::addColumn<QString>("line");
    QTest::newRow("start") << CopyJobProgress{0, 0, 0, 0, -1} << qint64(0)
                           << "[--------------------]   0%  0 bytes / 0 bytes  0/0 files";
    QTest::newRow("half way") << CopyJobProgress{50'000'000, 100'000'000, 3, 10, 4} << qint64(10'000)
                              << "[##########----------]  50%  50.0 MB / 100.0 MB  3/10 files  5.0 MB/s  0:10 left";
    QTest::newRow("done") << CopyJobProgress{2'000'000'000, 2'000'000'000, 5, 5, 4} << qint64(125'000)
                          << "[####################] 100%  2.0 GB / 2.0 GB  5/5 files  16.0 MB/s  0:00 left";
    QTest::newRow("minutes left") << CopyJobProgress{1'000'000, 200'000'000, 1, 5, 0} << qint64(1'000)
                                  << "[--------------------]   0%  1.0 MB / 200.0 MB  1/5 files  1.0 MB/s  3:19 left";
    QTest::newRow("empty files count by files") << CopyJobProgress{0, 0, 1, 4, 1} << qint64(500)
                                                << "[#####---------------]  25%  0 bytes / 0 bytes  1/4 files";
}

void TestRestore::progress_line()
{
    QFETCH(CopyJobProgress, progress);
    QFETCH(qint64, elapsed_ms);
    QFETCH(QString, line);
    QCOMPARE(Restore::progress_line(progress, elapsed_ms), line);
}

void TestRestore::links_and_special_files_are_reported()
{
#ifdef _WIN32
    QSKIP("On Windows QFile::link makes a shortcut, an ordinary file, and there are no FIFOs or sockets");
#endif
    QTemporaryDir scratch;
    korvel::test::write_file(scratch.filePath("disc/A.TXT"), "a");
    QVERIFY(QFile::link("/etc/passwd", scratch.filePath("disc/PASSWD")));
    Streams streams;
    for (const bool dry_run : {true, false}) {
        const int status = Restore::run({scratch.filePath("disc"), scratch.filePath("out"), dry_run},
                                        korvel::platform::system_copier(), {streams.out, streams.err, false});
        QCOMPARE(status, 1);
    }
    QCOMPARE(read_back(streams.out), QStringLiteral("A.TXT -> A.TXT\n"));
    QCOMPARE(read_back(streams.err), QStringLiteral("1 entry was not copied:\nPASSWD (symbolic link)\n").repeated(2));
    QVERIFY(QFileInfo::exists(scratch.filePath("out/A.TXT")));
    QVERIFY(!QFileInfo::exists(scratch.filePath("out/PASSWD")));
}

void TestRestore::renames_are_reported_and_restored()
{
    QTemporaryDir scratch;
    korvel::test::write_file(scratch.filePath("disc/TRANS.TBL"), "F AC_DC.TXT;1 AC/DC.txt\nD DOTS ..\n");
    korvel::test::write_file(scratch.filePath("disc/AC_DC.TXT;1"), "rock");
    korvel::test::write_file(scratch.filePath("disc/DOTS/X"), "x");
    Streams streams;
    QCOMPARE(Restore::run({scratch.filePath("disc"), scratch.filePath("out"), false}, korvel::platform::system_copier(),
                          {streams.out, streams.err, false}),
             0);
    QCOMPARE(read_back(streams.err), QStringLiteral("2 entries were renamed:\nAC/DC.txt -> AC_DC.txt\n.. -> ._\n"));
    QVERIFY(QFileInfo::exists(scratch.filePath("out/AC_DC.txt")));
    QVERIFY(QFileInfo::exists(scratch.filePath("out/._/X")));
}

void TestRestore::failure_names_the_entry_and_reason()
{
    QTemporaryDir scratch;
    korvel::test::write_file(scratch.filePath("disc/A"), "a");
    korvel::test::write_file(scratch.filePath("disc/B"), "b");
    korvel::test::write_file(scratch.filePath("out/A"), "mine");
    Streams streams;
    QCOMPARE(Restore::run({scratch.filePath("disc"), scratch.filePath("out"), false}, korvel::platform::system_copier(),
                          {streams.out, streams.err, false}),
             1);
    QCOMPARE(read_back(streams.err), QStringLiteral("korvel: A: not restored: a file of that name exists already\n"));
    QVERIFY(!QFileInfo::exists(scratch.filePath("out/B")));
}

void TestRestore::init()
{
    dir_.emplace();
    QVERIFY(dir_->isValid());
}

void TestRestore::build_many_files_tree() const
{
    for (int dir = 0; dir < 6; ++dir)
        for (int file = 0; file < 8; ++file)
            korvel::test::write_file(tree() + QStringLiteral("/Folder %1/File number %2.txt").arg(dir).arg(file),
                                     QByteArray::number(dir * 100 + file).repeated(700 + 37 * file));
    korvel::test::write_file(tree() + "/Read Me.txt", "read me\n");
    QString deep = tree();
    for (int level = 1; level <= 10; ++level)
        deep += QStringLiteral("/Level %1").arg(level);
    korvel::test::write_file(deep + "/bottom.txt", "at the bottom\n");
}

void TestRestore::a_whole_disc_restores_as_mastered_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("ISO 9660 names and tables") << QStringList{"-T"};
    // The tables are still tables under Rock Ridge names: none is restored.
    QTest::newRow("Rock Ridge and tables") << QStringList{"-R", "-T"};
    QTest::newRow("Joliet") << QStringList{"-J"};
}

// The image's tree under its long names, byte for byte, every file and
// directory with its date, the destination with the root directory's.
void TestRestore::a_whole_disc_restores_as_mastered()
{
    QFETCH(QStringList, options);
    korvel::test::build_long_name_tree(tree());
    const QDateTime root_date(QDate(1998, 7, 6), QTime(5, 4, 3), QTimeZone::utc());
    korvel::test::set_modified(tree(), root_date);
    korvel::test::write_image(tree(), image(), options);

    const Run dry = restore(image(), out(), true);
    QCOMPARE(dry.status, 0);
    QCOMPARE(dry.err, QString());
    QVERIFY(!QFileInfo::exists(out()));
    QVERIFY2(!dry.out.contains("TRANS.TBL", Qt::CaseInsensitive), qPrintable(dry.out));

    const Run run = restore(image(), out(), false);
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(korvel::test::tree_paths(out()), korvel::test::tree_paths(tree()));
    QCOMPARE(files_below(out()), files_below(tree()));
    for (const QString& relative : korvel::test::tree_paths(tree()))
        QCOMPARE(QFileInfo(out() + u'/' + relative).lastModified().toSecsSinceEpoch(),
                 QFileInfo(tree() + u'/' + relative).lastModified().toSecsSinceEpoch());
    QCOMPARE(QFileInfo(out()).lastModified().toUTC(), root_date);
}

void TestRestore::a_directory_inside_is_named_either_way_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("inner");
    QTest::newRow("long names through the tables") << QStringList{"-T"} << "Source Code/Deeper Level";
    QTest::newRow("on-disc names") << QStringList{"-T"} << "SOURCE_C/DEEPER_L";
    QTest::newRow("long and on-disc names mixed") << QStringList{"-T"} << "SOURCE_C/Deeper Level";
    QTest::newRow("long names, case ignored") << QStringList{"-T"} << "source code/deeper level";
    QTest::newRow("Rock Ridge names") << QStringList{"-R"} << "Source Code/Deeper Level";
    QTest::newRow("Joliet names") << QStringList{"-J"} << "Source Code/Deeper Level";
}

// --restore and --dry-run take a directory inside an image by its long
// names as well as by its on-disc ones, as the path bar does.
void TestRestore::a_directory_inside_is_named_either_way()
{
    QFETCH(QStringList, options);
    QFETCH(QString, inner);
    korvel::test::build_long_name_tree(tree());
    korvel::test::write_image(tree(), image(), options);
    const Run dry = restore(image() + u'/' + inner, out(), true);
    QCOMPARE(dry.err, QString());
    QCOMPARE(dry.status, 0);
    QVERIFY2(dry.out.contains(" -> notes about the build.txt\n"), qPrintable(dry.out));
    const Run run = restore(image() + u'/' + inner, out(), false);
    QCOMPARE(run.status, 0);
    QCOMPARE(files_below(out()), files_below(tree() + "/Source Code/Deeper Level"));

    // A name that is neither is no directory, as before.
    const Run missing = restore(image() + "/Source Code/Nothing Here", root() + "/nowhere", false);
    QCOMPARE(missing.status, 2);
    QVERIFY2(missing.err.contains("Nothing Here: not a directory"), qPrintable(missing.err));
    QVERIFY(!QFileInfo::exists(root() + "/nowhere"));
}

void TestRestore::a_cut_image_restores_what_lies_before_the_cut_data()
{
    QTest::addColumn<int>("twentieth");
    for (int twentieth = 1; twentieth < 20; ++twentieth)
        QTest::addRow("cut at %d/20", twentieth) << twentieth;
}

// An image cut anywhere: every file whose sectors lie before the cut is
// restored whole, no other file is left behind, and unless nothing was lost
// the run says why and ends with status 1; the dry run ends the same way.
void TestRestore::a_cut_image_restores_what_lies_before_the_cut()
{
    QFETCH(int, twentieth);
    build_many_files_tree();
    korvel::test::write_image(tree(), image(), {"-R"});
    const QByteArray whole = read_all(image());
    const qsizetype cut = whole.size() * twentieth / 20;
    korvel::test::write_file(image(), whole.first(cut));

    const QMap<QString, QByteArray> originals = files_below(tree());
    QMap<QString, QByteArray> before_cut;
    for (auto it = originals.cbegin(); it != originals.cend(); ++it) {
        const qsizetype at = whole.indexOf(it.value());
        QVERIFY(at > 0);
        // The reader reads whole sectors: a file whose last sector is cut is lost.
        const qsizetype end = at + it.value().size();
        if ((end + sector_bytes - 1) / sector_bytes * sector_bytes <= cut)
            before_cut.insert(it.key(), it.value());
    }
    const bool lost = before_cut.size() < originals.size();

    const Run dry = restore(image(), out(), true);
    const Run run = restore(image(), out(), false);
    for (const Run* each : {&dry, &run}) {
        if (lost) {
            QVERIFY2(each->status == 1 || each->status == 2, qPrintable(QString::number(each->status)));
            QVERIFY2(each->err.startsWith("korvel: "), qPrintable(each->err));
        } else {
            QCOMPARE(each->status, 0);
            QCOMPARE(each->err, QString());
        }
    }
    // Only when the image is one at all is anything restored.
    if (run.status == 1)
        QVERIFY2(run.err.contains("could be read only in part"), qPrintable(run.err));
    if (run.status != 2) {
        const QMap<QString, QByteArray> restored = files_below(out());
        QVERIFY2(restored.keys() == before_cut.keys(), qPrintable(restored.keys().join(u',') + u'\n' + run.err));
        QCOMPARE(restored, before_cut);
    }
}

void TestRestore::a_damaged_image_says_what_could_not_be_read_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("words");
    // The files not restored: "*" for whichever the damage hides.
    QTest::addColumn<QStringList>("missing");
    QTest::newRow("a file's record past the end")
        << "past end" << QStringList{"-R"} << "lies past the end of the image" << QStringList{"Read Me.txt"};
    QTest::newRow("a directory leading back to the root")
        << "loop" << QStringList{"-R"} << "leads back to a directory already read" << hidden_files;
    QTest::newRow("a path table leading back to the root")
        << "path table loop" << QStringList{} << "leads back to a directory already read" << hidden_files;
    QTest::newRow("child links leading back to the root")
        << "child link loop" << QStringList{"-R"} << "leads back" << hidden_files;
    QTest::newRow("a root claiming 4 GiB")
        << "huge" << QStringList{"-R"} << "past the end" << QStringList{};
    QTest::newRow("continuation areas pointing anywhere")
        << "continuation" << QStringList{"-R"} << "continuation area" << hidden_files;
}

// Each damage is said on the error stream in the reader's words, in the dry
// run and the restore alike, with status 1; what could be read is restored,
// every file of it whole.
void TestRestore::a_damaged_image_says_what_could_not_be_read()
{
    QFETCH(QString, damage);
    QFETCH(QStringList, options);
    QFETCH(QString, words);
    QFETCH(QStringList, missing);
    build_many_files_tree();
    korvel::test::write_image(tree(), image(), options);
    QByteArray bytes = read_all(image());
    const quint32 root_extent = le32_at(bytes, root_record + 2);
    const qsizetype folder = directory_record(bytes, "FOLDER_1");
    if (damage == "past end") {
        const qsizetype record = directory_record(bytes, "READ_ME.TXT;1");
        QVERIFY(record > 0);
        patch_both_endian(bytes, record + 2, quint32(bytes.size() / sector_bytes + 10));
    } else if (damage == "loop") {
        QVERIFY(folder > 0);
        patch_both_endian(bytes, folder + 2, root_extent);
    } else if (damage == "path table loop") {
        // The record leads to a sector of zeros, so the path table is asked,
        // and it leads back to the root.
        const qsizetype entry = path_table_entry(bytes, "FOLDER_1");
        QVERIFY(folder > 0 && entry > 0);
        patch_both_endian(bytes, folder + 2, 1);
        for (int byte = 0; byte < 4; ++byte)
            bytes[entry + 2 + byte] = char(root_extent >> (8 * byte));
    } else if (damage == "child link loop") {
        const QList<qsizetype> links = entries_of(bytes, QByteArray("CL\x0c\x01", 4));
        QVERIFY(!links.isEmpty());
        for (const qsizetype link : links)
            patch_both_endian(bytes, link + 4, root_extent);
    } else if (damage == "huge") {
        patch_both_endian(bytes, root_record + 10, 0xFFFFF800u);
        patch_both_endian(bytes, qsizetype(root_extent) * sector_bytes + 10, 0xFFFFF800u);
    } else if (damage == "continuation") {
        const QList<qsizetype> areas = entries_of(bytes, QByteArray("CE\x1c\x01", 4));
        QVERIFY(!areas.isEmpty());
        for (const qsizetype area : areas)
            patch_both_endian(bytes, area + 4, 0xFFFFFFF0u);
    }
    korvel::test::write_file(image(), bytes);

    const Run dry = restore(image(), out(), true);
    QCOMPARE(dry.status, 1);
    QVERIFY2(dry.err.contains(words), qPrintable(dry.err));
    QVERIFY(!QFileInfo::exists(out()));
    const Run run = restore(image(), out(), false);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(words), qPrintable(run.err));
    const QMap<QString, QByteArray> originals = files_below(tree());
    const QMap<QString, QByteArray> restored = files_below(out());
    QVERIFY(!restored.isEmpty());
    if (missing != hidden_files) {
        QMap<QString, QByteArray> expected = originals;
        for (const QString& path : missing)
            expected.remove(path);
        QCOMPARE(restored, expected);
        for (const QString& path : missing)
            QVERIFY2(run.err.contains("korvel: " + path + ": not restored: "), qPrintable(run.err));
    }
    // Whatever names the damage left them, the restored files are the disc's files, whole.
    const QList<QByteArray> contents = originals.values();
    for (auto it = restored.cbegin(); it != restored.cend(); ++it)
        QVERIFY2(contents.contains(it.value()), qPrintable(it.key()));
}

// 5,000 levels, deeper than any mastering tool goes: the dry run lists every
// level and the file at the bottom, and says nothing is missing.
void TestRestore::five_thousand_levels_are_listed_whole()
{
    constexpr int depth = 5000;
    korvel::test::write_file(image(), korvel::test::nested_image(depth));
    const Run dry = restore(image(), out(), true);
    QCOMPARE(dry.err, QString());
    QCOMPARE(dry.status, 0);
    const QStringList lines = dry.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), depth + 1);
    QVERIFY2(lines.last().endsWith("/D/F.TXT;1"), qPrintable(lines.last().right(40)));
}

QTEST_GUILESS_MAIN(TestRestore)
#include "tst_restore.moc"
