/*
 * Tests the listing helpers with no window: list_directory splits a directory into files and
 * directories in sort_names' order, insert_drive_roots places drive roots into a
 * TranslatedListing, NameColumn stores names and finds them by exact match, and name_from_bytes
 * with name_to_bytes turns POSIX name bytes that are not UTF-8 into escaped characters and back.
 * Each test builds its own temporary directory or lists, so the tests share no state. Tests that
 * rely on POSIX names or UTF-8 decoding are skipped or shortened on Windows.
 */
#include "browse/drive_roots.h"
#include "browse/listing.h"
#include "browse/name_column.h"
#include "browse/utf8_name.h"
#include "support/disc_builder.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using korvel::EntryKind;

class TestListing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listings_split_kinds_and_leave_out_hidden_and_links();
    void names_sort_by_code_point_not_locale();
    void a_directory_lists_in_the_order_of_sort_names();
    void an_empty_directory_lists_only_dot_entries();
    void drive_roots_data();
    void drive_roots();
    void a_name_column_keeps_each_name_exactly();
    void a_name_may_start_with_u_feff();
    void names_of_any_bytes_come_back_to_them_data();
    void names_of_any_bytes_come_back_to_them();
};

void TestListing::listings_split_kinds_and_leave_out_hidden_and_links()
{
#ifdef _WIN32
    QSKIP("Dot files as hidden and symbolic links are POSIX's: QFile::link makes a shortcut on Windows");
#endif
    QTemporaryDir dir;
    const QString root = dir.path();
    korvel::test::write_file(root + "/b.txt", "b");
    korvel::test::write_file(root + "/A.TXT;1", "a");
    korvel::test::write_file(root + "/.hidden", "h");
    QVERIFY(QDir(root).mkdir("SUB"));
    QVERIFY(QDir(root).mkdir(".config"));
    QVERIFY(QFile::link(root + "/b.txt", root + "/link.txt"));
    QVERIFY(QFile::link(root + "/SUB", root + "/linkdir"));

    // ".hidden", ".config" and "link.txt" are absent; "A.TXT;1" comes before "b.txt" because 'A'
    // is below 'b' by code point.
    QCOMPARE(korvel::list_directory(root, EntryKind::file), (QStringList{"A.TXT;1", "b.txt"}));
    // The dot entries lead, and the link to SUB appears as "linkdir" among the directories.
    QCOMPARE(korvel::list_directory(root, EntryKind::directory), (QStringList{".", "..", "SUB", "linkdir"}));
}

void TestListing::names_sort_by_code_point_not_locale()
{
    // Cases, digits, punctuation, a Latin-1 letter, U+FFFD, a supplementary character and ".."
    // together.
    QStringList names{"b", "B", "a", "_x", "10", "1", "é", "z", "\U0001F600", "\uFFFD", ".."};
    korvel::sort_names(names);
    // Byte order of the UTF-8 names: supplementary characters after U+FFFD.
    QCOMPARE(names, (QStringList{"..", "1", "10", "B", "_x", "a", "b", "z", "é", "\uFFFD", "\U0001F600"}));
}

void TestListing::a_directory_lists_in_the_order_of_sort_names()
{
    // Names that differ before, at and after their eighth byte, end there, or
    // go on with multi-byte characters; and many that share long beginnings.
    QStringList names{"abcdefgh", "abcdefghi", "abcdefgg", "abcdefg", "abc", "abcdefgh\u00E9", "abcdefghZ",
                      "abcdefgha", "b", "\u00E9", "abcdefgh\U0001F600", "ABCDEFGH1", "abcdef\u00E9", "abcdefgh\uFFFD"};
    // A fixed seed of 7 gives the same 300 names on every run.
    QRandomGenerator random(7);
    const QStringList pieces{"a", "b", "\u00E9", "\U0001F600", "chapter "};
    while (names.size() < 300) {
        QString name = QStringLiteral("chapter ");
        // bounded(1, 8) excludes 8, so each name is "chapter " followed by 1 to 7 pieces.
        for (int length = random.bounded(1, 8); length > 0; --length)
            name += pieces.at(random.bounded(pieces.size()));
        // Duplicates are skipped, so each file is created once and the list matches the directory.
        if (!names.contains(name))
            names.append(name);
    }
    QTemporaryDir dir;
    for (const QString& name : names)
        korvel::test::write_file(dir.path() + u'/' + name, "x");
    korvel::sort_names(names);
    // The listing must follow sort_names exactly, including the many names that share long
    // beginnings.
    QCOMPARE(korvel::list_directory(dir.path(), EntryKind::file), names);
}

