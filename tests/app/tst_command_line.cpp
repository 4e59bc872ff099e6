/*
 * Qt Test cases for read_command_line and its helpers. Each data-driven test pairs an argument
 * list with the expected action and fields. arguments covers the window path, help and version.
 * restore and mount check the two windowless modes and that every bad line points the user to
 * --help. restore_choices reads the restore flags, and the last pair checks which arguments
 * without_toolkit_options strips. QTEST_APPLESS_MAIN makes no QApplication, so the parsing is
 * tested with no toolkit object at all.
 */
#include "app/command_line.h"
#include "version.h"

#include <QTest>

using korvel::CommandLine;

// Each slot ending in _data fills the table that the slot of the same name then runs once per row.
class TestCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void arguments_data();
    void arguments();
    void help_names_the_path_argument();
    void version_names_the_version();
    void restore_data();
    void restore();
    void mount_data();
    void mount();
    void restore_choices_data();
    void restore_choices();
    void toolkit_options_are_left_to_the_toolkit_data();
    void toolkit_options_are_left_to_the_toolkit();
};

void TestCommandLine::arguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("path");
    // The actions are kept as ints in the table; arguments() casts the result to int to compare.
    const int show = int(CommandLine::Action::show_window);
    const int help = int(CommandLine::Action::print_help);
    const int version = int(CommandLine::Action::print_version);
    const int bad = int(CommandLine::Action::bad_arguments);
    // With only the program name, the window opens with no path, which reads as a null QString.
    QTest::newRow("nothing") << QStringList{"korvel"} << show << QString();
    QTest::newRow("a path") << QStringList{"korvel", "/media/cd"} << show << "/media/cd";
    // Only the first path is kept; later ones are ignored.
    QTest::newRow("the first path of several") << QStringList{"korvel", "/a", "/b"} << show << "/a";
    QTest::newRow("a path with spaces") << QStringList{"korvel", "/discs/Read Me.txt"} << show
                                        << "/discs/Read Me.txt";
    // -- ends the options, so an argument that starts with a dash after it is read as a path.
    QTest::newRow("a dash path after --") << QStringList{"korvel", "--", "-disc"} << show << "-disc";
    QTest::newRow("--help") << QStringList{"korvel", "--help"} << help << QString();
    // The short forms give the same actions as the long ones.
    QTest::newRow("-h") << QStringList{"korvel", "-h"} << help << QString();
    QTest::newRow("--version") << QStringList{"korvel", "--version"} << version << QString();
    QTest::newRow("-v") << QStringList{"korvel", "-v"} << version << QString();
    // Before the toolkit takes its own options out they are unknown here.
    QTest::newRow("help beside a toolkit option") << QStringList{"korvel", "-platform", "offscreen", "--help"}
                                                  << help << QString();
    // An unknown option is a bad line, not a path.
    QTest::newRow("an unknown option") << QStringList{"korvel", "--bogus"} << bad << QString();
    // After --, even --help is a path and opens the window.
    QTest::newRow("--help after --") << QStringList{"korvel", "--", "--help"} << show << "--help";
}

void TestCommandLine::arguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, path);
    const CommandLine line = korvel::read_command_line(arguments);
    QCOMPARE(int(line.action), action);
    QCOMPARE(line.path, path);
    // Only help and version ask just to print; a path, no arguments or a bad line do not.
    QCOMPARE(korvel::asks_only_to_print(line), action == int(CommandLine::Action::print_help)
                                                  || action == int(CommandLine::Action::print_version));
    // Every row here expects a windowed run, even the bad one, while the bad --restore and --mount
    // rows below expect a windowless run. So runs_without_window must look at more than the
    // action.
    QVERIFY(!korvel::runs_without_window(line));
}

void TestCommandLine::help_names_the_path_argument()
{
    const CommandLine line = korvel::read_command_line({"korvel", "--help"});
    // The help text is checked piece by piece: the path argument, both windowless modes with their
    // options, and how to unmount.
    QVERIFY(line.text.contains("[path]"));
    // A disc image, and a path inside one, can be given as the path.
    QVERIFY(line.text.contains("a disc image"));
    QVERIFY(line.text.contains("disc.iso/DOCS"));
    QVERIFY(line.text.contains("--version"));
    QVERIFY(line.text.contains("--restore"));
    QVERIFY(line.text.contains("--dry-run"));
    // The mount synopsis must match exactly, with its options in this order.
    QVERIFY(line.text.contains("--mount [--foreground] [-o OPTIONS] SOURCE MOUNTPOINT"));
    QVERIFY(line.text.contains("allow_other"));
    QVERIFY(line.text.contains("fusermount3 -u MOUNTPOINT"));
    // The text must not offer --help-all.
    QVERIFY(!line.text.contains("--help-all"));
}

