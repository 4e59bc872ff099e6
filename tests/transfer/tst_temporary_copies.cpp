// Copies made for other programs: Open File's and a drag's, in a temporary
// folder of the program's, whole or not at all, and a drag's data that copies
// nothing until the receiving program asks for the files.
#include "platform/copier.h"
#include "support/image_builder.h"
#include "transfer/drag_out_data.h"
#include "transfer/temporary_copies.h"
#include "transfer/transfer_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using korvel::DragOutData;
using korvel::TemporaryCopies;

namespace {

// Reads a whole file; a path that cannot be opened gives an empty array, so a missing copy shows
// up as a failed byte comparison.
QByteArray read_all(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Everything below dir, relative to it.
QStringList everything_below(const QString& dir)
{
    return korvel::test::tree_paths(dir);
}

} // namespace

class TestTemporaryCopies : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void copies_under_long_names_data();
    void copies_under_long_names();
    void each_batch_has_a_folder_of_its_own();
    void a_failed_batch_leaves_nothing();
    void the_folder_goes_with_its_owner();
    void drag_data_copies_nothing_until_asked_data();
    void drag_data_copies_nothing_until_asked();
    void drag_data_tells_a_failure();
    void dropped_data_must_carry_a_transfer_list();

private:
    // canonicalPath resolves links in the temporary location, so every path built from root has
    // one spelling for the startsWith checks.
    QString root() const { return QDir(dir_->path()).canonicalPath(); }
    QString tree() const { return root() + "/tree"; }
    QString image() const { return root() + "/disc.iso"; }
    QString temp() const { return root() + "/temp"; }
    // A transfer list of the tree's files (inside the image, if so), each under a long name.
    QString list_of(const QList<std::pair<QString, QString>>& files, bool in_image) const
    {
        // Each source is the file's path under the tree, or inside the image when in_image is set;
        // take() yields no list when nothing fits, and value_or turns that into an empty string.
        korvel::TransferListWriter writer;
        for (const auto& [path, name] : files)
            writer.add({(in_image ? image() : tree()) + u'/' + path, name});
        return writer.take().value_or(QString());
    }
    // Held in an optional so that init can build a fresh directory for every test function;
    // emplace destroys the previous one first.
    std::optional<QTemporaryDir> dir_;
};

void TestTemporaryCopies::init()
{
    // Runs before each test function: a new tree of long-named files and an empty temp folder for
    // the copies.
    dir_.emplace();
    QVERIFY(dir_->isValid());
    korvel::test::build_long_name_tree(tree());
    QVERIFY(QDir().mkpath(temp()));
}

namespace {

// The rows of a test run from a directory and from inside a disc image.
void from_a_directory_and_an_image()
{
    // Each row runs the test once; in_image chooses the root that list_of writes the sources
    // under.
    QTest::addColumn<bool>("in_image");
    QTest::newRow("directory") << false;
    QTest::newRow("disc image") << true;
}

} // namespace

void TestTemporaryCopies::copies_under_long_names_data()
{
    from_a_directory_and_an_image();
}

void TestTemporaryCopies::copies_under_long_names()
{
    QFETCH(bool, in_image);
    // The image is built from the same tree, so both rows expect the same names and bytes.
    if (in_image)
        korvel::test::write_image(tree(), image(), {"-R"});
    TemporaryCopies copies(temp());
    const TemporaryCopies::Copied copied =
        copies.copy(list_of({{"Source Code/Deeper Level/notes about the build.txt", "Build Notes.txt"},
                             {"Makefile", "Make File"}},
                            in_image),
                    korvel::platform::system_copier());
    QVERIFY2(copied.error.isEmpty(), qPrintable(copied.error));
    QCOMPARE(copied.files.size(), 2);
    QCOMPARE(QFileInfo(copied.files.at(0)).fileName(), QStringLiteral("Build Notes.txt"));
    QCOMPARE(QFileInfo(copied.files.at(1)).fileName(), QStringLiteral("Make File"));
    // The contents come from build_long_name_tree, 70000 'n' bytes and 5000 'm' bytes, so a copy
    // that is cut short or swapped fails here.
    QCOMPARE(read_all(copied.files.at(0)), QByteArray(70000, 'n'));
    QCOMPARE(read_all(copied.files.at(1)), QByteArray(5000, 'm'));
    // The copies land below the folder given to TemporaryCopies.
    QVERIFY(copied.files.at(0).startsWith(temp() + u'/'));
}

void TestTemporaryCopies::each_batch_has_a_folder_of_its_own()
{
    TemporaryCopies copies(temp());
    const QString list = list_of({{"Read Me First.txt", "Read Me.txt"}}, false);
    const TemporaryCopies::Copied first = copies.copy(list, korvel::platform::system_copier());
    const TemporaryCopies::Copied second = copies.copy(list, korvel::platform::system_copier());
    QCOMPARE(first.files.size(), 1);
    QCOMPARE(second.files.size(), 1);
    // The first may still be open in another program: it is not written over.
    QVERIFY(first.files.at(0) != second.files.at(0));
    QCOMPARE(read_all(first.files.at(0)), QByteArray("read me\n"));
    QCOMPARE(read_all(second.files.at(0)), QByteArray("read me\n"));
}

