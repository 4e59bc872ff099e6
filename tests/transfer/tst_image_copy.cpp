/*
 * Tests CopyJob copying files out of disc images that the test support builders write from a tree
 * of long names, both as plain images and as raw-sector images made by write_raw_image. Before
 * each test, init() makes a fresh temporary directory holding the source tree, the image path and
 * an empty output directory. Items name a file inside the image as the image path followed by the
 * inner path. The checks cover contents byte for byte, modification dates, progress counters,
 * which conflict is met first and in what order, missing or truncated sources, cancellation, many
 * files and large files, and the text of the conflict question. Walking an image with walk_tree
 * and pasting the entries must give back the original tree.
 */
#include "browse/directory_source.h"
#include "browse/file_details.h"
#include "support/disc_builder.h"
#include "support/fake_services.h"
#include "support/image_builder.h"
#include "transfer/copy_failure.h"
#include "transfer/copy_job.h"
#include "transfer/paste_answers.h"
#include "browse/tree_walk.h"

#include <QDateTime>
#include <QDir>
#include <QMap>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using korvel::CopyItem;
using korvel::CopyJob;
using korvel::test::RawMode;
using Reason = korvel::platform::CopyError::Reason;

namespace {

// Gives an empty array when the file can't be opened, so a missing copy compares unequal to any
// non-empty original.
QByteArray read_all(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Collects every entry walk_tree reports below dir, with the table encoding left to Automatic and
// the top named "Disc", which is why pasted trees are looked for under out()/Disc.
QList<korvel::TreeEntry> walked(const korvel::DirectorySource& source, const QString& dir)
{
    QList<korvel::TreeEntry> entries;
    korvel::walk_tree(source, korvel::TableEncoding::Automatic, dir, QStringLiteral("Disc"), [&entries](const korvel::TreeEntry& entry) { entries.append(entry); });
    return entries;
}

// Each entry's path below the tree, "/" after directories.
QStringList described(const QList<korvel::TreeEntry>& entries)
{
    QStringList paths;
    for (const korvel::TreeEntry& entry : entries)
        paths.append(entry.path.join(u'/') + (entry.kind == korvel::EntryKind::directory ? "/" : ""));
    return paths;
}

} // namespace

class TestImageCopy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void copies_out_byte_for_byte_with_dates_data();
    void copies_out_byte_for_byte_with_dates();
    void files_and_image_entries_in_one_paste();
    void never_overwrites_and_stops_at_the_first_conflict_on_the_disc();
    void a_source_must_be_a_file_of_the_image_data();
    void a_source_must_be_a_file_of_the_image();
    void a_file_cut_off_leaves_nothing_behind_data();
    void a_file_cut_off_leaves_nothing_behind();
    void a_tree_in_an_image_walks_and_pastes_as_on_disc_data();
    void a_tree_in_an_image_walks_and_pastes_as_on_disc();
    void a_cancelled_job_writes_nothing();
    void a_whole_disc_takes_the_root_date();
    void files_are_read_in_the_order_of_their_sectors();
    void a_directory_of_many_files_comes_out_whole();
    void a_large_file_comes_out_whole_data();
    void a_large_file_comes_out_whole();
    void the_question_of_a_name_there_shows_the_file_in_the_image();

private:
    // The canonical form of the temporary directory; every other path is built from it, so the
    // prefix check on walked sources compares paths of the same form.
    QString root() const { return QDir(dir_->path()).canonicalPath(); }
    QString tree() const { return root() + "/tree"; }
    QString image() const { return root() + "/disc.iso"; }
    QString out() const { return root() + "/out"; }
    // Source is a path inside the image and destination is out()/name; the remaining CopyItem
    // fields are left at their defaults.
    CopyItem item(const QString& inner, const QString& name) const
    {
        return {image() + u'/' + inner, out() + u'/' + name, name};
    }
    // Held in an optional so init() can replace it before each test; emplace destroys the previous
    // QTemporaryDir, which removes its directory.
    std::optional<QTemporaryDir> dir_;
};

void TestImageCopy::init()
{
    // init() runs before every test function and every data row, so each starts from a newly built
    // tree and an empty out().
    dir_.emplace();
    QVERIFY(dir_->isValid());
    korvel::test::build_long_name_tree(tree());
    QVERIFY(QDir().mkpath(out()));
}

