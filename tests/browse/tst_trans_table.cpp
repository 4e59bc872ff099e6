/*
 * Tests the reading of translation tables and the use of their entries. parse_table turns table
 * bytes into parallel lists of kinds, short names and long names. translate_names and
 * translate_listing replace a listing's on-disc names with long names, and resolve_disk_name goes
 * the other way, from a shown name to one that exists on disc. read_table_file finds the table
 * among a directory's files and reads it. Most results are compared with korvel::reference, both
 * on written rows and on thousands of tables drawn from fixed seeds.
 */
#include "browse/iso_name.h"
#include "browse/listing_translation.h"
#include "browse/name_index.h"
#include "browse/name_resolution.h"
#include "browse/name_set.h"
#include "browse/table_file.h"
#include "support/disc_builder.h"
#include "support/reference_translation.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using korvel::EntryKind;
using korvel::NameIndex;
using korvel::TransTable;

namespace {

// Takes the listing by value and translates the copy in place, so the caller's list is untouched;
// the NameIndex is built over the short names, against which the listed names are looked up.
QStringList translated(QStringList listing, EntryKind kind, const TransTable& table)
{
    korvel::translate_names(listing, kind, table.kinds, table.long_names, NameIndex(table.iso_names, table.kinds));
    return listing;
}

// Does the same lookup as translated, but returns each row's on-disc name beside its shown name.
korvel::TranslatedListing translated_rows(const QStringList& listing, EntryKind kind, const TransTable& table)
{
    return korvel::translate_listing(listing, kind, table.kinds, table.long_names,
                                     NameIndex(table.iso_names, table.kinds));
}

// The rows' on-disc names as the plain loops leave them: the listing, less
// the one entry they drop.
QStringList on_disc_by_reference(QStringList listing, EntryKind kind, const TransTable& table)
{
    // Only the copy is rewritten; translate_list returns the index of the one entry it dropped, or
    // a negative number when it dropped none, and that index removes the same row from the on-disc
    // list.
    QStringList shown = listing;
    if (const qsizetype dropped = korvel::reference::translate_list(shown, kind, table); dropped >= 0)
        listing.removeAt(dropped);
    return listing;
}

// A table of files only, unless kinds ("F" and "D" letters) are given.
TransTable table_of(const QStringList& iso, const QStringList& long_names, const QString& kinds = QString())
{
    // The kinds list starts empty and is filled below, one entry per short name, so that all three
    // lists keep the same length.
    TransTable table{{}, iso, long_names};
    for (qsizetype i = 0; i < iso.size(); ++i)
        table.kinds.append(i < kinds.size() && kinds.at(i) == u'D' ? EntryKind::directory : EntryKind::file);
    return table;
}

// Names drawn from a small alphabet so that collisions are common: case
// variants, version suffixes, lone and double dots, the table file itself.
class NameDraw {
public:
    // A fixed seed makes every run draw the same sequence, so a failing round comes back the same
    // each time.
    explicit NameDraw(quint32 seed)
        : random_(seed)
    {
    }
    // Returns a value from 0 up to bound - 1.
    int below(int bound) { return random_.bounded(bound); }
    QString name()
    {
        static const QStringList stems{"A", "a", "B", "TRANS", "trans", "", "X.Y", "x.y"};
        static const QStringList tails{"", ".", "..", ";1", ".;1", ";2", ".TBL", ".tbl", ".TBL;1", ".;"};
        // 8 stems and 10 tails give 80 spellings, among them "TRANS.TBL;1", "" and "..", so that
        // matches, duplicates and the table file's own name come up often.
        return stems.at(below(int(stems.size()))) + tails.at(below(int(tails.size())));
    }
    // Up to five entries of either kind, a third of them directories; long
    // names drawn like the short ones, or each one its own.
    TransTable table(bool drawn_long_names)
    {
        TransTable table;
        // below(6) gives 0 to 5 entries, so empty tables are drawn too.
        const int entries = below(6);
        for (int j = 0; j < entries; ++j) {
            table.kinds.append(below(3) == 0 ? EntryKind::directory : EntryKind::file);
            table.iso_names.append(name());
            // With false, the long names long0, long1 and so on are all different and never look
            // like short names.
            table.long_names.append(drawn_long_names ? name() : QStringLiteral("long%1").arg(j));
        }
        return table;
    }

private:
    QRandomGenerator random_;
};

} // namespace

class TestTransTable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void entry_lines_data();
    void entry_lines();
    void line_ends_data();
    void line_ends();
    void decoding_data();
    void decoding();
    void chosen_encoding_data();
    void chosen_encoding();
    void a_name_starting_with_u_feff_is_another_name();
    void every_encoding_reads_printable_ascii_as_ascii();
    void names_match_data();
    void names_match();
    void fixture_tables_translate_every_entry_data();
    void fixture_tables_translate_every_entry();
    void translation_rules_data();
    void translation_rules();
    void each_row_keeps_its_on_disc_name_data();
    void each_row_keeps_its_on_disc_name();
    void indexed_translation_equals_the_loops();
    void indexed_resolution_equals_the_loops();
    void padded_tables_equal_the_patterns();
    void reading_finds_upper_then_lower_case_table();
    void reading_tries_the_table_file_names_in_order();
    void the_first_table_file_found_is_the_table();
    void a_table_file_is_hidden_under_its_own_name();
    void tables_up_to_the_size_limit_are_read();
    void reading_a_file_equals_parsing_its_bytes_data();
    void reading_a_file_equals_parsing_its_bytes();
    void reading_skips_what_is_no_table_data();
    void reading_skips_what_is_no_table();
    void unreadable_table_is_no_table();
    void variants_in_order();
    void resolution_data();
    void resolution();
    void resolution_tests_at_most_six_names();
    void resolution_takes_the_entry_of_its_own_kind();
    void name_set_holds_exact_names_data();
    void name_set_holds_exact_names();
};

