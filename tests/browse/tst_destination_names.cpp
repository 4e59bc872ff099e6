/*
 * Tests how listed names become names a destination file system accepts, and where each entry
 * lands under a destination root. windows_name and component_name map individual names: forbidden
 * and control characters, trailing dots and spaces, device names, bidirectional controls, dot
 * names and over-long names. numbered_name adds " (n)" to a name. TreeDestination::place takes an
 * entry as a source path, its names from the top and its kind, and returns its relative and full
 * destination paths and whether it was renamed. Clashes are numbered within each directory,
 * case-blind under the Windows flags, and an entry follows the placed path of the directory its
 * source path lies in.
 */
#include "browse/destination_names.h"

#include <QTest>

using korvel::FileSystemNames;
using korvel::TreeDestination;
using korvel::TreeEntry;
using Kind = korvel::EntryKind;

// Registers the kind with Qt's meta-type system so it can be carried in a QVariant.
Q_DECLARE_METATYPE(Kind)

namespace {

// With both flags clear, colons and question marks stay and case tells names apart; with both set,
// as below, they are mapped and clashes are case-blind, as the tables show.
constexpr FileSystemNames posix_names{false, false};
constexpr FileSystemNames windows_names{true, true};

} // namespace

// Qt Test runs each slot without the _data suffix once per row of the table that its _data twin
// fills.
class TestDestinationNames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void windows_mapping_data();
    void windows_mapping();
    void component_mapping_data();
    void component_mapping();
    void numbering_data();
    void numbering();
    void clashes_data();
    void clashes();
    void restore_root_is_the_destination();
    void parents_follow_their_renamed_directory();
    void a_directory_listed_again_leaves_its_first_contents();
    void a_file_and_a_directory_of_one_name_keep_apart();
    void a_very_deep_entry_is_placed();
    void many_clashes_are_numbered_in_turn();
};

void TestDestinationNames::windows_mapping_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain") << "Read Me.txt" << "Read Me.txt";
    // Each of the nine characters becomes one underscore, so the length is kept.
    QTest::newRow("every forbidden character") << "a<b>c:d\"e/f\\g|h?i*j" << "a_b_c_d_e_f_g_h_i_j";
    QTest::newRow("control characters") << "a\tb\x01" << "a_b_";
    // The literal is split after \x7f because a hex escape takes every following hex digit, and
    // "b" is one.
    QTest::newRow("DEL and C1 controls") << QString::fromUtf8("a\x7f" "b\u0085c\u009f") << "a_b_c_";
    // A trailing dot or space is replaced, not dropped, so the name keeps its length.
    QTest::newRow("trailing dot") << "name." << "name_";
    QTest::newRow("trailing space") << "name " << "name_";
    QTest::newRow("inner dots and spaces stay") << "a. b .c" << "a. b .c";
    QTest::newRow("device") << "CON" << "_CON";
    QTest::newRow("device in lower case") << "nul" << "_nul";
    // Only the part before the first dot is checked for a device name, case-blind, as the next row
    // also shows.
    QTest::newRow("device with an extension") << "Aux.txt" << "_Aux.txt";
    QTest::newRow("device with two extensions") << "prn.tar.gz" << "_prn.tar.gz";
    // A single digit, 0 included, makes a device; the next rows show that two digits or a letter
    // do not.
    QTest::newRow("numbered devices") << "COM0" << "_COM0";
    QTest::newRow("lpt9") << "lpt9.doc" << "_lpt9.doc";
    QTest::newRow("no device: longer") << "CONSOLE" << "CONSOLE";
    QTest::newRow("no device: number 10") << "COM10" << "COM10";
    QTest::newRow("no device: a letter after COM") << "COMX" << "COMX";
    // The trailing dot is mapped, and the resulting "CON_" is no device name, so no prefix is
    // added.
    QTest::newRow("device after its trailing dot is mapped") << "CON." << "CON_";
    QTest::newRow("non-ascii") << "日本語?.txt" << "日本語_.txt";
}

void TestDestinationNames::windows_mapping()
{
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QCOMPARE(korvel::windows_name(name), safe);
    // Mapped once is mapped for good.
    QCOMPARE(korvel::windows_name(safe), safe);
}

