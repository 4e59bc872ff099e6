#pragma once

// Writing the files of a test's trees and images: plain QtCore, so that the
// disc reader's tests share it without the program's widgets.

#include <QByteArray>
#include <QString>

namespace korvel::test {

// Writes a file, creating its directory; fails the program if it cannot.
void write_file(const QString& path, const QByteArray& contents);

} // namespace korvel::test