void TestTransTable::entry_lines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("entry");
    QTest::addColumn<QString>("short_name");
    QTest::addColumn<QString>("long_name");
    QTest::newRow("padded") << "F README.TXT;1    Read Me First.txt" << true << "README.TXT;1" << "Read Me First.txt";
    QTest::newRow("spaces then tab") << "D DATA    \tData Files" << true << "DATA" << "Data Files";
    // Only the gap between the names is removed; spaces at the end of the long name belong to it.
    QTest::newRow("trailing spaces kept") << "F A;1   notes  " << true << "A;1" << "notes  ";
    // A second space right after the kind letter leaves the short name empty.
    QTest::newRow("empty short name") << "F   x.txt" << true << "" << "x.txt";
    QTest::newRow("two spaces") << "F A;1  X" << true << "A;1" << "X";
    QTest::newRow("inner spaces and tabs kept") << "F B;1  a b\tc" << true << "B;1" << "a b\tc";
    // Only "F" and "D" lines make entries; any other kind adds to neither list.
    QTest::newRow("link kind skipped") << "L LINK;1  target" << false << "" << "";
    QTest::newRow("lower-case kind skipped") << "f readme;1  x" << false << "" << "";
    QTest::newRow("empty line skipped") << "" << false << "" << "";
    // The kind letter must be the first character of the line.
    QTest::newRow("leading space skipped") << " F A;1  X" << false << "" << "";
    // A single space before the long name is a gap like any other: the long name keeps its first letter.
    QTest::newRow("single space") << "F README.TXT;1 Read Me.txt" << true << "README.TXT;1" << "Read Me.txt";
    // A TAB right after the short name ends it, as a space does.
    QTest::newRow("tab after short name") << "F README.TXT;1\tRead Me First.txt" << true << "README.TXT;1"
                                          << "Read Me First.txt";
    // A line that leaves no long name gives no entry, so that the lists stay parallel.
    QTest::newRow("no delimiter after short name") << "F README.TXT;1" << false << "" << "";
    QTest::newRow("nothing after the gap") << "F README.TXT;1  \t " << false << "" << "";
    QTest::newRow("no space at all") << "FREADME" << false << "" << "";
    // Short names padded with spaces up to a TAB, as mastering tools write
    // them, may hold spaces themselves.
    const auto padded = [](const char* kind_and_short, int column) {
        // leftJustified pads the kind and short name with spaces up to column characters, and the
        // TAB follows the padding.
        return QString::fromLatin1(kind_and_short).leftJustified(column) + u'\t';
    };
    // The padding is removed up to the TAB, but the spaces inside the short name stay, so "a b
    // c.txt" comes back whole.
    QTest::newRow("padded, level 4") << padded("F a b c.txt", 209) + "a b c.txt" << true << "a b c.txt" << "a b c.txt";
    QTest::newRow("padded, relaxed") << padded("F READ ME .TXT;1", 35) + "Read Me First.txt" << true << "READ ME .TXT;1"
                                     << "Read Me First.txt";
    QTest::newRow("padded directory") << padded("D SUB DIR", 35) + "Sub Dir" << true << "SUB DIR" << "Sub Dir";
    // The one space before the TAB is taken as padding, which leaves "A B".
    QTest::newRow("padded, one space") << "F A B \tx" << true << "A B" << "x";
    QTest::newRow("padded, empty short name") << padded("F ", 35) + "x" << true << "" << "x";
    QTest::newRow("padded, long name keeps its spaces and TABs") << padded("F A;1", 35) + "  x\ty " << true << "A;1"
                                                                << "  x\ty ";
    // Padding followed by a TAB with nothing after it leaves no long name, so the line gives no
    // entry.
    QTest::newRow("padded, nothing after the TAB") << padded("F A B", 35) << false << "" << "";
    QTest::newRow("padded, only a gap after the TAB") << padded("F A B", 35) + " \t" << false << "" << "";
    // A short name that fills the whole width meets its TAB unpadded and is cut as before.
    QTest::newRow("full width, cut at its first space") << "F A B\tlong" << true << "A" << "B\tlong";
    // Other kinds that mastering tools write with Rock Ridge stay skipped.
    QTest::newRow("symbolic link skipped") << padded("L link", 35) + "link\tplain" << false << "" << "";
    QTest::newRow("block device skipped") << padded("B SDA", 35) + "sda\t8 0" << false << "" << "";
    QTest::newRow("character device skipped") << padded("C TTY", 35) + "tty\t4 0" << false << "" << "";
    QTest::newRow("fifo skipped") << padded("P FIFO.;1", 35) + "fifo" << false << "" << "";
    QTest::newRow("socket skipped") << padded("S SOCK.;1", 35) + "sock" << false << "" << "";
}

void TestTransTable::entry_lines()
{
    QFETCH(QString, line);
    QFETCH(bool, entry);
    QFETCH(QString, short_name);
    QFETCH(QString, long_name);
    // Each line is parsed both by parse_table and by the reference, and the two must agree before
    // the expected names are checked.
    const TransTable parsed = korvel::parse_table(line.toUtf8());
    const TransTable by_patterns = korvel::reference::parse_table(line.toUtf8());
    QCOMPARE(parsed.iso_names, by_patterns.iso_names);
    QCOMPARE(parsed.long_names, by_patterns.long_names);
    QCOMPARE(parsed.iso_names.size(), entry ? 1 : 0);
    QCOMPARE(parsed.long_names.size(), entry ? 1 : 0);
    if (entry) {
        QCOMPARE(parsed.iso_names.at(0), short_name);
        QCOMPARE(parsed.long_names.at(0), long_name);
    }
}

void TestTransTable::line_ends_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("iso");
    QTest::addColumn<QStringList>("long_names");
    QTest::newRow("LF") << QByteArray("F A;1  Alpha\nF B;1  Beta\n") << QStringList{"A;1", "B;1"}
                        << QStringList{"Alpha", "Beta"};
    QTest::newRow("CR LF") << QByteArray("F A;1  Alpha\r\nF B;1  Beta\r\n") << QStringList{"A;1", "B;1"}
                           << QStringList{"Alpha", "Beta"};
    // Only the CR right before the LF is dropped; the other CR stays in the long name.
    QTest::newRow("only one CR dropped") << QByteArray("F A;1  Alpha\r\r\n") << QStringList{"A;1"}
                                         << QStringList{"Alpha\r"};
    // A lone CR does not end a line, so the second entry becomes part of the first long name.
    QTest::newRow("CR only is one line") << QByteArray("F A;1  Alpha\rF B;1  Beta\r") << QStringList{"A;1"}
                                         << QStringList{"Alpha\rF B;1  Beta"};
    QTest::newRow("no final LF") << QByteArray("F A;1  Alpha\nF B;1  Beta") << QStringList{"A;1", "B;1"}
                                 << QStringList{"Alpha", "Beta"};
    // The explicit length 26 keeps the NUL in the array; the rest of that line is lost, but the
    // next line still parses.
    QTest::newRow("NUL ends the line's text") << QByteArray("F A;1  Al\0pha\nF B;1  Beta\n", 26)
                                              << QStringList{"A;1", "B;1"} << QStringList{"Al", "Beta"};
    QTest::newRow("empty file") << QByteArray() << QStringList{} << QStringList{};
    // The empty line, the "#" line and the "L" line add no entries.
    QTest::newRow("only skipped lines") << QByteArray("\n# comment\nL X;1  y\n") << QStringList{} << QStringList{};
    // The mark at the file's very start is not taken as part of the first line's kind letter.
    QTest::newRow("byte order mark dropped") << QByteArray("\xef\xbb\xbf" "F A;1  Alpha\n") << QStringList{"A;1"}
                                             << QStringList{"Alpha"};
    // Only the file's first bytes can be a byte order mark; in a field, U+FEFF is part of the name.
    QTest::newRow("U+FEFF starting a short name kept")
        << QByteArray("\xef\xbb\xbf" "F \xef\xbb\xbf" "B.TXT;1 b\n") << QStringList{QStringLiteral("\uFEFFB.TXT;1")} << QStringList{"b"};
    QTest::newRow("U+FEFF starting a long name kept")
        << QByteArray("F B.TXT;1  \xef\xbb\xbf" "b\n") << QStringList{"B.TXT;1"} << QStringList{QStringLiteral("\uFEFFb")};
    QTest::newRow("two U+FEFF starting a name kept")
        << QByteArray("F \xef\xbb\xbf\xef\xbb\xbf" "A;1  \xef\xbb\xbf" "a\xef\xbb\xbf\n")
        << QStringList{QStringLiteral("\uFEFF\uFEFFA;1")} << QStringList{QStringLiteral("\uFEFFa\uFEFF")};
    // Once the padding is cut at the TAB, the U+FEFF starting the short name and the one starting
    // the long name both stay.
    QTest::newRow("U+FEFF after padding kept")
        << QByteArray("F \xef\xbb\xbf" "A B   \t\xef\xbb\xbf" "x\r\n") << QStringList{QStringLiteral("\uFEFFA B")} << QStringList{QStringLiteral("\uFEFFx")};
}

