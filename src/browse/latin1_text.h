#pragma once

// Whether a text can be held a byte a character: every character below
// U+0100, as good as every name is. The compact name stores keep such text in
// Latin-1 and the rest as UTF-16.

#include <QByteArray>
#include <QStringView>
#include <algorithm>

namespace korvel {

inline bool fits_latin1(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x100; });
}

// Appends text that fits_latin1(), a byte a character, with no string made
// on the way.
inline void append_latin1(QByteArray& bytes, QStringView text)
{
    const qsizetype at = bytes.size();
    bytes.resize(at + text.size());
    std::transform(text.cbegin(), text.cend(), bytes.begin() + at, [](QChar c) { return char(c.unicode()); });
}

} // namespace korvel
