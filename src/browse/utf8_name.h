#pragma once

#include <QByteArrayView>
#include <QString>

namespace korvel {

// A name (or path) in UTF-8 as the file system or an image holds it. A
// U+FEFF that starts it is part of the name: QString::fromUtf8 and
// QFile::decodeName take it for a byte order mark and drop it, which would
// list the file under another file's name.
QString name_from_utf8(QByteArrayView bytes);

} // namespace korvel
