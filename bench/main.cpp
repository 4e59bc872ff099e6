// Korvel's benchmark: listing, translation, selection, copy and memory at scale,
// each figure printed beside its target. Not part of the test suite.
//   korvel_bench           every size
//   korvel_bench --check   under a minute: the quadratic yardstick at the smallest size only;
//                          exit status 1 when a target is missed
#include "disc_tree.h"
#include "harness.h"

#include "browse/listing.h"
#include "browse/listing_translation.h"
#include "browse/name_index.h"
#include "browse/table_file.h"
#include "platform/copier.h"
#include "support/fake_services.h"
#include "support/reference_translation.h"
#include "window/korvel.h"
#include "window/list_box.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <map>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace korvel::bench {
namespace {

constexpr double rescan_limit = 1.5;
constexpr double growth_limit = 12;
constexpr double paste_limit = 1.2;
constexpr double bytes_per_entry_limit = 300;
constexpr int largest_listing = 100000;
// The plain nested loops are quadratic: beyond this they take minutes.
constexpr int largest_reference = 10000;

struct Options {
    bool check = false;
    // In --check the quadratic yardstick stops at the smallest size.
    int reference_up_to() const { return check ? 1000 : largest_reference; }
};

const std::vector<int> listing_sizes = {1000, 10000, largest_listing};

std::string count_text(int n)
{
    return "N=" + std::to_string(n);
}

constexpr int timed_runs = 11;

[[noreturn]] void give_up(const std::string& what)
{
    std::fprintf(stderr, "korvel_bench: %s\n", what.c_str());
    std::exit(2);
}

QString make_dir(const QString& path)
{
    if (!QDir().mkpath(path))
        give_up("cannot create " + path.toStdString());
    return path;
}

void settle()
{
    // The view lays out and paints from posted events and zero timers.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Fakes, so that no beep sounds and no drive is probed.
Services services()
{
    static test::FakeServices fakes;
    return fakes.services();
}

std::unique_ptr<Korvel> open_window(const QString& dir)
{
    auto window = std::make_unique<Korvel>(services(), dir);
    window->show();
    settle();
    return window;
}

// What a directory read costs without any program around it: every entry's
// name, and its type from stat.
std::size_t bare_read(const std::string& dir)
{
    std::vector<std::string> names;
    std::size_t directories = 0;
    DIR* stream = ::opendir(dir.c_str());
    if (!stream)
        give_up("cannot read " + dir);
    std::string path = dir + '/';
    while (const dirent* entry = ::readdir(stream)) {
        path.resize(dir.size() + 1);
        path += entry->d_name;
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            ++directories;
        names.emplace_back(entry->d_name);
    }
    ::closedir(stream);
    return names.size() + directories;
}

// Times keyed by operation, then by N, for the growth check.
using Growth = std::map<std::string, std::map<int, double>>;

struct GrowthRecord {
    Growth checked;
    // Shown beside them without a target: what the system itself does.
    Growth context;
};

template <typename Each>
void for_each_step(const Growth& growth, Each each)
{
    for (const auto& [operation, times] : growth) {
        for (auto it = times.begin(); std::next(it) != times.end(); ++it) {
            const auto next = std::next(it);
            if (next->first == it->first * 10)
                each(operation + ", " + count_text(it->first) + " -> " + std::to_string(next->first), it->second,
                     next->second);
        }
    }
}

void report_growth(Report& report, const GrowthRecord& growth)
{
    report.heading("Growth: time at N x 10 over time at N");
    for_each_step(growth.checked, [&report](const std::string& what, double before, double after) {
        report.limit(what, format_seconds(after), format_seconds(before), after / before, growth_limit, "x");
    });
    for_each_step(growth.context, [&report](const std::string& what, double before, double after) {
        char ratio[32];
        std::snprintf(ratio, sizeof ratio, "%.3gx", after / before);
        report.info(what, format_seconds(after), format_seconds(before), ratio);
    });
}

void bench_rescan(Report& report, GrowthRecord& growth, const std::map<int, QString>& trees)
{
    report.heading("rescan through the window, against readdir + stat of every entry");
    std::vector<std::unique_ptr<Korvel>> windows;
    std::vector<Trial> trials;
    for (const auto& [n, dir] : trees) {
        Korvel* window = windows.emplace_back(open_window(dir)).get();
        if (window->files()->count() != n)
            give_up("the window lists " + std::to_string(window->files()->count()) + " files, not " + std::to_string(n));
        trials.push_back({[window] {
                              window->rescan();
                              settle();
                          },
                          {}, timed_runs});
        trials.push_back({[path = QFile::encodeName(dir).toStdString()] { bare_read(path); }, {}, timed_runs});
    }
    const std::vector<double> times = interleaved_medians(trials);
    std::size_t next = 0;
    for (const auto& [n, dir] : trees) {
        const double rescan_time = times[next++];
        const double bare_time = times[next++];
        growth.checked["rescan"][n] = rescan_time;
        growth.context["bare read (no target)"][n] = bare_time;
        const std::string what = "rescan, " + count_text(n);
        if (n == largest_listing)
            report.limit(what, format_seconds(rescan_time), format_seconds(bare_time), rescan_time / bare_time,
                         rescan_limit, "x");
        else
            report.info(what, format_seconds(rescan_time), format_seconds(bare_time));
    }
}

// One directory's table and listing, translated again at every run.
struct TranslationCase {
    TransTable table;
    QStringList listing;
    QStringList translated;
};

void bench_translation(Report& report, GrowthRecord& growth, const Options& options, const std::map<int, QString>& trees)
{
    report.heading("Table translation alone: index, against the plain nested loops");
    std::map<int, TranslationCase> cases;
    std::vector<Trial> trials;
    for (const auto& [n, dir] : trees) {
        std::optional<TransTable> table = read_table_file(dir);
        if (!table)
            give_up("no table in " + dir.toStdString());
        TranslationCase& each = cases[n];
        each.table = std::move(*table);
        each.listing = list_directory(dir, EntryKind::Files);
        trials.push_back({[&each] {
                              const NameIndex index(each.table.iso_names, each.table.kinds);
                              translate_names(each.translated, EntryKind::Files, each.table.kinds,
                                              each.table.long_names, index);
                          },
                          [&each] {
                              each.translated = each.listing;
                              each.translated.detach();
                          },
                          timed_runs});
    }
    const std::vector<double> times = interleaved_medians(trials);
    std::size_t next = 0;
    for (auto& [n, each] : cases) {
        const double index_time = times[next++];
        growth.checked["translate_names"][n] = index_time;
        if (n > options.reference_up_to()) {
            report.info("translate_names, " + count_text(n), format_seconds(index_time));
            continue;
        }
        QStringList literal;
        const double literal_time = median_seconds(
            {[&] { reference::translate_list(literal, EntryKind::Files, each.table); },
             [&] {
                 literal = each.listing;
                 literal.detach();
             },
             n > 1000 ? 1 : 5});
        report.info("translate_names, " + count_text(n), format_seconds(index_time), format_seconds(literal_time));
        report.require("  same listing as the nested loops, " + count_text(n), each.translated == literal);
    }
}

// Select All, Invert Selection and Copy once, checking what each leaves.
void check_selection(Korvel* window, int n)
{
    ListBox* files = window->files();
    window->select_all();
    if (files->selected_indexes().size() != n)
        give_up("Select All left " + std::to_string(files->selected_indexes().size()) + " selected");
    window->invert_select();
    if (!files->selected_indexes().isEmpty())
        give_up("Invert Selection left entries selected");
    window->select_all();
    window->copy_selected_files();
    const qsizetype copied = QGuiApplication::clipboard()->text().count(u'\n') - 1;
    if (copied != n)
        give_up("Copy put " + std::to_string(copied) + " files on the clipboard");
}

void bench_selection(Report& report, GrowthRecord& growth, const std::map<int, QString>& trees)
{
    report.heading("Selection and Copy with N files selected");
    std::vector<std::unique_ptr<Korvel>> windows;
    std::vector<Trial> trials;
    for (const auto& [n, dir] : trees) {
        Korvel* window = windows.emplace_back(open_window(dir)).get();
        check_selection(window, n);
        const auto select_all = [window] {
            window->select_all();
            settle();
        };
        trials.push_back({select_all,
                          [files = window->files()] {
                              files->clearSelection();
                              settle();
                          },
                          timed_runs});
        trials.push_back({[window] {
                              window->invert_select();
                              settle();
                          },
                          select_all, timed_runs});
        trials.push_back({[window] {
                              window->copy_selected_files();
                              settle();
                          },
                          select_all, timed_runs});
    }
    const std::vector<double> times = interleaved_medians(trials);
    std::size_t next = 0;
    for (const auto& [n, dir] : trees) {
        const char* operations[] = {"Select All", "Invert Selection", "Copy"};
        for (const char* operation : operations) {
            const double time = times[next++];
            growth.checked[operation][n] = time;
            report.info(std::string(operation) + ", " + count_text(n), format_seconds(time));
        }
    }
}

void remove_and_recreate(const QString& dir)
{
    if (!QDir(dir).removeRecursively())
        give_up("cannot remove " + dir.toStdString());
    make_dir(dir);
    // Earlier copies written back now, not in the middle of the next timing.
    ::sync();
}

void run_cp(const std::vector<std::string>& sources, const std::string& destination)
{
    std::vector<std::string> arguments = {"cp", "-p"};
    arguments.insert(arguments.end(), sources.begin(), sources.end());
    arguments.push_back(destination);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawnp(&child, "cp", nullptr, nullptr, argv.data(), environ) != 0)
        give_up("cannot start cp");
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        give_up("cp -p failed");
}

void run_copier(const std::vector<std::string>& sources, const std::vector<std::string>& destinations)
{
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (const int error = platform::copy_file_no_replace(sources[i], destinations[i]))
            give_up("the copier failed on " + sources[i] + ": " + std::strerror(error));
    }
}

