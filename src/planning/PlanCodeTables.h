#pragma once
// The plan's code tables (status, kind of work, urgency, line status) of the
// report database, read into lookup lists for the grids and the drop-downs.
// Their rows are the installation's data; the screens only show them.

#include "ui/DataGrid.h"

#include <QString>

class QComboBox;

namespace zm {

class Connection;

// "select * from <table>" on the connection, as a code -> name list in the
// table's order. Throws DbError.
GridLookup loadCodeTable(Connection& connection, const QString& table, const QString& keyField,
                         const QString& nameField);

// Fills a drop-down with the names of a list; each entry carries its code.
void fillCodeBox(QComboBox* box, const GridLookup& lookup);
// Chooses the entry of a code (none when the list lacks it).
void selectCode(QComboBox* box, int code);
// The code of the chosen entry; 0 when none is chosen.
int chosenCode(const QComboBox* box);

} // namespace zm
