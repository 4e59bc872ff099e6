// Discs made by a real mastering tool (genisoimage -T writes a TRANS.TBL in
// every directory) and read back without their long-name extensions: the
// window lists the names the tree had, and every name it shows leads back to
// the entry it stands for.
#include "support/disc_builder.h"
#include "support/window_fixture.h"
#include "window/list_box.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using korvel::EntryKind;
using korvel::Korvel;
using korvel::test::entries;
using korvel::test::ShortNameStyle;

namespace {

// An entry of a tree put on disc: its path below the tree's root in the bytes
// the file system holds, "/" between the parts.
struct TreeEntry {
    QByteArray path;
    bool directory = false;
};
using Tree = QList<TreeEntry>;

// The encoding of the tree's names on the machine that made the disc.
enum class Charset { Utf8, Latin1 };

// How the system that reads the disc shows its short names.
enum class View {
    Extracted,  // as bsdtar gives them: README.TXT, MAKEFILE (no ";1", no lone final dot)
    Recorded,   // as the table records them: README.TXT;1, MAKEFILE.;1
    LinuxMount, // readme.txt, makefile; the table as trans.tbl
};

// Long names with spaces, several dots, letters outside ASCII and no dot; two
// that the tool must tell apart in eight letters; directories nested, and empty.
Tree utf8_tree()
{
    return {
        {"Read Me First.txt"},
        {"Read Me Later.txt"},
        {"archive.tar.gz"},
        {"version 1.2.3 notes.txt"},
        {"Café Crème.txt"},
        {"Ärger über Straßen.md"},
        {"README"},
        {"Makefile"},
        {"Data Files", true},
        {"Data Files/notes about it.txt"},
        {"Data Files/Old Versions", true},
        {"Data Files/Old Versions/draft v0.9.doc"},
        {"Empty Folder", true},
    };
}

// The same kinds of letter in ISO 8859-1 bytes, as an older system stored them.
Tree latin1_tree()
{
    return {
        {"Caf\xe9.txt"},
        {"\xdc" "bung f\xfcr Anf\xe4nger.txt"},
        {"plain.txt"},
        {"Stra\xdf" "e", true},
        {"Stra\xdf" "e/Gr\xfc\xdf" "e.txt"},
    };
}

QByteArray contents_of(const QByteArray& path)
{
    return "contents of " + path + '\n';
}

QByteArray parent_of(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray() : path.left(slash);
}

QByteArray base_name_of(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// A tree written under a root, removed again with the test. The names are raw
// bytes, which a QString path cannot carry in every encoding, and which
// QTemporaryDir therefore cannot remove.
class TreeOnDisk {
public:
    TreeOnDisk(QByteArray root, Tree tree) : root_(std::move(root)), tree_(std::move(tree)) {}
    ~TreeOnDisk()
    {
        for (qsizetype i = written_ - 1; i >= 0; --i) {
            const QByteArray path = root_ + '/' + tree_.at(i).path;
            if (tree_.at(i).directory)
                ::rmdir(path.constData());
            else
                ::unlink(path.constData());
        }
    }
    TreeOnDisk(const TreeOnDisk&) = delete;
    TreeOnDisk& operator=(const TreeOnDisk&) = delete;

    bool write()
    {
        for (const TreeEntry& entry : tree_) {
            if (!write_entry(entry))
                return false;
            ++written_;
        }
        return true;
    }

private:
    bool write_entry(const TreeEntry& entry) const
    {
        const QByteArray path = root_ + '/' + entry.path;
        if (entry.directory)
            return ::mkdir(path.constData(), 0755) == 0;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            return false;
        const QByteArray contents = contents_of(entry.path);
        const bool written = ::write(fd, contents.constData(), contents.size()) == contents.size();
        return ::close(fd) == 0 && written;
    }

    QByteArray root_;
    Tree tree_;
    qsizetype written_ = 0;
};

// Runs a tool to its end; fails the test unless it succeeds.
void run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    QVERIFY2(process.waitForFinished(120000), qPrintable(program + QStringLiteral(" did not finish")));
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             qPrintable(program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll())));
}

// The short names a table of the tool records: after the kind and a space, up
// to the padding before the TAB. Level-4 names are the tree's own bytes.
QStringList recorded_names(const QByteArray& table)
{
    QStringList names;
    for (const QByteArray& line : table.split('\n')) {
        if (line.startsWith("F ") || line.startsWith("D "))
            names.append(QFile::decodeName(line.mid(2).split('\t').first().trimmed()));
    }
    return names;
}

// What bsdtar makes of a recorded short name: no version, no final dot.
QString extracted_name(const QString& recorded)
{
    QString name = recorded.section(u';', 0, 0);
    if (name.endsWith(u'.'))
        name.chop(1);
    return name;
}

