#include "utf8_name.h"

namespace korvel {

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

} // namespace korvel
