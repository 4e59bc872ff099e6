// The table index under names chosen to collide: a table is outside input, and
// its names must not be able to make the index's build worse than linear.
#include "browse/iso_name.h"
#include "browse/name_index.h"

#include <QTest>

using korvel::EntryKind;
using korvel::NameIndex;

namespace {

constexpr quint64 known_seed = 0x5eed5eed5eed5eedULL;

// count names that all start their probe at slot 0 of an index of count
// names under the seed: what a table written against a known seed would hold.
QStringList colliding_names(qsizetype count, quint64 seed)
{
    const quint32 mask = static_cast<quint32>(std::bit_ceil(static_cast<std::size_t>(2 * count + 1)) - 1);
    QStringList names;
    for (qint64 k = 0; names.size() < count; ++k) {
        QString name = QStringLiteral("C%1.TXT;1").arg(k);
        if ((korvel::key_hash(name, seed) & mask) == 0)
            names.append(std::move(name));
    }
    return names;
}

} // namespace

class TestNameIndex : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { korvel::set_key_hash_seed(korvel::fresh_key_hash_seed()); }
    void colliding_names_build_in_linear_probes_data();
    void colliding_names_build_in_linear_probes();
    void the_seed_is_random_unless_set();
};

void TestNameIndex::colliding_names_build_in_linear_probes_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("500 names") << 500;
    QTest::newRow("1500 names") << 1500;
}

void TestNameIndex::colliding_names_build_in_linear_probes()
{
    QFETCH(int, count);
    korvel::set_key_hash_seed(known_seed);
    const QStringList names = colliding_names(count, known_seed);
    const QList<EntryKind> kinds(names.size(), EntryKind::file);
    const NameIndex index(names, kinds);
    // Linear probing of names that share one start slot costs count² / 2.
    QVERIFY2(index.build_probes() <= 70 * qsizetype{count},
             qPrintable(QStringLiteral("%1 probes for %2 names").arg(index.build_probes()).arg(count)));
    for (qsizetype i = 0; i < names.size(); ++i)
        QCOMPARE(index.find(names.at(i), EntryKind::file), i);
    QCOMPARE(index.find(u"C0.TXT;2", EntryKind::file), names.indexOf(QStringLiteral("C0.TXT;1")));
}

void TestNameIndex::the_seed_is_random_unless_set()
{
    const quint64 chosen = korvel::key_hash_seed();
    QVERIFY(korvel::fresh_key_hash_seed() != korvel::fresh_key_hash_seed());
    korvel::set_key_hash_seed(known_seed);
    QCOMPARE(korvel::key_hash_seed(), known_seed);
    // An index takes the seed in force when it is built.
    const NameIndex index({QStringLiteral("A.TXT;1")}, {EntryKind::file});
    QCOMPARE(index.hash_of(u"a.txt"), korvel::key_hash(u"A.TXT;1", known_seed));
    QVERIFY(chosen != known_seed);
}

QTEST_APPLESS_MAIN(TestNameIndex)
#include "tst_name_index.moc"
