// The reader's decoding of single fields, given the bytes a disc records:
// dates with their offset from UTC, Joliet names, the dates of Rock Ridge's
// TF entry. Each row is a quirk real discs hold that the tests of whole
// images cannot tell apart from its neighbours.
#include "disc/iso_fields.h"
#include "disc/joliet_name.h"
#include "disc/rock_ridge.h"

#include <QByteArray>
#include <QTest>
#include <optional>

using namespace korvel::disc;

Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

Bytes bytes_of(const QByteArray& bytes)
{
    return {reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

// A record date of 2001-02-03 04:05:06 at that offset, in quarter hours.
QByteArray record_stamp(int hour, signed char quarter_hours)
{
    const char bytes[] = {char(101), char(2), char(3), char(hour), char(5), char(6), char(quarter_hours)};
    return QByteArray(bytes, sizeof bytes);
}

// 2001-02-03 04:05:06 UTC.
constexpr qint64 stamp_utc = 981173106;

} // namespace

class DiscFieldsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reads_dates_with_their_offset_data()
    {
        QTest::addColumn<QByteArray>("recorded");
        QTest::addColumn<bool>("descriptor");
        QTest::addColumn<bool>("high_sierra");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("record, UTC") << record_stamp(4, 0) << false << false << stamp_utc;
        QTest::newRow("record, five hours west") << record_stamp(4, -20) << false << false << stamp_utc + 5 * 3600;
        QTest::newRow("record, nine hours east") << record_stamp(4, 36) << false << false << stamp_utc - 9 * 3600;
        QTest::newRow("record, an offset out of range is UTC") << record_stamp(4, -128) << false << false << stamp_utc;
        QTest::newRow("High Sierra record, no offset") << record_stamp(4, -20) << false << true << stamp_utc;
        QTest::newRow("descriptor, five hours west")
            << QByteArray("2001020304050600").append(char(-20)) << true << false << stamp_utc + 5 * 3600;
        QTest::newRow("descriptor, nine hours east")
            << QByteArray("2001020304050600").append(char(36)) << true << false << stamp_utc - 9 * 3600;
    }

    // The offset is signed: a disc mastered west of Greenwich records a
    // negative one, and its local time is later in UTC.
    void reads_dates_with_their_offset()
    {
        QFETCH(QByteArray, recorded);
        QFETCH(bool, descriptor);
        QFETCH(bool, high_sierra);
        QFETCH(qint64, seconds);
        const std::optional<std::int64_t> date =
            descriptor ? descriptor_date(bytes_of(recorded), high_sierra) : record_date(bytes_of(recorded), high_sierra);
        QVERIFY(date);
        QCOMPARE(qint64(*date), seconds);
    }

    void reads_joliet_names_data()
    {
        QTest::addColumn<QByteArray>("recorded"); // UTF-16 big-endian
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<bool>("lone_surrogate");
        const auto utf16 = [](const char* latin1) {
            QByteArray units;
            for (const char* at = latin1; *at; ++at)
                units.append('\0').append(*at);
            return units;
        };
        const QByteArray clef("\xD8\x34\xDD\x1E", 4); // U+1D11E, a pair of surrogates
        QTest::newRow("a version taken off") << utf16("README.TXT;1") << QByteArray("README.TXT") << false;
        QTest::newRow("a version of two digits") << utf16("README;12") << QByteArray("README") << false;
        QTest::newRow("no version") << utf16("README.TXT") << QByteArray("README.TXT") << false;
        QTest::newRow("a semicolon before no digits") << utf16("A;B") << QByteArray("A;B") << false;
        QTest::newRow("a name of a version alone") << utf16(";1") << QByteArray(";1") << false;
        QTest::newRow("a surrogate pair joined") << clef + utf16("x") << QByteArray("\xF0\x9D\x84\x9Ex") << false;
        QTest::newRow("a surrogate pair before a version")
            << utf16("x") + clef + utf16(";1") << QByteArray("x\xF0\x9D\x84\x9E") << false;
        QTest::newRow("a lone high surrogate") << clef.left(2) + utf16("x") << QByteArray("\xED\xA0\xB4x") << true;
        QTest::newRow("a lone low surrogate") << clef.right(2) + utf16("x") << QByteArray("\xED\xB4\x9Ex") << true;
    }

    void reads_joliet_names()
    {
        QFETCH(QByteArray, recorded);
        QFETCH(QByteArray, utf8);
        QFETCH(bool, lone_surrogate);
        const JolietName name = joliet_name(bytes_of(recorded));
        QCOMPARE(QByteArray::fromStdString(name.utf8), utf8);
        QCOMPARE(name.lone_surrogate, lone_surrogate);
    }

    void takes_the_modification_time_of_tf_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<std::optional<qint64>>("modified");
        QTest::newRow("creation, modification, access") << 0x07 << std::optional<qint64>(stamp_utc + 3600);
        QTest::newRow("modification, access") << 0x06 << std::optional<qint64>(stamp_utc);
        QTest::newRow("creation, access: no modification") << 0x05 << std::optional<qint64>();
        QTest::newRow("long form: creation, modification, access")
            << 0x87 << std::optional<qint64>(stamp_utc + 3600);
    }

    // A TF entry holds a stamp for each flag set, in the flags' order: the
    // modification time is the one after the creation time, when there is one.
    void takes_the_modification_time_of_tf()
    {
        QFETCH(int, flags);
        QFETCH(std::optional<qint64>, modified);
        const bool long_form = (flags & 0x80) != 0;
        QByteArray body(1, char(flags));
        for (int bit = 0, hour = 4; bit < 3; ++bit) {
            if ((flags & (1 << bit)) == 0)
                continue;
            body += long_form ? QByteArray("20010203") + QByteArray::number(hour).rightJustified(2, '0') +
                                    QByteArray("050600").append('\0')
                              : record_stamp(hour, 0);
            ++hour;
        }
        const QByteArray entry = QByteArray("TF").append(char(4 + body.size())).append('\1') + body;
        const SectorReader no_sectors({});
        const RockRidge found = read_rock_ridge(bytes_of(entry), 0, no_sectors);
        QCOMPARE(found.modified.has_value(), modified.has_value());
        if (modified)
            QCOMPARE(qint64(*found.modified), *modified);
    }
};

QTEST_GUILESS_MAIN(DiscFieldsTest)
#include "tst_disc_fields.moc"
