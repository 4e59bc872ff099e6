// The directories a copy writes into, entered by name from the top: a tree
// deeper than the longest path is made, filled and dated whole with a bounded
// number of open directories, and a directory swapped for a link is never
// written through.
#include "platform/copier.h"
#include "platform/destination_tree.h"
#include "support/disc_builder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using korvel::platform::CopyError;
using korvel::platform::DestinationEntry;
using korvel::platform::DestinationTree;

namespace {

std::string native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// Descriptors the test process has open now.
int open_descriptors()
{
    int count = 0;
    if (DIR* fds = ::opendir("/proc/self/fd")) {
        while (::readdir(fds) != nullptr)
            ++count;
        ::closedir(fds);
    }
    return count;
}

// The directory reached from dir through names, each opened without
// following a link, as the test's own check of what the tree made.
int walk_down(int dir, const std::vector<std::string>& names)
{
    int fd = ::dup(dir);
    for (const std::string& name : names) {
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        if (next < 0)
            return -1;
        fd = next;
    }
    return fd;
}

QByteArray read_at(int dir, const char* name)
{
    const int fd = ::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes(4096, '\0');
    const ssize_t got = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    return got < 0 ? QByteArray() : bytes.first(got);
}

// An empty file's contents.
class NoBlocks final : public korvel::platform::BlockSource {
public:
    bool next(const char*&, std::size_t&, CopyError&) override { return false; }
};

// Names in dir, "." and ".." apart.
QStringList entries_of(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class TestDestinationTree : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void a_tree_deeper_than_any_path_is_made_filled_and_dated();
    void a_directory_swapped_for_a_link_is_not_written_through_data();
    void a_directory_swapped_for_a_link_is_not_written_through();
    void the_top_is_followed_as_named();
    void names_that_lookup_would_take_otherwise_are_refused_data();
    void names_that_lookup_would_take_otherwise_are_refused();

private:
    QString top() const { return QDir(dir_->path()).canonicalPath() + "/top"; }
    QString outside() const { return QDir(dir_->path()).canonicalPath() + "/outside"; }
    std::optional<QTemporaryDir> dir_;
};

void TestDestinationTree::init()
{
    dir_.emplace();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir().mkpath(top()));
    QVERIFY(QDir().mkpath(outside()));
}