void TestDestinationNames::component_mapping_data()
{
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    // The POSIX flags map only what a POSIX component cannot hold, the slash and control
    // characters, plus the bidirectional controls below.
    QTest::newRow("posix keeps colons and question marks") << false << "a:b?c" << "a:b?c";
    QTest::newRow("posix keeps a backslash") << false << "a\\b" << "a\\b";
    QTest::newRow("slash") << false << "AC/DC" << "AC_DC";
    QTest::newRow("control character") << false << "a\nb" << "a_b";
    // A right-to-left override shows "gpj.exe" as "exe.jpg".
    QTest::newRow("bidirectional override") << false << QString::fromUtf8("photo\u202Egpj.exe")
                                            << "photo_gpj.exe";
    // The embeddings and overrides U+202A to U+202E and the isolates U+2066 to U+2069 are each
    // mapped to one underscore.
    QTest::newRow("every bidirectional control")
        << false << QString::fromUtf8("a\u202Ab\u202Bc\u202Cd\u202De\u202Ef\u2066g\u2067h\u2068i\u2069")
        << "a_b_c_d_e_f_g_h_i_";
    // Only those ranges are mapped: the right-to-left mark, the paragraph separator and U+206A
    // stay.
    QTest::newRow("marks beside the controls stay") << false << QString::fromUtf8("a\u200Fb\u2029c\u206Ad")
                                                    << QString::fromUtf8("a\u200Fb\u2029c\u206Ad");
    QTest::newRow("windows bidirectional isolate") << true << QString::fromUtf8("a\u2067b") << "a_b";
    // Only the last character of "." and ".." is replaced, as with a trailing dot; three dots are
    // left as they are.
    QTest::newRow("dot") << false << "." << "_";
    QTest::newRow("dot dot") << false << ".." << "._";
    QTest::newRow("three dots are a name") << false << "..." << "...";
    QTest::newRow("windows dot dot") << true << ".." << "._";
    QTest::newRow("windows colon") << true << "a:b" << "a_b";
    QTest::newRow("windows slash") << true << "AC/DC" << "AC_DC";
    // 100 copies of U+6587, three bytes each in UTF-8.
    const QString cjk = QString(100, QChar(0x6587));
#ifdef _WIN32
    // 104 UTF-16 units: within what Windows takes.
    QTest::newRow("a long CJK name") << true << cjk + ".txt" << cjk + ".txt";
    // On Windows the limit counts UTF-16 units: 241 letters plus ".txt" make 245.
    QTest::newRow("300 letters") << true << QString(300, u'a') + ".txt" << QString(241, u'a') + ".txt";
#else
    // 304 bytes of UTF-8, cut to 245 with the extension kept.
    QTest::newRow("a long CJK name") << false << cjk + ".txt" << QString(80, QChar(0x6587)) + ".txt";
    // 241 one-byte letters plus four bytes of ".txt" are 245 bytes; the cut comes off the stem, so
    // the extension is kept.
    QTest::newRow("300 letters") << false << QString(300, u'a') + ".txt" << QString(241, u'a') + ".txt";
    QTest::newRow("no extension") << false << QString(300, u'a') << QString(245, u'a');
    // 70 pairs of 4 bytes: 61 whole ones, never half of one.
    QTest::newRow("surrogate pairs") << false << QString::fromUcs4(std::u32string(70, U'\U0001F600').c_str())
                                     << QString::fromUcs4(std::u32string(61, U'\U0001F600').c_str());
    // A name of at most 255 bytes is kept whole; only a longer one is cut, and then to 245.
    QTest::newRow("255 bytes stay") << false << QString(255, u'a') << QString(255, u'a');
#endif
}

void TestDestinationNames::component_mapping()
{
    QFETCH(bool, windows);
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QCOMPARE(korvel::component_name(name, windows ? windows_names : posix_names), safe);
}

void TestDestinationNames::numbering_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("directory");
    QTest::addColumn<QString>("numbered");
    QTest::newRow("before the extension") << "Read Me.txt" << false << "Read Me (2).txt";
    // The number goes before the last extension only, so ".tar" stays in the stem.
    QTest::newRow("the last extension") << "a.tar.gz" << false << "a.tar (2).gz";
    QTest::newRow("no extension") << "README" << false << "README (2)";
    QTest::newRow("a leading dot is no extension") << ".profile" << false << ".profile (2)";
    // A directory gets its number at the end, whatever dots it holds.
    QTest::newRow("a directory's dot stays") << "v1.2" << true << "v1.2 (2)";
}

