/*
 * Lists the suppliers of the ERP table BCAP and hands the chosen one back through pickedCode and
 * pickedName. Showing the dialog reads the list afresh; the OK button and a double-click on a row
 * both end in choose(), which accepts or rejects the dialog.
 */
#include "receipt/SupplierPicker.h"

#include "data/DataModule.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/GridModel.h"

#include <QPushButton>
#include <QSqlQuery>

namespace zm {

SupplierPicker::SupplierPicker(QWidget* parent)
    : QDialog(parent), frame_(this, QStringLiteral("เลือกเจ้าหนี้")) {
    setObjectName("FindApcodeForm");
    setWindowTitle(QStringLiteral("เลือกเจ้าหนี้"));
    DataGrid* grid = frame_.grid;
    grid->addColumn(QStringLiteral("รหัสเจ้าหนี้"), "COde");
    grid->addColumn(QStringLiteral("ชื่อ"), "Name1");
    grid->addColumn(QStringLiteral("ที่อยู่"), "Address");
    grid->addColumn(QStringLiteral("เบอร์"), "Telephone");
    resize(760, 480);

    connect(frame_.okButton, &QPushButton::clicked, this, &SupplierPicker::choose);
    connect(grid, &DataGrid::rowDoubleClicked, this, &SupplierPicker::choose);
}

void SupplierPicker::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    loadSuppliers();
}

void SupplierPicker::loadSuppliers() {
    try {
        // Scoped inside the try so that it has ended before the handler opens the error box.
        BusyScope busy;
        QSqlQuery q = runSql(dataModule->erpConnection,
                             "select  COde,Name1,Address,Telephone from BCAP order by Code");
        frame_.grid->model()->loadFrom(q);
    } catch (const std::exception& e) {
        showDefaultError(errorText(e));
    }
}

void SupplierPicker::choose() {
    const int row = frame_.grid->currentRow();
    // Without a supplier to take, nothing is chosen.
    if (row < 0) {
        // Leaves pickedCode and pickedName as they were, so a caller should read them only after
        // acceptance.
        reject();
        return;
    }
    // Both fields are filled before accept(), so whatever reacts to the acceptance finds them set.
    pickedCode = frame_.grid->model()->value(row, "Code").toString();
    pickedName = frame_.grid->model()->value(row, "Name1").toString();
    accept();
}

} // namespace zm
