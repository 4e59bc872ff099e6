/*
 * Pins down the text form of a transfer list: a first line "Korvel\n", then one line per entry
 * holding a source, a tab and a name, as UTF-8 that another instance reads back unchanged.
 * TransferListWriter drops every entry that is_safe_transfer_entry refuses and gives no list at
 * all when none remain. TransferListReader yields entries until the text ends, dropping a last
 * line that has no LF. Tree entries carry a relative path, a trailing slash for a directory, an
 * optional tab-separated kind and an optional recorded name after "\t=", all with % escapes.
 * tree_entry parses them, and a tree entry never also passes as a plain entry.
 */
#include "transfer/transfer_list.h"

#include <QTest>

using korvel::PathStyle;
using korvel::TransferEntry;
using korvel::TreeEntry;
using Kind = korvel::EntryKind;

namespace {

// Writes all entries with one writer and returns take(), which is nullopt when no entry was kept.
std::optional<QString> written(const QList<TransferEntry>& entries, PathStyle style = PathStyle::Posix)
{
    korvel::TransferListWriter writer(style);
    for (const TransferEntry& entry : entries)
        writer.add(entry);
    return writer.take();
}

} // namespace

// Registers the metatypes so that QTest data columns can hold these types.
Q_DECLARE_METATYPE(QList<TransferEntry>)
Q_DECLARE_METATYPE(PathStyle)
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(TreeEntry)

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
    void tree_entry_reading_data();
    void tree_entry_reading();
    void tree_entry_writing_data();
    void tree_entry_writing();
    void tree_entries_beside_plain_ones();
    void bytes_that_are_no_utf8_cross_as_text();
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
    // The text is compared whole, marker and final LF included.
    QCOMPARE(*list, text);
    // UTF-8 on the clipboard: the bytes another instance reads back decode to the same names.
    QCOMPARE(QString::fromUtf8(list->toUtf8()), text);
}

void TestTransferList::nothing_that_fits_gives_no_list()
{
    QVERIFY(!written({}));
    // A single entry refused for the tab in its name leaves nothing, so there is no list rather
    // than a bare marker.
    QVERIFY(!written({{"/d/A", "tab\there"}}));
}

void TestTransferList::marker_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("holds");
    // The marker holds only when the text begins with exactly "Korvel\n", matching case and with
    // LF rather than CR LF; it is never searched for further in.
    QTest::newRow("at the start") << "Korvel\n/a\tb\n" << true;
    QTest::newRow("only the marker") << "Korvel\n" << true;
    QTest::newRow("in the middle") << "some text Korvel\nmore" << false;
    QTest::newRow("at the very end") << "some text Korvel\n" << false;
    // Seven filler characters put "Korvel\n" at the start of a later line, and it still does not
    // count.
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
    QTest::newRow("written list reads back")
        << *written({{"/disc/A;1", "Alpha one"}, {"//B", "Bé"}})
        << QStringList{"/disc/A;1", "Alpha one", "//B", "Bé"};
    // A marker with nothing after it yields no entries.
    QTest::newRow("only the marker") << "Korvel\n" << QStringList{};
    QTest::newRow("marker not at the start") << "abcdefg/x/A\tA\nKorvel\n/y/B\tB\n" << QStringList{};
    QTest::newRow("fields are read as they stand; the entry check judges them")
        << "Korvel\nrelative\t..\n" << QStringList{"relative", ".."};
    // A last line without LF is dropped whole, whether it is cut inside the name or inside the
    // source, while complete lines before it still read.
    QTest::newRow("cut off inside a name") << "Korvel\n/a\tb\n/c\tcut" << QStringList{"/a", "b"};
    QTest::newRow("cut off inside a source") << "Korvel\n/a\tb\n/c" << QStringList{"/a", "b"};
    // Text shorter than the marker yields no entries.
    QTest::newRow("shorter than the marker") << "Kor" << QStringList{};
}

