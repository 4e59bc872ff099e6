/*
 * Checks TakenNames, a set of pairs of a directory number and a name. insert reports whether the
 * pair was new, contains tests for a pair, and size counts the pairs. Names match exactly, case
 * included, and the same name under another directory number is a separate pair. The later tests
 * add thousands of pairs and mix names that fit Latin-1 with wider ones and with characters
 * outside the Basic Multilingual Plane.
 */
#include "browse/taken_names.h"

#include <QTest>

using korvel::TakenNames;
using namespace Qt::StringLiterals;

class TestTakenNames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void a_name_is_taken_once_per_directory();
    void every_name_stays_taken_as_the_set_grows();
    void names_beyond_latin1_are_told_apart_data();
    void names_beyond_latin1_are_told_apart();
};

void TestTakenNames::a_name_is_taken_once_per_directory()
{
    TakenNames taken;
    QVERIFY(!taken.contains(0, u"a"));
    QVERIFY(taken.insert(0, u"a"));
    QVERIFY(!taken.insert(0, u"a"));
    QVERIFY(taken.insert(1, u"a"));
    // The empty name is an ordinary name: it is taken once and refused the second time.
    QVERIFY(taken.insert(0, u""));
    QVERIFY(!taken.insert(0, u""));
    // A name that starts another, or ends where it does, is another name.
    QVERIFY(taken.insert(0, u"ab"));
    QVERIFY(taken.insert(0, u"b"));
    QVERIFY(taken.contains(0, u"ab"));
    QVERIFY(!taken.contains(2, u"ab"));
    // Case is not folded, so "A" is absent although "a" is taken.
    QVERIFY(!taken.contains(0, u"A"));
    // Five pairs are held: (0,"a"), (1,"a"), (0,""), (0,"ab") and (0,"b").
    QCOMPARE(taken.size(), 5);
}

void TestTakenNames::every_name_stays_taken_as_the_set_grows()
{
    TakenNames taken;
    constexpr int names = 20000;
    for (int k = 0; k < names; ++k)
        QVERIFY(taken.insert(k % 3, QString::number(k)));
    for (int k = 0; k < names; ++k) {
        QVERIFY(taken.contains(k % 3, QString::number(k)));
        // The same name under the next directory number must be absent.
        QVERIFY(!taken.contains((k + 1) % 3, QString::number(k)));
        QVERIFY(!taken.insert(k % 3, QString::number(k)));
    }
    QCOMPARE(taken.size(), names);
}

void TestTakenNames::names_beyond_latin1_are_told_apart_data()
{
    // Names held a byte a character and names held wide, side by side in one
    // directory: each is found as itself and as nothing else.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("absent");
    // The absent names are near misses of those taken: without the accent, in the other case, or
    // doubled.
    QTest::newRow("latin-1 and beyond") << QStringList{u"caf\u00e9"_s, u"caf\u0113"_s, u"\u00ff"_s, u"\u0178"_s}
                                        << QStringList{u"cafe"_s, u"caf\u00c9"_s, u"\u00ff\u00ff"_s, u"y"_s};
    // U+1F600 is one character held in two UTF-16 units, so it sits in the list between plain
    // ASCII names.
    QTest::newRow("wide between narrow") << QStringList{u"a"_s, u"\u65e5\u672c"_s, u"b"_s, u"\U0001F600"_s, u"c"_s}
                                         << QStringList{u"\u65e5"_s, u"\u672c"_s, u"ab"_s, u"\U0001F600c"_s};
}

void TestTakenNames::names_beyond_latin1_are_told_apart()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, absent);
    TakenNames taken;
    // Enough of them that the table grows in between.
    for (int round = 0; round < 40; ++round) {
        for (const QString& name : names)
            QVERIFY(taken.insert(round, name));
    }
    for (int round = 0; round < 40; ++round) {
        for (const QString& name : names) {
            QVERIFY(taken.contains(round, name));
            QVERIFY(!taken.insert(round, name));
        }
        for (const QString& name : absent)
            QVERIFY(!taken.contains(round, name));
    }
    // Each of the 40 directory numbers holds every name exactly once.
    QCOMPARE(taken.size(), 40 * names.size());
}

QTEST_GUILESS_MAIN(TestTakenNames)
#include "tst_taken_names.moc"