void TestTransTable::line_ends()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, iso);
    QFETCH(QStringList, long_names);
    const TransTable table = korvel::parse_table(bytes);
    QCOMPARE(table.iso_names, iso);
    QCOMPARE(table.long_names, long_names);
    const TransTable by_patterns = korvel::reference::parse_table(bytes);
    QCOMPARE(by_patterns.iso_names, iso);
    QCOMPARE(by_patterns.long_names, long_names);
}

void TestTransTable::decoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("utf-8") << QByteArray("Caf\xc3\xa9 \xe2\x80\x93 \xe6\x97\xa5") << QString::fromUtf8("Café – 日");
    // These bytes are not valid UTF-8, so the whole file is read one byte per character, and é and
    // ü keep their single-byte values.
    QTest::newRow("latin letters, not utf-8") << QByteArray("Caf\xe9 \xfc") << QString::fromUtf8("Café ü");
    // Bytes from 0x80 to 0x9F take their Windows-1252 meanings rather than their Latin-1 control
    // codes.
    QTest::newRow("windows-1252 punctuation") << QByteArray("\x93quoted\x94 \x96 \x80")
                                              << QString::fromUtf8("“quoted” – €");
    // Bytes that Windows-1252 leaves undefined become the code points of the same value, so no
    // replacement character appears.
    QTest::newRow("undefined bytes keep their value") << QByteArray("a\x81\x8d\x8f\x90\x9d\xff")
                                                      << QString::fromUtf8("a\u0081\u008d\u008f\u0090\u009dÿ");
    // The first two bytes alone would be valid UTF-8 for é, but the later lone byte makes the file
    // invalid, so all three bytes are read one per character.
    QTest::newRow("one bad byte makes the whole file single-byte") << QByteArray("\xc3\xa9 \xe9")
                                                                   << QString::fromUtf8("Ã© é");
}

void TestTransTable::decoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // Each value is wrapped as the long name of a one-line table, since the encoding is chosen for
    // the table as a whole.
    const TransTable table = korvel::parse_table("F A;1  " + bytes + "\n");
    QCOMPARE(table.long_names.size(), 1);
    const QString decoded = table.long_names.at(0);
    QCOMPARE(decoded, text);
    // None of these rows may decode to U+FFFD: every byte is mapped to some character.
    QVERIFY(!decoded.contains(QChar::ReplacementCharacter));
}

void TestTransTable::chosen_encoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("text");
    using korvel::TableEncoding;
    const QByteArray shift_jis("\x93\xfa\x96\x7b\x8c\xea \x83\x5c\x83\x74\x83\x67.txt");
    QTest::newRow("shift_jis") << shift_jis << int(TableEncoding::ShiftJis) << QString::fromUtf8("日本語 ソフト.txt");
    // Under Automatic the same bytes are not valid UTF-8 and are read as Windows-1252, so the
    // expected text differs from the row above.
    QTest::newRow("shift_jis under automatic is windows-1252")
        << shift_jis << int(TableEncoding::Automatic) << QString::fromUtf8("“ú–{Œê ƒ\\ƒtƒg.txt");
    QTest::newRow("euc-jp") << QByteArray("\xc6\xfc\xcb\xdc\xb8\xec") << int(TableEncoding::EucJp)
                            << QString::fromUtf8("日本語");
    const QByteArray dos("R\x82sum\x82 \x84\x94\x81 \xe1");
    // The DOS bytes plus one byte that differs between code pages 437 and 850 tell the two tables
    // apart in the last character.
    QTest::newRow("code page 437") << dos + "\xdb" << int(TableEncoding::Cp437) << QString::fromUtf8("Résumé äöü ß█");
    QTest::newRow("code page 850") << dos + "\xd5" << int(TableEncoding::Cp850) << QString::fromUtf8("Résumé äöü ßı");
    QTest::newRow("code page 437 under automatic is windows-1252")
        << dos << int(TableEncoding::Automatic) << QString::fromUtf8("R‚sum‚ „”\u0081 á");
    QTest::newRow("windows-1252 chosen over valid utf-8") << QByteArray("Caf\xc3\xa9")
                                                          << int(TableEncoding::Windows1252) << QString::fromUtf8("CafÃ©");
    // Forcing UTF-8 on invalid bytes yields U+FFFD, where the automatic choice would have read
    // them as single bytes.
    QTest::newRow("utf-8 chosen over bytes that are not") << QByteArray("Caf\xe9!") << int(TableEncoding::Utf8)
                                                          << QString::fromUtf8("Caf\uFFFD!");
}

void TestTransTable::chosen_encoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(QString, text);
    // The int from the data table is turned back into a TableEncoding by brace initialisation.
    const korvel::TableEncoding chosen{encoding};
    QVERIFY(korvel::table_encoding_available(chosen));
    // The bytes appear once as a padded long name and once as a padded short name, so both fields
    // go through the chosen decoder.
    const TransTable table = korvel::parse_table("F A;1     \t" + bytes + "\nF " + bytes + "  \tx\n", chosen);
    QCOMPARE(table.iso_names, (QStringList{"A;1", text}));
    QCOMPARE(table.long_names, (QStringList{text, "x"}));
}

void TestTransTable::every_encoding_reads_printable_ascii_as_ascii()
{
    // Names of printable ASCII skip the decoder, so each decoder's own
    // reading of those bytes must be theirs.
    QByteArray ascii;
    for (char c = '!'; c <= '~'; ++c)
        ascii += c;
    for (const korvel::TableEncoding encoding : korvel::table_encodings) {
        // The trailing 0xFF keeps the line from being printable ASCII only; the 94 characters from
        // '!' to '~' before it must still come out as themselves.
        const TransTable table = korvel::parse_table("F A;1  " + ascii + "\xff\n", encoding);
        QCOMPARE(table.long_names.size(), 1);
        QCOMPARE(table.long_names.at(0).first(ascii.size()), QString::fromLatin1(ascii));
    }
}

void TestTransTable::a_name_starting_with_u_feff_is_another_name()
{
    // The mark at the file's start is dropped, but the U+FEFF inside the first short name stays,
    // so that entry no longer matches B.TXT.
    const TransTable table = korvel::parse_table("\xef\xbb\xbf" "F \xef\xbb\xbf" "B.TXT;1 b\nF A.TXT;1  a\n");
    // Only A.TXT is translated; B.TXT finds no entry and stays as listed.
    QCOMPARE(translated({"A.TXT", "B.TXT"}, EntryKind::file, table), (QStringList{"a", "B.TXT"}));
}

void TestTransTable::names_match_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("equal");
    QTest::newRow("version and case") << "README.TXT;1" << "readme.txt" << true;
    // A lone dot before the version is dropped, so FOO.;1 matches FOO.
    QTest::newRow("lone final dot after version") << "FOO.;1" << "FOO" << true;
    // With another dot in the name, the final dot stays, so A.B. does not match A.B.
    QTest::newRow("dot that is not the only one") << "A.B.;1" << "A.B" << false;
    QTest::newRow("single dot is empty") << "." << "" << true;
    // Unlike ".", ".." is not reduced to the empty name.
    QTest::newRow("two dots stay") << ".." << "" << false;
    QTest::newRow("only A to Z fold") << QString::fromUtf8("É") << QString::fromUtf8("é") << false;
    QTest::newRow("long s is no s") << QString::fromUtf8("ſ") << "s" << false;
    // Everything from the first semicolon on is cut, so "A;1;2" compares as "A".
    QTest::newRow("only the first semicolon counts") << "A;1;2" << "a" << true;
    QTest::newRow("different names") << "POPULATE.;1" << "POPULATE.000;1" << false;
}