void TestTransferList::reading_back()
{
    QFETCH(QString, text);
    QFETCH(QStringList, fields);
    korvel::TransferListReader reader(text);
    QStringList read;
    while (const auto entry = reader.next())
        read << entry->source << entry->name;
    QCOMPARE(read, fields);
    // Once the entries run out, next keeps returning nothing.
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
    // On POSIX a backslash is no separator, so a\..\b is one component and no step up.
    QTest::newRow("backslash is a plain character in a posix source") << posix << "/a\\..\\b" << "b" << true;
    // A name must be non-empty, neither "." nor "..", and free of slash, backslash and every
    // control character, including TAB and CR.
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
    // //server/share is refused on Windows, while a leading // is accepted as the POSIX root.
    QTest::newRow("network path") << windows << "//server/share/A" << "A" << false;
    QTest::newRow("windows dot dot") << windows << "C:/DOCS/../A" << "A" << false;
    // On Windows a backslash separates components, so the ".." between backslashes is refused like
    // one between slashes.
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
    // The check is made both directly and through the writer, and the two must agree for every
    // row.
    QCOMPARE(korvel::is_safe_transfer_entry({source, name}, style), safe);
    const std::optional<QString> list = written({{source, name}}, style);
    QCOMPARE(list.has_value(), safe);
    if (!list)
        return;
    // A kept entry reads back exactly as written, with nothing after it.
    korvel::TransferListReader reader(*list);
    const std::optional<TransferEntry> read = reader.next();
    QVERIFY(read);
    QCOMPARE(read->source, source);
    QCOMPARE(read->name, name);
    QVERIFY(!reader.next());
}

