/*
 * Checks that walking a disc tree gives each file and directory its long name from the TRANS.TBL
 * tables on every level, and that pasting the resulting list copies that tree with a CopyJob.
 * Before each test, init wipes the scratch directory and rebuilds one fixed disc under disc/CD,
 * along with an empty dest directory. walk_tree produces TreeEntry lists. tree_list turns them
 * into the pasted text, paste_items turns that text into copy items under the destination, and
 * CopyJob runs the items through a Copier. The Copier subclasses let a test cancel the job or
 * change the destination midway, and contents and time_of read back what landed.
 */
#include "browse/directory_source.h"
#include "browse/directory_view.h"
#include "platform/copier.h"
#include "support/disc_builder.h"
#include "transfer/copy_job.h"
#include "transfer/transfer_list.h"
#include "browse/tree_walk.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

using korvel::CopyItem;
using korvel::CopyJob;
using korvel::TreeEntry;
using Kind = korvel::EntryKind;
using korvel::test::write_file;

namespace {

// Every paste_items call here gets these same name rules, so all pastes in this file rename alike.
constexpr korvel::FileSystemNames posix_names{false, false};

// 1996-05-17 10:30 and 1995-01-02 08:00 UTC.
constexpr qint64 file_time = 832329000;
// The two stamps differ, so a test can tell whether a directory got its own time or a file's.
constexpr qint64 dir_time = 789033600;

qint64 time_of(const QString& path)
{
    // Whole seconds, matching set_time, which sets zero nanoseconds.
    return QFileInfo(path).lastModified().toSecsSinceEpoch();
}

void set_time(const QString& path, qint64 time)
{
    // utimensat takes access time first and modification time second; both get the same value.
    const struct timespec times[2] = {{time, 0}, {time, 0}};
    // AT_SYMLINK_NOFOLLOW stamps a link itself rather than what it points to; a failing QCOMPARE
    // returns from this function at once.
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// A disc tree: tables on two levels (names with spaces, non-ASCII, ":" and
// "?", a long name with "/", a directory named ".." by its table), a
// directory without a table, an empty directory, a link and a FIFO; every
// file and directory dated, directories last.
void build_tree(const QString& root)
{
    // The root table gives long names with a "/", ":" and "?", and names directory DOTS "..". It
    // lists neither LINK nor FIFO, so those keep their names on disc.
    write_file(root + "/TRANS.TBL", "F READ_ME.TXT;1 Read Me First.txt\n"
                                    "D SUB_DIR Sub Directory\n"
                                    "F AC_DC.TXT;1 AC/DC: Live?.txt\n"
                                    "D EMPTY Empty\n"
                                    "D DOTS ..\n");
    write_file(root + "/READ_ME.TXT;1", "first");
    write_file(root + "/AC_DC.TXT;1", "rock");
    write_file(root + "/SUB_DIR/TRANS.TBL", "F CAFE.TXT;1 Café au lait.txt\n");
    // 3 MiB of 'c'; with "first", "rock", "hidden" and "x" it makes up the byte total that
    // pasted_tree_matches_the_walk expects.
    write_file(root + "/SUB_DIR/CAFE.TXT;1", QByteArray(3 * 1024 * 1024, 'c'));
    // PLAIN has no table, so its entries keep their names on disc, the dotted one included.
    write_file(root + "/SUB_DIR/PLAIN/.hidden", "hidden");
    write_file(root + "/DOTS/X", "x");
    QVERIFY(QDir(root).mkdir("EMPTY"));
    // A link to a directory that exists: the walk reports it as a link, and the copy lists it as
    // not copied.
    QVERIFY(QFile::link("/etc", root + "/LINK"));
    QCOMPARE(::mkfifo(QFile::encodeName(root + "/FIFO").constData(), 0600), 0);
    // Hidden is needed to reach .hidden. The table files are stamped too.
    QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        set_time(files.next(), file_time);
    // Stamped after every file is written, since creating an entry changes its directory's time;
    // "" stamps the root itself.
    for (const QString dir : {"/SUB_DIR/PLAIN", "/SUB_DIR", "/EMPTY", "/DOTS", ""})
        set_time(root + dir, dir_time);
}

QList<TreeEntry> walked(const QString& dir, const QString& root_name)
{
    QList<TreeEntry> entries;
    // Entries are collected in the order the walk reports them, which the tests compare as is.
    korvel::walk_tree(*korvel::file_system_source(), korvel::TableEncoding::Automatic, dir, root_name, [&entries](const TreeEntry& entry) { entries.append(entry); });
    return entries;
}

QString tree_list(const QList<TreeEntry>& entries)
{
    korvel::TransferListWriter writer(korvel::PathStyle::Posix);
    for (const TreeEntry& entry : entries)
        writer.add(entry);
    // An empty string stands in when the writer yields no list.
    return writer.take().value_or(QString());
}

// Every file and directory below dir, "/" after directories, with the
// contents of files.
QStringList contents(const QString& dir)
{
    // Sorted relative paths, so the result does not depend on iteration order; System also lists
    // the FIFO and links.
    QStringList found;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString relative = QDir(dir).relativeFilePath(info.filePath());
        if (info.isDir()) {
            found << relative + u'/';
            continue;
        }
        QFile file(info.filePath());
        // Compares contents by hash, so the 3 MiB file takes one short line; a file that won't
        // open is marked instead.
        found << relative + u'=' + (file.open(QIODevice::ReadOnly) ? QString::number(qHash(file.readAll())) : "unreadable");
    }
    found.sort();
    return found;
}

// The real copier, which cancels its job once it has copied some files.
class CancellingCopier : public korvel::platform::Copier {
public:
    // files is how many copy calls run before the job is cancelled.
    explicit CancellingCopier(int files)
        : files_(files)
    {
    }
    // Must be set before the job runs, since copy dereferences it.
    CopyJob* job = nullptr;
    korvel::platform::CopyError copy(const std::string& source, const korvel::platform::DestinationEntry& destination,
                                     korvel::platform::CopyControl& control) override
    {
        // The real copy finishes before counting, so the file that triggers the cancel is whole on
        // disk.
        const korvel::platform::CopyError error = korvel::platform::system_copier().copy(source, destination, control);
        // Every call counts, failed ones too; past zero the count goes negative, so cancel is
        // called just once.
        if (--files_ == 0)
            job->cancel();
        return error;
    }

private:
    int files_;
};

} // namespace