void TestCommandLine::version_names_the_version()
{
    const CommandLine line = korvel::read_command_line({"korvel", "--version"});
    // Exactly the name, the version and one newline; program_version is UTF-16, hence fromUtf16.
    QCOMPARE(line.text, "Korvel " + QString::fromUtf16(korvel::program_version) + "\n");
}

void TestCommandLine::restore_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("good");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("dry_run");
    // The source goes to path and the destination to destination.
    QTest::newRow("source and destination") << QStringList{"korvel", "--restore", "/media/cd", "/home/u/cd"} << true
                                            << "/media/cd" << "/home/u/cd" << false;
    QTest::newRow("dry run") << QStringList{"korvel", "--restore", "--dry-run", "cd", "out"} << true << "cd" << "out"
                             << true;
    // Options may come after the paths and in any order.
    QTest::newRow("options after the paths") << QStringList{"korvel", "cd", "out", "--dry-run", "--restore"} << true
                                             << "cd" << "out" << true;
    QTest::newRow("paths with spaces") << QStringList{"korvel", "--restore", "My Disc", "Back Up"} << true << "My Disc"
                                       << "Back Up" << false;
    // Exactly two paths are needed: one or three make a bad line.
    QTest::newRow("one path") << QStringList{"korvel", "--restore", "cd"} << false << "" << "" << false;
    QTest::newRow("three paths") << QStringList{"korvel", "--restore", "a", "b", "c"} << false << "" << "" << false;
    // --dry-run, --keep-both and --no-space-check are bad without --restore.
    QTest::newRow("dry run alone") << QStringList{"korvel", "--dry-run", "a", "b"} << false << "" << "" << false;
    QTest::newRow("keep both alone") << QStringList{"korvel", "--keep-both", "a", "b"} << false << "" << "" << false;
    QTest::newRow("no space check alone") << QStringList{"korvel", "--no-space-check", "a"} << false << "" << ""
                                          << false;
    // An unset variable in a script, which would otherwise name the working directory.
    QTest::newRow("an empty destination") << QStringList{"korvel", "--restore", "cd", ""} << false << "" << "" << false;
    // An empty source is bad too, even on a dry run.
    QTest::newRow("an empty source") << QStringList{"korvel", "--restore", "--dry-run", "", "out"} << false << "" << ""
                                     << false;
    // An unknown option makes the whole restore line bad.
    QTest::newRow("an unknown option") << QStringList{"korvel", "--restore", "--bogus", "a", "b"} << false << "" << ""
                                       << false;
}

void TestCommandLine::restore()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, good);
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(bool, dry_run);
    const CommandLine line = korvel::read_command_line(arguments);
    // Good or bad, the toolkit is never started for it.
    QVERIFY(korvel::runs_without_window(line));
    QVERIFY(!korvel::asks_only_to_print(line));
    // Good rows read as restore; all the others read as bad_arguments.
    QCOMPARE(line.action, good ? CommandLine::Action::restore : CommandLine::Action::bad_arguments);
    if (!good) {
        // A bad line's text points the user to korvel --help.
        QVERIFY(line.text.contains("korvel --help"));
        return;
    }
    // Only good rows get this far.
    QCOMPARE(line.path, source);
    QCOMPARE(line.destination, destination);
    QCOMPARE(line.dry_run, dry_run);
}