// Renames the extracted entries of dir and below as view shows them.
void show_as(const QString& dir, View view)
{
    const QStringList subdirectories = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& subdirectory : subdirectories) {
        show_as(dir + u'/' + subdirectory, view);
        if (QTest::currentTestFailed())
            return;
    }
    QFile table(dir + QStringLiteral("/TRANS.TBL"));
    if (view == View::Extracted || !table.exists())
        return;
    QVERIFY2(table.open(QIODevice::ReadOnly), qPrintable(table.fileName()));
    const ShortNameStyle style = view == View::Recorded ? ShortNameStyle::AsRecorded : ShortNameStyle::LinuxMount;
    for (const QString& recorded : recorded_names(table.readAll())) {
        const QString from = dir + u'/' + extracted_name(recorded);
        const QString to = dir + u'/' + korvel::test::shown_short_name(recorded, style);
        QVERIFY2(from == to || QFile::rename(from, to), qPrintable(QStringLiteral("cannot rename ") + from));
    }
    if (view == View::LinuxMount)
        QVERIFY(table.rename(dir + QStringLiteral("/trans.tbl")));
}

bool holds_letters_in(const QString& name, char16_t from, char16_t to)
{
    return std::any_of(name.cbegin(), name.cend(), [=](QChar c) { return c.unicode() >= from && c.unicode() <= to; });
}

// Whether a short name has the form that view shows (case counts in A to Z only).
bool in_view_form(const QString& name, View view)
{
    switch (view) {
    case View::Extracted:
        return !name.contains(u';') && !holds_letters_in(name, u'a', u'z');
    case View::Recorded:
        return name.endsWith(QStringLiteral(";1"));
    case View::LinuxMount:
        return !name.contains(u';') && !holds_letters_in(name, u'A', u'Z');
    }
    return false;
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

bool in_byte_order(const QStringList& names)
{
    return std::is_sorted(names.cbegin(), names.cend(),
                          [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
}

class DiscCheck {
public:
    DiscCheck(Korvel* window, const Tree& tree, Charset charset)
        : window_(window)
    {
        for (const TreeEntry& entry : tree) {
            const QString shown = charset == Charset::Utf8 ? QString::fromUtf8(base_name_of(entry.path))
                                                           : QString::fromLatin1(base_name_of(entry.path));
            Directory& parent = directories_[parent_of(entry.path)];
            (entry.directory ? parent.directories : parent.files).append(shown);
            parent.paths.insert(shown, entry.path);
        }
    }

    // The window shows the tree's directory at path: its names, each one
    // leading to the entry it names; and so on down every sub-directory.
    void check(const QByteArray& path)
    {
        const Directory& expected = directories_.value(path);
        const QString here = window_->view().current_dir();

        const QStringList files = entries(window_->files());
        QCOMPARE(sorted(files), sorted(expected.files));
        QStringList on_disc;
        for (const QString& shown : files) {
            QString name = shown;
            name = window_->view().disk_name(name, EntryKind::file);
            QVERIFY2(!name.isEmpty(), qPrintable(shown + QStringLiteral(" resolves to nothing")));
            QFile file(here + u'/' + name);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            QCOMPARE(file.readAll(), contents_of(expected.paths.value(shown)));
            on_disc.append(name);
        }
        // A long name stands where its short name stood.
        QVERIFY2(in_byte_order(on_disc), qPrintable(on_disc.join(u' ')));

        const QStringList directories = entries(window_->directory_list());
        QCOMPARE(directories.mid(0, 2), (QStringList{QStringLiteral("."), QStringLiteral("..")}));
        QCOMPARE(sorted(directories.mid(2)), sorted(expected.directories));
        on_disc.clear();
        for (int i = 2; i < directories.size(); ++i) {
            QString name = directories.at(i);
            name = window_->view().disk_name(name, EntryKind::directory);
            QVERIFY2(QFileInfo(here + u'/' + name).isDir(), qPrintable(directories.at(i) + u' ' + name));
            on_disc.append(name);

            window_->dir_selected(i);
            QCOMPARE(window_->view().current_dir(), here + u'/' + name);
            check(expected.paths.value(directories.at(i)));
            if (QTest::currentTestFailed())
                return;
            window_->dir_selected(1);
            QCOMPARE(window_->view().current_dir(), here);
        }
        QVERIFY2(in_byte_order(on_disc), qPrintable(on_disc.join(u' ')));
    }

private:
    struct Directory {
        QStringList files;
        QStringList directories;
        QHash<QString, QByteArray> paths;
    };

    Korvel* window_;
    QHash<QByteArray, Directory> directories_;
};

} // namespace

class TestRealDisc : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void long_names_come_back_data();
    void long_names_come_back();
};

void TestRealDisc::initTestCase()
{
    for (const QString& tool : {QStringLiteral("genisoimage"), QStringLiteral("bsdtar")}) {
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(),
                 qPrintable(tool + QStringLiteral(" is missing (scripts/dev test installs it)")));
    }
}