void TestTransferList::tree_entry_reading_data()
{
    QTest::addColumn<PathStyle>("style");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("tree");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("path");
    const PathStyle posix = PathStyle::Posix;
    // A tree name is a relative path. A file needs at least two components, and a directory,
    // marked by a trailing slash, may have just one.
    QTest::newRow("file") << posix << "Docs/Read Me.txt" << true << Kind::file << QStringList{"Docs", "Read Me.txt"};
    QTest::newRow("directory") << posix << "Docs/Sub dir/" << true << Kind::directory << QStringList{"Docs", "Sub dir"};
    QTest::newRow("the copied directory") << posix << "Docs/" << true << Kind::directory << QStringList{"Docs"};
    // A tab followed by link, special or unreadable gives the kind, and no kind means a file; a
    // directory takes no kind at all.
    QTest::newRow("link") << posix << "Docs/to etc\tlink" << true << Kind::link << QStringList{"Docs", "to etc"};
    QTest::newRow("special") << posix << "Docs/fifo\tspecial" << true << Kind::special << QStringList{"Docs", "fifo"};
    QTest::newRow("unreadable") << posix << "Docs/locked\tunreadable" << true << Kind::unreadable
                                << QStringList{"Docs", "locked"};
    // % escapes decode inside each component, with %2F a slash, %25 a percent and %09 a tab, and
    // the hex may be lower case.
    QTest::newRow("escapes decode") << posix << "Docs/AC%2FDC 100%25%09x" << true << Kind::file
                                    << QStringList{"Docs", "AC/DC 100%\tx"};
    QTest::newRow("lower-case hex") << posix << "D/%2f" << true << Kind::file << QStringList{"D", "/"};
    // A literal "." or ".." component is refused, but an escaped one decodes to a component that
    // is named "." or "..".
    QTest::newRow("dot dot component") << posix << "D/../x" << false << Kind::file << QStringList{};
    QTest::newRow("dot component") << posix << "D/./x" << false << Kind::file << QStringList{};
    QTest::newRow("dot dot directory") << posix << "../" << false << Kind::file << QStringList{};
    QTest::newRow("escaped dot") << posix << "D/%2E" << true << Kind::file << QStringList{"D", "."};
    QTest::newRow("escaped dot dot") << posix << "D/%2E%2E/" << true << Kind::directory << QStringList{"D", ".."};
    QTest::newRow("backslash is a character of a long name") << PathStyle::Windows << "D/a\\b" << true
                                                             << Kind::file << QStringList{"D", "a\\b"};
    QTest::newRow("plain entry is no tree entry") << posix << "Read Me" << false << Kind::file << QStringList{};
    QTest::newRow("file without its directory") << posix << "x\tnone" << false << Kind::file << QStringList{};
    QTest::newRow("empty component") << posix << "Docs//a" << false << Kind::file << QStringList{};
    QTest::newRow("leading slash") << posix << "/etc/passwd" << false << Kind::file << QStringList{};
    QTest::newRow("only a slash") << posix << "/" << false << Kind::file << QStringList{};
    QTest::newRow("two trailing slashes") << posix << "Docs//" << false << Kind::file << QStringList{};
    // A % must be followed by two hex digits, or the whole entry is refused.
    QTest::newRow("cut escape") << posix << "Docs/a%2" << false << Kind::file << QStringList{};
    QTest::newRow("escape with no hex") << posix << "Docs/a%zz" << false << Kind::file << QStringList{};
    QTest::newRow("control character") << posix << "Docs/a\rb" << false << Kind::file << QStringList{};
    QTest::newRow("unknown kind") << posix << "Docs/a\tfile" << false << Kind::file << QStringList{};
    QTest::newRow("two tabs") << posix << "Docs/a\tlink\tlink" << false << Kind::file << QStringList{};
    QTest::newRow("directory with a kind") << posix << "Docs/a/\tlink" << false << Kind::file << QStringList{};
    // "%%" plus two hex digits stands for one raw byte, read as U+DC00 plus the byte, so %%E9
    // gives U+DCE9. An ASCII byte such as %%41 is refused, as is a cut one.
    QTest::newRow("escaped byte") << posix << "D/Caf%%E9" << true << Kind::file
                                  << QStringList{"D", QString::fromUtf16(u"Caf\xDCE9")};
    QTest::newRow("escaped byte that is ascii") << posix << "D/%%41" << false << Kind::file << QStringList{};
    QTest::newRow("cut escaped byte") << posix << "D/a%%E" << false << Kind::file << QStringList{};
    // After the kind, if there is one, a tab and "=" give the recorded name, escaped the same way.
    // It must be non-empty, must not be "..", may appear only once and must come last.
    QTest::newRow("recorded name") << posix << "D/AC_DC\t=AC%2FDC" << true << Kind::file << QStringList{"D", "AC_DC"};
    QTest::newRow("directory with a recorded name") << posix << "D/x/\t=x%%FF" << true << Kind::directory
                                                    << QStringList{"D", "x"};
    QTest::newRow("link with a recorded name") << posix << "D/x\tlink\t=y" << true << Kind::link
                                               << QStringList{"D", "x"};
    QTest::newRow("recorded name before the kind") << posix << "D/x\t=y\tlink" << false << Kind::file << QStringList{};
    QTest::newRow("empty recorded name") << posix << "D/x\t=" << false << Kind::file << QStringList{};
    QTest::newRow("recorded dot dot") << posix << "D/x\t=.." << false << Kind::file << QStringList{};
    QTest::newRow("two recorded names") << posix << "D/x\t=y\t=z" << false << Kind::file << QStringList{};
}

void TestTransferList::tree_entry_reading()
{
    QFETCH(PathStyle, style);
    QFETCH(QString, name);
    QFETCH(bool, tree);
    QFETCH(Kind, kind);
    QFETCH(QStringList, path);
    // The source depends only on the style, and every row uses a clean absolute one.
    const QString source = style == PathStyle::Windows ? "D:/DOCS/A" : "/disc/DOCS/A";
    const std::optional<TreeEntry> entry = korvel::tree_entry({source, name}, style);
    QCOMPARE(entry.has_value(), tree);
    // A tree entry is never also a plain one: a Korvel that knows only plain
    // entries refuses it.
    QVERIFY(!korvel::is_safe_transfer_entry({source, name}, style) || !tree);
    if (!entry)
        return;
    QCOMPARE(entry->source, source);
    QCOMPARE(entry->kind, kind);
    QCOMPARE(entry->path, path);
    // The same name with a relative or unclean source is no tree entry.
    QVERIFY(!korvel::tree_entry({"relative/A", name}, style));
    QVERIFY(!korvel::tree_entry({"/disc/../A", name}, style));
}