void TestDestinationNames::numbering()
{
    QFETCH(QString, name);
    QFETCH(bool, directory);
    QFETCH(QString, numbered);
    QCOMPARE(korvel::numbered_name(name, 2, directory), numbered);
}

void TestDestinationNames::clashes_data()
{
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("placed");
    QTest::newRow("case tells apart on posix") << false << QStringList{"Readme", "README"} << QStringList{"Readme", "README"};
    QTest::newRow("case-blind") << true << QStringList{"Readme.txt", "README.TXT", "readme.txt"}
                                << QStringList{"Readme.txt", "README (2).TXT", "readme (3).txt"};
    // All three map to "a_b" first, so the clash is found after mapping and numbered 2 and 3.
    QTest::newRow("after mapping") << true << QStringList{"a:b", "a?b", "a_b"} << QStringList{"a_b", "a_b (2)", "a_b (3)"};
    QTest::newRow("slash mapped on posix") << false << QStringList{"AC/DC", "AC_DC"} << QStringList{"AC_DC", "AC_DC (2)"};
    // The taken "a (2)" makes the second plain "a" skip to 3.
    QTest::newRow("a taken numbered name is skipped")
        << false << QStringList{"a (2)", "a", "a"} << QStringList{"a (2)", "a", "a (3)"};
}

void TestDestinationNames::clashes()
{
    QFETCH(bool, windows);
    QFETCH(QStringList, names);
    QFETCH(QStringList, placed);
    TreeDestination destination(QStringLiteral("/dest"), windows ? windows_names : posix_names);
    // The parent is placed first so that each file's source path "/cd/D/X" lies in a placed
    // directory.
    QCOMPARE(destination.place({"/cd/D", {"Dir"}, Kind::directory}).path, QStringLiteral("/dest/Dir"));
    for (qsizetype i = 0; i < names.size(); ++i) {
        const TreeDestination::Place place = destination.place({"/cd/D/X", {"Dir", names.at(i)}, Kind::file});
        QCOMPARE(place.relative, "Dir/" + placed.at(i));
        QCOMPARE(place.path, "/dest/Dir/" + placed.at(i));
        // A name changed only by mapping, such as "AC/DC", also counts as renamed.
        QCOMPARE(place.renamed, placed.at(i) != names.at(i));
    }
}

void TestDestinationNames::restore_root_is_the_destination()
{
    // With the third argument true, the top entry maps to the destination itself and its children
    // go straight under it.
    TreeDestination destination(QStringLiteral("/dest"), posix_names, true);
    const TreeDestination::Place root = destination.place({"/cd", {"cd"}, Kind::directory});
    QCOMPARE(root.path, QStringLiteral("/dest"));
    QCOMPARE(root.relative, QString());
    QVERIFY(!root.renamed);
    QCOMPARE(destination.place({"/cd/A", {"cd", "A b"}, Kind::file}).path, QStringLiteral("/dest/A b"));
    QCOMPARE(destination.place({"/cd/S", {"cd", "Sub"}, Kind::directory}).path, QStringLiteral("/dest/Sub"));
    // A ".." component is mapped to "._" like any other dot name, so it cannot climb out of the
    // destination.
    QCOMPARE(destination.place({"/cd/S/F", {"cd", "Sub", ".."}, Kind::file}).path, QStringLiteral("/dest/Sub/._"));
}

void TestDestinationNames::parents_follow_their_renamed_directory()
{
    TreeDestination destination(QStringLiteral("/dest"), windows_names);
    destination.place({"/cd/D", {"D"}, Kind::directory});
    destination.place({"/cd/D/S1", {"D", "sub"}, Kind::directory});
    // "SUB" clashes case-blind with "sub", so it is numbered.
    const TreeDestination::Place second = destination.place({"/cd/D/S2", {"D", "SUB"}, Kind::directory});
    QCOMPARE(second.relative, QStringLiteral("D/SUB (2)"));
    QVERIFY(second.renamed);
    const TreeDestination::Place inside = destination.place({"/cd/D/S2/F", {"D", "SUB", "f.txt"}, Kind::file});
    QCOMPARE(inside.path, QStringLiteral("/dest/D/SUB (2)/f.txt"));
    // The file keeps its own name; only its parent's path changed, so it is not marked renamed.
    QVERIFY(!inside.renamed);
    // A parent the list never named is placed all the same, inside the destination.
    QCOMPARE(destination.place({"/x", {"E", "..", "g"}, Kind::file}).path, QStringLiteral("/dest/E/._/g"));
}