// The system's copier, but before it copies the file whose source ends in at, act runs.
class ActingCopier final : public korvel::platform::Copier {
public:
    // Matched as a suffix of the source path; act runs on every match, just before that copy.
    QString at;
    std::function<void()> act;
    korvel::platform::CopyError copy(const std::string& source, const korvel::platform::DestinationEntry& destination,
                                     korvel::platform::CopyControl& control) override
    {
        if (QString::fromStdString(source).endsWith(at))
            act();
        return korvel::platform::system_copier().copy(source, destination, control);
    }
};

// init rebuilds the disc before each slot, so no test sees another's changes.
class TestTreeCopy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void walk_translates_every_level();
    void a_walk_leaves_out_the_table_the_window_hides_data();
    void a_walk_leaves_out_the_table_the_window_hides();
    void pasted_tree_matches_the_walk();
    void existing_directory_is_entered_existing_file_fails();
    void existing_link_is_never_written_through();
    void a_directory_swapped_for_a_link_is_not_written_through();
    void cancel_leaves_only_whole_files();
    void crafted_entries_stay_inside();
    void restore_root_is_the_destination();
    void a_walk_stops_where_no_path_can_go();

private:
    // One temporary directory for the whole object, emptied and refilled by init.
    QTemporaryDir scratch_;
    QString disc_;
    QString destination_;
};

void TestTreeCopy::init()
{
    QVERIFY(scratch_.isValid());
    disc_ = scratch_.filePath("disc/CD");
    destination_ = scratch_.filePath("dest");
    // Removes the scratch directory itself, with whatever the last test left; mkpath and
    // build_tree recreate what is needed below it.
    QDir(scratch_.path()).removeRecursively();
    QVERIFY(QDir().mkpath(destination_));
    build_tree(disc_);
}

