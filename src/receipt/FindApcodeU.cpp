/*
 * Lets the user pick one supplier from a list that is read from the ERP database whenever the
 * dialog is shown. The chosen code and name are left in members, which the caller reads after the
 * dialog was accepted.
 */
#include "receipt/FindApcodeU.h"

#include "data/DataModule.h"
#include "data/PickerChoices.h"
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

TFindApcodeForm::TFindApcodeForm(QWidget* parent) : QDialog(parent) {
    setObjectName("FindApcodeForm");
    setWindowTitle(QStringLiteral("เลือกเจ้าหนี้"));
    header_ = new HeaderStrip(QStringLiteral("เลือกเจ้าหนี้"), this);
    header_->setObjectName("HeaderStrip");
    grid_ = new DataGrid(this);
    grid_->setObjectName("cxGrid1");
    grid_->addColumn(QStringLiteral("รหัสเจ้าหนี้"), "COde");
    grid_->addColumn(QStringLiteral("ชื่อ"), "Name1");
    grid_->addColumn(QStringLiteral("ที่อยู่"), "Address");
    grid_->addColumn(QStringLiteral("เบอร์"), "Telephone");
    btnOK_ = new QPushButton(QStringLiteral("เลือก"), this);
    btnOK_->setObjectName("BtnOK");
    btnClose_ = new QPushButton(QStringLiteral("ปิด"), this);
    btnClose_->setObjectName("BtnClose");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnClose_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header_);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(760, 480);

    connect(btnOK_, &QPushButton::clicked, this, &TFindApcodeForm::BtnOKClick);
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
    // A double click on a row does the same as the select button.
    connect(grid_, &DataGrid::rowDoubleClicked, this, &TFindApcodeForm::BtnOKClick);
}

// The base class handles the event first, then the list is loaded, so showing the same dialog
// again reads the suppliers anew.
void TFindApcodeForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFindApcodeForm::FormShow() {
    // A failed query is reported here, since an exception must not leave a Qt event handler. The
    // dialog stays open and can still be closed.
    try {
        BusyScope busy;
        QSqlQuery q = runSql(dataModule->erpConnection,
                             "select  COde,Name1,Address,Telephone from BCAP order by Code");
        grid_->model()->loadFrom(q);
    } catch (const std::exception& e) {
        showDefaultError(errorText(e));
    }
}

void TFindApcodeForm::BtnOKClick() {
    const int row = grid_->currentRow();
    // Without a supplier to take, nothing is chosen.
    if (row < 0) {
        // Ends as a cancel and leaves both picked members untouched, so the caller has to check
        // the dialog's result before using them.
        reject();
        return;
    }
    // Both values are stored before accept(), which ends the dialog and returns control to the
    // caller.
    pickedSupplierCode = grid_->model()->value(row, "Code").toString();
    SelectedName = grid_->model()->value(row, "Name1").toString();
    accept();
}

} // namespace zm
