/*
 * Builds two source trees in the work folder, times korvel --restore of each against cp -a of the
 * same tree, and then measures the peak resident set of one more restore. The first tree has 2,000
 * directories of small files, each with a TRANS.TBL table giving long names. The second tree has
 * large payload files. Both commands are timed as process_and_children_cpu, so the CPU time of the
 * child program is what gets compared. The destination is removed and synced before every timed
 * run and again after each set, so each copy starts from nothing.
 */
#include "disc_tree.h"
#include "figures.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

namespace korvel::bench {
namespace {

constexpr double restore_limit = 1.15;
// 50 MiB in bytes: 50 << 20 = 52,428,800.
constexpr qint64 resident_limit = qint64{50} << 20;

// One directory of a disc: `files` files of 4 KiB under short names, the given
// sub-directories, and a table giving every one its long name.
void build_directory(const QString& dir, int files, const QStringList& sub_directories)
{
    make_dir(dir);
    QByteArray table;
    const QByteArray contents(4096, 'k');
    for (int k = 0; k < files; ++k) {
        // Short names are zero-padded to seven digits: k = 42 gives "F0000042.TXT;1".
        const QString name = QStringLiteral("F%1.TXT;1").arg(k, 7, 10, QChar(u'0'));
        write_bytes(dir + u'/' + name, contents);
        // Each file line pairs the short name with a long one, for example "F F0000042.TXT;1
        // Chapter 42 notes.txt".
        table += "F " + name.toUtf8() + "  Chapter " + QByteArray::number(k) + " notes.txt\n";
    }
    // mid(1) drops the leading letter, so sub-directory "S0003" gets the line "D S0003  Part 0003
    // of the disc".
    for (const QString& sub : sub_directories)
        table += "D " + sub.toUtf8() + "  Part " + sub.mid(1).toUtf8() + " of the disc\n";
    write_bytes(dir + QStringLiteral("/TRANS.TBL"), table);
}

// 40 directories of 49 sub-directories each: 2,000 directories of 10 files.
void build_large_tree(const QString& root)
{
    QStringList top;
    for (int d = 0; d < 40; ++d)
        top << QStringLiteral("D%1").arg(d, 4, 10, QChar(u'0'));
    // The root holds no files, only the 40 top directories. Each top directory and each of its 49
    // sub-directories holds 10 files, which gives 40 × 50 = 2,000 directories and 20,000 files.
    build_directory(root, 0, top);
    for (const QString& dir : top) {
        QStringList subs;
        for (int s = 0; s < 49; ++s)
            subs << QStringLiteral("S%1").arg(s, 4, 10, QChar(u'0'));
        build_directory(root + u'/' + dir, 10, subs);
        for (const QString& sub : subs)
            build_directory(root + u'/' + dir + u'/' + sub, 10, {});
    }
}

void restore_set(Report& report, const QString& source, const QString& destination, const std::string& label, int runs)
{
    const std::string from = QFile::encodeName(source).toStdString();
    const std::string to = QFile::encodeName(destination).toStdString();
    // The lambda captures by reference, which holds because destination and to outlive every call
    // made from this function.
    const auto remove_destination = [&] {
        if (!QDir(destination).removeRecursively())
            give_up("cannot remove " + to);
        // Earlier copies written back now, not in the middle of the next timing.
        ::sync();
    };
    Trials trials;
    // Prepare runs before every run, including the first, so each restore and each cp -a writes
    // into a missing destination.
    trials.add("restore", {[&] { run_program({KORVEL_BINARY, "--restore", from, to}); }, remove_destination, runs,
                           Clock::process_and_children_cpu});
    trials.add("cp -a", {[&] { run_program({"cp", "-a", from, to}); }, remove_destination, runs,
                         Clock::process_and_children_cpu});
    const Timings times = trials.measure();
    report.limit("--restore, " + label, format_seconds(times.at("restore")), format_seconds(times.at("cp -a")),
                 times.at("restore") / times.at("cp -a"), restore_limit, "x");
    // The last timed round ends with cp -a, whose copy must go before the resident-set run
    // restores into the same place.
    remove_destination();
    const qint64 resident = peak_resident_of({KORVEL_BINARY, "--restore", from, to});
    // The text shows whole MiB by shifting, while the judged value keeps the fraction: 52,000,000
    // bytes prints "49 MiB" and is compared as about 49.59.
    report.limit("--restore peak resident, " + label, std::to_string(resident >> 20) + " MiB", {},
                 static_cast<double>(resident) / (1 << 20), static_cast<double>(resident_limit >> 20), " MiB");
    remove_destination();
}

} // namespace

void restore_figure(Report& report, const QString& work)
{
    report.heading("korvel --restore of a whole disc, against cp -a of the same tree (short names)");
    const QString tree = work + QStringLiteral("/restore tree");
    build_large_tree(tree);
    restore_set(report, tree, work + QStringLiteral("/restored"), "20000 files in 2000 dirs", 5);
    // The first tree is deleted before the large payload is built, so the two never take disc
    // space at the same time.
    QDir(tree).removeRecursively();

    const QString large = make_dir(work + QStringLiteral("/restore large"));
    build_payload(large, 4, qint64{500} * 1000 * 1000);
    restore_set(report, large, work + QStringLiteral("/restored"), "4 files of 500 MB", 5);
    QDir(large).removeRecursively();
}

} // namespace korvel::bench