void TestCommandLine::mount_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("good");
    QTest::addColumn<bool>("foreground");
    QTest::addColumn<QStringList>("options");
    // The expected options of the rows that give none.
    const QStringList none;
    QTest::newRow("source and mount point") << QStringList{"korvel", "--mount", "disc.iso", "cd"} << true << false
                                            << none;
    QTest::newRow("foreground") << QStringList{"korvel", "--mount", "--foreground", "disc.iso", "cd"} << true << true
                                << none;
    QTest::newRow("one path") << QStringList{"korvel", "--mount", "disc.iso"} << false << false << none;
    // --mount cannot be combined with --restore or with --dry-run.
    QTest::newRow("with --restore") << QStringList{"korvel", "--mount", "--restore", "disc.iso", "cd"} << false << false
                                    << none;
    QTest::newRow("with --dry-run") << QStringList{"korvel", "--mount", "--dry-run", "disc.iso", "cd"} << false << false
                                    << none;
    // --foreground is bad without --mount.
    QTest::newRow("foreground alone") << QStringList{"korvel", "--foreground", "disc.iso", "cd"} << false << false
                                      << none;
    // An empty path on either side is bad, as with --restore.
    QTest::newRow("an empty mount point") << QStringList{"korvel", "--mount", "disc.iso", ""} << false << false << none;
    QTest::newRow("an empty source") << QStringList{"korvel", "--mount", "", "cd"} << false << false << none;
    // The value of -o is kept whole, its commas not split.
    QTest::newRow("options") << QStringList{"korvel", "--mount", "-o", "allow_other,uid=1000", "disc.iso", "cd"}
                             << true << false << QStringList{"allow_other,uid=1000"};
    // -o may be joined to its value, may come before --mount and may repeat; each value is kept in
    // the order given.
    QTest::newRow("options joined and repeated")
        << QStringList{"korvel", "-oumask=022", "--mount", "disc.iso", "-o", "ro", "cd"} << true << false
        << QStringList{"umask=022", "ro"};
    // -o as the last argument has no value, so the line is bad.
    QTest::newRow("options without a value") << QStringList{"korvel", "--mount", "disc.iso", "cd", "-o"} << false
                                             << false << none;
    // -o without --mount is bad.
    QTest::newRow("options alone") << QStringList{"korvel", "-o", "allow_other", "disc.iso"} << false << false << none;
}

void TestCommandLine::mount()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, good);
    QFETCH(bool, foreground);
    QFETCH(QStringList, options);
    const CommandLine line = korvel::read_command_line(arguments);
    QVERIFY(korvel::runs_without_window(line));
    QCOMPARE(line.action, good ? CommandLine::Action::mount : CommandLine::Action::bad_arguments);
    if (!good) {
        QVERIFY(line.text.contains("korvel --help"));
        return;
    }
    // Every good row names disc.iso as the source and cd as the mount point.
    QCOMPARE(line.path, QStringLiteral("disc.iso"));
    QCOMPARE(line.destination, QStringLiteral("cd"));
    QCOMPARE(line.foreground, foreground);
    QCOMPARE(line.mount_options, options);
}

void TestCommandLine::restore_choices_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("keep_both");
    QTest::addColumn<bool>("space_check");
    // By default keep_both is off and space_check is on.
    QTest::newRow("neither") << QStringList{"korvel", "--restore", "cd", "out"} << false << true;
    QTest::newRow("keep both") << QStringList{"korvel", "--restore", "--keep-both", "cd", "out"} << true << true;
    // --no-space-check turns space_check off, and it may sit between the paths.
    QTest::newRow("no space check") << QStringList{"korvel", "cd", "--no-space-check", "out", "--restore"} << false
                                    << false;
}

void TestCommandLine::restore_choices()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, keep_both);
    QFETCH(bool, space_check);
    const CommandLine line = korvel::read_command_line(arguments);
    QCOMPARE(line.action, CommandLine::Action::restore);
    QCOMPARE(line.keep_both, keep_both);
    QCOMPARE(line.space_check, space_check);
}

void TestCommandLine::toolkit_options_are_left_to_the_toolkit_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("nothing") << QStringList{"korvel"} << QStringList{"korvel"};
    // -platform takes the next argument as its value, so both are removed.
    QTest::newRow("an option with its value") << QStringList{"korvel", "-platform", "offscreen", "/cd"}
                                              << QStringList{"korvel", "/cd"};
    // --style carries its value after the equals sign and --reverse takes none; both are removed.
    QTest::newRow("two dashes and an equals sign") << QStringList{"korvel", "--style=fusion", "--reverse", "/cd"}
                                                   << QStringList{"korvel", "/cd"};
    // Options the toolkit does not know are left for read_command_line to reject.
    QTest::newRow("unknown options stay") << QStringList{"korvel", "-platform", "xcb", "--bogus"}
                                          << QStringList{"korvel", "--bogus"};
    // Nothing after -- is removed, and -- itself stays.
    QTest::newRow("a path after --") << QStringList{"korvel", "--", "-style", "x"}
                                     << QStringList{"korvel", "--", "-style", "x"};
    // The program's own options and paths are all kept.
    QTest::newRow("ours stay") << QStringList{"korvel", "--restore", "--dry-run", "a", "b"}
                               << QStringList{"korvel", "--restore", "--dry-run", "a", "b"};
}

// What is left is read the same before the toolkit and after it, so a bad
// argument is answered before the toolkit looks for a display.
void TestCommandLine::toolkit_options_are_left_to_the_toolkit()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, left);
    // The program name at the front is always kept.
    QCOMPARE(korvel::without_toolkit_options(arguments), left);
}

QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