void TestTreeCopy::a_walk_leaves_out_the_table_the_window_hides_data()
{
    // Each row is the set of table file names written into one directory.
    QTest::addColumn<QStringList>("tables");
    QTest::newRow("one table") << QStringList{"TRANS.TBL"};
    QTest::newRow("in both letter cases") << QStringList{"TRANS.TBL", "trans.tbl"};
    QTest::newRow("two names") << QStringList{"TRANS.TBL", "YMTRANS.TBL"};
}

// Whatever table files a directory holds, a tree of it holds exactly the
// files its window lists.
void TestTreeCopy::a_walk_leaves_out_the_table_the_window_hides()
{
    // Every table file gets the same line, so only the choice of which one is read could change
    // the result.
    QFETCH(QStringList, tables);
    const QString dir = scratch_.filePath("tables");
    for (const QString& name : tables)
        korvel::test::write_file(dir + "/" + name, "F A.TXT;1 Alpha.txt\n");
    korvel::test::write_file(dir + "/A.TXT;1", "a");
    korvel::DirectoryView view;
    view.show(dir);
    // The names the window shows for files, which the walk must match exactly.
    QStringList listed = view.shown(korvel::EntryKind::file);
    QStringList in_tree;
    // The last path component is the entry's long name.
    for (const TreeEntry& entry : walked(dir, "Tables")) {
        if (entry.kind == Kind::file)
            in_tree.append(entry.path.constLast());
    }
    listed.sort();
    in_tree.sort();
    QCOMPARE(in_tree, listed);
    // Without this check, two equally empty lists would pass.
    QVERIFY(listed.contains("Alpha.txt"));
}

void TestTreeCopy::walk_translates_every_level()
{
    // Expected order: the root, then its files in on-disc name order, then each subdirectory in
    // on-disc name order, walked in full. TRANS.TBL never appears. "/", ":" and ".." stay as they
    // are in walk paths.
    const QList<TreeEntry> entries = walked(disc_, "My Disc");
    const QList<TreeEntry> expected{
        {disc_, {"My Disc"}, Kind::directory},
        {disc_ + "/AC_DC.TXT;1", {"My Disc", "AC/DC: Live?.txt"}, Kind::file},
        {disc_ + "/FIFO", {"My Disc", "FIFO"}, Kind::special},
        {disc_ + "/LINK", {"My Disc", "LINK"}, Kind::link},
        {disc_ + "/READ_ME.TXT;1", {"My Disc", "Read Me First.txt"}, Kind::file},
        {disc_ + "/DOTS", {"My Disc", ".."}, Kind::directory},
        {disc_ + "/DOTS/X", {"My Disc", "..", "X"}, Kind::file},
        {disc_ + "/EMPTY", {"My Disc", "Empty"}, Kind::directory},
        {disc_ + "/SUB_DIR", {"My Disc", "Sub Directory"}, Kind::directory},
        {disc_ + "/SUB_DIR/CAFE.TXT;1", {"My Disc", "Sub Directory", "Café au lait.txt"}, Kind::file},
        {disc_ + "/SUB_DIR/PLAIN", {"My Disc", "Sub Directory", "PLAIN"}, Kind::directory},
        {disc_ + "/SUB_DIR/PLAIN/.hidden", {"My Disc", "Sub Directory", "PLAIN", ".hidden"}, Kind::file},
    };
    QCOMPARE(entries, expected);
}

