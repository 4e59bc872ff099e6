#pragma once

// Under Wine, a tool of the host (genisoimage, chdman) run for a Windows test
// program through the script run.sh names in KORVEL_WINE_HOST_TOOL.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvel::test {

// The tool's output, when a host script is named; fails the program when the
// tool fails. std::nullopt when no script is named (the test runs natively).
// done_stem is a path in a directory the test owns, for the files the script
// leaves there.
std::optional<QByteArray> run_host_tool(const QString& tool, const QStringList& arguments,
                                        const QString& done_stem);

} // namespace korvel::test