void TestTransferList::tree_entry_writing_data()
{
    QTest::addColumn<TreeEntry>("entry");
    QTest::addColumn<QString>("text");
    QTest::newRow("file") << TreeEntry{"/cd/DOCS/README.TXT;1", {"Docs", "Read Me.txt"}, Kind::file}
                          << "Korvel\n/cd/DOCS/README.TXT;1\tDocs/Read Me.txt\n";
    QTest::newRow("directory") << TreeEntry{"/cd/DOCS", {"Docs"}, Kind::directory} << "Korvel\n/cd/DOCS\tDocs/\n";
    QTest::newRow("link") << TreeEntry{"/cd/DOCS/L", {"Docs", "L"}, Kind::link} << "Korvel\n/cd/DOCS/L\tDocs/L\tlink\n";
    // Writing escapes a slash, a percent and each control character as %XX with upper-case hex,
    // for example ESC as %1B and LF as %0A.
    QTest::newRow("slash, percent and control characters escaped")
        << TreeEntry{"/cd/D/A", {"D", "AC/DC 100%\x1b\n"}, Kind::file} << "Korvel\n/cd/D/A\tD/AC%2FDC 100%25%1B%0A\n";
    // A ".." component is written as %2E%2E so that it reads back as a name, not a step up, and
    // non-ASCII text stays as it is.
    QTest::newRow("non-ascii and dots") << TreeEntry{"/cd/D/A", {"Café", "..", "日本"}, Kind::directory}
                                        << "Korvel\n/cd/D/A\tCafé/%2E%2E/日本/\n";
    // Entries that tree_entry would refuse are dropped; with nothing left take() gives no list,
    // compared here as an empty string.
    QTest::newRow("file without its directory left out") << TreeEntry{"/cd/A", {"A"}, Kind::file} << "";
    QTest::newRow("empty long name left out") << TreeEntry{"/cd/A", {"D", ""}, Kind::file} << "";
    QTest::newRow("no path left out") << TreeEntry{"/cd/A", {}, Kind::directory} << "";
    QTest::newRow("unclean source left out") << TreeEntry{"/cd/../A", {"D", "A"}, Kind::file} << "";
    // The recorded name follows the path, or the kind when there is one, after a tab and "=".
    QTest::newRow("recorded name") << TreeEntry{"/cd/D/A", {"D", "AC_DC"}, Kind::file, "AC/DC"}
                                   << "Korvel\n/cd/D/A\tD/AC_DC\t=AC%2FDC\n";
    QTest::newRow("link with a recorded name") << TreeEntry{"/cd/D/L", {"D", "_"}, Kind::link, ".."}
                                               << "Korvel\n/cd/D/L\tD/_\tlink\t=%2E%2E\n";
    const QString cafe_bytes = QString::fromUtf16(u"Caf\xDCE9");
    // A source holding byte surrogates is written with a leading % and each byte as %%XX, while
    // the plain % of 100% becomes %25; the recorded name uses the same %%XX form.
    QTest::newRow("bytes that are no UTF-8")
        << TreeEntry{"/d/100%/" + cafe_bytes, {"D", QString::fromUtf16(u"Caf\u00e9")}, Kind::directory, cafe_bytes}
        << QString::fromUtf16(u"Korvel\n%/d/100%25/Caf%%E9\tD/Caf\u00e9/\t=Caf%%E9\n");
    // U+1F880 is a valid surrogate pair whose low half, U+DC80, lies in the byte range, and it
    // must stay as text rather than be taken for an escaped byte.
    QTest::newRow("pair whose second half looks like a byte")
        << TreeEntry{QString::fromUtf16(u"/d/\U0001F880"), {"D", QString::fromUtf16(u"\U0001F880")}, Kind::file}
        << QString::fromUtf16(u"Korvel\n/d/\U0001F880\tD/\U0001F880\n");
}