void bench_paste_set(Report& report, const QString& work, const std::string& label, int count, qint64 size,
                     int runs)
{
    const QString source_dir = make_dir(work + QStringLiteral("/source ") + QString::fromStdString(label));
    const QString destination_dir = make_dir(work + QStringLiteral("/destination"));
    build_payload(source_dir, count, size);
    std::vector<std::string> sources;
    std::vector<std::string> destinations;
    const std::string destination = QFile::encodeName(destination_dir).toStdString();
    for (const QString& name : QDir(source_dir).entryList(QDir::Files)) {
        sources.push_back(QFile::encodeName(source_dir + u'/' + name).toStdString());
        destinations.push_back(destination + '/' + QFile::encodeName(name).toStdString());
    }
    const auto empty_destination = [&] { remove_and_recreate(destination_dir); };
    const std::vector<double> times = interleaved_medians({{[&] { run_copier(sources, destinations); }, empty_destination, runs},
                                                           {[&] { run_cp(sources, destination); }, empty_destination, runs}});
    report.limit("Paste, " + label, format_seconds(times[0]), format_seconds(times[1]), times[0] / times[1],
                 paste_limit, "x");
    QDir(source_dir).removeRecursively();
    QDir(destination_dir).removeRecursively();
}

void bench_paste(Report& report, const QString& work)
{
    report.heading("Paste with the built-in copier, against cp -p of the same files");
    bench_paste_set(report, work, "1000 files of 4 KiB", 1000, 4096, 11);
    bench_paste_set(report, work, "5 files of 50 MB", 5, 50 * 1000 * 1000, 5);
}

