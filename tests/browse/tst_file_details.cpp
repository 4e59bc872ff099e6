/*
 * Checks two text helpers through data-driven tests: date_text writes a QDateTime as weekday,
 * month, unpadded day, zero-padded time and year, and details_message joins a shown name, a byte
 * count and that date text. initTestCase sets a German locale before any row runs, so a row passes
 * only if the English names do not follow the locale. Each _data function fills the table that
 * QFETCH reads in the test of the same name.
 */
#include "browse/file_details.h"

#include <QLocale>
#include <QTest>

class TestFileDetails : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void date_text_data();
    void date_text();
    void message_data();
    void message();
};

void TestFileDetails::initTestCase()
{
    // The names must not follow the user's language.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // LC_ALL is set as well as the Qt default, so a formatter that reads the C library's locale
    // also sees German.
    qputenv("LC_ALL", "de_DE.UTF-8");
}

void TestFileDetails::date_text_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("text");
    QTest::newRow("afternoon") << QDateTime(QDate(1998, 8, 19), QTime(14, 3, 7)) << "Wed Aug 19 14:03:07 1998";
    // Day 9 comes out as "9", with no leading zero or space, while hour 9 and minute 5 come out as
    // "09" and "05".
    QTest::newRow("day below ten, morning") << QDateTime(QDate(1998, 8, 9), QTime(9, 5, 3))
                                            << "Sun Aug 9 09:05:03 1998";
    // Midnight has to print as 00:00:00, not as 12 or 24.
    QTest::newRow("midnight new year") << QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0)) << "Sat Jan 1 00:00:00 2000";
    QTest::newRow("monday in december") << QDateTime(QDate(2026, 12, 14), QTime(23, 59, 59))
                                        << "Mon Dec 14 23:59:59 2026";
}

void TestFileDetails::date_text()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, text);
    QCOMPARE(korvel::date_text(time), text);
}

void TestFileDetails::message_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("message");
    const QString date = "Wed Aug 19 14:03:07 1998";
    QTest::newRow("long name") << "Read Me First.txt" << qint64(1234)
                               << "Read Me First.txt: 1234 bytes, last modified on " + date;
    QTest::newRow("empty file") << "empty" << qint64(0) << "empty: 0 bytes, last modified on " + date;
    // 5000000000 does not fit in 32 bits, so the qint64 size must be printed whole.
    QTest::newRow("large file") << "disc.iso" << qint64(5000000000) << "disc.iso: 5000000000 bytes, last modified on " + date;
    // 150 copies of 'n': the expected message holds the name uncut.
    const QString long_name(150, u'n');
    QTest::newRow("name of 150 characters shown whole") << long_name << qint64(7)
                                                        << long_name + ": 7 bytes, last modified on " + date;
}

void TestFileDetails::message()
{
    QFETCH(QString, shown);
    QFETCH(qint64, size);
    QFETCH(QString, message);
    // Every row uses the same time as the date constant in message_data.
    QCOMPARE(korvel::details_message(shown, size, QDateTime(QDate(1998, 8, 19), QTime(14, 3, 7))), message);
}

// Runs with no QApplication, since neither helper needs one.
QTEST_APPLESS_MAIN(TestFileDetails)
#include "tst_file_details.moc"
