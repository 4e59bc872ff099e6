// CHD images written here by chdman from the tests' own cue sheets and
// CloneCD images (through a cue sheet naming the .img: chdman reads no .ccd),
// with each codec chdman offers for CDs and its default:
// each must show the tree of the image it was made from and give every
// sector's bytes as that image does. A flipped byte in a hunk makes only its
// sectors unreadable; one in the map, or a CHD of no CD, is turned away with why.
#include "disc/cd_ecc.h"
#include "disc/disc_source.h"
#include "disc_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace korvel::disc;
using namespace korvel::disc::test;

Q_DECLARE_METATYPE(Layout)

namespace {

std::string native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

DiscSource open_source(const QString& path)
{
    Problem error;
    std::optional<DiscSource> source = open_disc_source(native(path), error);
    if (!source)
        qFatal("cannot open %s: %s", qPrintable(path), error.text.c_str());
    return *source;
}

// Every sector's user data from the volume's first on, one at a time, with
// an empty array for a sector that cannot be read.
QList<QByteArray> sectors_of(const DiscSource& source)
{
    QList<QByteArray> sectors;
    for (std::uint32_t sector = source.volume_start; sector < source.reader->end_sector(); ++sector) {
        QByteArray data(qsizetype(source.reader->data_size(sector, false)), '\0');
        const Problem error =
            source.reader->read(sector, 1, false, std::as_writable_bytes(std::span(data.data(), data.size())));
        sectors.append(error.failed() ? QByteArray() : data);
    }
    return sectors;
}

QByteArray clone_cd_descriptor(quint32 sectors)
{
    QByteArray text = "[CloneCD]\r\nVersion=3\r\n[Disc]\r\nTocEntries=4\r\nSessions=1\r\nDataTracksScrambled=0\r\n"
                      "[Session 1]\r\nPreGapMode=1\r\nPreGapSubC=0\r\n";
    int number = 0;
    for (const auto& [point, lba] : {std::pair{"0xa0", 0}, std::pair{"0xa1", 0}, std::pair{"0xa2", int(sectors)},
                                     std::pair{"0x01", 0}}) {
        text += "[Entry " + QByteArray::number(number++) + "]\r\nSession=1\r\nPoint=" + point +
                "\r\nADR=0x01\r\nControl=0x04\r\nTrackNo=0\r\nAMin=0\r\nASec=0\r\nAFrame=0\r\nALBA=-150\r\n"
                "Zero=0\r\nPMin=0\r\nPSec=2\r\nPFrame=0\r\nPLBA=" + QByteArray::number(lba) + "\r\n";
    }
    return text + "[TRACK 1]\r\nMODE=1\r\nINDEX 1=0\r\n";
}

// The EDC of a mode 1 sector: CRC-32 (reflected polynomial 0xD8018001) of
// its first 2064 bytes, stored little-endian after them.
void put_edc(char* sector)
{
    quint32 crc = 0;
    for (int index = 0; index < 2064; ++index) {
        crc ^= quint8(sector[index]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1) != 0 ? 0xD8018001u : 0u);
    }
    qToLittleEndian(crc, sector + 2064);
}

quint64 be64_at(const QByteArray& bytes, qsizetype at)
{
    return qFromBigEndian<quint64>(bytes.constData() + at);
}

} // namespace

class DiscChdTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(work_.isValid());
        SampleImage sample = write_sample_image(work_.path());
        plain_ = sample.plain;
        expected_ = std::move(sample.expected);
        QVERIFY(expected_.size() > 10);
    }

    void opens_chds_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("codec");
        for (const char* source : {"MODE1/2048", "MODE1/2352", "MODE2/2352", "CloneCD"})
            for (const char* codec : {"", "cdlz", "cdzl", "cdfl", "none"})
                QTest::addRow("%s %s", source, *codec ? codec : "default") << source << codec;
    }

    // Made from a cue sheet's bin or a CloneCD image, read by the CHD alone.
    void opens_chds()
    {
        QFETCH(QString, source);
        QFETCH(QString, codec);
        QTemporaryDir dir;
        const QString descriptor = write_source(dir, source);
        const QString chd = dir.filePath("disc.chd");
        make_chd(source == "CloneCD" ? dir.filePath("img.cue") : descriptor, chd, codec);
        std::unique_ptr<const DiscIndex> index = open_index(chd);
        QVERIFY(index);
        QCOMPARE(index_tree(*index), expected_);
        const QList<QByteArray> from_chd = sectors_of(open_source(chd));
        QCOMPARE(from_chd, sectors_of(open_source(descriptor)));
        QVERIFY(!from_chd.contains(QByteArray()));
    }

    // An audio track first and the data track after it with a pregap in the
    // bin: the CHD's data track lies where the cue sheet's does.
    void opens_a_data_track_after_audio()
    {
        QTemporaryDir dir;
        const QString session = dir.filePath("session.iso");
        run_tool(QStringLiteral("genisoimage"),
                 {"-quiet", "-R", "-J", "-C", "0,450", "-o", session, work_.filePath("tree")});
        const QByteArray audio(300 * 2352, '\x11');
        write_file(dir.filePath("disc.bin"),
                   audio + QByteArray(150 * 2352, '\0') + relayout(read_file(session), Layout::raw_mode1));
        write_file(dir.filePath("disc.cue"), "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                             "  TRACK 02 MODE1/2352\n    INDEX 00 00:04:00\n    INDEX 01 00:06:00\n");
        make_chd(dir.filePath("disc.cue"), dir.filePath("disc.chd"), QString());
        const DiscSource chd = open_source(dir.filePath("disc.chd"));
        const DiscSource cue = open_source(dir.filePath("disc.cue"));
        QCOMPARE(chd.volume_start, cue.volume_start);
        QCOMPARE(sectors_of(chd), sectors_of(cue));
        QCOMPARE(index_tree(*open_index(dir.filePath("disc.chd"))), expected_);
    }

    // Sectors with a true EDC and parity: chdman leaves out their sync and
    // parity (the CHD is no bigger than one of sectors with none), and the
    // reader computes them again, else the hunks would fail their CRC.
    void reads_sectors_whose_parity_was_left_out()
    {
        QTemporaryDir dir;
        QByteArray checked = relayout(read_file(plain_), Layout::raw_mode1);
        for (qsizetype at = 0; at < checked.size(); at += 2352)
            put_edc(checked.data() + at);
        QByteArray whole = checked;
        for (qsizetype at = 0; at < whole.size(); at += 2352)
            restore_sync_and_ecc(
                std::span<unsigned char, 2352>(reinterpret_cast<unsigned char*>(whole.data() + at), 2352));
        for (const auto& [name, bytes] : {std::pair{"whole", whole}, std::pair{"checked", checked}}) {
            write_file(dir.filePath(QString::fromLatin1(name) + ".bin"), bytes);
            write_file(dir.filePath(QString::fromLatin1(name) + ".cue"),
                       "FILE \"" + QByteArray(name) + ".bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
            make_chd(dir.filePath(QString::fromLatin1(name) + ".cue"), dir.filePath(QString::fromLatin1(name) + ".chd"),
                     QStringLiteral("cdzl"));
        }
        // Kept, the parity would add some 276 bytes a sector that do not compress.
        const qint64 sectors = whole.size() / 2352;
        const qint64 stripped = QFileInfo(dir.filePath("whole.chd")).size();
        const qint64 without = QFileInfo(dir.filePath("checked.chd")).size();
        QVERIFY2(stripped < without + sectors * 20,
                 qPrintable(QStringLiteral("%1 against %2").arg(stripped).arg(without)));
        const QList<QByteArray> sectors_read = sectors_of(open_source(dir.filePath("whole.chd")));
        QVERIFY(!sectors_read.contains(QByteArray()));
        QCOMPARE(sectors_read, sectors_of(open_source(dir.filePath("whole.cue"))));
    }

    // A changed byte in a hunk's stored bytes: that hunk fails its CRC, so
    // its sectors cannot be read, and every other sector reads as before.
    void a_damaged_hunk_is_unreadable_sectors()
    {
        QTemporaryDir dir;
        const QString descriptor = write_source(dir, QStringLiteral("MODE1/2048"));
        make_chd(descriptor, dir.filePath("disc.chd"), QStringLiteral("cdzl"));
        QByteArray chd = read_file(dir.filePath("disc.chd"));
        const quint64 map_at = be64_at(chd, 40);
        const quint64 first_hunk_at = be64_at(chd, map_at + 2) & 0xFFFFFFFFFFFFull;
        const qsizetype flipped = qsizetype(first_hunk_at + (map_at - first_hunk_at) / 2);
        chd[flipped] = char(chd[flipped] ^ 0x40);
        write_file(dir.filePath("disc.chd"), chd);
        const QList<QByteArray> damaged = sectors_of(open_source(dir.filePath("disc.chd")));
        const QList<QByteArray> intact = sectors_of(open_source(descriptor));
        QCOMPARE(damaged.size(), intact.size());
        qsizetype unreadable = 0;
        for (qsizetype sector = 0; sector < damaged.size(); ++sector) {
            if (damaged[sector].isEmpty())
                ++unreadable;
            else
                QCOMPARE(damaged[sector], intact[sector]);
        }
        QVERIFY(unreadable > 0);
        QVERIFY(unreadable <= 8); // one hunk of eight frames
    }

    // A changed byte in the compressed map: the map's CRC (or its code) fails.
    void a_damaged_map_is_turned_away()
    {
        QTemporaryDir dir;
        make_chd(write_source(dir, QStringLiteral("MODE1/2048")), dir.filePath("disc.chd"), QString());
        QByteArray chd = read_file(dir.filePath("disc.chd"));
        const qsizetype flipped = qsizetype(be64_at(chd, 40) + 16 + 20);
        chd[flipped] = char(chd[flipped] ^ 0x04);
        write_file(dir.filePath("disc.chd"), chd);
        Problem error;
        QVERIFY(!open_disc(native(dir.filePath("disc.chd")), error));
        QCOMPARE(error.code, ProblemCode::unreadable_container);
        QVERIFY2(error.text.find("hunk map is damaged") != std::string::npos, error.text.c_str());
    }

    void says_what_it_cannot_read_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::addColumn<ProblemCode>("code");
        constexpr ProblemCode container = ProblemCode::unreadable_container;
        QTest::newRow("hard disk") << "hd" << "holds a hard disk, not a CD" << container;
        QTest::newRow("GD-ROM") << "gd" << "holds a GD-ROM, not a CD" << container;
        QTest::newRow("parent") << "child" << "parent CHD, which is needed" << container;
        QTest::newRow("audio only") << "audio" << "track 1 is an audio track" << ProblemCode::no_data_track;
        QTest::newRow("cut short") << "cut" << "CHD's hunk map is cut short" << container;
    }

    void says_what_it_cannot_read()
    {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const QString chd = dir.filePath("disc.chd");
        if (kind == "hd") {
            write_file(dir.filePath("disk.raw"), QByteArray(1024 * 1024, '\x5A'));
            run_tool(QStringLiteral("chdman"), {"createhd", "-i", dir.filePath("disk.raw"), "-o", chd});
        } else if (kind == "gd") {
            write_file(dir.filePath("track01.bin"), relayout(read_file(plain_), Layout::raw_mode1));
            write_file(dir.filePath("disc.gdi"), "1\n1 0 4 2352 track01.bin 0\n");
            make_chd(dir.filePath("disc.gdi"), chd, QString());
        } else if (kind == "child") {
            const QString descriptor = write_source(dir, QStringLiteral("MODE1/2048"));
            make_chd(descriptor, dir.filePath("parent.chd"), QString());
            run_tool(QStringLiteral("chdman"),
                     {"createcd", "-i", descriptor, "-o", chd, "-op", dir.filePath("parent.chd")});
        } else if (kind == "audio") {
            write_file(dir.filePath("disc.bin"), QByteArray(400 * 2352, '\x11'));
            write_file(dir.filePath("disc.cue"), "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
            make_chd(dir.filePath("disc.cue"), chd, QString());
        } else {
            make_chd(write_source(dir, QStringLiteral("MODE1/2048")), chd, QString());
            const QByteArray bytes = read_file(chd);
            write_file(chd, bytes.left(qsizetype(be64_at(bytes, 40)) + 20));
        }
        QFETCH(ProblemCode, code);
        Problem error;
        QVERIFY(!open_disc(native(chd), error));
        QCOMPARE(error.code, code);
        // The container's code is one for many reasons: the text a user is shown tells which.
        QVERIFY2(error.text.find(said.toStdString()) != std::string::npos, error.text.c_str());
    }

private:
    // The source image in dir, made from the plain image; its descriptor's path.
    QString write_source(const QTemporaryDir& dir, const QString& source) const
    {
        const QByteArray plain = read_file(plain_);
        if (source == "CloneCD") {
            const QByteArray raw = relayout(plain, Layout::raw_mode1);
            write_file(dir.filePath("disc.img"), raw);
            write_file(dir.filePath("disc.sub"), QByteArray(raw.size() / 2352 * 96, '\0'));
            write_file(dir.filePath("disc.ccd"), clone_cd_descriptor(quint32(raw.size() / 2352)));
            write_file(dir.filePath("img.cue"),
                       "FILE \"disc.img\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
            return dir.filePath("disc.ccd");
        }
        const bool plain_sectors = source == "MODE1/2048";
        write_file(dir.filePath("disc.bin"),
                   plain_sectors ? plain
                                 : relayout(plain, source == "MODE2/2352" ? Layout::raw_mode2 : Layout::raw_mode1));
        write_file(dir.filePath("disc.cue"),
                   "FILE \"disc.bin\" BINARY\r\n  TRACK 01 " + source.toLatin1() + "\r\n    INDEX 01 00:00:00\r\n");
        return dir.filePath("disc.cue");
    }

    static void make_chd(const QString& from, const QString& chd, const QString& codec)
    {
        QStringList arguments{"createcd", "-i", from, "-o", chd};
        if (!codec.isEmpty())
            arguments << "-c" << codec;
        run_tool(QStringLiteral("chdman"), arguments);
    }

    QTemporaryDir work_;
    QString plain_;
    SeenTree expected_;
};

QTEST_GUILESS_MAIN(DiscChdTest)
#include "tst_disc_chd.moc"
