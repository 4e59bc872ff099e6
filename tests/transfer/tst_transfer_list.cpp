#include "transfer/transfer_list.h"

#include <QTest>

using korvel::PathStyle;
using korvel::TransferEntry;

namespace {

std::optional<QString> written(const QList<TransferEntry>& entries, PathStyle style = PathStyle::Posix)
{
    korvel::TransferListWriter writer(style);
    for (const TransferEntry& entry : entries)
        writer.add(entry);
    return writer.take();
}

} // namespace

Q_DECLARE_METATYPE(QList<TransferEntry>)
Q_DECLARE_METATYPE(PathStyle)

class TestTransferList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void list_layout_data();
    void list_layout();
    void nothing_that_fits_gives_no_list();
    void marker_data();
    void marker();
    void reading_back_data();
    void reading_back();
    void entry_check_data();
    void entry_check();
};

void TestTransferList::list_layout_data()
{
    QTest::addColumn<PathStyle>("style");
    QTest::addColumn<QList<TransferEntry>>("entries");
    QTest::addColumn<QString>("text");
    QTest::newRow("one file") << PathStyle::Windows
                              << QList<TransferEntry>{{"D:/DOCS/READ_ME.TXT", "Read Me First.txt"}}
                              << "Korvel\nD:/DOCS/READ_ME.TXT\tRead Me First.txt\n";
    QTest::newRow("drive root keeps its doubled slash")
        << PathStyle::Windows << QList<TransferEntry>{{"C://README.TXT;1", "Read Me"}, {"C://B", "B"}}
        << "Korvel\nC://README.TXT;1\tRead Me\nC://B\tB\n";
    QTest::newRow("spaces and non-ascii")
        << PathStyle::Posix
        << QList<TransferEntry>{{"/disc/CAFE.TXT;1", "Café au lait.txt"}, {"/disc/日本", "日本語 ファイル"}}
        << "Korvel\n/disc/CAFE.TXT;1\tCafé au lait.txt\n/disc/日本\t日本語 ファイル\n";
    QTest::newRow("entries Paste would refuse left out")
        << PathStyle::Posix
        << QList<TransferEntry>{{"/d/A", "a\tb"}, {"/d/B", "fine"}, {"/d/C", "c\nd"}, {"/d\t/D", "d"},
                                {"/d/E", "ends in CR\r"}, {"/d/F", "\x1b[31mred"}, {"d/G", "relative"},
                                {"/d/H", ".."}, {"/d/I", "quote \" and 100%"}}
        << "Korvel\n/d/B\tfine\n/d/I\tquote \" and 100%\n";
}

void TestTransferList::list_layout()
{
    QFETCH(PathStyle, style);
    QFETCH(QList<TransferEntry>, entries);
    QFETCH(QString, text);
    const auto list = written(entries, style);
    QVERIFY(list);
    QCOMPARE(*list, text);
    // UTF-8 on the clipboard: the bytes another instance reads back decode to the same names.
    QCOMPARE(QString::fromUtf8(list->toUtf8()), text);
}

void TestTransferList::nothing_that_fits_gives_no_list()
{
    QVERIFY(!written({}));
    QVERIFY(!written({{"/d/A", "tab\there"}}));
}

void TestTransferList::marker_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("holds");
    QTest::newRow("at the start") << "Korvel\n/a\tb\n" << true;
    QTest::newRow("only the marker") << "Korvel\n" << true;
    QTest::newRow("in the middle") << "some text Korvel\nmore" << false;
    QTest::newRow("at the very end") << "some text Korvel\n" << false;
    QTest::newRow("after seven other characters") << "XXXXXXX/src/A\tname\nKorvel\n" << false;
    QTest::newRow("without LF") << "Korvel" << false;
    QTest::newRow("other case") << "korvel\n" << false;
    QTest::newRow("CR LF") << "Korvel\r\n" << false;
    QTest::newRow("empty") << "" << false;
}

void TestTransferList::marker()
{
    QFETCH(QString, text);
    QFETCH(bool, holds);
    QCOMPARE(korvel::holds_transfer_marker(text), holds);
}

void TestTransferList::reading_back_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("tabs");
    QTest::newRow("written list reads back")
        << *written({{"/disc/A;1", "Alpha one"}, {"//B", "Bé"}})
        << QStringList{"/disc/A;1", "Alpha one", "//B", "Bé"} << 2;
    QTest::newRow("only the marker") << "Korvel\n" << QStringList{} << 0;
    QTest::newRow("marker not at the start") << "abcdefg/x/A\tA\nKorvel\n/y/B\tB\n" << QStringList{} << 2;
    QTest::newRow("fields are read as they stand; the entry check judges them")
        << "Korvel\nrelative\t..\n" << QStringList{"relative", ".."} << 1;
    QTest::newRow("cut off inside a name") << "Korvel\n/a\tb\n/c\tcut" << QStringList{"/a", "b"} << 2;
    QTest::newRow("cut off inside a source") << "Korvel\n/a\tb\n/c" << QStringList{"/a", "b"} << 1;
    QTest::newRow("shorter than the marker") << "Kor" << QStringList{} << 0;
}