void TestImageCopy::copies_out_byte_for_byte_with_dates_data()
{
    // The options go to write_image; wrapped turns the written image into a raw one in mode 2 form
    // 1.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("wrapped");
    QTest::newRow("Rock Ridge") << QStringList{"-R"} << false;
    QTest::newRow("Joliet") << QStringList{"-J"} << false;
    QTest::newRow("raw mode 2 form 1") << QStringList{"-R"} << true;
}

void TestImageCopy::copies_out_byte_for_byte_with_dates()
{
    QFETCH(QStringList, options);
    QFETCH(bool, wrapped);
    korvel::test::write_image(tree(), image(), options);
    // The raw image takes the plain one's name, so items built with image() point at it unchanged.
    if (wrapped) {
        korvel::test::write_raw_image(image(), root() + "/disc.bin", RawMode::Mode2Form1);
        QVERIFY(QFile::remove(image()));
        QVERIFY(QFile::rename(root() + "/disc.bin", image()));
    }
    // Files at several depths, some with spaces in their names, are copied flat into out() under
    // their file names.
    const QStringList inner{"Source Code/Deeper Level/notes about the build.txt", "Makefile", "Source Code/a.h",
                            "Read Me First.txt"};
    QList<CopyItem> items;
    for (const QString& path : inner)
        items.append(item(path, QFileInfo(path).fileName()));
    CopyJob job(korvel::platform::system_copier(), items);
    job.run();
    // On failure, the message of the job's error is shown.
    QVERIFY2(!job.failure(), job.failure() ? job.failure()->error.message.c_str() : "");
    qint64 bytes = 0;
    for (const QString& path : inner) {
        const QString copy = out() + u'/' + QFileInfo(path).fileName();
        QCOMPARE(read_all(copy), read_all(tree() + u'/' + path));
        QCOMPARE(QFileInfo(copy).lastModified(), QFileInfo(tree() + u'/' + path).lastModified());
        bytes += QFileInfo(copy).size();
    }
    // After a full run, done and total must both equal the summed sizes of the copies, and out()
    // holding exactly four entries shows that nothing else was written.
    QCOMPARE(job.progress().bytes_done, bytes);
    QCOMPARE(job.progress().bytes_total, bytes);
    QCOMPARE(job.progress().files_done, 4);
    QCOMPARE(QDir(out()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 4);
}

void TestImageCopy::a_tree_in_an_image_walks_and_pastes_as_on_disc_data()
{
    // Each row writes the image with a different naming scheme, and the walk must give the same
    // long names under every one of them.
    QTest::addColumn<QStringList>("options");
    QTest::newRow("Rock Ridge") << QStringList{"-R"};
    QTest::newRow("ISO 9660 names and tables") << QStringList{"-T"};
    QTest::newRow("Joliet") << QStringList{"-J"};
}

// The walk through the image gives the tree it was written from, under the
// same long names, and pasting it gives that tree back with its dates.
void TestImageCopy::a_tree_in_an_image_walks_and_pastes_as_on_disc()
{
    QFETCH(QStringList, options);
    korvel::test::write_image(tree(), image(), options);
    // source_for picks a reader for the image path; when none fits, source is empty and error
    // holds the text shown on failure.
    const korvel::SourceChoice reading = korvel::source_for(image(), nullptr);
    QVERIFY2(reading.source, qPrintable(reading.error));
    const QList<korvel::TreeEntry> entries = walked(*reading.source, image());
    // The entries are compared as path lists, with directories marked by "/", against a walk of
    // the same tree on disk, so their order must match as well as their names.
    QCOMPARE(described(entries), described(walked(*korvel::file_system_source(), tree())));
    // Each entry's source is either the image itself or a path below it.
    for (const korvel::TreeEntry& entry : entries)
        QVERIFY2(entry.source == image() || entry.source.startsWith(image() + u'/'), qPrintable(entry.source));

    // The walked entries become a transfer list, and paste_items turns that list into items under
    // out().
    korvel::TransferListWriter writer;
    for (const korvel::TreeEntry& entry : entries)
        writer.add(entry);
    CopyJob job(korvel::platform::system_copier(), korvel::paste_items(*writer.take(), out(), {false, false}));
    job.run();
    QVERIFY2(!job.failure(), job.failure() ? job.failure()->error.message.c_str() : "");
    for (const QString& relative : korvel::test::tree_paths(tree())) {
        const QFileInfo original(tree() + u'/' + relative);
        const QString copy = out() + "/Disc/" + relative;
        QVERIFY2(QFileInfo(copy).isDir() == original.isDir(), qPrintable(relative));
        if (original.isFile())
            QCOMPARE(read_all(copy), read_all(original.filePath()));
        // Dates are compared only to the second.
        QCOMPARE(QFileInfo(copy).lastModified().toSecsSinceEpoch(), original.lastModified().toSecsSinceEpoch());
    }
    // The same set of paths under out()/Disc as in the tree, so nothing extra was created.
    QCOMPARE(korvel::test::tree_paths(out() + "/Disc"), korvel::test::tree_paths(tree()));
}

void TestImageCopy::files_and_image_entries_in_one_paste()
{
    korvel::test::write_image(tree(), image(), {"-R"});
    // Two plain files on disk and two files inside the image are mixed in one list; all four must
    // arrive and all four count in files_done.
    const QList<CopyItem> items{{tree() + "/Makefile", out() + "/from disk", "from disk"},
                                item("Source Code/main program.c", "main program.c"),
                                {tree() + "/Documentation/User Guide.html", out() + "/guide", "guide"},
                                item("Makefile", "Makefile")};
    CopyJob job(korvel::platform::system_copier(), items);
    job.run();
    QVERIFY(!job.failure());
    QCOMPARE(read_all(out() + "/from disk"), read_all(tree() + "/Makefile"));
    QCOMPARE(read_all(out() + "/guide"), read_all(tree() + "/Documentation/User Guide.html"));
    QCOMPARE(read_all(out() + "/main program.c"), read_all(tree() + "/Source Code/main program.c"));
    QCOMPARE(read_all(out() + "/Makefile"), read_all(tree() + "/Makefile"));
    QCOMPARE(job.progress().files_done, 4);
}

// The files of an image are settled one after the other in the order of
// their data, whatever the list's order: the first conflict met is the
// first on the disc, and nothing is written over.
void TestImageCopy::never_overwrites_and_stops_at_the_first_conflict_on_the_disc()
{
    korvel::test::write_image(tree(), image(), {"-R"});
    // Both destinations already exist with other content.
    korvel::test::write_file(out() + "/Makefile", "mine");
    korvel::test::write_file(out() + "/a.h", "mine too");
    // The image's own index gives each file's first sector, which tells which of the two files
    // lies earlier on the disc.
    const korvel::ImageReading reading = korvel::ImageIndex::read(image());
    QVERIFY(reading.index);
    const bool makefile_first = reading.index->first_sector(*reading.index->find(u"Makefile"))
                              < reading.index->first_sector(*reading.index->find(u"Source Code/a.h"));
    const QList<CopyItem> items{item("Makefile", "Makefile"), item("Source Code/a.h", "a.h")};
    // The same two items run in both orders; with no questions object, a conflict fails the job,
    // and both runs must fail on the same file, the one earlier on the disc.
    CopyJob forward(korvel::platform::system_copier(), items);
    forward.run();
    CopyJob backward(korvel::platform::system_copier(), {items.at(1), items.at(0)});
    backward.run();
    QVERIFY(forward.failure() && backward.failure());
    QCOMPARE(forward.failure()->error.reason, Reason::exists);
    QCOMPARE(forward.failure()->name, makefile_first ? QStringLiteral("Makefile") : QStringLiteral("a.h"));
    QCOMPARE(backward.failure()->name, forward.failure()->name);
    // Neither existing file was written over.
    QCOMPARE(read_all(out() + "/Makefile"), QByteArray("mine"));
    QCOMPARE(read_all(out() + "/a.h"), QByteArray("mine too"));
}

void TestImageCopy::a_source_must_be_a_file_of_the_image_data()
{
    // Three inner paths that are not a file of the image: one that is absent, one that is a
    // directory, and one that runs through a file.
    QTest::addColumn<QString>("inner");
    QTest::newRow("missing") << "Nothing Here.txt";
    QTest::newRow("a directory") << "Source Code";
    QTest::newRow("through a file") << "Makefile/inside";
}

void TestImageCopy::a_source_must_be_a_file_of_the_image()
{
    QFETCH(QString, inner);
    korvel::test::write_image(tree(), image(), {"-R"});
    CopyJob job(korvel::platform::system_copier(), {item(inner, "copy")});
    job.run();
    QVERIFY(job.failure());
    // Told as a source that is not there, whatever the system it runs on.
    QCOMPARE(job.failure()->error.reason, Reason::source_missing);
    QCOMPARE(job.failure()->name, QStringLiteral("copy"));
    // Nothing is created in out(), not even an empty copy.
    QVERIFY(QDir(out()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void TestImageCopy::a_file_cut_off_leaves_nothing_behind_data()
{
    QTest::addColumn<bool>("go_on");
    QTest::newRow("a paste stops there") << false;
    QTest::newRow("a restore goes on past it") << true;
}

void TestImageCopy::a_file_cut_off_leaves_nothing_behind()
{
    QFETCH(bool, go_on);
    // A file of over 600000 bytes whose known opening text lets the test find where its data
    // starts in the image.
    korvel::test::write_file(tree() + "/zz large.bin", "start of the large file" + QByteArray(600000, 'z'));
    korvel::test::write_image(tree(), image(), {"-R"});
    QFile file(image());
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The image is cut 300000 bytes after that text, partway through the file's data, while
    // Makefile is still copied whole.
    const qsizetype at = read_all(image()).indexOf("start of the large file");
    QVERIFY(at > 0);
    QVERIFY(file.resize(at + 300000));
    file.close();
    // Skip, as a restore answers and a paste's user may, goes on; no
    // questions stops there.
    korvel::PasteAnswers skip([](const QString&, const QStringList&, const QString&) { return korvel::PasteChoice{0}; },
                              out());
    CopyJob job(korvel::platform::system_copier(), {item("Makefile", "Makefile"), item("zz large.bin", "large")},
                go_on ? &skip : nullptr);
    job.run();
    // With answers given, the job ends without failure and records one skipped item, held as an
    // index into items(); without answers, it fails on "large".
    QCOMPARE(job.failure().has_value(), !go_on);
    QCOMPARE(job.skipped().size(), go_on ? 1 : 0);
    const korvel::platform::CopyError error = go_on ? job.skipped().constFirst().error : job.failure()->error;
    if (go_on)
        QCOMPARE(job.items().at(job.skipped().constFirst().item).name, QStringLiteral("large"));
    else
        QCOMPARE(job.failure()->name, QStringLiteral("large"));
    // Only Makefile is in out(): the partly read file is left there under no name.
    QCOMPARE(QDir(out()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Makefile"});
    // The reader's own words tell why, on every system, not a system error number.
    QCOMPARE(error.reason, Reason::source_unreadable);
    QVERIFY(!error.message.empty());
    // reason() gives back the error's message text unchanged.
    QCOMPARE(korvel::CopyFailure::reason(error), QString::fromStdString(error.message));
}

void TestImageCopy::a_cancelled_job_writes_nothing()
{
    korvel::test::write_image(tree(), image(), {"-R"});
    CopyJob job(korvel::platform::system_copier(), {item("Makefile", "Makefile")});
    // Cancelling before run() is enough: nothing is copied and no failure is recorded.
    job.cancel();
    job.run();
    QVERIFY(!job.failure());
    QVERIFY(job.was_cancelled());
    QVERIFY(QDir(out()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// The image's root is the image file itself: its copy takes the root
// record's date, not the epoch.
void TestImageCopy::a_whole_disc_takes_the_root_date()
{
    // A fixed UTC time is set on the tree's top directory, which the image's root record carries.
    const QDateTime root_date(QDate(1998, 7, 6), QTime(5, 4, 3), Qt::UTC);
    korvel::test::set_modified(tree(), root_date);
    korvel::test::write_image(tree(), image(), {"-T"});
    const korvel::SourceChoice reading = korvel::source_for(image(), nullptr);
    QVERIFY2(reading.source, qPrintable(reading.error));
    korvel::TransferListWriter writer;
    for (const korvel::TreeEntry& entry : walked(*reading.source, image()))
        writer.add(entry);
    CopyJob job(korvel::platform::system_copier(), korvel::paste_items(*writer.take(), out(), {false, false}));
    job.run();
    QVERIFY2(!job.failure(), job.failure() ? job.failure()->error.message.c_str() : "");
    // Compared in UTC, so the machine's time zone plays no part.
    QCOMPARE(QFileInfo(out() + "/Disc").lastModified().toUTC(), root_date);
}

// A directory of many files comes out whole, none left out, none twice.
void TestImageCopy::a_directory_of_many_files_comes_out_whole()
{
    // 9000 files named with five-digit zero padding, e.g. k = 42 gives "f00042", each holding its
    // own number as text.
    const QString many = root() + "/many";
    constexpr int files = 9000;
    for (int k = 0; k < files; ++k)
        korvel::test::write_file(many + QStringLiteral("/d/f%1").arg(k, 5, 10, QChar(u'0')), QByteArray::number(k));
    korvel::test::write_image(many, image(), {"-R"});
    // CopyItemList takes entries straight from a walk that starts at the image's "d" directory and
    // names it "d", so the copies land in out()/d.
    korvel::CopyItemList items(out(), {false, false});
    korvel::walk_tree(*korvel::source_for(image() + "/d", nullptr).source, korvel::TableEncoding::Automatic,
                      image() + "/d", "d", [&items](const korvel::TreeEntry& entry) { items.add(entry); });
    CopyJob job(korvel::platform::system_copier(), items.take());
    job.run();
    QVERIFY2(!job.failure(), job.failure() ? job.failure()->error.message.c_str() : "");
    // Each file is counted once, and each file's content matches its number, so none was left out
    // or written twice.
    QCOMPARE(job.progress().files_done, files);
    QCOMPARE(QDir(out() + "/d").entryList(QDir::Files).size(), files);
    for (int k = 0; k < files; ++k)
        QCOMPARE(read_all(out() + QStringLiteral("/d/f%1").arg(k, 5, 10, QChar(u'0'))), QByteArray::number(k));
}

// The files of one paste out of an image are taken in the order of their
// data on the disc, the list's order aside; the same entry twice is copied
// out twice.
void TestImageCopy::files_are_read_in_the_order_of_their_sectors()
{
    korvel::test::write_image(tree(), image(), {"-R"});
    const QStringList inner{"Source Code/main program.c", "Makefile", "Read Me First.txt",
                            "Source Code/Deeper Level/notes about the build.txt", "Documentation/User Guide.html"};
    // Each file's offset is found by searching the whole image for its contents, which assumes
    // every content first appears at its own data; QMap keeps keys sorted, so values() lists the
    // names in disc order.
    const QByteArray bytes = read_all(image());
    QMap<qsizetype, QString> by_place;
    QList<CopyItem> items;
    for (const QString& path : inner) {
        const QString name = QFileInfo(path).fileName();
        by_place.insert(bytes.indexOf(read_all(tree() + u'/' + path)), name);
        items.append(item(path, name));
        // Each is asked about, which shows the order they are taken in.
        korvel::test::write_file(out() + u'/' + name, "there before");
    }
    // Makefile again under a second name; since both read the same data, the expected order puts
    // "again" right after "Makefile".
    items.append(item("Makefile", "again"));
    korvel::test::write_file(out() + "/again", "there before");
    // Answers keep_both to every conflict and records each name in the order asked; an unreadable
    // source stops the job, and short_of_space returns false.
    struct Order final : korvel::CopyQuestions {
        Conflict conflict(const CopyItem& item) override
        {
            asked.append(item.name);
            return Conflict::keep_both;
        }
        Unreadable unreadable(const CopyItem&, const korvel::platform::CopyError&) override { return Unreadable::stop; }
        bool short_of_space(qint64, qint64) override { return false; }
        QStringList asked;
    } order;
    CopyJob job(korvel::platform::system_copier(), items, &order);
    job.run();
    QVERIFY2(!job.failure(), job.failure() ? job.failure()->error.message.c_str() : "");
    QStringList expected = by_place.values();
    expected.insert(expected.indexOf("Makefile") + 1, "again");
    QCOMPARE(order.asked, expected);
    // keep_both writes "again (2)" beside the existing "again".
    QCOMPARE(read_all(out() + "/again (2)"), read_all(tree() + "/Makefile"));
    for (const QString& path : inner) {
        const QFileInfo name(QFileInfo(path).fileName());
        // The kept name is the base name, then " (2)", then the suffix if there is one, e.g. "main
        // program.c" becomes "main program (2).c" and "Makefile" becomes "Makefile (2)".
        const QString kept = name.completeBaseName() + " (2)" + (name.suffix().isEmpty() ? "" : "." + name.suffix());
        QCOMPARE(read_all(out() + u'/' + kept), read_all(tree() + u'/' + path));
    }
}

void TestImageCopy::a_large_file_comes_out_whole_data()
{
    QTest::addColumn<bool>("wrapped");
    QTest::newRow("2048-byte sectors: the image file's range") << false;
    QTest::newRow("raw sectors: through the reader") << true;
}

// A file of many blocks and an odd size, copied from a plain image in the
// kernel and from a raw one through the reader: the same bytes and date.
void TestImageCopy::a_large_file_comes_out_whole()
{
    QFETCH(bool, wrapped);
    // 5 MiB plus one byte, so the size is not a multiple of 2048; each byte is its sector index
    // plus its offset mod 251, e.g. byte 2049 is 1 + 41 = 42, so sectors differ from one another.
    QByteArray data((5 << 20) + 1, '\0');
    for (qsizetype at = 0; at < data.size(); ++at)
        data[at] = char(at / 2048 + at % 251);
    korvel::test::write_file(tree() + "/large.bin", data);
    korvel::test::write_image(tree(), image(), {"-R"});
    if (wrapped) {
        // Raw sectors in Mode1 this time, read through the reader rather than as a range of the
        // image file.
        korvel::test::write_raw_image(image(), root() + "/disc.bin", RawMode::Mode1);
        QVERIFY(QFile::remove(image()));
        QVERIFY(QFile::rename(root() + "/disc.bin", image()));
    }
    CopyJob job(korvel::platform::system_copier(), {item("large.bin", "large.bin")});
    job.run();
    QVERIFY2(!job.failure(), job.failure() ? job.failure()->error.message.c_str() : "");
    QVERIFY(read_all(out() + "/large.bin") == data);
    QCOMPARE(QFileInfo(out() + "/large.bin").lastModified().toSecsSinceEpoch(),
             QFileInfo(tree() + "/large.bin").lastModified().toSecsSinceEpoch());
    // bytes_done equals the file size.
    QCOMPARE(job.progress().bytes_done, data.size());
    QCOMPARE(QDir(out()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"large.bin"});
}

// The file pasted out of an image is told by its size and date in the image.
void TestImageCopy::the_question_of_a_name_there_shows_the_file_in_the_image()
{
    korvel::test::write_image(tree(), image(), {"-R"});
    korvel::test::write_file(out() + "/Makefile", "mine");
    QString asked;
    // first_button_answers puts the question's text into asked and answers this conflict with
    // skip.
    korvel::PasteAnswers answers = korvel::test::first_button_answers(asked, out());
    const QFileInfo in_tree(tree() + "/Makefile");
    QCOMPARE(answers.conflict(item("Makefile", "Makefile")), korvel::CopyQuestions::Conflict::skip);
    const QStringList lines = asked.split(u'\n');
    // Four lines: the heading, a second line left unchecked, the destination's 4 bytes of "mine"
    // with its date, and the pasted file's size and local-time date, which match the original in
    // the tree.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0), QStringLiteral("Makefile exists already."));
    QVERIFY2(lines.at(2).startsWith("In the destination: 4 bytes, last modified on "), qPrintable(asked));
    QCOMPARE(lines.at(3), QStringLiteral("Pasted: %1 bytes, last modified on %2")
                              .arg(in_tree.size())
                              .arg(korvel::date_text(in_tree.lastModified().toLocalTime())));
}

QTEST_GUILESS_MAIN(TestImageCopy)
#include "tst_image_copy.moc"
