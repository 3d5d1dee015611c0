/*
 * Reads code tables into lookup lists and ties them to drop-downs, where each entry carries its
 * code as int data.
 */
#include "PlanCodeTables.h"

#include "data/Connection.h"
#include "data/Sql.h"

#include <QComboBox>

namespace zm {

GridLookup loadCodeTable(Connection& connection, const QString& table, const QString& keyField,
                         const QString& nameField) {
    // The table names are the program's own constants, never user input.
    QSqlQuery q = runSql(connection, QStringLiteral("select * from ") + table);
    GridModel rows;
    rows.loadFrom(q);
    return GridLookup::fromModel(rows, keyField, nameField);
}

void fillCodeBox(QComboBox* box, const GridLookup& lookup) {
    box->clear();
    for (const auto& item : lookup.items)
        box->addItem(item.second, item.first.toInt());
}

void selectCode(QComboBox* box, int code) {
    // findData gives -1 for a code the list lacks, and index -1 clears the choice, which
    // chosenCode then reads as 0.
    box->setCurrentIndex(box->findData(code));
}

int chosenCode(const QComboBox* box) {
    return box->currentIndex() < 0 ? 0 : box->currentData().toInt();
}

} // namespace zm
