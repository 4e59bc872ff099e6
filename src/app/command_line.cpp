#include "command_line.h"

#include "app/version.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace korvel {

CommandLine read_command_line(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("CommandLine", "Browses directories and CD-ROMs under the long names of their TRANS.TBL tables."));
    // Not addHelpOption(): its --help-all would promise the toolkit's options,
    // which only the toolkit's own help prints.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QCoreApplication::translate("CommandLine", "Displays help on commandline options."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QCoreApplication::translate("CommandLine", "Displays version information."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("path"),
                                 QCoreApplication::translate("CommandLine", "The directory to show, or a file to show the directory of."),
                                 QStringLiteral("[path]"));
    const bool parsed = parser.parse(arguments);

    CommandLine line;
    // Asked for alongside options only the toolkit knows, help still wins.
    if (parser.isSet(help)) {
        line.action = CommandLine::Action::print_help;
        line.text = parser.helpText();
    } else if (parser.isSet(version)) {
        line.action = CommandLine::Action::print_version;
        line.text = QStringLiteral("Korvel ") + QString::fromUtf16(program_version) + u'\n';
    } else if (!parsed) {
        line.action = CommandLine::Action::bad_arguments;
        line.text = parser.errorText() + QCoreApplication::translate("CommandLine", "\nTry 'korvel --help' for more information.\n");
    } else if (!parser.positionalArguments().isEmpty()) {
        line.path = parser.positionalArguments().constFirst();
    }
    return line;
}

bool asks_only_to_print(const CommandLine& line)
{
    return line.action == CommandLine::Action::print_help || line.action == CommandLine::Action::print_version;
}

} // namespace korvel