void TestRealDisc::long_names_come_back_data()
{
    QTest::addColumn<int>("charset");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("view");
    const int utf8 = int(Charset::Utf8);
    const QStringList level_1;
    const QStringList multi_dot{QStringLiteral("-iso-level"), QStringLiteral("3"), QStringLiteral("-allow-multidot")};
    QTest::newRow("8.3 names as extracted") << utf8 << level_1 << int(View::Extracted);
    QTest::newRow("8.3 names as recorded") << utf8 << level_1 << int(View::Recorded);
    QTest::newRow("8.3 names on a linux mount") << utf8 << level_1 << int(View::LinuxMount);
    QTest::newRow("long multi-dot names as extracted") << utf8 << multi_dot << int(View::Extracted);
    QTest::newRow("long multi-dot names on a linux mount") << utf8 << multi_dot << int(View::LinuxMount);
    QTest::newRow("latin-1 names as extracted") << int(Charset::Latin1) << level_1 << int(View::Extracted);
    QTest::newRow("latin-1 names on a linux mount") << int(Charset::Latin1) << level_1 << int(View::LinuxMount);
    // Names that keep their spaces and dots: short names padded up to the TAB.
    const QStringList relaxed{QStringLiteral("-relaxed-filenames")};
    const QStringList relaxed_long{QStringLiteral("-relaxed-filenames"), QStringLiteral("-iso-level"), QStringLiteral("3"),
                                   QStringLiteral("-allow-multidot")};
    QTest::newRow("relaxed names as extracted") << utf8 << relaxed << int(View::Extracted);
    QTest::newRow("relaxed names as recorded") << utf8 << relaxed << int(View::Recorded);
    QTest::newRow("relaxed long names on a linux mount") << utf8 << relaxed_long << int(View::LinuxMount);
    QTest::newRow("relaxed latin-1 names as recorded") << int(Charset::Latin1) << relaxed << int(View::Recorded);
    // Level 4 records the tree's own names, which a Linux mount shows in lower case.
    const QStringList level_4{QStringLiteral("-iso-level"), QStringLiteral("4")};
    QTest::newRow("level-4 names on a linux mount") << utf8 << level_4 << int(View::LinuxMount);
}

void TestRealDisc::long_names_come_back()
{
    QFETCH(int, charset);
    QFETCH(QStringList, options);
    QFETCH(int, view);
    const bool utf8 = Charset(charset) == Charset::Utf8;
    const Tree tree = utf8 ? utf8_tree() : latin1_tree();

    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString tree_root = work.filePath(QStringLiteral("tree"));
    const QString disc = work.filePath(QStringLiteral("disc.iso"));
    const QString root = work.filePath(QStringLiteral("extracted"));
    QVERIFY(QDir().mkpath(tree_root) && QDir().mkpath(root));
    TreeOnDisk written(QFile::encodeName(tree_root), tree);
    QVERIFY(written.write());

    // Level 4 takes the names' bytes as they are and refuses a character set.
    const QStringList charset_options = options.contains(QStringLiteral("4"))
        ? QStringList()
        : QStringList{QStringLiteral("-input-charset"), utf8 ? QStringLiteral("utf-8") : QStringLiteral("iso8859-1")};
    run(QStringLiteral("genisoimage"), QStringList{QStringLiteral("-quiet"), QStringLiteral("-T")} + charset_options + options
                                           + QStringList{QStringLiteral("-o"), disc, tree_root});
    if (QTest::currentTestFailed())
        return;
    run(QStringLiteral("bsdtar"), {QStringLiteral("--options"), QStringLiteral("!rockridge,!joliet"),
                                   QStringLiteral("-xf"), disc, QStringLiteral("-C"), root});
    if (QTest::currentTestFailed())
        return;

    // The table holds each long name in the bytes the tree's file system had,
    // whatever -input-charset says.
    QFile table(root + QStringLiteral("/TRANS.TBL"));
    QVERIFY(table.open(QIODevice::ReadOnly));
    const QByteArray table_bytes = table.readAll();
    for (const TreeEntry& entry : tree) {
        if (parent_of(entry.path).isEmpty())
            QVERIFY2(table_bytes.contains('\t' + entry.path + '\n'), entry.path.constData());
    }
    show_as(root, View(view));
    if (QTest::currentTestFailed())
        return;
    // Only the short names are left on the disc as it is shown.
    QVERIFY(!QFile::exists(QFile::decodeName(QFile::encodeName(root) + '/' + tree.first().path)));
    const QStringList files = QDir(root).entryList(QDir::Files);
    for (const QString& name : files) {
        if (name.compare(QStringLiteral("TRANS.TBL"), Qt::CaseInsensitive) != 0)
            QVERIFY2(in_view_form(name, View(view)), qPrintable(name));
    }

    korvel::test::WindowFixture fixture;
    Korvel* window = fixture.open(QStringLiteral("."));
    window->open_path(root);
    QCOMPARE(window->view().current_dir(), root);
    DiscCheck(window, tree, Charset(charset)).check(QByteArray());
}

QTEST_MAIN(TestRealDisc)
#include "tst_real_disc.moc"