void TestListing::an_empty_directory_lists_only_dot_entries()
{
    QTemporaryDir dir;
    QCOMPARE(korvel::list_directory(dir.path(), EntryKind::directory), (QStringList{".", ".."}));
    QVERIFY(korvel::list_directory(dir.path(), EntryKind::file).isEmpty());
}

void TestListing::drive_roots_data()
{
    QTest::addColumn<QStringList>("listing");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("current_dir");
    QTest::addColumn<QStringList>("expected");
    // Without dot entries the roots go first, leaving out the current drive C:/.
    QTest::newRow("no dot entries") << QStringList{"CD", "WIN"} << QStringList{"Disc", "Windows"} << "C:/"
                                    << QStringList{"D:/", "E:/", "CD", "WIN"};
    // The current drive D:/ is left out, and C:/ and E:/ follow "." and "..".
    QTest::newRow("after dot and dotdot") << QStringList{".", "..", "CD"} << QStringList{".", "..", "Disc"} << "D:/"
                                          << QStringList{".", "..", "C:/", "E:/", "CD"};
    QTest::newRow("after a lone dot") << QStringList{".", "CD"} << QStringList{".", "CD"} << "E:/"
                                      << QStringList{".", "C:/", "D:/", "CD"};
    // ".." not preceded by "." still has the roots placed right after it.
    QTest::newRow("dotdot second without dot first") << QStringList{"X", "..", "CD"} << QStringList{"X", "..", "CD"}
                                                     << "C:/" << QStringList{"X", "..", "D:/", "E:/", "CD"};
    QTest::newRow("lower-case drive lists its own root too") << QStringList{".", ".."} << QStringList{".", ".."}
                                                             << "c:/" << QStringList{".", "..", "C:/", "D:/", "E:/"};
    // An empty listing gets only the roots other than the current one.
    QTest::newRow("empty listing") << QStringList{} << QStringList{} << "C:/" << QStringList{"D:/", "E:/"};
    // Directories that a table shows as "." and "..": the roots still go first.
    QTest::newRow("dots shown, none on disc") << QStringList{"CD", "WIN"} << QStringList{".", ".."} << "C:/"
                                              << QStringList{"D:/", "E:/", "CD", "WIN"};
}

void TestListing::drive_roots()
{
    QFETCH(QStringList, listing);
    QFETCH(QStringList, shown);
    QFETCH(QString, current_dir);
    QFETCH(QStringList, expected);
    // The shown names are paired row for row with the on-disc names in a NameColumn.
    korvel::TranslatedListing translated{shown, korvel::NameColumn(listing)};
    korvel::insert_drive_roots(translated, {"C:/", "D:/", "E:/"}, current_dir);
    QCOMPARE(translated.on_disc.to_list(), expected);
    // Each row keeps its own shown name; a root shows as itself.
    QStringList expected_shown;
    for (const QString& name : expected)
        expected_shown.append(listing.contains(name) ? shown.at(listing.indexOf(name)) : name);
    QCOMPARE(translated.shown, expected_shown);
}

void TestListing::a_name_column_keeps_each_name_exactly()
{
    // A lone high surrogate is not valid UTF-16, yet it has to come back unchanged.
    const QString lone_surrogate = QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y");
    const QStringList names{"README.TXT;1", QString::fromUtf8("caf\u00e9 \u65e5\u672c.txt"), lone_surrogate, "", "..",
                            QString(QChar(0xFEFF)) + QStringLiteral("B.TXT")};
    korvel::NameColumn column(names);
    QCOMPARE(column.size(), names.size());
    for (qsizetype row = 0; row < names.size(); ++row) {
        QCOMPARE(column.at(row), names.at(row));
        // index_of finds each name at its own row, the empty name and ".." included.
        QCOMPARE(column.index_of(names.at(row)), row);
    }
    // Out-of-range rows at either end give a null string.
    QVERIFY(column.at(-1).isNull());
    QVERIFY(column.at(names.size()).isNull());
    // Lookup is exact: a name that differs only in case is not found.
    QCOMPARE(column.index_of(QStringLiteral("readme.txt;1")), qsizetype(-1));

    // Removing row 1 and inserting two roots there shifts the later rows down by one.
    column.remove_at(1);
    column.insert(1, {"C:/", "D:/"});
    const QStringList changed{"README.TXT;1", "C:/", "D:/", lone_surrogate, "", "..", names.last()};
    QCOMPARE(column.to_list(), changed);
}

