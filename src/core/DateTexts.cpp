#include "DateTexts.h"

namespace zm {

namespace {

// QString::arg without the 'L' flag ignores the locale, so these are always
// ASCII digits.
QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
QString fourDigits(int n) {
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

QString dmy(const QDate& date, int year) {
    if (!date.isValid())
        return QString();
    return twoDigits(date.day()) + QLatin1Char('/') + twoDigits(date.month()) + QLatin1Char('/') +
           fourDigits(year);
}

} // namespace

QString formatSqlDate(const QDate& date) {
    if (!date.isValid())
        return QString();
    return fourDigits(date.year()) + QLatin1Char('-') + twoDigits(date.month()) + QLatin1Char('-') +
           twoDigits(date.day());
}

QString formatSqlDate(const QDateTime& dateTime) {
    return formatSqlDate(dateTime.date());
}

QString formatSqlDateTime(const QDateTime& dateTime) {
    if (!dateTime.isValid())
        return QString();
    const QTime t = dateTime.time();
    return formatSqlDate(dateTime.date()) + QLatin1Char(' ') + twoDigits(t.hour()) +
           QLatin1Char(':') + twoDigits(t.minute()) + QLatin1Char(':') + twoDigits(t.second());
}

QDateTime dayStart(const QDate& date) {
    return QDateTime(date, QTime(0, 0, 0));
}

QDateTime dayEnd(const QDate& date) {
    return QDateTime(date, QTime(23, 59, 59));
}

QString dayStartText(const QDate& date) {
    if (!date.isValid())
        return QString();
    return formatSqlDate(date) + QStringLiteral(" 00:00:00");
}

QString dayEndText(const QDate& date) {
    if (!date.isValid())
        return QString();
    return formatSqlDate(date) + QStringLiteral(" 23:59:59");
}

QString buddhistDateText(const QDate& date) {
    return dmy(date, date.year() + 543);
}

QString dmyText(const QDate& date) {
    return dmy(date, date.year());
}

} // namespace zm