void TestTreeCopy::pasted_tree_matches_the_walk()
{
    const QString list = tree_list(walked(disc_, "My Disc"));
    // The list text is pasted as is, under destination_.
    CopyJob job(korvel::platform::system_copier(), korvel::paste_items(list, destination_, posix_names));
    job.run();
    QVERIFY(!job.failure());
    const QString root = destination_ + "/My Disc";
    // Names no POSIX file can carry are changed: "/" becomes "_" and ".." becomes "._", while ":"
    // and "?" stay. No FIFO, link or table file lands.
    QCOMPARE(contents(destination_),
             (QStringList{"My Disc/", "My Disc/._/", "My Disc/._/X=" + QString::number(qHash(QByteArray("x"))),
                          "My Disc/AC_DC: Live?.txt=" + QString::number(qHash(QByteArray("rock"))),
                          "My Disc/Empty/",
                          "My Disc/Read Me First.txt=" + QString::number(qHash(QByteArray("first"))),
                          "My Disc/Sub Directory/",
                          "My Disc/Sub Directory/Café au lait.txt="
                              + QString::number(qHash(QByteArray(3 * 1024 * 1024, 'c'))),
                          "My Disc/Sub Directory/PLAIN/",
                          "My Disc/Sub Directory/PLAIN/.hidden=" + QString::number(qHash(QByteArray("hidden")))}));
    // Copied files and directories carry the times of their sources.
    for (const QString file : {"/Read Me First.txt", "/Sub Directory/Café au lait.txt", "/Sub Directory/PLAIN/.hidden"})
        QCOMPARE(time_of(root + file), file_time);
    for (const QString dir : {"/Sub Directory/PLAIN", "/Sub Directory", "/Empty", "/._"})
        QCOMPARE(time_of(root + dir), dir_time);
    // Five files: READ_ME, AC_DC, CAFE, .hidden and X; the FIFO and the link count neither as done
    // nor in the total.
    QCOMPARE(job.progress().files_done, 5);
    QCOMPARE(job.progress().files_total, 5);
    QCOMPARE(job.progress().bytes_done, job.progress().bytes_total);
    // 3,145,728 + 5 ("first") + 4 ("rock") + 6 ("hidden") + 1 ("x") bytes.
    QCOMPARE(job.progress().bytes_total, qint64(3 * 1024 * 1024 + 5 + 4 + 6 + 1));

    QStringList renamed;
    for (const CopyItem& item : job.renamed())
        renamed << item.name + " -> " + item.renamed_to;
    // The renames appear in walk order: the AC/DC file comes before the DOTS directory.
    QCOMPARE(renamed, (QStringList{"My Disc/AC/DC: Live?.txt -> My Disc/AC_DC: Live?.txt", "My Disc/.. -> My Disc/._"}));
    QStringList not_copied;
    for (const CopyItem& item : job.not_copied())
        not_copied << item.name;
    QCOMPARE(not_copied, (QStringList{"My Disc/FIFO", "My Disc/LINK"}));
}

void TestTreeCopy::existing_directory_is_entered_existing_file_fails()
{
    // An existing file where the copy will write, plus an unrelated file in a directory the copy
    // enters.
    write_file(destination_ + "/My Disc/Sub Directory/Café au lait.txt", "mine");
    write_file(destination_ + "/My Disc/kept.txt", "kept");
    CopyJob job(korvel::platform::system_copier(),
                korvel::paste_items(tree_list(walked(disc_, "My Disc")), destination_, posix_names));
    job.run();
    // The copy stops on the existing file with reason exists and leaves its contents alone.
    QVERIFY(job.failure());
    QCOMPARE(job.failure()->error.reason, korvel::platform::CopyError::Reason::exists);
    QCOMPARE(job.failure()->name, QStringLiteral("My Disc/Sub Directory/Café au lait.txt"));
    QFile mine(destination_ + "/My Disc/Sub Directory/Café au lait.txt");
    QVERIFY(mine.open(QIODevice::ReadOnly));
    QCOMPARE(mine.readAll(), QByteArray("mine"));
    // What came before the failure is there; the entered directories kept theirs.
    QVERIFY(QFileInfo::exists(destination_ + "/My Disc/Read Me First.txt"));
    QVERIFY(QFileInfo::exists(destination_ + "/My Disc/kept.txt"));
    // PLAIN comes after CAFE in walk order, so the stop leaves it unmade.
    QVERIFY(!QFileInfo::exists(destination_ + "/My Disc/Sub Directory/PLAIN"));
    // A directory made by the job still gets its time when the job stops.
    QCOMPARE(time_of(destination_ + "/My Disc/Empty"), dir_time);
}

