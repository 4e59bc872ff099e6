#pragma once

// Names as a terminal or a message box shows them: a control character (C0,
// DEL, C1 or a bidirectional control) written as an escape, so that no name
// from a disc can move the terminal's cursor, change its colours, forge a
// line of output or show its letters in another order.

#include <QString>

namespace korvel {

// The control characters: below 0x20, DEL, 0x80 to 0x9f, and the
// bidirectional controls U+202A to U+202E and U+2066 to U+2069.
bool is_control_character(QChar c);

// name with "\n" and "\t" as such, other controls below 0x80 as "\x1b", those
// above as "\u0085", a byte that was no UTF-8 (name_from_bytes) as "\xe9", any
// other lone surrogate as "\udc01"; the name itself when it holds none.
QString printable_name(const QString& name);

} // namespace korvel
