#include "transfer/transfer_list.h"

#include <QTest>

using korvel::TransferEntry;

namespace {

std::optional<QString> written(const QList<TransferEntry>& entries)
{
    korvel::TransferListWriter writer;
    for (const TransferEntry& entry : entries)
        writer.add(entry);
    return writer.take();
}

} // namespace

Q_DECLARE_METATYPE(QList<TransferEntry>)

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
    QTest::addColumn<QList<TransferEntry>>("entries");
    QTest::addColumn<QString>("text");
    QTest::newRow("one file") << QList<TransferEntry>{{"D:/DOCS/READ_ME.TXT", "Read Me First.txt"}}
                              << "Korvel\nD:/DOCS/READ_ME.TXT\tRead Me First.txt\n";
    QTest::newRow("drive root keeps its doubled slash")
        << QList<TransferEntry>{{"C://README.TXT;1", "Read Me"}, {"C://B", "B"}}
        << "Korvel\nC://README.TXT;1\tRead Me\nC://B\tB\n";
    QTest::newRow("spaces and non-ascii")
        << QList<TransferEntry>{{"/disc/CAFE.TXT;1", "Café au lait.txt"}, {"/disc/日本", "日本語 ファイル"}}
        << "Korvel\n/disc/CAFE.TXT;1\tCafé au lait.txt\n/disc/日本\t日本語 ファイル\n";
    QTest::newRow("names with tab or LF left out")
        << QList<TransferEntry>{{"/d/A", "a\tb"}, {"/d/B", "fine"}, {"/d/C", "c\nd"}, {"/d\t/D", "d"}}
        << "Korvel\n/d/B\tfine\n";
}

void TestTransferList::list_layout()
{
    QFETCH(QList<TransferEntry>, entries);
    QFETCH(QString, text);
    const auto list = written(entries);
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
    QTest::newRow("in the middle") << "some text Korvel\nmore" << true;
    QTest::newRow("at the very end") << "some text Korvel\n" << true;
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
        << *written({{"/disc/A;1", "Alpha one"}, {"C://B", "Bé"}})
        << QStringList{"/disc/A;1", "Alpha one", "C://B", "Bé"} << 2;
    QTest::newRow("only the marker") << "Korvel\n" << QStringList{} << 0;
    QTest::newRow("walk starts at seven wherever the marker stands")
        << "abcdefg/x/A\tA\nKorvel\n" << QStringList{"/x/A", "A"} << 1;
    QTest::newRow("tabs before the walk's start count in the total") << "Ko\tvel\n/a\tb\n"
                                                                    << QStringList{"/a", "b"} << 2;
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
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("plain") << "D:/DOCS/READ_ME.TXT" << "Read Me First.txt" << true;
    QTest::newRow("non-ascii") << "/disc/CAFE" << "Café" << true;
    QTest::newRow("dot dot name") << "/a" << ".." << false;
    QTest::newRow("slash in name") << "/a" << "x/y" << false;
    QTest::newRow("backslash in name") << "/a" << "x\\y" << false;
    QTest::newRow("quote in source") << "/a\"b" << "x" << false;
    QTest::newRow("quote in name") << "/a" << "x\" \"C:\\evil" << false;
    QTest::newRow("CR in source") << "/a\r" << "x" << false;
    QTest::newRow("control char in name") << "/a" << "x\x01" << false;
    QTest::newRow("percent is a plain character here") << "/a" << "100%" << true;
}

void TestTransferList::entry_check()
{
    QFETCH(QString, source);
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(korvel::is_safe_transfer_entry({source, name}), safe);
}

QTEST_APPLESS_MAIN(TestTransferList)
#include "tst_transfer_list.moc"
