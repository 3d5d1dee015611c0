#pragma once
// The hidden grid columns of the issue screens (the shown ones are made
// with zm::column from ui/DataGrid.h).

#include "ui/DataGrid.h"

namespace zm::issue {

inline GridColumn hiddenColumn(const QString& field) {
    GridColumn c;
    c.field = field;
    c.visible = false;
    return c;
}

} // namespace zm::issue
