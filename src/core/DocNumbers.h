#pragma once
// Document numbers derived from others. The ERP hands out one goods-receipt
// number per receipt screen (for the sand tab); the two stone tabs take the
// numbers that follow it, so the three documents of one receipt stand side by
// side in the ERP.

#include <QString>
#include <QStringList>

#include <optional>

namespace zm {

// The number `step` places after `sandNumber`: characters 8 to 11 (counted
// from 1) read as a decimal integer n, and n + step written in decimal,
// left-padded with zeros to four digits (a longer number is not cut), placed
// after the first 7 characters. GR6701-0099 gives GR6701-0100 for step 1 and
// GR6701-0101 for step 2; GR6701-9999 gives GR6701-10000 and GR6701-10001.
//
// A number shorter than 11 characters is read as far as it goes. When those
// characters are missing or not all digits, the result is empty and
// *errorText holds the conversion error to show ("'06A1' is not a valid
// integer value").
std::optional<QString> followingDocNo(const QString& sandNumber, int step,
                                      QString* errorText = nullptr);

// The line a success text ends with when the numbers a screen showed were
// taken by another save meanwhile and the document went under the next ones:
// a line break, "เลขที่ ", the shown numbers and why they changed. Empty
// when shown is.
QString numbersGaveWayText(const QStringList& shown);

} // namespace zm