void TestTreeCopy::existing_link_is_never_written_through()
{
    const QString elsewhere = scratch_.filePath("elsewhere");
    QVERIFY(QDir().mkpath(elsewhere));
    // The root's destination is already a link to another directory; entering it would write
    // there.
    QVERIFY(QFile::link(elsewhere, destination_ + "/My Disc"));
    CopyJob job(korvel::platform::system_copier(),
                korvel::paste_items(tree_list(walked(disc_, "My Disc")), destination_, posix_names));
    job.run();
    QVERIFY(job.failure());
    QCOMPARE(job.failure()->error.reason, korvel::platform::CopyError::Reason::exists);
    // The failure is on the very first entry, the root.
    QCOMPARE(job.failure()->name, QStringLiteral("My Disc"));
    QVERIFY(QDir(elsewhere).isEmpty());
}

void TestTreeCopy::a_directory_swapped_for_a_link_is_not_written_through()
{
    const QString elsewhere = scratch_.filePath("elsewhere");
    QVERIFY(QDir().mkpath(elsewhere));
    const QString sub = destination_ + "/My Disc/Sub Directory";
    ActingCopier copier;
    // Fires just before CAFE is copied, after Sub Directory has been made: the directory is
    // renamed and a link is put in its place.
    copier.at = QStringLiteral("/CAFE.TXT;1");
    copier.act = [&] {
        QVERIFY(QDir().rename(sub, sub + " moved"));
        QVERIFY(QFile::link(elsewhere, sub));
    };
    CopyJob job(copier, korvel::paste_items(tree_list(walked(disc_, "My Disc")), destination_, posix_names));
    job.run();
    QVERIFY(job.failure());
    // The next entry, PLAIN, fails with ENOTDIR rather than being made through the link.
    QCOMPARE(job.failure()->error.code, qint64(ENOTDIR));
    QCOMPARE(job.failure()->name, QStringLiteral("My Disc/Sub Directory/PLAIN"));
    QVERIFY(QDir(elsewhere).isEmpty());
    // CAFE, copied right after the swap, landed in the renamed directory, not through the link.
    QVERIFY(QFileInfo(sub + " moved/Café au lait.txt").isFile());
}

void TestTreeCopy::cancel_leaves_only_whole_files()
{
    // With walk order, the third copy is DOTS/X, so Empty and Sub Directory are never made.
    CancellingCopier copier(3);
    CopyJob job(copier, korvel::paste_items(tree_list(walked(disc_, "My Disc")), destination_, posix_names));
    copier.job = &job;
    job.run();
    QVERIFY(!job.failure());
    // A cancel is not a failure.
    QVERIFY(job.was_cancelled());
    QCOMPARE(job.progress().files_done, 3);
    QCOMPARE(contents(destination_),
             (QStringList{"My Disc/", "My Disc/._/", "My Disc/._/X=" + QString::number(qHash(QByteArray("x"))),
                          "My Disc/AC_DC: Live?.txt=" + QString::number(qHash(QByteArray("rock"))),
                          "My Disc/Read Me First.txt=" + QString::number(qHash(QByteArray("first")))}));
    // The directory made before the cancel still gets its time.
    QCOMPARE(time_of(destination_ + "/My Disc/._"), dir_time);
}

void TestTreeCopy::crafted_entries_stay_inside()
{
    // A file outside the destination that the crafted entry reaches for.
    write_file(scratch_.filePath("secret"), "secret");
    // Korvel never writes a "." or ".." component: such an entry is refused,
    // and the job stops there, having written nothing.
    const QString list = "Korvel\n" + scratch_.filePath("secret") + "\tx/../../../escaped\n" + disc_ + "\tD/\n";
    CopyJob refused(korvel::platform::system_copier(), korvel::paste_items(list, destination_, posix_names));
    refused.run();
    QVERIFY(refused.failure());
    QCOMPARE(refused.failure()->error.reason, korvel::platform::CopyError::Reason::unsafe_name);
    // The stop at the first line also keeps the valid disc line after it from being made.
    QVERIFY(QDir(destination_).isEmpty());
    QVERIFY(!QFileInfo::exists(scratch_.filePath("escaped")));

    // Escaped, "." and ".." are long names like any other, and land inside.
    const QString escaped = "Korvel\n" + disc_ + "\t%2E%2E/%2E/\n" + disc_ + "/READ_ME.TXT;1\t%2E%2E/%2E%2E%2Fescaped\n";
    CopyJob job(korvel::platform::system_copier(), korvel::paste_items(escaped, destination_, posix_names));
    job.run();
    // Their parent directory was never listed: the first fails inside the destination.
    QVERIFY(job.failure());
    QStringList destinations;
    for (const CopyItem& item : job.items())
        destinations << QDir(destination_).relativeFilePath(item.destination);
    // Both items stay below destination_, even though neither was made.
    QCOMPARE(destinations, (QStringList{"._/_", "._/.._escaped"}));
    QVERIFY(QDir(destination_).isEmpty());
}