void TestDestinationNames::a_directory_listed_again_leaves_its_first_contents()
{
    TreeDestination destination(QStringLiteral("/dest"), posix_names);
    destination.place({"/cd/A", {"A"}, Kind::directory});
    QCOMPARE(destination.place({"/cd/A/B", {"A", "B"}, Kind::directory}).relative, QStringLiteral("A/B"));
    // The second "A" comes from another source directory, so it is a clash and gets its own
    // number.
    QCOMPARE(destination.place({"/cd2/A", {"A"}, Kind::directory}).relative, QStringLiteral("A (2)"));
    // Its parent is found by source path "/cd/A/B", so it stays under the first "A".
    QCOMPARE(destination.place({"/cd/A/B/f", {"A", "B", "f"}, Kind::file}).relative, QStringLiteral("A/B/f"));
    QCOMPARE(destination.place({"/cd2/A/g", {"A", "g"}, Kind::file}).relative, QStringLiteral("A (2)/g"));
}

void TestDestinationNames::a_file_and_a_directory_of_one_name_keep_apart()
{
    TreeDestination destination(QStringLiteral("/dest"), posix_names);
    destination.place({"/cd/D", {"D"}, Kind::directory});
    QCOMPARE(destination.place({"/cd/D/X", {"D", "x"}, Kind::file}).relative, QStringLiteral("D/x"));
    // A directory may not share a file's name, so it is numbered at the end.
    QCOMPARE(destination.place({"/cd/D/X2", {"D", "x"}, Kind::directory}).relative, QStringLiteral("D/x (2)"));
    QCOMPARE(destination.place({"/cd/D/X2/F", {"D", "x", "f"}, Kind::file}).relative, QStringLiteral("D/x (2)/f"));
    // Below a name that only a file had, the directory the list never named
    // is placed beside the file.
    QCOMPARE(destination.place({"/cd/D/Y", {"D", "y"}, Kind::file}).relative, QStringLiteral("D/y"));
    // The parent "y" was never placed as a directory and the file holds "y", so the directory is
    // made as "y (2)".
    QCOMPARE(destination.place({"/cd/D/Y2/G", {"D", "y", "g"}, Kind::file}).relative, QStringLiteral("D/y (2)/g"));
}

// A clipboard text can name an entry as deep as it likes: placing it walks
// each level once, without recursion.
void TestDestinationNames::a_very_deep_entry_is_placed()
{
    // 100000 levels, deep enough that a recursive walk could exhaust the stack.
    const QStringList parents(100000, QStringLiteral("d"));
    TreeDestination destination(QStringLiteral("/dest"), posix_names);
    const TreeDestination::Place first = destination.place({"/cd/f", parents + QStringList{"f"}, Kind::file});
    QCOMPARE(first.relative, parents.join(u'/') + QStringLiteral("/f"));
    QVERIFY(!first.renamed);
    const TreeDestination::Place beside = destination.place({"/cd/g", parents + QStringList{"g"}, Kind::file});
    QCOMPARE(beside.path, QStringLiteral("/dest/") + parents.join(u'/') + QStringLiteral("/g"));
}

void TestDestinationNames::many_clashes_are_numbered_in_turn()
{
    TreeDestination destination(QStringLiteral("/dest"), windows_names);
    // The directory takes "same (5000).txt" before any file does.
    QCOMPARE(destination.place({"/cd/x", {"same (5000).txt"}, Kind::directory}).relative,
             QStringLiteral("same (5000).txt"));
    QCOMPARE(destination.place({"/cd/x", {"same.txt"}, Kind::file}).relative, QStringLiteral("same.txt"));
    for (int number = 2; number <= 20000; ++number) {
        // Case-blind: the directory "same (5000).txt" takes that number.
        const QString expected = QStringLiteral("SAME (%1).TXT").arg(number < 5000 ? number : number + 1);
        QCOMPARE(destination.place({"/cd/x", {"SAME.TXT"}, Kind::file}).relative, expected);
    }
}

// These tests make no application object, since none of the tested code needs one.
QTEST_APPLESS_MAIN(TestDestinationNames)
#include "tst_destination_names.moc"
