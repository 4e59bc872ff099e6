/*
 * Makes a name showable on one line by writing each C0 or C1 control character as a visible
 * escape.
 */
#include "printable_name.h"

#include <algorithm>

namespace korvel {

bool is_control_character(QChar c)
{
    const char16_t code = c.unicode();
    return code < 0x20 || (code >= 0x7f && code <= 0x9f);
}

QString printable_name(const QString& name)
{
    // A name with no control character is returned as it is, without building a copy.
    if (std::none_of(name.cbegin(), name.cend(), is_control_character))
        return name;
    QString shown;
    shown.reserve(name.size() + 8);
    for (const QChar c : name) {
        if (!is_control_character(c))
            shown += c;
        else if (c == u'\n')
            shown += QStringLiteral("\\n");
        else if (c == u'\t')
            shown += QStringLiteral("\\t");
        else if (c.unicode() < 0x80)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        else
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
    }
    return shown;
}

} // namespace korvel