void TestDestinationTree::a_tree_deeper_than_any_path_is_made_filled_and_dated()
{
    constexpr int depth = 5000;
    // QTemporaryDir cannot remove what lies deeper than the longest path.
    const auto remove = qScopeGuard([this] { korvel::test::remove_deep_tree(top()); });
    const std::string name = "level";
    const int descriptors_before = open_descriptors();
    const QString source = QDir(dir_->path()).filePath("source.txt");
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("at the bottom\n");
    file.close();
    {
        DestinationTree tree;
        std::vector<std::string> paths{native(top())};
        for (int level = 1; level <= depth; ++level) {
            paths.push_back(paths.back() + "/" + name);
            bool created = false;
            const CopyError error = tree.make_directory(paths.back(), created);
            QVERIFY2(!error.failed(), error.message.c_str());
            QVERIFY(created);
            QVERIFY(tree.open_directories() <= DestinationTree::max_open + 1);
        }
        QVERIFY(paths.back().size() > PATH_MAX);
        DestinationEntry entry(std::string{});
        QVERIFY(!tree.place(paths.back() + "/bottom.txt", entry).failed());
        korvel::platform::CopyControl control;
        const CopyError copied = korvel::platform::system_copier().copy(native(source), entry, control);
        QVERIFY2(!copied.failed(), copied.message.c_str());
        // Deepest first, as a copy dates its directories: every level is
        // reached again on the way up, each given a time of its own.
        for (int level = depth; level >= 1; --level) {
            const CopyError error = tree.set_directory_time(paths[std::size_t(level)], 1'000'000 + level);
            QVERIFY2(!error.failed(), error.message.c_str());
            QVERIFY(tree.open_directories() <= DestinationTree::max_open + 1);
        }
    }
    QCOMPARE(open_descriptors(), descriptors_before);

    const int root = ::open(native(top()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(root >= 0);
    int dir = ::dup(root);
    for (int level = 1; level <= depth; ++level) {
        struct stat info {};
        QVERIFY(::fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_mtim.tv_sec, time_t(1'000'000 + level));
        const int next = walk_down(dir, {name});
        ::close(dir);
        QVERIFY(next >= 0);
        dir = next;
    }
    QCOMPARE(read_at(dir, "bottom.txt"), QByteArray("at the bottom\n"));
    ::close(dir);
    ::close(root);
}

void TestDestinationTree::a_directory_swapped_for_a_link_is_not_written_through_data()
{
    // Where the directory is swapped: while files are written into it, after
    // it was made and before it is entered, or further up, met again when the
    // copy enters through it once more.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("swapped");
    QTest::addColumn<QString>("then");
    QTest::newRow("the directory written into") << QStringList{"a/b/one.txt"} << "a/b" << "a/b/two.txt";
    QTest::newRow("made, not yet entered") << QStringList{"a/one.txt"} << "a/b" << "a/b/two.txt";
    QTest::newRow("further up, entered again")
        << QStringList{"a/b/c/one.txt", "a/x/one.txt"} << "a/b" << "a/b/c/two.txt";
}

void TestDestinationTree::a_directory_swapped_for_a_link_is_not_written_through()
{
    QFETCH(QStringList, before);
    QFETCH(QString, swapped);
    QFETCH(QString, then);
    QVERIFY(QDir().mkpath(top() + "/a/b/c"));
    QVERIFY(QDir().mkpath(top() + "/a/x"));
    QVERIFY(QDir().mkpath(outside() + "/c"));
    DestinationTree tree;
    korvel::platform::CopyControl control;
    korvel::platform::CopyError error;
    NoBlocks empty;
    DestinationEntry entry(std::string{});
    // The first place sets the top, as a copy's first file or directory does.
    QVERIFY(!tree.place(native(top() + "/first.txt"), entry).failed());
    for (const QString& file : before) {
        QVERIFY(!tree.place(native(top() + "/" + file), entry).failed());
        QVERIFY(!korvel::platform::write_new_file(entry, empty, 0, control).failed());
    }
    QVERIFY(QDir().rename(top() + "/" + swapped, top() + "/" + swapped + " moved"));
    QVERIFY(QFile::link(outside(), top() + "/" + swapped));

    error = tree.place(native(top() + "/" + then), entry);
    if (!error.failed())
        error = korvel::platform::write_new_file(entry, empty, 0, control);
    QVERIFY(error.failed());
    QCOMPARE(error.code, std::int64_t(ENOTDIR));
    bool created = false;
    QVERIFY(tree.make_directory(native(top() + "/" + swapped + "/new"), created).failed());
    QVERIFY(!created);
    QCOMPARE(entries_of(outside()), QStringList{"c"});
    QCOMPARE(entries_of(outside() + "/c"), QStringList());
}

void TestDestinationTree::the_top_is_followed_as_named()
{
    const QString real = QDir(dir_->path()).canonicalPath() + "/real";
    QVERIFY(QDir().mkpath(real));
    const QString link = QDir(dir_->path()).canonicalPath() + "/link";
    QVERIFY(QFile::link(real, link));
    DestinationTree tree;
    bool created = false;
    QVERIFY(!tree.make_directory(native(link + "/sub"), created).failed());
    QVERIFY(created);
    DestinationEntry entry(std::string{});
    QVERIFY(!tree.place(native(link + "/sub/file.txt"), entry).failed());
    korvel::platform::CopyControl control;
    NoBlocks empty;
    QVERIFY(!korvel::platform::write_new_file(entry, empty, 0, control).failed());
    QVERIFY(QFileInfo(real + "/sub/file.txt").isFile());
    // A link below the top is no directory to enter, nor one to make.
    QVERIFY(QFile::link(real, link + "/sub/inner"));
    QCOMPARE(tree.place(native(link + "/sub/inner/file.txt"), entry).code, std::int64_t(ENOTDIR));
    QCOMPARE(tree.make_directory(native(link + "/sub/inner"), created).reason, CopyError::Reason::exists);
}

void TestDestinationTree::names_that_lookup_would_take_otherwise_are_refused_data()
{
    QTest::addColumn<QString>("below");
    QTest::newRow("a parent on the way") << "a/../../outside/file.txt";
    QTest::newRow("a parent as the name") << "a/..";
    QTest::newRow("this directory on the way") << "./a/file.txt";
    QTest::newRow("an empty name") << "a/";
}

void TestDestinationTree::names_that_lookup_would_take_otherwise_are_refused()
{
    QFETCH(QString, below);
    QVERIFY(QDir().mkpath(top() + "/a"));
    DestinationTree tree;
    DestinationEntry entry(std::string{});
    QVERIFY(!tree.place(native(top() + "/file.txt"), entry).failed());
    const CopyError error = tree.place(native(top() + "/" + below), entry);
    QCOMPARE(error.code, std::int64_t(EINVAL));
    QCOMPARE(entries_of(outside()), QStringList());
}

QTEST_GUILESS_MAIN(TestDestinationTree)
#include "tst_destination_tree.moc"
