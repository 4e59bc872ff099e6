#include "utf8_name.h"

#include "disc/utf8_sequence.h"

#include <string_view>

namespace korvel {
namespace {

constexpr char16_t first_escape = 0xDC80;
constexpr char16_t last_escape = 0xDCFF;

} // namespace

// Not the second half of a pair such as U+1F880's, which lies in the same
// range: valid UTF-8 gives no high surrogate but in a pair.
bool is_escaped_byte(QStringView name, qsizetype at)
{
    const char16_t c = name.at(at).unicode();
    return c >= first_escape && c <= last_escape && (at == 0 || !name.at(at - 1).isHighSurrogate());
}

unsigned char escaped_byte_value(QChar escape)
{
    return static_cast<unsigned char>(escape.unicode() - first_escape + 0x80);
}

QChar escaped_byte(unsigned char byte)
{
    return QChar(char16_t(first_escape + byte - 0x80));
}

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
    // Qt's test of UTF-8 takes the same sequences as valid, and is the faster.
    if (bytes.isValidUtf8())
        return name_from_utf8(bytes);
    QString name;
    name.reserve(bytes.size());
    while (!bytes.isEmpty()) {
        qsizetype valid = 0;
        while (valid < bytes.size()) {
            const auto length = static_cast<qsizetype>(disc::utf8_sequence_length(
                std::string_view(bytes.data() + valid, static_cast<std::size_t>(bytes.size() - valid))));
            if (length == 0)
                break;
            valid += length;
        }
        name += name_from_utf8(bytes.first(valid));
        if (valid < bytes.size())
            name += escaped_byte(static_cast<unsigned char>(bytes[valid++]));
        bytes = bytes.sliced(valid);
    }
    return name;
}

bool has_escaped_bytes(QStringView name)
{
    for (qsizetype at = 0; at < name.size(); ++at) {
        if (is_escaped_byte(name, at))
            return true;
    }
    return false;
}

QByteArray name_to_bytes(QStringView name)
{
    if (!has_escaped_bytes(name))
        return name.toUtf8();
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype from = 0;
    for (qsizetype at = 0; at < name.size(); ++at) {
        if (!is_escaped_byte(name, at))
            continue;
        bytes += name.sliced(from, at - from).toUtf8();
        bytes += static_cast<char>(escaped_byte_value(name.at(at)));
        from = at + 1;
    }
    bytes += name.sliced(from).toUtf8();
    return bytes;
}

} // namespace korvel
