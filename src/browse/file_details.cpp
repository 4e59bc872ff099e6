/*
 * Formats a file's size and modification time into a status message, with a date built from fixed
 * English day and month names rather than the user's locale.
 */
#include "file_details.h"

#include <QCoreApplication>
#include <array>

namespace korvel {
namespace {

constexpr std::array<const char16_t*, 7> day_names = {u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"};
constexpr std::array<const char16_t*, 12> month_names = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                         u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

QString two_digits(int value)
{
    // Pads to width two with zeros: 7 becomes "07".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString date_text(const QDateTime& local_time)
{
    const QDate date = local_time.date();
    const QTime time = local_time.time();
    // dayOfWeek runs from 1 (Monday) to 7 and month from 1 to 12, hence the minus one: a Wednesday
    // in August picks day_names[2] and month_names[7].
    return QStringLiteral("%1 %2 %3 %4:%5:%6 %7")
        .arg(QString::fromUtf16(day_names.at(date.dayOfWeek() - 1)),
             QString::fromUtf16(month_names.at(date.month() - 1)), QString::number(date.day()),
             two_digits(time.hour()), two_digits(time.minute()), two_digits(time.second()),
             QString::number(date.year()));
}

QString details_message(const QString& shown, qint64 size, const QDateTime& modified)
{
    // The date keeps its English form in every language.
    return QCoreApplication::translate("FileDetails", "%1: %2 bytes, last modified on %3")
        .arg(shown, QString::number(size), date_text(modified.toLocalTime()));
}

} // namespace korvel
