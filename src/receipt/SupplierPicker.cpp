/*
 * Shows the ERP's suppliers in a grid and hands one back to the caller. Each showing runs the
 * query again, and choosing a row copies its code and name into the public result fields before
 * the dialog closes as accepted. Callers run it modally and read those fields afterwards.
 */
#include "receipt/SupplierPicker.h"

#include "data/DataModule.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/GridModel.h"
#include "ui/HeaderStrip.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace zm {

SupplierPicker::SupplierPicker(QWidget* parent) : QDialog(parent) {
    setObjectName("FindApcodeForm");
    setWindowTitle(QStringLiteral("เลือกเจ้าหนี้"));
    header_ = new HeaderStrip(QStringLiteral("เลือกเจ้าหนี้"), this);
    header_->setObjectName("HeaderStrip");
    grid_ = new DataGrid(this);
    grid_->setObjectName("cxGrid1");
    // The second argument is the field name that ties a column to the supplier query, so it has to
    // match the select list in loadSuppliers.
    grid_->addColumn(QStringLiteral("รหัสเจ้าหนี้"), "COde");
    grid_->addColumn(QStringLiteral("ชื่อ"), "Name1");
    grid_->addColumn(QStringLiteral("ที่อยู่"), "Address");
    grid_->addColumn(QStringLiteral("เบอร์"), "Telephone");
    okButton_ = new QPushButton(QStringLiteral("เลือก"), this);
    okButton_->setObjectName("BtnOK");
    closeButton_ = new QPushButton(QStringLiteral("ปิด"), this);
    closeButton_->setObjectName("BtnClose");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton_);
    buttons->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header_);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(760, 480);

    connect(okButton_, &QPushButton::clicked, this, &SupplierPicker::choose);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &DataGrid::rowDoubleClicked, this, &SupplierPicker::choose);
}

void SupplierPicker::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    loadSuppliers();
}

// A failed query is reported here and goes no further, so the picker still opens and can be closed
// normally.
void SupplierPicker::loadSuppliers() {
    try {
        BusyScope busy;
        QSqlQuery q = runSql(dataModule->erpConnection,
                             "select  COde,Name1,Address,Telephone from BCAP order by Code");
        grid_->model()->loadFrom(q);
    } catch (const std::exception& e) {
        showDefaultError(errorText(e));
    }
}

// The picked fields change only when a row is taken. After a reject they still hold an earlier
// choice, so the dialog result has to be checked before they are used.
void SupplierPicker::choose() {
    const int row = grid_->currentRow();
    // Without a supplier to take, nothing is chosen.
    if (row < 0) {
        reject();
        return;
    }
    pickedCode = grid_->model()->value(row, "Code").toString();
    pickedName = grid_->model()->value(row, "Name1").toString();
    accept();
}

} // namespace zm
