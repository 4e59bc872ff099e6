/*
 * Checks that TakenNames records each name at most once per numbered directory. insert returns
 * true only the first time, contains matches both the directory and the exact, case-sensitive
 * name, and size counts the distinct pairs. A second case spreads 20000 names over three
 * directories and checks that each one stays taken.
 */
#include "transfer/taken_names.h"

#include <QTest>

using korvel::TakenNames;

class TestTakenNames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void a_name_is_taken_once_per_directory();
    void every_name_stays_taken_as_the_set_grows();
};

void TestTakenNames::a_name_is_taken_once_per_directory()
{
    TakenNames taken;
    QVERIFY(!taken.contains(0, u"a"));
    QVERIFY(taken.insert(0, u"a"));
    QVERIFY(!taken.insert(0, u"a"));
    QVERIFY(taken.insert(1, u"a"));
    // The empty name is taken like any other name, once per directory.
    QVERIFY(taken.insert(0, u""));
    QVERIFY(!taken.insert(0, u""));
    // A name that starts another, or ends where it does, is another name.
    QVERIFY(taken.insert(0, u"ab"));
    QVERIFY(taken.insert(0, u"b"));
    QVERIFY(taken.contains(0, u"ab"));
    QVERIFY(!taken.contains(2, u"ab"));
    QVERIFY(!taken.contains(0, u"A"));
    // Five pairs: (0,a), (1,a), (0,empty), (0,ab) and (0,b).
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
        // The same name under the next directory number was never inserted, so it must not be
        // found.
        QVERIFY(!taken.contains((k + 1) % 3, QString::number(k)));
        QVERIFY(!taken.insert(k % 3, QString::number(k)));
    }
    QCOMPARE(taken.size(), names);
}

QTEST_GUILESS_MAIN(TestTakenNames)
#include "tst_taken_names.moc"
