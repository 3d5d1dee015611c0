#pragma once
// Date texts of statements, day ranges, documents and lots. All of them are
// built from the date's numbers, never through the system's date settings: a
// workstation set to Thai or German formats must still write 2024-03-01.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace zm {

// "yyyy-mm-dd": four-digit year, two-digit month and day. Empty text for an
// invalid date. The date-time form takes the date part and ignores the time.
// These texts are for people and files, never a value for a statement: SQL
// Server reads them into datetime by the session's date order (DATEFORMAT),
// so dates are bound as QDate/QDateTime (dayStart, dayEnd) instead.
QString formatSqlDate(const QDate& date);
QString formatSqlDate(const QDateTime& dateTime);

// "yyyy-mm-dd hh:mm:ss" (24-hour clock).
QString formatSqlDateTime(const QDateTime& dateTime);

// A day range includes both ends: from 00:00:00 of the first day to 23:59:59
// of the last.
QDateTime dayStart(const QDate& date);
QDateTime dayEnd(const QDate& date);
// The same as text: "yyyy-mm-dd 00:00:00" and "yyyy-mm-dd 23:59:59".
QString dayStartText(const QDate& date);
QString dayEndText(const QDate& date);

// "dd/mm/yyyy" with the year of the Buddhist era (the year plus 543). Day and
// month stay as they are, so 29 February 2024 gives 29/02/2567 even though
// that Gregorian year number would not be a leap year.
QString buddhistDateText(const QDate& date);

// "dd/mm/yyyy" with the Gregorian year.
QString dmyText(const QDate& date);

} // namespace zm
