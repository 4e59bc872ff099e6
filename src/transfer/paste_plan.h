#pragma once

#include <QString>

namespace korvel {

// copy "SOURCE" "DESTINATION", with every "/" turned into "\".
QString copy_command_line(const QString& source, const QString& destination);

} // namespace korvel