// Peak and current resident set of this process, in bytes.
std::pair<qint64, qint64> resident_set()
{
    QFile status(QStringLiteral("/proc/self/status"));
    qint64 peak = -1;
    qint64 current = -1;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            const QByteArray value = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0);
            if (line.startsWith("VmHWM:"))
                peak = value.toLongLong() * 1024;
            else if (line.startsWith("VmRSS:"))
                current = value.toLongLong() * 1024;
        }
    }
    return {peak, current};
}

// The child's side: a window showing dir, then its resident set on stdout.
int memory_probe(const QString& dir)
{
    const std::unique_ptr<Korvel> window = open_window(dir);
    const auto [peak, current] = resident_set();
    std::printf("%lld %lld\n", static_cast<long long>(peak), static_cast<long long>(current));
    return peak > 0 ? 0 : 2;
}

// A fresh process each, so that one window's heap never pads the other's figure.
std::pair<qint64, qint64> probe_memory(const QString& dir)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory-probe"), dir});
    if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        give_up("the memory probe failed: " + child.readAllStandardError().toStdString());
    const QList<QByteArray> values = child.readAllStandardOutput().trimmed().split(' ');
    return {values.value(0).toLongLong(), values.value(1).toLongLong()};
}

void bench_memory(Report& report, const QString& work, const QString& largest_tree)
{
    report.heading("Resident set of a window showing N entries, against one showing an empty directory");
    const auto [empty_peak, empty_current] = probe_memory(make_dir(work + QStringLiteral("/empty")));
    const auto [full_peak, full_current] = probe_memory(largest_tree);
    const auto mebibytes = [](qint64 bytes) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
        return std::string(text);
    };
    report.limit("peak (VmHWM) per entry, " + count_text(largest_listing), mebibytes(full_peak),
                 mebibytes(empty_peak), static_cast<double>(full_peak - empty_peak) / largest_listing,
                 bytes_per_entry_limit, " B");
    report.info("resident (VmRSS) per entry, " + count_text(largest_listing), mebibytes(full_current),
                mebibytes(empty_current));
}

