/*
 * Checks that CopyPlan gives back every CopyItem exactly as it was put in. The plan is built
 * either from a whole list or by appending items one at a time. A data-driven test feeds rows of
 * awkward items (repeated entries, empty and slash-only paths, non-ASCII and surrogate text, every
 * kind and origin) and compares each one through at(), the per-index accessors kind(), allowed()
 * and renamed(), and range-for iteration. A second test appends 3000 generated items and checks
 * that they come back in order. The helpers in the anonymous namespace compare two items and print
 * one for failure messages.
 */
#include "transfer/copy_plan.h"

#include <QTest>

using korvel::CopyItem;
using korvel::CopyPlan;
using korvel::ItemOrigin;
using Kind = korvel::EntryKind;

Q_DECLARE_METATYPE(QList<CopyItem>)

namespace {

// True only when all seven fields match; a field added to CopyItem goes unchecked by every test
// here until it is added both here and in shown().
bool same(const CopyItem& a, const CopyItem& b)
{
    return a.source == b.source && a.destination == b.destination && a.name == b.name && a.allowed == b.allowed
        && a.kind == b.kind && a.renamed_to == b.renamed_to && a.origin == b.origin;
}

// The four strings fill %1 to %4 in one arg() call, then allowed, kind and origin fill %5, %6 and
// %7 in turn, with kind and origin cast to int so they print as numbers.
QString shown(const CopyItem& item)
{
    return QStringLiteral("{%1 | %2 | %3 | %4 | %5 | %6 | %7}")
        .arg(item.source, item.destination, item.name, item.renamed_to)
        .arg(item.allowed)
        .arg(static_cast<int>(item.kind))
        .arg(static_cast<int>(item.origin));
}

} // namespace

class TestCopyPlan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void gives_back_what_was_appended_data();
    void gives_back_what_was_appended();
    void a_large_tree_is_given_back_in_order();
};

