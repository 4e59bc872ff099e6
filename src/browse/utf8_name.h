#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace korvel {

// A name (or path) in UTF-8 as the file system or an image holds it. A
// U+FEFF that starts it is part of the name: QString::fromUtf8 and
// QFile::decodeName take it for a byte order mark and drop it, which would
// list the file under another file's name.
QString name_from_utf8(QByteArrayView bytes);

// A name as a POSIX file system or a Rock Ridge record holds it, any bytes:
// what is UTF-8 decoded as such, each byte of what is not as U+DC80 plus the
// byte (the "surrogate escape" that Python uses for such names), so that the
// name can still be spelled back to its bytes and opened. A lone surrogate
// is no text, so no valid name decodes to one.
QString name_from_bytes(QByteArrayView bytes);

// Whether a name holds bytes that were no UTF-8 (see name_from_bytes).
bool has_escaped_bytes(QStringView name);

// Whether the character at "at" is such an escaped byte, and not the second
// half of a pair that lies in the same range.
bool is_escaped_byte(QStringView name, qsizetype at);

// The escaped byte's value (0x80 to 0xFF), for is_escaped_byte's characters.
unsigned char escaped_byte_value(QChar escape);

// The character name_from_bytes makes of a byte 0x80 to 0xFF that is no UTF-8.
QChar escaped_byte(unsigned char byte);

// The bytes of a name or path made by name_from_bytes, the escaped ones as
// they were, the rest in UTF-8.
QByteArray name_to_bytes(QStringView name);

} // namespace korvel
