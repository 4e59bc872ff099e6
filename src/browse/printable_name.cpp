#include "printable_name.h"

#include <algorithm>

namespace korvel {
namespace {

// A surrogate without its other half: no character at all, so a terminal
// shows nothing of it, or a name's escaped byte (name_from_bytes).
bool is_lone_surrogate(const QString& name, qsizetype at)
{
    const QChar c = name.at(at);
    if (c.isHighSurrogate())
        return at + 1 == name.size() || !name.at(at + 1).isLowSurrogate();
    if (c.isLowSurrogate())
        return at == 0 || !name.at(at - 1).isHighSurrogate();
    return false;
}

bool needs_escape(const QString& name, qsizetype at)
{
    return is_control_character(name.at(at)) || is_lone_surrogate(name, at);
}

} // namespace

bool is_control_character(QChar c)
{
    const char16_t code = c.unicode();
    // The bidirectional embeddings, overrides and isolates reorder what
    // follows them on a line, so that a name could show as another.
    return code < 0x20 || (code >= 0x7f && code <= 0x9f) || (code >= 0x202a && code <= 0x202e)
        || (code >= 0x2066 && code <= 0x2069);
}

QString printable_name(const QString& name)
{
    qsizetype first = 0;
    while (first < name.size() && !needs_escape(name, first))
        ++first;
    if (first == name.size())
        return name;
    QString shown = name.first(first);
    shown.reserve(name.size() + 8);
    for (qsizetype at = first; at < name.size(); ++at) {
        const QChar c = name.at(at);
        const char16_t code = c.unicode();
        if (!needs_escape(name, at))
            shown += c;
        else if (c == u'\n')
            shown += QStringLiteral("\\n");
        else if (c == u'\t')
            shown += QStringLiteral("\\t");
        else if (code < 0x80)
            shown += QStringLiteral("\\x%1").arg(code, 2, 16, QChar(u'0'));
        else if (code >= 0xDC80 && code <= 0xDCFF)
            shown += QStringLiteral("\\x%1").arg(code - 0xDC00, 2, 16, QChar(u'0'));
        else
            shown += QStringLiteral("\\u%1").arg(code, 4, 16, QChar(u'0'));
    }
    return shown;
}

} // namespace korvel
