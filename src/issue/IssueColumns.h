#pragma once
// Grid columns of the issue screens and pickers, written the short way.

#include "ui/DataGrid.h"

namespace zm::issue {

inline GridColumn column(const QString& caption, const QString& field,
                         const QString& format = QString()) {
    GridColumn c;
    c.caption = caption;
    c.field = field;
    c.format = format;
    return c;
}

inline GridColumn hiddenColumn(const QString& field) {
    GridColumn c;
    c.field = field;
    c.visible = false;
    return c;
}

} // namespace zm::issue
