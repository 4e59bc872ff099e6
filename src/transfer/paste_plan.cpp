/*
 * Builds a Windows copy command that quotes both paths.
 */
#include "paste_plan.h"

namespace korvel {

QString copy_command_line(const QString& source, const QString& destination)
{
    QString line = QStringLiteral("copy \"") + source + QStringLiteral("\" \"") + destination + u'"';
    line.replace(u'/', u'\\');
    return line;
}

} // namespace korvel
