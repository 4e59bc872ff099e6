/*
 * Turns the program's arguments into one CommandLine: an action, such as printing help or the
 * version, mounting, restoring, answering bad arguments, or by default showing a window on an
 * optional path, together with the paths and flags that action uses. read_command_line tests help,
 * then version, then --mount, then --restore, so the earliest of these wins when several are
 * given. Misused options become bad_arguments with text that ends in a hint to try --help.
 * without_toolkit_options strips the toolkit's own options from an argument list, and print_answer
 * writes a line's text and gives the exit status.
 */
#include "command_line.h"

#include "version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>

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
    const QCommandLineOption restore(
        QStringLiteral("restore"),
        QCoreApplication::translate("CommandLine", "Restores the tree at SOURCE into DEST under its long names, without a window."));
    const QCommandLineOption dry_run(
        QStringLiteral("dry-run"),
        QCoreApplication::translate("CommandLine", "With --restore: prints where each entry would go, writing nothing."));
    const QCommandLineOption mount(
        QStringLiteral("mount"),
        QCoreApplication::translate("CommandLine", "Mounts SOURCE read only at the empty directory MOUNTPOINT under the long names "
                                                   "--restore gives (Linux, through FUSE); fusermount3 -u MOUNTPOINT unmounts it."));
    const QCommandLineOption foreground(
        QStringLiteral("foreground"),
        QCoreApplication::translate("CommandLine", "With --mount: stays in the foreground until unmounted; Ctrl+C unmounts."));
    const QCommandLineOption mount_options(
        QStringLiteral("o"),
        QCoreApplication::translate("CommandLine", "With --mount: mount options, separated by commas: allow_other, uid=N, gid=N, "
                                                   "umask=M, and any other libfuse takes."),
        QStringLiteral("OPTIONS"));
    const QCommandLineOption keep_both(
        QStringLiteral("keep-both"),
        QCoreApplication::translate("CommandLine", "With --restore: a file whose name a different file has in DEST is restored as \"name (2).ext\"."));
    const QCommandLineOption no_space_check(
        QStringLiteral("no-space-check"),
        QCoreApplication::translate("CommandLine", "With --restore: starts even when DEST seems to lack the room."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(restore);
    parser.addOption(dry_run);
    parser.addOption(mount);
    parser.addOption(foreground);
    parser.addOption(mount_options);
    parser.addOption(keep_both);
    parser.addOption(no_space_check);
    // The third argument of each positional is its part of the usage line, so helpText's synopsis
    // reads as three alternatives: [path], then "| --restore ... SOURCE DEST", then "| --mount ...
    // MOUNTPOINT".
    parser.addPositionalArgument(QStringLiteral("path"),
                                 QCoreApplication::translate("CommandLine", "The directory to show, a disc image (.iso, .bin, .img) or a directory inside one "
                                                             "(disc.iso/DOCS), or a file to show the directory of."),
                                 QStringLiteral("[path]"));
    parser.addPositionalArgument(QStringLiteral("SOURCE DEST"),
                                 QCoreApplication::translate("CommandLine", "With --restore: the tree to restore and where to."),
                                 QStringLiteral("| --restore [--dry-run] [--keep-both] [--no-space-check] SOURCE DEST"));
    parser.addPositionalArgument(QStringLiteral("MOUNTPOINT"),
                                 QCoreApplication::translate("CommandLine", "With --mount: the empty directory to show SOURCE at."),
                                 QStringLiteral("| --mount [--foreground] [-o OPTIONS] SOURCE MOUNTPOINT"));
    // parse() reports an unknown option by returning false instead of exiting, so each branch
    // below can decide whether that error matters; the positional arguments are read whether or
    // not parsing succeeded.
    const bool parsed = parser.parse(arguments);
    const QStringList positional = parser.positionalArguments();
    // bad builds a whole fresh line, so branches that must keep without_window take only its text,
    // or set the flag again after assigning it.
    const auto bad = [](const QString& error) {
        CommandLine line;
        line.action = CommandLine::Action::bad_arguments;
        line.text = error + QCoreApplication::translate("CommandLine", "\nTry 'korvel --help' for more information.\n");
        return line;
    };

    // An empty path would be taken for the working directory, as an unset
    // variable in a script gives it: refused, as cp refuses ''.
    const bool empty_path = std::ranges::any_of(positional, &QString::isEmpty);

    CommandLine line;
    // Asked for alongside options only the toolkit knows, help still wins.
    if (parser.isSet(help)) {
        line.action = CommandLine::Action::print_help;
        line.text = parser.helpText();
    } else if (parser.isSet(version)) {
        line.action = CommandLine::Action::print_version;
        line.text = QStringLiteral("Korvel ") + QString::fromUtf16(program_version) + u'\n';
    } else if (parser.isSet(mount)) {
        // Set before any check, so even a refused --mount is answered without a window.
        line.without_window = true;
        if (!parsed || positional.size() != 2 || parser.isSet(restore) || parser.isSet(dry_run)) {
            line.action = CommandLine::Action::bad_arguments;
            // The parse error is reported first, then the count, then the conflict: "--mount a"
            // gives the two-paths message, and "--mount --restore a b" gives the conflict message.
            line.text = bad(!parsed                   ? parser.errorText()
                            : positional.size() != 2 ? QCoreApplication::translate("CommandLine", "--mount takes two paths, SOURCE and MOUNTPOINT.")
                                                     : QCoreApplication::translate("CommandLine", "--mount goes with neither --restore nor --dry-run."))
                            .text;
            return line;
        }
        if (empty_path) {
            line.action = CommandLine::Action::bad_arguments;
            line.text = bad(QCoreApplication::translate("CommandLine", "--mount: SOURCE and MOUNTPOINT may not be empty.")).text;
            return line;
        }
        line.action = CommandLine::Action::mount;
        line.path = positional.at(0);
        line.destination = positional.at(1);
        line.foreground = parser.isSet(foreground);
        // Each -o given is kept as its own string, in order: "-o allow_other -o uid=1000" gives
        // two entries, which are not split on commas here.
        line.mount_options = parser.values(mount_options);
    } else if (parser.isSet(restore)) {
        // Answered before the toolkit is there, so its options are not taken.
        line.without_window = true;
        // Because --mount was tested first, giving both --mount and --restore lands in the mount
        // branch and is refused there.
        if (!parsed || positional.size() != 2) {
            line.action = CommandLine::Action::bad_arguments;
            line.text = bad(parsed ? QCoreApplication::translate("CommandLine", "--restore takes two paths, SOURCE and DEST.")
                                   : parser.errorText()).text;
            return line;
        }
        if (empty_path) {
            line.action = CommandLine::Action::bad_arguments;
            line.text = bad(QCoreApplication::translate("CommandLine", "--restore: SOURCE and DEST may not be empty.")).text;
            return line;
        }
        line.action = CommandLine::Action::restore;
        line.path = positional.at(0);
        line.destination = positional.at(1);
        line.dry_run = parser.isSet(dry_run);
        line.keep_both = parser.isSet(keep_both);
        // Stored inverted, so the space check is on unless --no-space-check is given.
        line.space_check = !parser.isSet(no_space_check);
    } else if (!parsed) {
        line = bad(parser.errorText());
    } else if (parser.isSet(dry_run) || parser.isSet(keep_both) || parser.isSet(no_space_check)) {
        line = bad(QCoreApplication::translate("CommandLine", "--dry-run, --keep-both and --no-space-check go with --restore."));
        line.without_window = true;
    } else if (parser.isSet(foreground) || parser.isSet(mount_options)) {
        line = bad(QCoreApplication::translate("CommandLine", "--foreground and -o go with --mount."));
        line.without_window = true;
    } else if (!positional.isEmpty()) {
        // Only the first positional is used; further ones are ignored in the window case.
        line.path = positional.constFirst();
    }
    return line;
}

// True for mount, for restore, and for answers to misused mount or restore options, as set by
// read_command_line.
bool runs_without_window(const CommandLine& line)
{
    return line.without_window;
}

// Keeps the first argument, the program name, and every argument that is not a toolkit option.
// Toolkit options may start with one dash or two, so "-style" and "--style" are both recognised.
QStringList without_toolkit_options(const QStringList& arguments)
{
    // QGuiApplication's and QApplication's options, and the X11 ones the xcb platform reads.
    static const QStringList with_value{
        QStringLiteral("platform"),   QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),     QStringLiteral("qwindowgeometry"),    QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"), QStringLiteral("session"),          QStringLiteral("display"),
        QStringLiteral("geometry"),   QStringLiteral("title"),              QStringLiteral("icon"),
        QStringLiteral("name"),       QStringLiteral("style"),              QStringLiteral("stylesheet"),
        QStringLiteral("visual"),     QStringLiteral("ncols"),              QStringLiteral("cmap")};
    static const QStringList flags{QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                   QStringLiteral("nograb"), QStringLiteral("dograb"), QStringLiteral("sync")};
    // mid(0, 1) on an empty list gives an empty list, so an empty argument list comes back empty.
    QStringList kept = arguments.mid(0, 1);
    kept.reserve(arguments.size());
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Everything from "--" on, the "--" included, is kept untouched, so a path named like a
        // toolkit option can still be passed after it.
        if (argument == u"--") {
            kept.append(arguments.mid(i));
            break;
        }
        QStringView option(argument);
        if (!option.startsWith(u'-')) {
            kept.append(argument);
            continue;
        }
        // For example "--style=fusion" becomes "style=fusion", giving the name "style" with equals
        // at 5, so the whole argument is dropped.
        option = option.sliced(option.startsWith(u"--") ? 2 : 1);
        const qsizetype equals = option.indexOf(u'=');
        const QStringView name = equals < 0 ? option : option.first(equals);
        // A flag, a valued option written with "=", or qmljsdebugger in any form is dropped as a
        // single argument.
        if (flags.contains(name) || (equals >= 0 && with_value.contains(name)) || name == u"qmljsdebugger")
            continue;
        // A valued option without "=" takes the next argument as its value: "-display :0" drops
        // both words. When it is the last argument, the extra step only ends the loop.
        if (equals < 0 && with_value.contains(name)) {
            ++i;
            continue;
        }
        kept.append(argument);
    }
    return kept;
}

bool asks_only_to_print(const CommandLine& line)
{
    return line.action == CommandLine::Action::print_help || line.action == CommandLine::Action::print_version;
}

int print_answer(const CommandLine& line)
{
    const bool bad = line.action == CommandLine::Action::bad_arguments;
    // Text goes out in the local 8-bit encoding so the console shows it as the system expects.
    std::fputs(line.text.toLocal8Bit().constData(), bad ? stderr : stdout);
    // Exit status 2 marks bad arguments; help and version exit with 0.
    return bad ? 2 : 0;
}

} // namespace korvel