void TestTransTable::names_match()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, equal);
    // names_match gives 0 for matching names, like a comparison function, and is checked both ways
    // round; name_key must give equal keys exactly when the names match.
    QCOMPARE(korvel::names_match(a, b) == 0, equal);
    QCOMPARE(korvel::names_match(b, a) == 0, equal);
    QCOMPARE(korvel::name_key(a) == korvel::name_key(b), equal);
}

void TestTransTable::fixture_tables_translate_every_entry_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("some_pairs");
    QTest::newRow("bsd") << "bsd-os-2.0-source-cd.TRANS.TBL" << QStringList{"USR.SBI", "usr.sbin"};
    QTest::newRow("sunos") << "sunos-4.1.4-source-cd.TRANS.TBL"
                           << QStringList{"POPULATE.;1", "populate", "POPULATE.000;1", "POPULATED"};
    QTest::newRow("gnu") << "gnu-source-archive.TRANS.TBL"
                         << QStringList{"CONFIGUR.;1", "configure", "CONFIGUR.IN;1", "configure.in", "INSTALL-.;1",
                                        "install-sh"};
}

void TestTransTable::fixture_tables_translate_every_entry()
{
    QFETCH(QString, table);
    QFETCH(QStringList, some_pairs);
    const QByteArray bytes = korvel::test::fixture_table(table);
    const TransTable parsed = korvel::parse_table(bytes);
    // Counting the lines that start with F or D gives the number of entries parse_table must find
    // in each of these tables.
    const QList<QByteArray> lines = bytes.split('\n');
    const qsizetype entry_lines = std::count_if(lines.cbegin(), lines.cend(), [](const QByteArray& line) {
        return line.startsWith('F') || line.startsWith('D');
    });
    QCOMPARE(parsed.iso_names.size(), entry_lines);
    QCOMPARE(parsed.long_names.size(), entry_lines);
    // some_pairs holds a short name and its expected long name, alternately.
    for (qsizetype i = 0; i + 1 < some_pairs.size(); i += 2) {
        const qsizetype at = parsed.iso_names.indexOf(some_pairs.at(i));
        QVERIFY2(at >= 0, qPrintable(some_pairs.at(i)));
        QCOMPARE(parsed.long_names.at(at), some_pairs.at(i + 1));
    }
    // Each listing of a disc, the table file among the files, comes out as the long names of its kind.
    for (const EntryKind kind : {EntryKind::file, EntryKind::directory}) {
        QStringList listing;
        QStringList expected;
        for (qsizetype i = 0; i < parsed.iso_names.size(); ++i) {
            if (parsed.kinds.at(i) == kind) {
                listing.append(parsed.iso_names.at(i));
                expected.append(parsed.long_names.at(i));
            }
        }
        // A file listing also holds the table file, which translation must drop, since expected
        // holds only the table's long names.
        if (kind == EntryKind::file)
            listing.append(QStringLiteral("TRANS.TBL"));
        QCOMPARE(translated(listing, kind, parsed), expected);
    }
    for (const QString& name : parsed.long_names) {
        QVERIFY(!name.isEmpty());
        // No long name keeps a TAB or ends with a space, so the gap and the line end were cut off
        // cleanly.
        QVERIFY(!name.contains(u'\t') && !name.endsWith(u' '));
    }
}

void TestTransTable::translation_rules_data()
{
    QTest::addColumn<QStringList>("iso");
    QTest::addColumn<QStringList>("long_names");
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<int>("listing_kind");
    QTest::addColumn<QStringList>("listing");
    QTest::addColumn<QStringList>("expected");
    const int files = int(EntryKind::file);
    const int dirs = int(EntryKind::directory);
    // Kinds "DF" make RELEASE a directory and RELEASE.;1 a file; among files, "RELEASE.;1" takes
    // the file's long name "RELEASE", and the table file is removed.
    QTest::newRow("file and directory that differ in version and dot, as files")
        << QStringList{"RELEASE", "RELEASE.;1"} << QStringList{"release", "RELEASE"} << "DF" << files
        << QStringList{"RELEASE.;1", "TRANS.TBL"} << QStringList{"RELEASE"};
    QTest::newRow("the same, as directories") << QStringList{"RELEASE", "RELEASE.;1"}
                                              << QStringList{"release", "RELEASE"} << "DF" << dirs
                                              << QStringList{".", "..", "RELEASE"}
                                              << QStringList{".", "..", "release"};
    // A listing of "release" in lower case without a version still takes the file entry's long
    // name, and not the directory entry's, whose long name is spelt "release".
    QTest::newRow("the same, as a linux mount shows both") << QStringList{"RELEASE", "RELEASE.;1"}
                                                           << QStringList{"release", "RELEASE"} << "DF" << files
                                                           << QStringList{"release"} << QStringList{"RELEASE"};
    // "DOC" has no file entry, so the directory entry's long name serves; "A" takes the file entry
    // as usual.
    QTest::newRow("an entry of the other kind serves when none of its own matches")
        << QStringList{"DOC", "A;1"} << QStringList{"doc", "Alpha"} << "DF" << files << QStringList{"DOC", "A"}
        << QStringList{"doc", "Alpha"};
    // TRANS.TBL;1 is the first file entry of the table, so the listed table file is translated
    // rather than removed.
    QTest::newRow("table file matched first among files stays")
        << QStringList{"SUB", "TRANS.TBL;1"} << QStringList{"sub", "table"} << "DF" << files
        << QStringList{"TRANS.TBL"} << QStringList{"table"};
    // With an empty table nothing is translated, and the table file is kept.
    QTest::newRow("empty table keeps table file") << QStringList{} << QStringList{}
                                                  << "" << files << QStringList{"A", "TRANS.TBL"} << QStringList{"A", "TRANS.TBL"};
    // Rows keep the listing's order; the long names are not sorted again.
    QTest::newRow("order kept, not sorted again") << QStringList{"A;1", "B;1"} << QStringList{"zeta", "alpha"}
                                                  << "" << files << QStringList{"A", "B", "C"}
                                                  << QStringList{"zeta", "alpha", "C"};
    // When two short names match the listed name, the first entry's long name is used.
    QTest::newRow("first duplicate wins") << QStringList{"A;1", "A;2"} << QStringList{"first", "second"}
                                          << "" << files << QStringList{"A"} << QStringList{"first"};
    QTest::newRow("lower-case table file removed") << QStringList{"A;1"} << QStringList{"Alpha"}
                                                   << "" << files << QStringList{"A", "trans.tbl"} << QStringList{"Alpha"};
    QTest::newRow("table file matched by first entry stays")
        << QStringList{"TRANS.TBL", "A;1"} << QStringList{"table", "Alpha"} << "" << files << QStringList{"A", "TRANS.TBL"}
        << QStringList{"Alpha", "table"};
    // Here TRANS.TBL is matched only by the table's second entry, so it is removed as the table
    // file, unlike the row above, where the first entry matches it.
    QTest::newRow("table file matched by later entry goes")
        << QStringList{"A;1", "TRANS.TBL"} << QStringList{"Alpha", "table"} << "" << files << QStringList{"A", "TRANS.TBL"}
        << QStringList{"Alpha"};
    // U+017F does not fold to "s", so this name is not the table file and stays.
    QTest::newRow("table file name folds A to Z only")
        << QStringList{"A;1"} << QStringList{"Alpha"} << "" << files << QStringList{"A", "TRAN\u017F.TBL"}
        << QStringList{"Alpha", "TRAN\u017F.TBL"};
    // Both names match the table file, but only the last one is removed, so "TRANS.TBL" is left as
    // listed.
    QTest::newRow("only the last table file goes") << QStringList{"A;1"} << QStringList{"Alpha"}
                                                   << "" << files << QStringList{"TRANS.TBL", "trans.tbl", "A"}
                                                   << QStringList{"TRANS.TBL", "Alpha"};
    // "A" becomes "B", and that result is not looked up again, so it does not become "Beta".
    QTest::newRow("a long name is not translated again") << QStringList{"A;1", "B;1"} << QStringList{"B", "Beta"}
                                                          << "" << files << QStringList{"A"} << QStringList{"B"};
    // "A", "a" and "A." all match "A;1" and share its long name.
    QTest::newRow("several entries share one long name") << QStringList{"A;1"} << QStringList{"Alpha"}
                                                          << "" << files << QStringList{"A", "a", "A."}
                                                          << QStringList{"Alpha", "Alpha", "Alpha"};
    QTest::newRow("A.B does not match A.B.;1") << QStringList{"A.B.;1"} << QStringList{"x"} << "" << files << QStringList{"A.B"}
                                                << QStringList{"A.B"};
    // "." matches the entry ";1", whose short name is empty, while ".." matches nothing and stays.
    QTest::newRow("dot matches only an empty short name") << QStringList{"X;1", ";1"} << QStringList{"x", "empty"}
                                                           << "" << files << QStringList{".", ".."}
                                                           << QStringList{"empty", ".."};
}