void TestTransferList::tree_entry_writing()
{
    QFETCH(TreeEntry, entry);
    QFETCH(QString, text);
    korvel::TransferListWriter writer(PathStyle::Posix);
    writer.add(entry);
    const std::optional<QString> list = writer.take();
    QCOMPARE(list.value_or(QString()), text);
    if (!list)
        return;
    korvel::TransferListReader reader(*list);
    const std::optional<TransferEntry> read = reader.next();
    QVERIFY(read);
    // Reading the line back through tree_entry gives the same TreeEntry, recorded name included.
    QCOMPARE(korvel::tree_entry(*read, PathStyle::Posix), std::optional<TreeEntry>(entry));
}

// A name that is no UTF-8 crosses to another program as text, which has no
// lone surrogate; a Korvel that does not know its form refuses the entry.
void TestTransferList::bytes_that_are_no_utf8_cross_as_text()
{
    // U+DCE9 and U+DCFF stand for the raw bytes of a name that is no UTF-8, in the form the
    // escaped-byte rows read.
    const QString bytes_name = QString::fromUtf16(u"Caf\xDCE9 \xDCFF%");
    const TransferEntry plain{"/mnt/" + bytes_name, QString::fromUtf16(u"Caf\u00e9 \u00ff%")};
    const TreeEntry tree{"/mnt/" + bytes_name, {"Disc", QString::fromUtf16(u"Caf\u00e9")}, Kind::file, bytes_name};
    korvel::TransferListWriter writer(PathStyle::Posix);
    writer.add(plain);
    writer.add(tree);
    const std::optional<QString> list = writer.take();
    QVERIFY(list);
    // The list survives a round trip through UTF-8 unchanged, so it holds no lone surrogate.
    QCOMPARE(QString::fromUtf8(list->toUtf8()), *list);

    // On both entry lines after the marker, the raw source carries the escaped form, which the
    // plain check refuses.
    for (int i = 0; i < 2; ++i) {
        const QString line = list->split(u'\n').at(i + 1);
        const QString raw_source = line.first(line.indexOf(u'\t'));
        QVERIFY2(!korvel::is_safe_transfer_entry({raw_source, "x"}, PathStyle::Posix), qPrintable(raw_source));
    }

    // Read from the UTF-8 bytes, as another instance would read them, the plain entry's source
    // comes back with its surrogates and passes the check.
    korvel::TransferListReader reader(QString::fromUtf8(list->toUtf8()));
    const std::optional<TransferEntry> first = reader.next();
    QVERIFY(first);
    QCOMPARE(first->source, plain.source);
    QCOMPARE(first->name, plain.name);
    QVERIFY(korvel::is_safe_transfer_entry(*first, PathStyle::Posix));
    const std::optional<TransferEntry> second = reader.next();
    QVERIFY(second);
    QCOMPARE(korvel::tree_entry(*second, PathStyle::Posix), std::optional<TreeEntry>(tree));
    // at_end is true once both entries have been read.
    QVERIFY(reader.at_end());
}

// A list of files only stays byte for byte what it was; tree entries go in between.
void TestTransferList::tree_entries_beside_plain_ones()
{
    korvel::TransferListWriter writer(PathStyle::Posix);
    writer.add(TransferEntry{"/cd/A.TXT;1", "Alpha.txt"});
    writer.add(TreeEntry{"/cd/DOCS", {"Docs"}, Kind::directory});
    writer.add(TransferEntry{"/cd/B.TXT;1", "Beta.txt"});
    // The plain entries' lines are just what they would be alone, and the directory's line sits
    // between them in the order the entries were added.
    QCOMPARE(writer.take().value_or(QString()),
             "Korvel\n/cd/A.TXT;1\tAlpha.txt\n/cd/DOCS\tDocs/\n/cd/B.TXT;1\tBeta.txt\n");
}

// These checks need no application object.
QTEST_APPLESS_MAIN(TestTransferList)
#include "tst_transfer_list.moc"