void TestTreeCopy::restore_root_is_the_destination()
{
    // With these arguments, the walked root maps onto destination_/new itself, not onto a SUB_DIR
    // inside it.
    korvel::CopyItemList items(destination_ + "/new", posix_names, true);
    korvel::walk_tree(*korvel::file_system_source(), korvel::TableEncoding::Automatic, disc_ + "/SUB_DIR", "SUB_DIR", [&items](const TreeEntry& entry) { items.add(entry); });
    CopyJob job(korvel::platform::system_copier(), items.take());
    job.run();
    QVERIFY(!job.failure());
    QCOMPARE(contents(destination_ + "/new"),
             (QStringList{"Café au lait.txt=" + QString::number(qHash(QByteArray(3 * 1024 * 1024, 'c'))), "PLAIN/",
                          "PLAIN/.hidden=" + QString::number(qHash(QByteArray("hidden")))}));
    // The destination root takes the walked root's time.
    QCOMPARE(time_of(destination_ + "/new"), dir_time);
}

namespace {

// A directory in every directory, without end, as a crafted image could claim.
class EndlessSource : public korvel::DirectorySource {
public:
    // Every directory holds "deeper" and "file" again, so the walk never runs out of entries on
    // its own.
    bool read_entries(const QString&, const std::function<void(QString, korvel::EntryKind)>& take) const override
    {
        take(QStringLiteral("deeper"), korvel::EntryKind::directory);
        take(QStringLiteral("file"), korvel::EntryKind::file);
        return true;
    }
    // Every path reads as a directory with no table, and the remaining queries return nothing.
    bool is_directory(const QString&) const override { return true; }
    std::optional<korvel::TransTable> table(const QString&, korvel::TableEncoding) const override
    {
        return std::nullopt;
    }
    void list(const QString&, korvel::EntryKind, const std::function<void(QString)>&) const override {}
    QStringList entry_names(const QString&) const override { return {}; }
    std::optional<korvel::FileInfo> file_info(const QString&) const override { return std::nullopt; }
    bool exists(const QString&) const override { return true; }
    bool is_image(const QString&) const override { return false; }
    std::optional<ImageEntry> image_entry(const QString&) const override { return std::nullopt; }
};

} // namespace

void TestTreeCopy::a_walk_stops_where_no_path_can_go()
{
    // The walk must end by itself and mark the level where it stopped as unreadable.
    EndlessSource source;
    qsizetype entries = 0;
    std::optional<TreeEntry> last;
    korvel::walk_tree(source, korvel::TableEncoding::Automatic, "/cd", "cd", [&](const TreeEntry& entry) {
        ++entries;
        last = entry;
    });
    QVERIFY(last && last->kind == Kind::unreadable);
    // "cd", then "deeper" (7 characters with its "/") until the path passes 32,767.
    const qsizetype depth = last->path.size();
    // The path starts as "/cd" (3 characters) and grows by "/deeper" (7) per level. 1 + 32764 / 7
    // + 1 = 4682 levels, since 3 + 4680 × 7 = 32763 still fits within 32,767.
    QCOMPARE(depth, qsizetype(1 + (32767 - 3) / 7 + 1));
    // Joined with "/", plus 1 for the leading "/", the last path is 3 + 4681 × 7 = 32770
    // characters, just past the bound.
    QCOMPARE(last->path.join(u'/').size() + 1, 3 + (depth - 1) * 7);
    // Each level above the last: the directory and its file; the last: the directory and its mark.
    QCOMPARE(entries, 2 * depth);
}

QTEST_GUILESS_MAIN(TestTreeCopy)
#include "tst_tree_copy.moc"