void TestTransTable::translation_rules()
{
    QFETCH(QStringList, iso);
    QFETCH(QStringList, long_names);
    QFETCH(QString, kinds);
    QFETCH(int, listing_kind);
    QFETCH(QStringList, listing);
    QFETCH(QStringList, expected);
    const TransTable table = table_of(iso, long_names, kinds);
    // Four results must agree: translate_names, the reference's loops, and the shown and on-disc
    // columns of translate_listing.
    QCOMPARE(translated(listing, EntryKind(listing_kind), table), expected);
    QStringList by_reference = listing;
    korvel::reference::translate_list(by_reference, EntryKind(listing_kind), table);
    QCOMPARE(by_reference, expected);
    const korvel::TranslatedListing rows = translated_rows(listing, EntryKind(listing_kind), table);
    QCOMPARE(rows.shown, expected);
    // The on-disc column must be the listing less exactly the row the reference dropped.
    QCOMPARE(rows.on_disc.to_list(), on_disc_by_reference(listing, EntryKind(listing_kind), table));
}

void TestTransTable::each_row_keeps_its_on_disc_name_data()
{
    QTest::addColumn<QStringList>("iso");
    QTest::addColumn<QStringList>("long_names");
    QTest::addColumn<QStringList>("listing");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("on_disc");
    // Two rows with the same long name stay apart through their on-disc names.
    QTest::newRow("one long name twice") << QStringList{"A.TXT;1", "B.TXT;1"} << QStringList{"same.txt", "same.txt"}
                                         << QStringList{"A.TXT;1", "B.TXT;1", "TRANS.TBL"}
                                         << QStringList{"same.txt", "same.txt"}
                                         << QStringList{"A.TXT;1", "B.TXT;1"};
    // The long name "B.TXT" equals another row's on-disc name, yet the two rows remain distinct as
    // A.TXT;1 and B.TXT.
    QTest::newRow("a long name that is another entry's on-disc name")
        << QStringList{"A.TXT;1"} << QStringList{"B.TXT"} << QStringList{"A.TXT;1", "B.TXT", "TRANS.TBL"}
        << QStringList{"B.TXT", "B.TXT"} << QStringList{"A.TXT;1", "B.TXT"};
    // The on-disc column keeps the listing's spelling, "a.txt", and not the table's "A.TXT;1".
    QTest::newRow("on-disc names as listed, not as the table spells them")
        << QStringList{"A.TXT;1", "B.TXT;1"} << QStringList{"same.txt", "same.txt"}
        << QStringList{"a.txt", "B.TXT", "trans.tbl"} << QStringList{"same.txt", "same.txt"}
        << QStringList{"a.txt", "B.TXT"};
    QTest::newRow("the table file dropped between rows")
        << QStringList{"A;1", "Z;1"} << QStringList{"Alpha", "Zulu"} << QStringList{"A", "TRANS.TBL", "Z", "other"}
        << QStringList{"Alpha", "Zulu", "other"} << QStringList{"A", "Z", "other"};
    // Long names "." and ".." are shown as such, while the on-disc column keeps SUB and UP, so the
    // rows still lead to the right directories.
    QTest::newRow("directories shown as dots") << QStringList{"SUB", "UP"} << QStringList{".", ".."}
                                               << QStringList{".", "..", "SUB", "UP"}
                                               << QStringList{".", "..", ".", ".."}
                                               << QStringList{".", "..", "SUB", "UP"};
    QTest::newRow("empty table") << QStringList{} << QStringList{} << QStringList{"A", "TRANS.TBL"}
                                 << QStringList{"A", "TRANS.TBL"} << QStringList{"A", "TRANS.TBL"};
}

// The translation hands back, beside every row, the on-disc name it was listed under.
void TestTransTable::each_row_keeps_its_on_disc_name()
{
    QFETCH(QStringList, iso);
    QFETCH(QStringList, long_names);
    QFETCH(QStringList, listing);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, on_disc);
    const TransTable table = table_of(iso, long_names);
    // Each row is checked under both listing kinds and must give the same result in each.
    for (const EntryKind kind : {EntryKind::file, EntryKind::directory}) {
        const korvel::TranslatedListing rows = translated_rows(listing, kind, table);
        QCOMPARE(rows.shown, shown);
        QCOMPARE(rows.on_disc.to_list(), on_disc);
    }
}

void TestTransTable::indexed_translation_equals_the_loops()
{
    // A fixed seed makes the 3000 rounds the same in every run.
    NameDraw draw(20261216);
    for (int round = 0; round < 3000; ++round) {
        const TransTable table = draw.table(false);
        QStringList listing;
        const int size = draw.below(7);
        for (int i = 0; i < size; ++i)
            listing.append(draw.below(4) == 0 ? QStringLiteral("TRANS.TBL") : draw.name());
        for (const EntryKind kind : {EntryKind::file, EntryKind::directory}) {
            QStringList expected = listing;
            korvel::reference::translate_list(expected, kind, table);
            const korvel::TranslatedListing rows = translated_rows(listing, kind, table);
            QCOMPARE(rows.shown, expected);
            QCOMPARE(rows.on_disc.to_list(), on_disc_by_reference(listing, kind, table));
        }
    }
}

void TestTransTable::indexed_resolution_equals_the_loops()
{
    NameDraw draw(20261217);
    for (int round = 0; round < 2000; ++round) {
        // Long names from the same alphabet, so that they match each other too.
        const TransTable table = draw.table(true);
        // The index is built over the long names here, since resolution looks up a shown name
        // among them.
        const NameIndex index(table.long_names, table.kinds);
        QStringList on_disc;
        const int entries = draw.below(8);
        for (int i = 0; i < entries; ++i) {
            // About half of the on-disc names are variants of a short name in the table, so that
            // some shown names resolve through it.
            const bool a_variant = !table.iso_names.isEmpty() && draw.below(2) == 0;
            on_disc.append(a_variant ? korvel::reference::disk_name_variant(
                                           table.iso_names.at(draw.below(int(table.iso_names.size()))), draw.below(6))
                                     : draw.name());
        }
        // exists stands in for the disc: a name exists only if it was put in on_disc.
        const auto exists = [&](const QString& name) { return on_disc.contains(name); };
        QStringList shown;
        const int size = draw.below(20);
        for (int i = 0; i < size; ++i)
            shown.append(draw.name());
        for (const EntryKind kind : {EntryKind::file, EntryKind::directory}) {
            QStringList expected;
            for (const QString& name : shown) {
                expected.append(korvel::reference::disk_name(name, kind, table, exists));
                // For each shown name and each kind, resolve_disk_name must return the name the
                // reference returns.
                QCOMPARE(korvel::resolve_disk_name(name, kind, table.iso_names, index, exists), expected.last());
            }
        }
    }
}