// Qt's UTF-8 decoders take a leading U+FEFF for a byte order mark: the file
// would be listed under its neighbour's name, and Copy would take that file.
void TestListing::a_name_may_start_with_u_feff()
{
#ifdef _WIN32
    QSKIP("Names come as UTF-16 on Windows: no UTF-8 decoder takes their U+FEFF for a byte order mark");
#endif
    QTemporaryDir dir;
    const QString root = dir.path();
    const QString mark(QChar(0xFEFF));
    korvel::test::write_file(root + "/a.txt", "a");
    korvel::test::write_file(root + u'/' + mark + "a.txt", "marked");
    // One, two and no marks give three names that must stay apart.
    korvel::test::write_file(root + u'/' + mark + mark + "a.txt", "marked twice");
    QVERIFY(QDir(root).mkdir(mark + "SUB"));

    const QStringList files{"a.txt", mark + "a.txt", mark + mark + "a.txt"};
    QCOMPARE(korvel::list_directory(root, EntryKind::file), files);
    QCOMPARE(korvel::list_directory(root, EntryKind::directory), (QStringList{".", "..", mark + "SUB"}));
    QStringList every;
    // list_every_entry calls back once for each entry, files and directories together, without the
    // dot entries, in the same byte order: "a.txt" first, then the marked names, where "S" sorts
    // below "a".
    QVERIFY(korvel::list_every_entry(root, [&every](QString name, korvel::EntryKind) { every.append(name); }));
    const QStringList all{"a.txt", mark + "SUB", mark + "a.txt", mark + mark + "a.txt"};
    QCOMPARE(every, all);
    // entry_names includes "." and ".." and is sorted here before the comparison.
    QStringList names = korvel::entry_names(root);
    names.sort();
    QCOMPARE(names, QStringList({".", ".."}) + all);
}

void TestListing::names_of_any_bytes_come_back_to_them_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("escaped");
    QTest::newRow("UTF-8 as it is") << QByteArray("caf\xC3\xA9") << QStringLiteral("caf\u00e9") << false;
    // A byte that is not part of valid UTF-8 becomes U+DC00 plus its value: 0xE9 gives U+DCE9.
    QTest::newRow("Latin-1 byte") << QByteArray("caf\xE9") << QStringLiteral("caf\xDCE9") << true;
    QTest::newRow("cut sequence at the end") << QByteArray("a\xC3") << QStringLiteral("a\xDCC3") << true;
    // The overlong two-byte form of '/' is refused, so both bytes are escaped.
    QTest::newRow("overlong slash") << QByteArray("a\xC0\xAF") << QStringLiteral("a\xDCC0\xDCAF") << true;
    // A surrogate encoded in UTF-8 is refused byte by byte, and the following 'x' stays as it is.
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80x") << QStringLiteral("\xDCED\xDCA0\xDC80x") << true;
    QTest::newRow("valid between bad") << QByteArray("\xFF\xE2\x82\xAC\xFE") << QStringLiteral("\xDCFF\u20ac\xDCFE") << true;
    // The mark after a bad byte stays as the character U+FEFF rather than being dropped.
    QTest::newRow("mark after a bad byte") << QByteArray("\xFF\xEF\xBB\xBFx") << QStringLiteral("\xDCFF\uFEFFx") << true;
    // U+1F880's second half lies among the escapes: it is no escaped byte.
    QTest::newRow("pair ending like an escape") << QByteArray("\xF0\x9F\xA2\x80") << QStringLiteral("\U0001F880")
                                                << false;
    // The escape check must tell the pair's own second half from the escaped 0x99 that follows it.
    QTest::newRow("pair ending like an escape, then a bad byte")
        << QByteArray("\xF0\x9F\xA2\x80\x99") << QStringLiteral("\U0001F880\xDC99") << true;
}

// A POSIX name may be any bytes: one that is no UTF-8 is listed with those
// bytes escaped, and spelled back to exactly them, so it can be opened.
void TestListing::names_of_any_bytes_come_back_to_them()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QCOMPARE(korvel::name_from_bytes(bytes), name);
    QCOMPARE(korvel::name_to_bytes(name), bytes);
    QFETCH(bool, escaped);
    QCOMPARE(korvel::has_escaped_bytes(name), escaped);
#ifndef _WIN32
    QTemporaryDir dir;
    const korvel::test::RemovedAtEnd removed(dir.path() + "/names");
    QVERIFY(QDir(dir.path()).mkdir("names"));
    // The file is created from the raw bytes, so its name on disc is exactly those bytes.
    korvel::test::write_file_at(QFile::encodeName(dir.path()) + "/names/" + bytes, "");
    QStringList listed;
    QVERIFY(korvel::list_every_entry(dir.path() + "/names", [&listed](QString entry, EntryKind) { listed.append(entry); }));
    QCOMPARE(listed, QStringList{name});
    // list_directory gives the same escaped name as list_every_entry.
    QCOMPARE(korvel::list_directory(dir.path() + "/names", EntryKind::file), QStringList{name});
#endif
}

QTEST_APPLESS_MAIN(TestListing)
#include "tst_listing.moc"
