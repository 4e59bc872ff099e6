/*
 * Checks korvel::long_name_order, which returns indexes into the names it is given rather than the
 * sorted names themselves. The in_order helper applies such an index list to any list of the same
 * length. The data rows compare the reordered names with a file-manager order: digits by value,
 * letters without regard to case, and "." and ".." held in place. The last test applies the order
 * computed from the shown names to a parallel list of on-disc names.
 */
#include "browse/long_name_order.h"

#include <QTest>

namespace {

// Builds the list whose k-th element is names[order[k]], so names {"b","a"} with order {1,0} give
// {"a","b"}; every index must be valid in names, since at() is used.
QStringList in_order(const QStringList& names, const QList<qsizetype>& order)
{
    QStringList ordered;
    for (const qsizetype index : order)
        ordered.append(names.at(index));
    return ordered;
}

} // namespace

class TestLongNameOrder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sorts_as_file_managers_do_data();
    void sorts_as_file_managers_do();
    void the_order_applies_to_a_parallel_list();
};

void TestLongNameOrder::sorts_as_file_managers_do_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("empty") << QStringList{} << QStringList{};
    // Digit runs compare by numeric value, so "Chapter 2" comes before "Chapter 10" although "1"
    // sorts before "2" as a character.
    QTest::newRow("numbers by value") << QStringList{"Chapter 10", "Chapter 2", "Chapter 1"}
                                      << QStringList{"Chapter 1", "Chapter 2", "Chapter 10"};
    // Zero-padded runs still order by value: 0006 < 0042 < 0054 < 0062.
    QTest::newRow("leading zeros") << QStringList{"record.0054", "record.0006", "record.0062", "record.0042"}
                                   << QStringList{"record.0006", "record.0042", "record.0054", "record.0062"};
    // Upper- and lower-case names interleave alphabetically instead of all capitals coming first.
    QTest::newRow("case does not split the letters") << QStringList{"b", "README", "a", "Zeta"}
                                                     << QStringList{"a", "b", "README", "Zeta"};
    QTest::newRow("letters outside ASCII among their neighbours") << QStringList{"Zürich", "München", "Ulm"}
                                                                  << QStringList{"München", "Ulm", "Zürich"};
    // "." and ".." stay where the listing has them, whatever sorts before them.
    QTest::newRow("dots keep their places") << QStringList{".", "..", "b", "a"} << QStringList{".", "..", "a", "b"};
    // With "." and ".." at positions 1 and 2, only the other names are sorted around them, so "a"
    // takes position 0 and "b" position 3.
    QTest::newRow("dots after other names") << QStringList{"b", ".", "..", "a"} << QStringList{"a", ".", "..", "b"};
}

void TestLongNameOrder::sorts_as_file_managers_do()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, sorted);
    // Passing the index list through in_order turns it back into names, so it can be compared with
    // the expected list directly.
    QCOMPARE(in_order(names, korvel::long_name_order(names, {})), sorted);
}

void TestLongNameOrder::the_order_applies_to_a_parallel_list()
{
    const QStringList shown{"Chapter 10", "..", "Chapter 9"};
    const QStringList on_disc{"CH10.;1", "..", "CH9.;1"};
    // "Chapter 9" (index 2) sorts before "Chapter 10" (index 0), and ".." keeps its place at index
    // 1, which gives {2, 1, 0}.
    QCOMPARE(korvel::long_name_order(shown, {}), (QList<qsizetype>{2, 1, 0}));
    // The same indexes put the on-disc names in the shown order, so each disc name stays beside
    // its long name.
    QCOMPARE(in_order(on_disc, korvel::long_name_order(shown, {})), (QStringList{"CH9.;1", "..", "CH10.;1"}));
}

QTEST_MAIN(TestLongNameOrder)
#include "tst_long_name_order.moc"
