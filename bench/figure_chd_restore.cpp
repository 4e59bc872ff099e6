/*
 * Measures korvel --restore of a CHD against chdman extractcd of the same CHD. It builds a
 * 650-file tree and masters it into an ISO with genisoimage. It then writes a one-track cue naming
 * that ISO and converts the pair into a CHD with chdman createcd. The tree and the ISO are deleted
 * before timing, so only the CHD remains as input. The two are timed three rounds each on
 * process-and-children CPU, and the restore-to-extractcd ratio is reported against chd_limit.
 */
#include "figures.h"

#include <QDir>
#include <QFile>
#include <random>

namespace korvel::bench {
namespace {

// The restore may take at most 1.2 times as long as extractcd.
constexpr double chd_limit = 1.2;
constexpr int files = 650;
constexpr qint64 file_size = qint64{1} << 20;

// 650 files of 1 MiB, every other one random (stored as it is) and the rest
// numbered text (which compresses), so the CHD's hunks take each codec.
void build_disc(const QString& dir)
{
    // A fixed seed, so every run writes the same random files.
    std::mt19937 random(650);
    // One buffer: random files overwrite it in place, while text files replace it.
    QByteArray bytes(file_size, Qt::Uninitialized);
    for (int k = 0; k < files; ++k) {
        if (k % 2 == 0) {
            for (qsizetype i = 0; i < bytes.size(); ++i)
                bytes[i] = static_cast<char>(random());
        } else {
            QByteArray text;
            // Lines are appended until the text reaches at least 1 MiB, then cut to exactly
            // file_size.
            for (int line = 0; text.size() < file_size; ++line)
                text += "File " + QByteArray::number(k) + ", line " + QByteArray::number(line) + ": chapter notes\n";
            bytes = text.left(file_size);
        }
        // Names run from F0000.BIN to F0649.BIN.
        QFile file(dir + QStringLiteral("/F%1.BIN").arg(k, 4, 10, QChar(u'0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            give_up("cannot write " + file.fileName().toStdString());
    }
}

} // namespace

void chd_restore_figure(Report& report, const QString& work)
{
    report.heading("korvel --restore of a CHD of a 650 MB disc, against chdman extractcd of it (bin and cue alone)");
    const QString tree = make_dir(work + QStringLiteral("/chd tree"));
    build_disc(tree);
    const std::string iso = QFile::encodeName(work + QStringLiteral("/chd.iso")).toStdString();
    const std::string cue = QFile::encodeName(work + QStringLiteral("/chd.cue")).toStdString();
    const std::string chd = QFile::encodeName(work + QStringLiteral("/disc.chd")).toStdString();
    run_program({"genisoimage", "-quiet", "-o", iso, QFile::encodeName(tree).toStdString()});
    // The tree is only needed to master the ISO.
    QDir(tree).removeRecursively();
    QFile cue_file(QString::fromStdString(cue));
    if (!cue_file.open(QIODevice::WriteOnly) ||
        cue_file.write("FILE \"chd.iso\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n") < 0)
        give_up("cannot write " + cue);
    cue_file.close();
    run_program({"chdman", "createcd", "-i", cue, "-o", chd});
    // Once the CHD holds it, the ISO is no longer needed.
    QFile::remove(QString::fromStdString(iso));
    const QString restored = make_dir(work + QStringLiteral("/chd restored"));
    const QString extracted = make_dir(work + QStringLiteral("/chd extracted"));
    const std::string out_cue = QFile::encodeName(extracted + QStringLiteral("/out.cue")).toStdString();
    const std::string out_bin = QFile::encodeName(extracted + QStringLiteral("/out.bin")).toStdString();
    const std::string into = QFile::encodeName(restored + QStringLiteral("/disc")).toStdString();
    Trials trials;
    // Each trial is paired with remove_and_recreate of its own output directory, so its writes are
    // synced before the next timing.
    trials.add("restore", {[&] { run_program({KORVEL_BINARY, "--restore", chd, into}); },
                           [&] { remove_and_recreate(restored); }, 3, Clock::process_and_children_cpu});
    trials.add("extractcd",
               {[&] { run_program({"chdman", "extractcd", "-f", "-i", chd, "-o", out_cue, "-ob", out_bin}); },
                [&] { remove_and_recreate(extracted); }, 3, Clock::process_and_children_cpu});
    const Timings times = trials.measure();
    // As an example, a 6 s restore against a 5 s extract gives 1.2, exactly at the limit.
    report.limit("--restore of a CHD, 650 MB", format_seconds(times.at("restore")),
                 format_seconds(times.at("extractcd")),
                 times.at("restore") / times.at("extractcd"), chd_limit, "x");
    QFile::remove(QString::fromStdString(chd));
    QDir(restored).removeRecursively();
    QDir(extracted).removeRecursively();
}

} // namespace korvel::bench