// "Intel(R) Xeon(R) Processor, 2 cores, Qt 6.4.2", for the record of the figures.
std::string machine_description()
{
    QString cpu = QStringLiteral("unknown processor");
    QFile info(QStringLiteral("/proc/cpuinfo"));
    if (info.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : info.readAll().split('\n')) {
            if (line.startsWith("model name")) {
                cpu = QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
                break;
            }
        }
    }
    return cpu.toStdString() + ", " + std::to_string(::sysconf(_SC_NPROCESSORS_ONLN)) + " cores, Qt " + qVersion();
}

int run_benchmark(const Options& options)
{
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/korvel-bench-XXXXXX"));
    if (!work.isValid())
        give_up("cannot create a temporary folder");
    std::printf("korvel_bench%s, %s, %s\nworking in %s\n", options.check ? " --check" : "",
                qUtf8Printable(QDateTime::currentDateTime().toString(Qt::ISODate)), machine_description().c_str(),
                qUtf8Printable(work.path()));
    std::printf("  %-40s %11s %11s %9s %11s\n", "figure", "measured", "against", "value", "target");

    std::map<int, QString> trees;
    for (const int n : listing_sizes) {
        trees[n] = make_dir(work.path() + QStringLiteral("/disc ") + QString::number(n));
        build_disc_tree(trees[n], n);
    }

    Report report;
    GrowthRecord growth;
    bench_rescan(report, growth, trees);
    bench_translation(report, growth, options, trees);
    bench_selection(report, growth, trees);
    report_growth(report, growth);
    bench_paste(report, work.path());
    bench_memory(report, work.path(), trees.at(largest_listing));

    if (report.all_met()) {
        std::printf("\nEvery target met.\n");
        return 0;
    }
    std::printf("\n%zu target(s) missed.\n", report.missed().size());
    return options.check ? 1 : 0;
}

} // namespace
} // namespace korvel::bench

int main(int argc, char** argv)
{
    using namespace korvel;
    // The windows need no screen; a set platform is left as it is.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments.at(1) == u"--memory-probe")
        return bench::memory_probe(arguments.at(2));
    bench::Options options;
    if (arguments.size() == 2 && arguments.at(1) == u"--check") {
        options.check = true;
    } else if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: korvel_bench [--check]\n");
        return 2;
    }
    return bench::run_benchmark(options);
}