void TestTemporaryCopies::a_failed_batch_leaves_nothing()
{
    TemporaryCopies copies(temp());
    const TemporaryCopies::Copied copied =
        copies.copy(list_of({{"Makefile", "Make File"}, {"gone.txt", "Gone.txt"}}, false),
                    korvel::platform::system_copier());
    QVERIFY(copied.files.isEmpty());
    // The error names the failing entry by its long name.
    QVERIFY2(copied.error.contains("Gone.txt"), qPrintable(copied.error));
    // Only the program's own folder is left, empty: no file of half a batch is handed out.
    const QStringList left = everything_below(temp());
    // The single entry left is the program's korvel- folder, and the Make File copy is gone even
    // though its source exists.
    QCOMPARE(left.size(), 1);
    QVERIFY(left.at(0).startsWith("korvel-"));
}

void TestTemporaryCopies::the_folder_goes_with_its_owner()
{
    QString file;
    {
        // TemporaryCopies lives only in this block, so its destructor has run before the checks
        // below it.
        TemporaryCopies copies(temp());
        // value(0) gives an empty string if the copy failed, and the exists check then fails.
        file = copies.copy(list_of({{"Makefile", "Make File"}}, false), korvel::platform::system_copier()).files.value(0);
        QVERIFY(QFileInfo::exists(file));
    }
    QVERIFY(!QFileInfo::exists(file));
    // The program's own folder goes as well as the files, leaving temp empty.
    QCOMPARE(everything_below(temp()), QStringList{});
}

void TestTemporaryCopies::drag_data_copies_nothing_until_asked_data()
{
    from_a_directory_and_an_image();
}

void TestTemporaryCopies::drag_data_copies_nothing_until_asked()
{
    QFETCH(bool, in_image);
    if (in_image)
        korvel::test::write_image(tree(), image(), {"-R"});
    TemporaryCopies copies(temp());
    const QString list = list_of({{"Read Me First.txt", "Read Me First.txt"}, {"Source Code/main program.c", "main.c"}},
                                 in_image);
    // Building the data, asking for its formats and reading its transfer list write nothing below
    // temp, as the empty tree check shows.
    DragOutData data(list, copies, korvel::platform::system_copier());
    QVERIFY(data.hasFormat("text/uri-list"));
    QVERIFY(data.hasUrls());
    // What another Korvel asks for is the list itself.
    QCOMPARE(korvel::dropped_transfer_list(data), list);
    QCOMPARE(everything_below(temp()), QStringList{});

    // Asking for the URLs is what makes the copies, each named by its long name from the list.
    const QList<QUrl> urls = data.urls();
    QCOMPARE(urls.size(), 2);
    QCOMPARE(QFileInfo(urls.at(0).toLocalFile()).fileName(), QStringLiteral("Read Me First.txt"));
    QCOMPARE(QFileInfo(urls.at(1).toLocalFile()).fileName(), QStringLiteral("main.c"));
    QCOMPARE(read_all(urls.at(0).toLocalFile()), QByteArray("read me\n"));
    QCOMPARE(read_all(urls.at(1).toLocalFile()), QByteArray("int main(void) { return 0; }\n"));
    // A receiver that reads the bytes of the list asks again: the same copies, not new ones.
    const QByteArray bytes = data.data("text/uri-list");
    // The uri-list bytes are each encoded URL followed by CR LF.
    QCOMPARE(bytes, urls.at(0).toEncoded() + "\r\n" + urls.at(1).toEncoded() + "\r\n");
    // Only two copied .txt or .c files exist, not four, so the second request reused the first
    // batch.
    QCOMPARE(everything_below(temp()).filter(QRegularExpression("\\.(txt|c)$")).size(), 2);
}

void TestTemporaryCopies::drag_data_tells_a_failure()
{
    TemporaryCopies copies(temp());
    DragOutData data(list_of({{"gone.txt", "Gone.txt"}}, false), copies, korvel::platform::system_copier());
    // A failure is reported through copy_failed, with the message as its first argument, and
    // urls() comes back empty.
    QSignalSpy failed(&data, &DragOutData::copy_failed);
    QCOMPARE(data.urls(), QList<QUrl>{});
    QCOMPARE(failed.size(), 1);
    QVERIFY(failed.at(0).at(0).toString().contains("Gone.txt"));
}

void TestTemporaryCopies::dropped_data_must_carry_a_transfer_list()
{
    QMimeData plain;
    // Plain text holding a valid list is not enough, because only the transfer-list format counts.
    plain.setText(list_of({{"Makefile", "Make File"}}, false));
    QVERIFY(korvel::dropped_transfer_list(plain).isNull());
    QMimeData forged;
    // The right format carrying bytes that are not a list also gives a null string.
    forged.setData(DragOutData::transfer_list_format(), "not a list");
    QVERIFY(korvel::dropped_transfer_list(forged).isNull());
}

// A core application is enough here for QMimeData and the signal spy.
QTEST_GUILESS_MAIN(TestTemporaryCopies)
#include "tst_temporary_copies.moc"
