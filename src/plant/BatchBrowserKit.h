#pragma once
// What the three batch browsers (Plant 1 data, Plant 2 data, material use)
// share: their grid columns, the guard that hands a failing statement to the
// application's default error display while the window stays open, and the
// "ส่งออก Excel" sequence that ends with the window closing.

#include "ui/DataGrid.h"

#include <QString>

#include <functional>

class QDialog;

namespace zm {

namespace plant {

// A grid column; an empty caption shows the field name, as the browsers'
// uncaptioned columns do.
GridColumn column(const QString& caption, const QString& field, const QString& format = {},
                  int width = 0);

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