void TestTransTable::padded_tables_equal_the_patterns()
{
#ifdef _WIN32
    QSKIP("The reference's patterns find no match on 209-column lines with the PCRE2 of Qt for Windows, built without JIT");
#endif
    // Tables as mastering tools write them, padded to either width, with names
    // that hold spaces and dots, between lines of other kinds, unpadded lines,
    // CR LF ends and Windows-1252 bytes; each parsed as the two line patterns
    // say, each written entry back exactly, and translated as the loops do.
    NameDraw draw(20261218);
    // Short and long names with inner, leading and trailing spaces, dots, a version, and two
    // Windows-1252 bytes.
    static const QList<QByteArray> spaced{"A B", "a b c.txt", "READ ME .TXT;1", "X.Y Z", " LEAD", "V 1.2.3;1",
                                          "caf\xe9 \xfc"};
    // Kind letters that give no entry, lower-case f and d among them.
    static const QList<QByteArray> other_kinds{"L", "B", "C", "P", "S", "f", "d"};
    for (int round = 0; round < 2000; ++round) {
        // One round in eight starts with a byte order mark.
        QByteArray bytes = draw.below(8) == 0 ? QByteArray("\xef\xbb\xbf") : QByteArray();
        const QByteArray line_end = draw.below(3) == 0 ? "\r\n" : "\n";
        QStringList iso;
        QStringList long_names;
        const int lines = draw.below(7);
        for (int i = 0; i < lines; ++i) {
            const QByteArray short_name = draw.below(2) == 0 ? spaced.at(draw.below(int(spaced.size())))
                                                             : draw.name().toLatin1();
            const QByteArray long_name = draw.below(2) == 0 ? spaced.at(draw.below(int(spaced.size())))
                                                            : draw.name().toLatin1() + " long";
            const QByteArray kind = draw.below(5) == 0 ? other_kinds.at(draw.below(int(other_kinds.size())))
                                                       : QByteArray(draw.below(3) == 0 ? "D" : "F");
            const int width = draw.below(2) == 0 ? 35 : 209;
            // A short name with a space is always padded, since without padding its first space
            // would end it; other short names are padded three times in four.
            const bool padded = !short_name.contains(' ') ? draw.below(4) != 0 : true;
            // Without padding the gap before the long name takes its leading spaces.
            const QByteArray written_long = padded ? long_name : long_name.trimmed();
            if (padded)
                bytes += (kind + ' ' + short_name).leftJustified(width - 1) + ' ' + '\t' + written_long + line_end;
            else
                bytes += kind + ' ' + short_name + "  " + written_long + line_end;
            // Only F and D lines add to the expected lists.
            if (kind == "F" || kind == "D") {
                iso.append(QString::fromLatin1(short_name));
                long_names.append(QString::fromLatin1(written_long));
            }
        }
        const TransTable parsed = korvel::parse_table(bytes);
        const TransTable by_patterns = korvel::reference::parse_table(bytes);
        // Element by element: Qt's operator== on an empty, never allocated list of a plain type is undefined.
        QVERIFY(std::equal(parsed.kinds.cbegin(), parsed.kinds.cend(), by_patterns.kinds.cbegin(), by_patterns.kinds.cend()));
        QCOMPARE(parsed.iso_names, by_patterns.iso_names);
        QCOMPARE(parsed.long_names, by_patterns.long_names);
        // Every byte drawn is ASCII or reads the same in Windows-1252 as in
        // Latin-1; a byte order mark before Windows-1252 text is no mark.
        if (QByteArrayView(bytes).isValidUtf8() || !bytes.startsWith("\xef\xbb\xbf")) {
            QCOMPARE(parsed.iso_names, iso);
            QCOMPARE(parsed.long_names, long_names);
        }
        // The listing is made of the parsed short names plus the table file and one drawn name,
        // translated under both kinds.
        QStringList listing = parsed.iso_names;
        listing.append(QStringLiteral("TRANS.TBL"));
        listing.append(draw.name());
        for (const EntryKind kind : {EntryKind::file, EntryKind::directory}) {
            QStringList expected = listing;
            korvel::reference::translate_list(expected, kind, parsed);
            QCOMPARE(translated(listing, kind, parsed), expected);
        }
    }
}

void TestTransTable::reading_finds_upper_then_lower_case_table()
{
    QTemporaryDir dir;
    // With only trans.tbl present, that file is read.
    korvel::test::write_file(dir.filePath(QStringLiteral("trans.tbl")), "F A;1  lower\n");
    auto table = korvel::read_table_file(dir.path());
    QVERIFY(table);
    QCOMPARE(table->long_names, QStringList{QStringLiteral("lower")});
    // Once TRANS.TBL is present too, it is read instead.
    korvel::test::write_file(dir.filePath(QStringLiteral("TRANS.TBL")), "F A;1  upper\n");
    table = korvel::read_table_file(dir.path());
    QVERIFY(table);
    QCOMPARE(table->long_names, QStringList{QStringLiteral("upper")});
}

void TestTransTable::reading_tries_the_table_file_names_in_order()
{
#ifdef _WIN32
    QSKIP("Windows file systems are case-blind: TRANS.TBL and trans.tbl cannot lie side by side");
#endif
    const QStringList order{"TRANS.TBL",     "trans.tbl",     "YMTRANS.TBL",     "ymtrans.tbl",
                            "00_TRANS.TBL",  "00_trans.tbl",  "TRANS.TBL;1",     "trans.tbl;1",
                            "YMTRANS.TBL;1", "ymtrans.tbl;1", "00_TRANS.TBL;1",  "00_trans.tbl;1"};
    // table_file_names gives the twelve names in the order they are searched.
    QCOMPARE(korvel::table_file_names(), order);
    // Each name found alone, and each one before every name after it.
    QTemporaryDir dir;
    // Going from the last name to the first, each file written into dir comes earlier in the order
    // than every one already there, so each read must switch to it; alone checks each name by
    // itself.
    for (qsizetype k = order.size() - 1; k >= 0; --k) {
        QTemporaryDir alone;
        korvel::test::write_file(alone.filePath(order.at(k)), "F A;1  " + order.at(k).toUtf8() + "\n");
        auto table = korvel::read_table_file(alone.path());
        QVERIFY2(table, qPrintable(order.at(k)));
        QCOMPARE(table->file_name, order.at(k));
        QCOMPARE(table->long_names, QStringList{order.at(k)});
        korvel::test::write_file(dir.filePath(order.at(k)), "F A;1  " + order.at(k).toUtf8() + "\n");
        table = korvel::read_table_file(dir.path());
        QVERIFY(table);
        QCOMPARE(table->file_name, order.at(k));
        QCOMPARE(table->long_names, QStringList{order.at(k)});
    }
}