void TestCopyPlan::gives_back_what_was_appended_data()
{
    // One column per row: the list of items a plan is built from.
    QTest::addColumn<QList<CopyItem>>("items");
    // The first and last items are identical, so the plan must keep duplicates as separate
    // entries; the link has an empty destination, and one file has a renamed_to while its name
    // still holds the path before renaming.
    QTest::newRow("a restore's tree") << QList<CopyItem>{
        {"/media/cd", "/home/u/cd", ".", true, Kind::directory, {}, ItemOrigin::tree_root},
        {"/media/cd/README.TXT;1", "/home/u/cd/Read Me.txt", "Read Me.txt", true, Kind::file, {},
         ItemOrigin::tree_entry},
        {"/media/cd/DOCS", "/home/u/cd/Docs", "Docs", true, Kind::directory, {}, ItemOrigin::tree_entry},
        {"/media/cd/DOCS/A.TXT;1", "/home/u/cd/Docs/a_b.txt", "Docs/a/b.txt", true, Kind::file, "Docs/a_b.txt",
         ItemOrigin::tree_entry},
        {"/media/cd/DOCS/LINK", {}, "Docs/link", true, Kind::link, {}, ItemOrigin::tree_entry},
        {"/media/cd/README.TXT;1", "/home/u/cd/Read Me.txt", "Read Me.txt", true, Kind::file, {},
         ItemOrigin::tree_entry}};
    // The items share the same strings across fields and each differs from another in only one
    // field, so a value given back from the wrong item or the wrong field would show.
    QTest::newRow("the same last component in every field") << QList<CopyItem>{
        {"/a/x", "/b/x", "x", true, Kind::file, {}, ItemOrigin::file_entry},
        {"/a/x", "/b/y", "x", true, Kind::file, {}, ItemOrigin::file_entry},
        {"/a/x", "/b/x", "y", true, Kind::file, {}, ItemOrigin::file_entry},
        {"/a/y", "/b/x", "x", true, Kind::file, {}, ItemOrigin::file_entry}};
    // Edge strings: a source with no slash, empty source, destination and name, a lone "/" and
    // "//", a name ending in a slash, and a doubled slash inside a name; the first item is not
    // allowed.
    QTest::newRow("paths without a slash, empty, and ending in one") << QList<CopyItem>{
        {"relative", "", "", false, Kind::file, {}, ItemOrigin::file_entry},
        {"", "/", "dir/", true, Kind::file, {}, ItemOrigin::file_entry},
        {"/", "//", "a//b", true, Kind::directory, {}, ItemOrigin::tree_entry}};
    // Drive-letter and double-slash sources with a doubled separator, one carrying a renamed_to of
    // "NAME (2)".
    QTest::newRow("entries of roots, as Copy writes them") << QList<CopyItem>{
        {"C://NAME", "D:/x/NAME", "NAME", true, Kind::file, {}, ItemOrigin::file_entry},
        {"//NAME", "/x/NAME (2)", "NAME", true, Kind::file, "NAME (2)", ItemOrigin::file_entry}};
    // Names are given as UTF-8 bytes that QString::fromUtf8 turns into UTF-16; the third item
    // holds an embedded NUL character, which must come back with the rest of the string after it.
    QTest::newRow("Latin-1 names, one beside a wider one") << QList<CopyItem>{
        {QString::fromUtf8("/cd/caf\xC3\xA9"), QString::fromUtf8("/d/caf\xC3\xA9"), QString::fromUtf8("caf\xC3\xA9"),
         true, Kind::file, {}, ItemOrigin::tree_entry},
        {QString::fromUtf8("/cd/\xC3\xBF"), QString::fromUtf8("/d/\xE2\x82\xAC"), QString::fromUtf8("\xC3\xBF"), true,
         Kind::file, {}, ItemOrigin::tree_entry},
        {QStringLiteral("/cd/a\u0000b"), QStringLiteral("/d/a_b"), QStringLiteral("a\u0000b"), true, Kind::file,
         QStringLiteral("a_b"), ItemOrigin::tree_entry}};
    // Kind, origin and whether it is allowed are held in a few bits each.
    QTest::newRow("every kind and origin, allowed or not") << QList<CopyItem>{
        {"/s/u", "/d/u", "u", false, Kind::unreadable, {}, ItemOrigin::tree_root},
        {"/s/p", {}, "p", true, Kind::special, {}, ItemOrigin::tree_entry},
        {"/s/l", {}, "l", false, Kind::link, {}, ItemOrigin::file_entry},
        {"/s/d", "/d/d", "d", false, Kind::directory, {}, ItemOrigin::tree_entry},
        {"/s/f", "/d/f", "f", true, Kind::file, {}, ItemOrigin::tree_root}};
    // An unpaired high surrogate starts the source and an unpaired low surrogate is the whole
    // name; both must come back unchanged rather than replaced.
    QTest::newRow("a lone surrogate stays as it was") << QList<CopyItem>{
        {QString(QChar(0xD800)) + "x", QStringLiteral("/d/x"), QString(QChar(0xDC00)), true, Kind::file, {},
         ItemOrigin::tree_entry}};
    // Text that needs surrogate pairs in UTF-16 must come back with both halves of each pair.
    QTest::newRow("names beyond the basic plane") << QList<CopyItem>{
        {QString::fromUtf8("/cd/\xF0\x9F\x98\x80"), QString::fromUtf8("/d/\xE6\x97\xA5\xE6\x9C\xAC"),
         QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC"), true, Kind::file, {}, ItemOrigin::tree_entry}};
}

void TestCopyPlan::gives_back_what_was_appended()
{
    QFETCH(QList<CopyItem>, items);
    // Built from the whole list at once; the large test builds by append instead.
    const CopyPlan plan(items);
    QCOMPARE(plan.size(), items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        QVERIFY2(same(plan.at(i), items.at(i)), qPrintable(shown(plan.at(i)) + " != " + shown(items.at(i))));
        QCOMPARE(plan.kind(i), items.at(i).kind);
        QCOMPARE(plan.allowed(i), items.at(i).allowed);
        // renamed(i) is expected to be true exactly when renamed_to is non-empty, e.g. only the
        // item with "Docs/a_b.txt" in the restore row gives true.
        QCOMPARE(plan.renamed(i), !items.at(i).renamed_to.isEmpty());
    }
    // Range-for over the plan must yield the same items in the same order as at(), and exactly
    // size() of them, which i matching items.size() at the end confirms.
    qsizetype i = 0;
    for (const CopyItem& item : plan)
        QVERIFY(same(item, items.at(i++)));
    QCOMPARE(i, items.size());
}

// Directories that come back after others (a paste of two trees' entries
// in turns) keep their own paths.
void TestCopyPlan::a_large_tree_is_given_back_in_order()
{
    QList<CopyItem> items;
    // The 3000 items cycle through seven directories D0 to D6; every eleventh is a directory and
    // every thirteenth has a renamed_to, e.g. k = 143 is both, in D3 since 143 % 7 = 3.
    for (int k = 0; k < 3000; ++k) {
        const QString dir = QStringLiteral("D%1").arg(k % 7);
        const QString name = QStringLiteral("file %1.txt").arg(k);
        items.append({"/src/" + dir + "/F" + QString::number(k), "/dest/" + dir + u'/' + name, dir + u'/' + name,
                      true, k % 11 == 0 ? Kind::directory : Kind::file,
                      k % 13 == 0 ? dir + "/renamed " + QString::number(k) : QString(), ItemOrigin::tree_entry});
    }
    // Starts empty and grows only through append(), the other way of building besides the list
    // constructor.
    CopyPlan plan;
    for (const CopyItem& item : items)
        plan.append(item);
    QCOMPARE(plan.size(), items.size());
    // Only the plan's item is printed on failure.
    for (qsizetype i = 0; i < items.size(); ++i)
        QVERIFY2(same(plan.at(i), items.at(i)), qPrintable(shown(plan.at(i))));
}

QTEST_GUILESS_MAIN(TestCopyPlan)
#include "tst_copy_plan.moc"