void TestTransferList::reading_back()
{
    QFETCH(QString, text);
    QFETCH(QStringList, fields);
    QFETCH(int, tabs);
    korvel::TransferListReader reader(text);
    QCOMPARE(reader.tab_count(), tabs);
    QStringList read;
    while (const auto entry = reader.next())
        read << entry->source << entry->name;
    QCOMPARE(read, fields);
    QVERIFY(!reader.next());
}

void TestTransferList::entry_check_data()
{
    const PathStyle posix = PathStyle::Posix;
    const PathStyle windows = PathStyle::Windows;
    QTest::addColumn<PathStyle>("style");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("plain") << windows << "D:/DOCS/READ_ME.TXT" << "Read Me First.txt" << true;
    QTest::newRow("posix plain") << posix << "/disc/SRC/A.TXT;1" << "a.txt" << true;
    QTest::newRow("non-ascii") << posix << "/disc/CAFE" << "Café" << true;
    QTest::newRow("entry of a drive root") << windows << "C://README.TXT;1" << "Read Me" << true;
    QTest::newRow("entry of the posix root") << posix << "//README" << "Read Me" << true;
    QTest::newRow("backslash separators") << windows << "C:\\DOCS\\A" << "A" << true;
    QTest::newRow("quote and percent are the Windows copier's matter")
        << posix << "/a\"b/100%" << "x \" 100%" << true;
    QTest::newRow("backslash is a plain character in a posix source") << posix << "/a\\..\\b" << "b" << true;
    QTest::newRow("dot dot name") << posix << "/a" << ".." << false;
    QTest::newRow("dot name") << posix << "/a" << "." << false;
    QTest::newRow("empty name") << posix << "/a" << "" << false;
    QTest::newRow("slash in name") << posix << "/a" << "x/y" << false;
    QTest::newRow("backslash in name") << posix << "/a" << "x\\y" << false;
    QTest::newRow("CR in source") << posix << "/a\r" << "x" << false;
    QTest::newRow("name ending in CR") << posix << "/a" << "x\r" << false;
    QTest::newRow("ESC in name") << posix << "/a" << "\x1b]0;title\x07" << false;
    QTest::newRow("TAB in name") << posix << "/a" << "long\tname" << false;
    QTest::newRow("control char in name") << posix << "/a" << "x\x01" << false;
    QTest::newRow("relative source") << posix << "a/b" << "b" << false;
    QTest::newRow("empty source") << posix << "" << "b" << false;
    QTest::newRow("the root as source") << posix << "/" << "b" << false;
    QTest::newRow("dot dot component") << posix << "/disc/../etc/passwd" << "passwd" << false;
    QTest::newRow("dot component") << posix << "/disc/./A" << "A" << false;
    QTest::newRow("leading dot dot") << posix << "/../etc/passwd" << "passwd" << false;
    QTest::newRow("empty component") << posix << "/disc//A" << "A" << false;
    QTest::newRow("three slashes at the root") << posix << "///A" << "A" << false;
    QTest::newRow("trailing slash") << posix << "/disc/A/" << "A" << false;
    QTest::newRow("drive path on posix") << posix << "C:/DOCS/A" << "A" << false;
    QTest::newRow("posix path on windows") << windows << "/DOCS/A" << "A" << false;
    QTest::newRow("drive-relative") << windows << "C:DOCS/A" << "A" << false;
    QTest::newRow("network path") << windows << "//server/share/A" << "A" << false;
    QTest::newRow("windows dot dot") << windows << "C:/DOCS/../A" << "A" << false;
    QTest::newRow("windows dot dot behind a backslash") << windows << "C:/DOCS\\..\\A" << "A" << false;
    QTest::newRow("empty component after a drive root's doubled slash") << windows << "C:///A" << "A" << false;
}

// What Copy writes is exactly what Paste accepts, and it reads back unchanged.
void TestTransferList::entry_check()
{
    QFETCH(PathStyle, style);
    QFETCH(QString, source);
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(korvel::is_safe_transfer_entry({source, name}, style), safe);
    const std::optional<QString> list = written({{source, name}}, style);
    QCOMPARE(list.has_value(), safe);
    if (!list)
        return;
    korvel::TransferListReader reader(*list);
    const std::optional<TransferEntry> read = reader.next();
    QVERIFY(read);
    QCOMPARE(read->source, source);
    QCOMPARE(read->name, name);
    QVERIFY(!reader.next());
}

QTEST_APPLESS_MAIN(TestTransferList)
#include "tst_transfer_list.moc"