void TestTransTable::the_first_table_file_found_is_the_table()
{
    // A first name that cannot be read leaves the directory without a table,
    // whatever the later names hold.
    QTemporaryDir dir;
    // The directory YMTRANS.TBL comes earlier in the order than 00_TRANS.TBL and cannot be read as
    // a table, so no table is returned.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("YMTRANS.TBL")));
    korvel::test::write_file(dir.filePath(QStringLiteral("00_TRANS.TBL")), "F A;1  a\n");
    QVERIFY(!korvel::read_table_file(dir.path()));
}

void TestTransTable::a_table_file_is_hidden_under_its_own_name()
{
    TransTable table = table_of({"A;1"}, {"Alpha"});
    // file_name tells the translation which listed name is the table file; translate_names
    // receives it as its last argument.
    table.file_name = QStringLiteral("YMTRANS.TBL;1");
    const QStringList listing{"A", "TRANS.TBL", "ymtrans.tbl;1", "YMTRANS.TBL"};
    // Only "ymtrans.tbl;1", the table's own name up to A-to-Z case, is removed; "YMTRANS.TBL"
    // without the version and "TRANS.TBL" stay.
    const QStringList expected{"Alpha", "TRANS.TBL", "YMTRANS.TBL"};
    QStringList by_reference = listing;
    korvel::reference::translate_list(by_reference, EntryKind::file, table);
    QCOMPARE(by_reference, expected);
    QStringList by_index = listing;
    korvel::translate_names(by_index, EntryKind::file, table.kinds, table.long_names,
                            NameIndex(table.iso_names, table.kinds), table.file_name);
    QCOMPARE(by_index, expected);
}

void TestTransTable::tables_up_to_the_size_limit_are_read()
{
    // Sparse files: the NUL bytes after the one line end its text, and the
    // rest is one more line without text.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TRANS.TBL"));
    korvel::test::write_file(path, "F A;1  a\n");
    QFile file(path);
    // A file of exactly max_table_size bytes is still read; the resize below, one byte larger,
    // makes it no table.
    QVERIFY(file.resize(korvel::max_table_size));
    const auto table = korvel::read_table_file(dir.path());
    QVERIFY(table);
    QCOMPARE(table->long_names, QStringList{"a"});
    QVERIFY(file.resize(korvel::max_table_size + 1));
    QVERIFY(!korvel::read_table_file(dir.path()));
}

void TestTransTable::reading_a_file_equals_parsing_its_bytes_data()
{
    // Files read in pieces of a megabyte: lines and UTF-8 sequences that
    // cross from one piece to the next, and a last byte that decides the
    // whole file's encoding.
    QTest::addColumn<QByteArray>("bytes");
    QByteArray many;
    // Builds over three megabytes of entries: k % 40 spaces vary the padding, and every third line
    // ends in CR LF.
    for (int k = 0; many.size() < 3 * (1 << 20); ++k)
        many += "F N\xc3\xa4ME" + QByteArray::number(k) + ".;1" + QByteArray(k % 40, ' ') + "\t\xe6\x97\xa5 " +
                QByteArray::number(k) + (k % 3 == 0 ? "\r\n" : "\n");
    QTest::newRow("utf-8") << many;
    QTest::newRow("utf-8 with a byte order mark") << "\xef\xbb\xbf" + many;
    // The final byte is not valid UTF-8, so the whole file must be read one byte per character,
    // which only its last piece reveals.
    QTest::newRow("one byte that is not utf-8 at the end") << many + "F LAST.;1  caf\xe9";
    // One line of three megabytes with no line end at all.
    QTest::newRow("no line end at all") << QByteArray("F A;1  ") + QByteArray(3 << 20, 'x');
}

void TestTransTable::reading_a_file_equals_parsing_its_bytes()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    korvel::test::write_file(dir.filePath(QStringLiteral("TRANS.TBL")), bytes);
    const auto read = korvel::read_table_file(dir.path());
    QVERIFY(read);
    const TransTable parsed = korvel::parse_table(bytes);
    // The table must not be empty, so that the comparisons below check actual entries.
    QVERIFY(parsed.iso_names.size() > 0);
    QCOMPARE(read->iso_names, parsed.iso_names);
    QCOMPARE(read->long_names, parsed.long_names);
    QVERIFY(read->kinds == parsed.kinds);
}

void TestTransTable::reading_skips_what_is_no_table_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("entries");
    QTest::newRow("source code") << QByteArray("#include <stdio.h>\nint main() { return 0; }\n") << 0;
    // The explicit length 16 keeps the NUL bytes in the contents.
    QTest::newRow("binary") << QByteArray("\x7f""ELF\x02\x01\x01\0\0\0\xff\xfe\n\x00\x01", 16) << 0;
    // A line of a megabyte is still an entry, and the line after it is read too.
    QTest::newRow("megabyte line") << QByteArray("F A;1  ") + QByteArray(1 << 20, 'x') + "\nF B;1  b\n" << 2;
    // Duplicate entries are all kept: 5000 lines give 5000 entries.
    QTest::newRow("thousands of duplicates") << QByteArray("F SAME;1  name\n").repeated(5000) << 5000;
}

void TestTransTable::reading_skips_what_is_no_table()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, entries);
    QTemporaryDir dir;
    korvel::test::write_file(dir.filePath(QStringLiteral("TRANS.TBL")), contents);
    const auto table = korvel::read_table_file(dir.path());
    // Contents that hold no entries still give a table, only an empty one.
    QVERIFY(table);
    QCOMPARE(table->iso_names.size(), entries);
    QCOMPARE(table->long_names.size(), entries);
}

void TestTransTable::unreadable_table_is_no_table()
{
    QTemporaryDir dir;
    // A directory without any table file gives no table.
    QVERIFY(!korvel::read_table_file(dir.path()));
    // A directory of that name, or a FIFO that would block the read, is no table.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("TRANS.TBL")));
    QVERIFY(!korvel::read_table_file(dir.path()));
#ifndef _WIN32
    // Windows has no FIFOs in the file system.
    QTemporaryDir fifo_dir;
    QCOMPARE(::mkfifo(QFile::encodeName(fifo_dir.filePath(QStringLiteral("TRANS.TBL"))).constData(), 0600), 0);
    QVERIFY(!korvel::read_table_file(fifo_dir.path()));
#endif
}

void TestTransTable::variants_in_order()
{
    // Lists the variants of base for every index from 0 to disk_name_variant_count - 1.
    const auto variants = [](const QString& base) {
        QStringList all;
        for (int k = 0; k < korvel::disk_name_variant_count; ++k)
            all.append(korvel::disk_name_variant(base, k));
        return all;
    };
    // For FOO.;1 the six variants are: as written, without version, lower case without version,
    // the same without the lone dot, upper case without the dot, and lower case with the version;
    // README.TXT;1 has no lone dot, so its fourth and fifth variants repeat the third and second.
    QCOMPARE(variants("README.TXT;1"),
             (QStringList{"README.TXT;1", "README.TXT", "readme.txt", "readme.txt", "README.TXT", "readme.txt;1"}));
    QCOMPARE(variants("FOO.;1"), (QStringList{"FOO.;1", "FOO.", "foo.", "foo", "FOO", "foo.;1"}));
    // A.B. keeps its final dot in every variant, since that dot is not the only one.
    QCOMPARE(variants("A.B.;1"), (QStringList{"A.B.;1", "A.B.", "a.b.", "a.b.", "A.B.", "a.b.;1"}));
}

