// Image containers made here from a plain image: cue sheets with one bin or
// one file per track, Nero, CloneCD and Alcohol images. Each opens by its
// descriptor and by its data file, to the same tree as the plain image; one
// without a data track says which track it found.
#include "disc/disc_source.h"
#include "disc_fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace korvel::disc;
using namespace korvel::disc::test;

// Registering Layout as a metatype lets it be a column of the data-driven cue sheet test and be
// read back with QFETCH.
Q_DECLARE_METATYPE(Layout)

namespace {

// Gives the value's four bytes in big-endian order. The Nero builder writes every length, offset
// and address this way, while the Alcohol descriptor uses le instead.
QByteArray be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}
QByteArray be64(quint64 value)
{
    QByteArray bytes(8, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}
QByteArray be16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}
// Gives the little-endian bytes of any integer type at its own width, so le<quint16> gives two
// bytes and le<quint64> gives eight. The field widths of the Alcohol descriptor depend on the
// template argument chosen at each call.
template <typename T> QByteArray le(T value)
{
    QByteArray bytes(sizeof(T), '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Builds a Nero chunk from a four-character id, then the body's length as a big-endian 32-bit
// number, then the body. An empty body, as END! has, gives eight bytes.
QByteArray chunk(const char* id, const QByteArray& body)
{
    return QByteArray(id, 4) + be32(quint32(body.size())) + body;
}

// A Nero image of one track: its sectors, then the chunks, then the footer.
QByteArray nero_image(const QByteArray& sectors, int sector_size, quint8 mode, bool version2)
{
    QByteArray chunks;
    // The chunks begin right after the sectors, so the sectors' byte length is also the offset
    // that the footer records.
    const quint64 end = quint64(sectors.size());
    if (version2) {
        QByteArray cue;
        // Each CUEX entry is eight bytes: a control byte, the track number in BCD, the index, a
        // zero byte, and a big-endian address. The -150 addresses wrap to their two's-complement
        // value in quint32. The 0xAA entry sits at the sector count, for example 2048000 bytes /
        // 2048 = 1000.
        for (const auto& [track, index, lba] : {std::tuple{0, 0, -150}, std::tuple{1, 0, -150}, std::tuple{1, 1, 0},
                                                std::tuple{0xAA, 1, int(end / sector_size)}}) {
            cue += char(0x41);
            // Puts the tens digit in the high nibble, so track 1 becomes 0x01 and track 12 would
            // become 0x12. The 0xAA entry is passed through as it is.
            cue += char(track == 0xAA ? 0xAA : (track / 10) << 4 | track % 10);
            cue += char(index);
            cue += '\0';
            cue += be32(quint32(lba));
        }
        chunks += chunk("CUEX", cue);
        // The DAOX body is 22 bytes of header and one 42-byte track entry. The track entry carries
        // the sector size, the mode byte and three 64-bit offsets, of which the last is the end of
        // the sectors.
        QByteArray dao = be32(0) + QByteArray(14, '\0') + QByteArray(1, '\0') + QByteArray(1, '\0') +
                         QByteArray(1, 1) + QByteArray(1, 1);
        dao += QByteArray(12, '\0') + be16(quint16(sector_size)) + char(mode) + QByteArray(3, '\0') + be64(0) +
               be64(0) + be64(end);
        chunks += chunk("DAOX", dao);
    } else {
        // The version-one image describes its track in ETNF instead: offset 0, length end, the
        // mode, then two zero words.
        chunks += chunk("ETNF", be32(0) + be32(quint32(end)) + be32(mode) + be32(0) + be32(0));
    }
    chunks += chunk("SINF", be32(1));
    chunks += chunk("END!", QByteArray());
    // The footer ends the file with its signature and the chunks' offset: 64 bits after NER5, 32
    // bits after NERO. Readers find the chunks through this offset.
    const QByteArray footer = version2 ? QByteArray("NER5") + be64(end) : QByteArray("NERO") + be32(quint32(end));
    return sectors + chunks + footer;
}

// Writes a CloneCD text descriptor for one session. It has four table-of-contents entries,
// matching TocEntries=4. The 0xa2 entry carries the sector count as its PLBA, and track 1 starts
// at index 0.
QByteArray clone_cd_descriptor(quint32 sectors)
{
    QByteArray text = "[CloneCD]\r\nVersion=3\r\n[Disc]\r\nTocEntries=4\r\nSessions=1\r\nDataTracksScrambled=0\r\n"
                      "[Session 1]\r\nPreGapMode=1\r\nPreGapSubC=0\r\n";
    int number = 0;
    for (const auto& [point, control, lba] : {std::tuple{"0xa0", 4, 0}, std::tuple{"0xa1", 4, 0},
                                              std::tuple{"0xa2", 4, int(sectors)}, std::tuple{"0x01", 4, 0}}) {
        text += "[Entry " + QByteArray::number(number++) + "]\r\nSession=1\r\nPoint=" + point +
                "\r\nADR=0x01\r\nControl=0x0" + QByteArray::number(control) + "\r\nTrackNo=0\r\nAMin=0\r\n"
                "ASec=0\r\nAFrame=0\r\nALBA=-150\r\nZero=0\r\nPMin=0\r\nPSec=2\r\nPFrame=0\r\nPLBA=" +
                QByteArray::number(lba) + "\r\n";
    }
    text += "[TRACK 1]\r\nMODE=1\r\nINDEX 1=0\r\n";
    return text;
}

// An Alcohol descriptor of one session and one data track, its sectors in the .mdf.
QByteArray alcohol_descriptor(quint32 sectors, quint16 sector_size)
{
    // Each offset follows from the block sizes before it: sessions_at 88, tracks_at 112, extra_at
    // 432 after four 80-byte track blocks, names_at 440, and name_text_at 456.
    constexpr int header = 88, session = 24, block = 80;
    const int sessions_at = header;
    const int tracks_at = sessions_at + session;
    const int extra_at = tracks_at + 4 * block;
    const int names_at = extra_at + 8;
    const int name_text_at = names_at + 16;
    // The signature and three 16-bit fields make 22 bytes. Padding to 80 and then two 32-bit words
    // brings the header to exactly 88, which is where sessions_at points.
    QByteArray mds = "MEDIA DESCRIPTOR" + QByteArray("\x01\x05", 2) + le<quint16>(0) + le<quint16>(1);
    mds = mds.leftJustified(80, '\0') + le<quint32>(sessions_at) + le<quint32>(0);
    // The session block is 4+4+2+1+1+2+2+4+4 = 24 bytes. It runs from -150 to the sector count and
    // ends with the offset of the track blocks.
    mds += le<qint32>(-150) + le<qint32>(qint32(sectors)) + le<quint16>(1) + char(4) + char(3) + le<quint16>(1) +
           le<quint16>(1) + le<quint32>(0) + le<quint32>(tracks_at);
    // Four 80-byte blocks are written. The three blocks with points 0xA0 to 0xA2 hold only their
    // point byte, and only the block for point 1 gets the track's fields.
    for (const int point : {0xA0, 0xA1, 0xA2, 1}) {
        QByteArray entry(block, '\0');
        entry[4] = char(point);
        if (point == 1) {
            entry[0] = char(0xAA);
            entry[2] = 0x14;
            entry[3] = 1;
            entry.replace(12, 4, le<quint32>(extra_at));
            entry.replace(16, 2, le<quint16>(sector_size));
            entry.replace(36, 4, le<quint32>(0));
            entry.replace(40, 8, le<quint64>(0));
            entry.replace(48, 4, le<quint32>(1));
            entry.replace(52, 4, le<quint32>(names_at));
        }
        mds += entry;
    }
    // The 8-byte extra block holds a zero and then the sector count.
    mds += le<quint32>(0) + le<quint32>(sectors);
    mds += le<quint32>(name_text_at) + QByteArray(12, '\0');
    // The six bytes include the string's terminating zero, so the name pattern is stored with its
    // trailing NUL.
    mds += QByteArray("*.mdf", 6);
    return mds;
}

QByteArray zero_sectors(int count)
{
    // Gives count raw sectors of 2352 zero bytes, used for audio tracks and pregaps.
    return QByteArray(count * 2352, '\0');
}

} // namespace

class DiscContainersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Builds the sample once for all tests. work_ lives as long as the test object, so plain_ and
    // work_'s tree stay valid in every test.
    void initTestCase()
    {
        QVERIFY(work_.isValid());
        SampleImage sample = write_sample_image(work_.path());
        plain_ = sample.plain;
        expected_ = std::move(sample.expected);
        // A tree that came out nearly empty fails here, instead of letting the later comparisons
        // pass on almost nothing.
        QVERIFY(expected_.size() > 10);
    }

    void opens_cue_sheets_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<Layout>("layout");
        QTest::addColumn<bool>("plain_sectors");
        QTest::newRow("MODE1/2352") << "MODE1/2352" << Layout::raw_mode1 << false;
        QTest::newRow("MODE2/2352") << "MODE2/2352" << Layout::raw_mode2 << false;
        QTest::newRow("MODE2/2336") << "MODE2/2336" << Layout::mode2_2336 << false;
        // With plain_sectors true, the bin is the plain image unchanged and the layout column goes
        // unused.
        QTest::newRow("MODE1/2048") << "MODE1/2048" << Layout::raw_mode1 << true;
    }

    // One bin of one data track, by its cue and by its bin.
    void opens_cue_sheets()
    {
        QFETCH(QString, mode);
        QFETCH(Layout, layout);
        QFETCH(bool, plain_sectors);
        QTemporaryDir dir;
        const QByteArray plain = read_file(plain_);
        write_file(dir.filePath("disc.bin"), plain_sectors ? plain : relayout(plain, layout));
        write_file(dir.filePath("disc.cue"), "FILE \"disc.bin\" BINARY\r\n  TRACK 01 " + mode.toLatin1() +
                                                 "\r\n    INDEX 01 00:00:00\r\n");
        // Each container must open both by its descriptor and by its data file found alone, and
        // give the same tree either way.
        for (const QString& name : {QStringLiteral("disc.cue"), QStringLiteral("disc.bin")}) {
            std::unique_ptr<const DiscIndex> index = open_index(dir.filePath(name));
            QVERIFY2(index, qPrintable(name));
            QCOMPARE(index_tree(*index), expected_);
        }
    }

    // An enhanced CD: audio in the first session, the data track in the last,
    // one file per track as Redump dumps come, the volume mastered for where
    // its session starts. A name with folders in the cue is looked for beside it only.
    void opens_the_last_sessions_data_track()
    {
        QTemporaryDir dir;
        constexpr int audio = 300;
        // The volume is mastered to begin at 300+6750+4500+150 = 11700. The data track's own bin
        // starts with 150 zero sectors, the pregap between INDEX 00 and INDEX 01 at 00:02:00.
        const int start = audio + 6750 + 4500 + 150;
        const QString session = dir.filePath("session.iso");
        run_tool(QStringLiteral("genisoimage"), {"-quiet", "-R", "-C", QStringLiteral("0,%1").arg(start), "-o",
                                                 session, work_.filePath("tree")});
        write_file(dir.filePath("disc (Track 1).bin"), zero_sectors(audio));
        write_file(dir.filePath("disc (Track 2).bin"), zero_sectors(150) + relayout(read_file(session), Layout::raw_mode2));
        // The second FILE names a path with folders. It still resolves to the bin beside the cue,
        // by its last component.
        write_file(dir.filePath("disc.cue"), "REM SESSION 01\n"
                                             "FILE \"disc (Track 1).bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                             "REM SESSION 02\n"
                                             "FILE \"C:\\dumps\\..\\disc (Track 2).bin\" BINARY\n  TRACK 02 MODE2/2352\n"
                                             "    INDEX 00 00:00:00\n    INDEX 01 00:02:00\n");
        std::unique_ptr<const DiscIndex> index = open_index(dir.filePath("disc.cue"));
        QVERIFY(index);
        // The image must open with no problems recorded, not just give the right tree.
        QVERIFY(index->problems().empty());
        QCOMPARE(index_tree(*index), expected_);
    }

    // Audio and data tracks in one bin, with pregaps: bchunk, reading the
    // same cue, cuts out the same data track the reader finds.
    void opens_a_data_track_after_audio_in_one_bin()
    {
        QTemporaryDir dir;
        constexpr int audio = 1000;
        const QString session = dir.filePath("session.iso");
        run_tool(QStringLiteral("genisoimage"), {"-quiet", "-R", "-C", QStringLiteral("0,%1").arg(audio + 150), "-o",
                                                 session, work_.filePath("tree")});
        const QByteArray track = relayout(read_file(session), Layout::raw_mode1);
        write_file(dir.filePath("disc.bin"), zero_sectors(audio + 150) + track);
        write_file(dir.filePath("disc.cue"), "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                             "  TRACK 02 MODE1/2352\n    INDEX 00 00:13:25\n    INDEX 01 00:15:25\n");
        std::unique_ptr<const DiscIndex> index = open_index(dir.filePath("disc.cue"));
        QVERIFY(index);
        QCOMPARE(index_tree(*index), expected_);
        index = open_index(dir.filePath("disc.bin"));
        QVERIFY(index);
        QCOMPARE(index_tree(*index), expected_);
        // bchunk names its outputs from the given base and the track number, so track 2 comes out
        // as out02.iso. It must equal the session image byte for byte.
        run_tool(QStringLiteral("bchunk"), {dir.filePath("disc.bin"), dir.filePath("disc.cue"), dir.filePath("out")});
        QCOMPARE(read_file(dir.filePath("out02.iso")), read_file(session));
    }

    void says_which_track_it_found_data()
    {
        QTest::addColumn<QByteArray>("cue");
        QTest::addColumn<QByteArray>("words");
        QTest::addColumn<ProblemCode>("code");
        // Three rows share unreadable_container, so only the words in the text tell them apart.
        constexpr ProblemCode container = ProblemCode::unreadable_container;
        QTest::newRow("audio only") << QByteArray("FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n")
                                    << QByteArray("track 1 is an audio track") << ProblemCode::no_data_track;
        QTest::newRow("file elsewhere")
            << QByteArray("FILE \"../elsewhere/other.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n")
            << QByteArray("cannot be opened") << container;
        QTest::newRow("no index") << QByteArray("FILE \"disc.bin\" BINARY\n  TRACK 01 MODE1/2352\n")
                                  << QByteArray("no INDEX 01") << container;
        QTest::newRow("unknown mode") << QByteArray("FILE \"disc.bin\" BINARY\n  TRACK 01 MODE9/1234\n")
                                      << QByteArray("not known") << container;
    }

    void says_which_track_it_found()
    {
        QFETCH(QByteArray, cue);
        QFETCH(QByteArray, words);
        QFETCH(ProblemCode, code);
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("inner"));
        write_file(dir.filePath("inner/disc.bin"), zero_sectors(100));
        // A valid image does exist at ../elsewhere/other.bin. The "file elsewhere" row still
        // expects "cannot be opened", so a cue path leading out of the cue's folder is not
        // followed.
        write_file(dir.filePath("elsewhere/other.bin"), relayout(read_file(plain_), Layout::raw_mode1));
        write_file(dir.filePath("inner/disc.cue"), cue);
        Problem error;
        // open_disc reports failure through its return value and fills error. The path goes
        // through QFile::encodeName to get the file system's byte encoding.
        QVERIFY(!open_disc(QFile::encodeName(dir.filePath("inner/disc.cue")).toStdString(), error));
        QCOMPARE(error.code, code);
        // The cue sheet's code is one for many reasons: the text a user is shown tells which.
        QVERIFY2(error.text.find(words.constData()) != std::string::npos, error.text.c_str());
    }

    void opens_nero_images_data()
    {
        QTest::addColumn<bool>("version2");
        QTest::addColumn<bool>("raw");
        QTest::newRow("NER5, disc at once, 2048") << true << false;
        QTest::newRow("NER5, disc at once, 2352") << true << true;
        QTest::newRow("NERO, track at once, 2048") << false << false;
        QTest::newRow("NERO, track at once, 2352") << false << true;
    }

    void opens_nero_images()
    {
        QFETCH(bool, version2);
        QFETCH(bool, raw);
        QTemporaryDir dir;
        const QByteArray plain = read_file(plain_);
        // Raw rows pass 2352-byte sectors with mode byte 0x05, and plain rows pass 2048-byte
        // sectors with 0x00.
        write_file(dir.filePath("disc.nrg"), nero_image(raw ? relayout(plain, Layout::raw_mode1) : plain,
                                                        raw ? 2352 : 2048, raw ? 0x05 : 0x00, version2));
        std::unique_ptr<const DiscIndex> index = open_index(dir.filePath("disc.nrg"));
        QVERIFY(index);
        QCOMPARE(index_tree(*index), expected_);
    }

    // A footer whose chunk offset points into the footer itself holds no
    // chunks: the file is read as the plain image it starts with, not thrown on.
    void answers_nero_footers_pointing_into_themselves_data()
    {
        QTest::addColumn<bool>("version2");
        QTest::newRow("NER5") << true;
        QTest::newRow("NERO") << false;
    }

    void answers_nero_footers_pointing_into_themselves()
    {
        QFETCH(bool, version2);
        QTemporaryDir dir;
        QByteArray image = nero_image(read_file(plain_), 2048, 0x00, version2);
        const auto inside = quint64(image.size() - 2);
        image.replace(image.size() - (version2 ? 8 : 4), version2 ? 8 : 4,
                      version2 ? be64(inside) : be32(quint32(inside)));
        write_file(dir.filePath("disc.nrg"), image);
        std::unique_ptr<const DiscIndex> index = open_index(dir.filePath("disc.nrg"));
        QVERIFY(index);
        QCOMPARE(index_tree(*index), expected_);
    }

    void finds_no_files_in_nero_audio()
    {
        QTemporaryDir dir;
        // Forty zero sectors are described with mode byte 0x07, and opening is expected to fail
        // with no_data_track rather than succeed with an empty tree.
        write_file(dir.filePath("disc.nrg"), nero_image(zero_sectors(40), 2352, 0x07, true));
        Problem error;
        QVERIFY(!open_disc(QFile::encodeName(dir.filePath("disc.nrg")).toStdString(), error));
        QCOMPARE(error.code, ProblemCode::no_data_track);
    }

    // CloneCD: the .ccd's table of contents, the raw .img, its .sub beside.
    void opens_clone_cd_images()
    {
        QTemporaryDir dir;
        const QByteArray raw = relayout(read_file(plain_), Layout::raw_mode1);
        // The sector count comes from the raw size: bytes / 2352. The .sub file beside it holds 96
        // zero bytes for each sector.
        const quint32 sectors = quint32(raw.size() / 2352);
        write_file(dir.filePath("disc.img"), raw);
        write_file(dir.filePath("disc.sub"), QByteArray(qsizetype(sectors) * 96, '\0'));
        write_file(dir.filePath("disc.ccd"), clone_cd_descriptor(sectors));
        for (const QString& name : {QStringLiteral("disc.ccd"), QStringLiteral("disc.img")}) {
            std::unique_ptr<const DiscIndex> index = open_index(dir.filePath(name));
            QVERIFY2(index, qPrintable(name));
            QCOMPARE(index_tree(*index), expected_);
        }
    }

    void opens_alcohol_images_data()
    {
        QTest::addColumn<bool>("raw");
        QTest::newRow("2048") << false;
        QTest::newRow("2352") << true;
    }

    void opens_alcohol_images()
    {
        QFETCH(bool, raw);
        QTemporaryDir dir;
        const QByteArray plain = read_file(plain_);
        const QByteArray data = raw ? relayout(plain, Layout::raw_mode1) : plain;
        const quint16 size = raw ? 2352 : 2048;
        write_file(dir.filePath("disc.mdf"), data);
        // The sector count given to the descriptor is the .mdf size divided by the sector size of
        // the row, for example 2048 or 2352.
        write_file(dir.filePath("disc.mds"), alcohol_descriptor(quint32(data.size() / size), size));
        for (const QString& name : {QStringLiteral("disc.mds"), QStringLiteral("disc.mdf")}) {
            std::unique_ptr<const DiscIndex> index = open_index(dir.filePath(name));
            QVERIFY2(index, qPrintable(name));
            QCOMPARE(index_tree(*index), expected_);
        }
    }

private:
    // Holds the sample image and its tree for all tests. It is removed when the test object is
    // destroyed.
    QTemporaryDir work_;
    QString plain_;
    // The tree of the plain image. Every container opened here must give exactly this tree.
    SeenTree expected_;
};

// Runs the tests without a GUI application object, since only files are read.
QTEST_GUILESS_MAIN(DiscContainersTest)
#include "tst_disc_containers.moc"
