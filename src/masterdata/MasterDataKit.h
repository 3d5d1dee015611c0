#pragma once
// What the product, formula and QR label windows share: read-only grid
// columns of a given width and the placement in the middle of the screen.

#include "ui/DataGrid.h"

#include <QString>

class QWidget;

namespace zm {

// A read-only grid column of a given width (an empty caption shows the
// field's name).
GridColumn gridColumn(const QString& caption, const QString& field, int width);

// Moves a top-level window to the middle of the screen it is on (the
// primary screen when it is on none yet).
void centreOnScreen(QWidget* window);

} // namespace zm
