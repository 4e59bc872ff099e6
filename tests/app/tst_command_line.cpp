#include "app/command_line.h"
#include "app/version.h"

#include <QTest>

using korvel::CommandLine;

class TestCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void arguments_data();
    void arguments();
    void help_names_the_path_argument();
    void version_names_the_version();
};

void TestCommandLine::arguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("path");
    const int show = int(CommandLine::Action::show_window);
    const int help = int(CommandLine::Action::print_help);
    const int version = int(CommandLine::Action::print_version);
    const int bad = int(CommandLine::Action::bad_arguments);
    QTest::newRow("nothing") << QStringList{"korvel"} << show << QString();
    QTest::newRow("a path") << QStringList{"korvel", "/media/cd"} << show << "/media/cd";
    QTest::newRow("the first path of several") << QStringList{"korvel", "/a", "/b"} << show << "/a";
    QTest::newRow("a path with spaces") << QStringList{"korvel", "/discs/Read Me.txt"} << show
                                        << "/discs/Read Me.txt";
    QTest::newRow("a dash path after --") << QStringList{"korvel", "--", "-disc"} << show << "-disc";
    QTest::newRow("--help") << QStringList{"korvel", "--help"} << help << QString();
    QTest::newRow("-h") << QStringList{"korvel", "-h"} << help << QString();
    QTest::newRow("--version") << QStringList{"korvel", "--version"} << version << QString();
    QTest::newRow("-v") << QStringList{"korvel", "-v"} << version << QString();
    // Before the toolkit takes its own options out they are unknown here.
    QTest::newRow("help beside a toolkit option") << QStringList{"korvel", "-platform", "offscreen", "--help"}
                                                  << help << QString();
    QTest::newRow("an unknown option") << QStringList{"korvel", "--bogus"} << bad << QString();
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
    QCOMPARE(korvel::asks_only_to_print(line), action == int(CommandLine::Action::print_help)
                                                  || action == int(CommandLine::Action::print_version));
}

void TestCommandLine::help_names_the_path_argument()
{
    const CommandLine line = korvel::read_command_line({"korvel", "--help"});
    QVERIFY(line.text.contains("[path]"));
    QVERIFY(line.text.contains("--version"));
    QVERIFY(!line.text.contains("--help-all"));
}

void TestCommandLine::version_names_the_version()
{
    const CommandLine line = korvel::read_command_line({"korvel", "--version"});
    QCOMPARE(line.text, "Korvel " + QString::fromUtf16(korvel::program_version) + "\n");
}

QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
