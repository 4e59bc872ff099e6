#include "utf8_name.h"

#include <algorithm>

namespace korvel {
namespace {

constexpr char16_t first_escape = 0xDC80;
constexpr char16_t last_escape = 0xDCFF;

bool is_escape(QChar c)
{
    return c.unicode() >= first_escape && c.unicode() <= last_escape;
}

// The length of the valid UTF-8 sequence at the start of bytes, 0 if none
// starts there: overlong forms, surrogates and code points past U+10FFFF
// are no UTF-8.
qsizetype sequence_length(QByteArrayView bytes)
{
    const auto byte = static_cast<unsigned char>(bytes.front());
    qsizetype more = 0;
    char32_t code = 0;
    if (byte < 0x80)
        return 1;
    if ((byte & 0xE0) == 0xC0) {
        more = 1;
        code = byte & 0x1F;
    } else if ((byte & 0xF0) == 0xE0) {
        more = 2;
        code = byte & 0x0F;
    } else if ((byte & 0xF8) == 0xF0) {
        more = 3;
        code = byte & 0x07;
    } else {
        return 0;
    }
    if (bytes.size() <= more)
        return 0;
    for (qsizetype index = 1; index <= more; ++index) {
        const auto next = static_cast<unsigned char>(bytes[index]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (next & 0x3F);
    }
    constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (code < least[more] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
        return 0;
    return more + 1;
}

} // namespace

QString name_from_utf8(QByteArrayView bytes)
{
    // fromUtf8 is the faster decoder; only the marks it would drop are put back.
    constexpr QByteArrayView mark("\xEF\xBB\xBF");
    qsizetype marks = 0;
    for (; bytes.startsWith(mark); bytes = bytes.sliced(mark.size()))
        ++marks;
    QString name = QString::fromUtf8(bytes);
    if (marks > 0)
        name.prepend(QString(marks, QChar(0xFEFF)));
    return name;
}

QString name_from_bytes(QByteArrayView bytes)
{
    QString name;
    name.reserve(bytes.size());
    while (!bytes.isEmpty()) {
        qsizetype valid = 0;
        while (valid < bytes.size()) {
            const qsizetype length = sequence_length(bytes.sliced(valid));
            if (length == 0)
                break;
            valid += length;
        }
        name += name_from_utf8(bytes.first(valid));
        if (valid < bytes.size())
            name += QChar(char16_t(first_escape + static_cast<unsigned char>(bytes[valid++]) - 0x80));
        bytes = bytes.sliced(valid);
    }
    return name;
}

bool has_escaped_bytes(QStringView name)
{
    return std::any_of(name.cbegin(), name.cend(), is_escape);
}

QByteArray name_to_bytes(QStringView name)
{
    if (!has_escaped_bytes(name))
        return name.toUtf8();
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype from = 0;
    for (qsizetype at = 0; at < name.size(); ++at) {
        if (!is_escape(name.at(at)))
            continue;
        bytes += name.sliced(from, at - from).toUtf8();
        bytes += static_cast<char>(name.at(at).unicode() - first_escape + 0x80);
        from = at + 1;
    }
    bytes += name.sliced(from).toUtf8();
    return bytes;
}

} // namespace korvel