void TestTransTable::resolution_data()
{
    QTest::addColumn<QStringList>("on_disc");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("resolved");
    const QStringList every{"README.TXT;1", "README.TXT", "readme.txt", "FOO", "Read Me.txt"};
    // With every candidate present, the table's short name exactly as written is taken first.
    QTest::newRow("exact short name first") << every << "Read Me.txt" << "README.TXT;1";
    QTest::newRow("then without version") << QStringList{"README.TXT", "readme.txt"} << "Read Me.txt"
                                          << "README.TXT";
    QTest::newRow("then lower case") << QStringList{"readme.txt"} << "Read Me.txt" << "readme.txt";
    QTest::newRow("linux mount style") << QStringList{"foo"} << "Foo Bar" << "foo";
    QTest::newRow("lone dot dropped, case kept") << QStringList{"FOO"} << "Foo Bar" << "FOO";
    QTest::newRow("lower case with version") << QStringList{"foo.;1"} << "Foo Bar" << "foo.;1";
    // "Read Me.txt" is a long name in the table, so the shown text itself is never tried, even
    // though a file of that name exists.
    QTest::newRow("matched long name never falls back to itself") << QStringList{"Read Me.txt"} << "Read Me.txt"
                                                                  << "";
    // A name that is not in the table is tried as shown.
    QTest::newRow("unknown name found as shown") << QStringList{"OTHER"} << "OTHER" << "OTHER";
    // It is also tried through its own variants, so "OTHER;1" finds "other".
    QTest::newRow("unknown name through its variants") << QStringList{"other"} << "OTHER;1" << "other";
    QTest::newRow("nothing exists") << QStringList{} << "Read Me.txt" << "";
    // The long-name lookup ignores A-to-Z case and version, so "READ ME.TXT;7" finds the entry of
    // README.TXT;1.
    QTest::newRow("long-name lookup ignores case and version") << QStringList{"README.TXT;1"} << "READ ME.TXT;7"
                                                               << "README.TXT;1";
}

void TestTransTable::resolution()
{
    QFETCH(QStringList, on_disc);
    QFETCH(QString, shown);
    QFETCH(QString, resolved);
    // The third long name matches the first up to case, so a lookup must take the first entry,
    // README.TXT;1.
    const TransTable table = table_of({"README.TXT;1", "FOO.;1", "SECOND.;1"}, {"Read Me.txt", "Foo Bar", "read me.txt"});
    const NameIndex index(table.long_names, table.kinds);
    const auto exists = [&](const QString& name) { return on_disc.contains(name); };
    QCOMPARE(korvel::resolve_disk_name(shown, EntryKind::file, table.iso_names, index, exists), resolved);
    QCOMPARE(korvel::reference::disk_name(shown, EntryKind::file, table, exists), resolved);
}

void TestTransTable::resolution_tests_at_most_six_names()
{
    QStringList tested;
    // exists records every name it is asked about and always answers no, so the test sees every
    // candidate tried.
    const auto exists = [&](const QString& path) {
        tested.append(path);
        return false;
    };
    const TransTable table = table_of({"FOO.;1"}, {"Foo Bar"});
    const QString result = korvel::resolve_disk_name(QStringLiteral("Foo Bar"), EntryKind::file, table.iso_names,
                                                     NameIndex(table.long_names, table.kinds), exists);
    QVERIFY(result.isEmpty());
    // The six candidates are exactly the variants of FOO.;1; "Foo Bar" itself is not tried, since
    // it is a long name in the table.
    QCOMPARE(tested, (QStringList{"FOO.;1", "FOO.", "foo.", "foo", "FOO", "foo.;1"}));
}

void TestTransTable::resolution_takes_the_entry_of_its_own_kind()
{
    // Long names "release" and "RELEASE" match each other; the file list's one is the file.
    const TransTable table = table_of({"RELEASE", "RELEASE.;1"}, {"release", "RELEASE"}, "DF");
    const NameIndex index(table.long_names, table.kinds);
    const auto exists = [](const QString& name) { return name == u"RELEASE" || name == u"RELEASE.;1"; };
    // "RELEASE" and "release" match both long names, so the kind chooses: a file gives RELEASE.;1,
    // a directory RELEASE.
    QCOMPARE(korvel::resolve_disk_name("RELEASE", EntryKind::file, table.iso_names, index, exists),
             QStringLiteral("RELEASE.;1"));
    QCOMPARE(korvel::resolve_disk_name("release", EntryKind::directory, table.iso_names, index, exists),
             QStringLiteral("RELEASE"));
}

void TestTransTable::name_set_holds_exact_names_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("held");
    // All of these share the key "a": one group, each member found by its exact spelling.
    const QStringList one_key = {"a", "A", "a.", "A.", "a;1", "A;1", "a.;2"};
    for (const QString& name : one_key)
        QTest::addRow("one key, %s", qPrintable(name)) << one_key << name << true;
    // "a.;1" would give the same key, but it is not one of the spellings held.
    QTest::newRow("one key, absent spelling") << one_key << "a.;1" << false;
    QTest::newRow("other case only") << QStringList{"README.TXT"} << "readme.txt" << false;
    QTest::newRow("version only on disc") << QStringList{"README.TXT;1"} << "README.TXT" << false;
    QTest::newRow("version only asked") << QStringList{"README.TXT"} << "README.TXT;1" << false;
    QTest::newRow("among others") << QStringList{"b", "c", "readme.txt", "d"} << "readme.txt" << true;
    QTest::newRow("no names") << QStringList() << "a" << false;
    QTest::newRow("empty name") << QStringList{"a"} << "" << false;
    // Ä and ä differ only in case outside ASCII, which is not folded.
    QTest::newRow("non-ASCII case is exact") << QStringList{"\u00C4RGER"} << "\u00E4RGER" << false;
    // Names of 14 units are held in their slot, longer ones beside it.
    const QStringList lengths{"FOURTEEN.UN;1", "FOURTEEN.UNI;1", "FIFTEEN.UNIT;1x", "A long name of many units.txt"};
    for (const QString& name : lengths)
        QTest::addRow("length %lld", static_cast<long long>(name.size())) << lengths << name << true;
    // A prefix of a held name is not held.
    QTest::newRow("prefix of a long name") << lengths << "A long name of" << false;
    QTest::newRow("long name and one more unit") << lengths << "A long name of many units.txt2" << false;
    QTest::newRow("long name, other case") << lengths << "a long name of many units.txt" << false;
    // A NUL inside a name is compared like any other unit.
    QTest::newRow("NUL inside a name") << QStringList{QStringLiteral("ab") + QChar(0) + "c"}
                                       << QStringLiteral("ab") + QChar(0) + "c" << true;
    QTest::newRow("NUL-ended name is not its prefix") << QStringList{QStringLiteral("ab") + QChar(0) + "c"} << "ab"
                                                      << false;
    QStringList many;
    for (int k = 0; k < 5000; ++k)
        many.append(QStringLiteral("n%1.txt").arg(k));
    QTest::newRow("among thousands") << many << "n4321.txt" << true;
    QTest::newRow("absent among thousands") << many << "n5000.txt" << false;
}

void TestTransTable::name_set_holds_exact_names()
{
    QFETCH(QStringList, names);
    QFETCH(QString, name);
    QFETCH(bool, held);
    const korvel::NameSet set(names);
    QCOMPARE(set.contains(name), held);
    // Many lookups at once, each far enough from the others to be fetched ahead.
    QStringList many;
    for (int round = 0; round < 20; ++round)
        many += names + QStringList{name};
    const QList<bool> each = set.contains_each(many);
    QCOMPARE(each.size(), many.size());
    for (qsizetype i = 0; i < many.size(); ++i)
        QCOMPARE(each.at(i), names.contains(many.at(i)) || held);
}

QTEST_APPLESS_MAIN(TestTransTable)
#include "tst_trans_table.moc"
