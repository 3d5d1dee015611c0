#pragma once
// What the three batch browsers (Plant 1 data, Plant 2 data, material use)
// share: the bounds of their date searches, the lot input boxes of the
// production reports, the guard that hands a failing statement to the
// application's default error display while the window stays open, and the
// "ส่งออก Excel" sequence that ends with the window closing.

#include "data/Sql.h"

#include <QDate>
#include <QString>

#include <functional>

class QDialog;

namespace zm {

class DataGrid;

namespace plant {

// The bounds of a date search, bound as :d1 (the first date's start) and :d2
// (the second date's end), so that the whole last day is in the range.
SqlParams dateRangeParams(const QDate& first, const QDate& second);

// Asks a cement or admixture lot in the input box "กรุณากรอก" with prompt;
// a cancelled box answers defaultText, as the box's own default does.
QString askLot(const QString& prompt, const QString& defaultText);

// Runs action; a failure (a database error above all) goes to the default
// error display with its own text and the busy pointer back to normal. The
// browsers have no messages of their own for database errors.
void guarded(const std::function<void()>& action);

// The export of a browser: the save dialog ("บันทึกเป็น", the current working
// directory, "Excel 2003 file|*.xls", "xls"); when confirmed, every row of the
// grid with its captions into that file; then, confirmed or cancelled, the
// window closes. A file that cannot be written is reported in the default
// error display before the window closes, never passed over.
void exportGridAndClose(QDialog& window, const DataGrid& grid);

} // namespace plant
} // namespace zm
