/*
 * Lets the user pick one line of an open purchase order. The constructor builds the grid and reads
 * the unit names; the caller then sets a filter, calls load() to fill the grid, and after the
 * dialog is accepted reads picked, which choose() has filled from the focused row. Database
 * failures are shown here and do not reach the caller.
 */
#include "receipt/PurchaseOrderPicker.h"

#include "core/Money.h"
#include "core/NumberFormat.h"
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

namespace {

// The constant part of the picker's query, its lines joined by line breaks.
QString queryText() {
    // The where clause must stay last, because load() appends the filter as "and" terms. The left
    // joins keep lines without a supplier or item record, with null in the joined fields.
    return QStringList{
        "select O.DocNo,O.DocDate,O.ApCode,BCAP.Name1 AS APNAME,S.ItemCode,S.ItemName,S.Qty,"
        "S.RemainQty,TotalAmount",
        ",Price,UnitCode,BillStatus ,I.CategoryCode,I.GroupCode,I.TypeCode,I.FormatCode,"
        "I.LastBuyPrice",
        "from BCPurchaseOrder O",
        "left join BCAP on O.ApCode = BCAP.Code",
        "left join BCPurchaseOrderSub S on O.DocNo = S.DocNo",
        "left join BCITEM I on S.ItemCode = I.Code",
        "where billstatus = 0",
    }
        .join('\n');
}

} // namespace

PurchaseOrderPicker::PurchaseOrderPicker(QWidget* parent) : QDialog(parent) {
    setObjectName("FindPOForm");
    setWindowTitle(QStringLiteral("ค้นหาใบสั่งซื้อสินค้า"));
    header_ = new HeaderStrip(QStringLiteral("เลือกใบสั่งซื้อสินค้า"), this);
    header_->setObjectName("HeaderStrip");
    grid_ = new DataGrid(this);
    grid_->setObjectName("cxGrid1");
    const QString amount = QLatin1String(kAmountFormat);
    grid_->addColumn(QStringLiteral("เลขที่ PO"), "DocNo");
    grid_->addColumn(QStringLiteral("วันที่ PO"), "DocDate", "dd/MM/yyyy");
    grid_->addColumn(QStringLiteral("รหัสเจ้าหนี้"), "ApCode");
    grid_->addColumn(QStringLiteral("ชื่อเจ้าหนี้"), "APNAME");
    grid_->addColumn(QStringLiteral("สินค้า"), "ItemName");
    grid_->addColumn(QStringLiteral("คงเหลือ"), "RemainQty", amount);
    grid_->addColumn(QStringLiteral("ราคาต่อหน่วย"), "Price");
    grid_->addColumn(QStringLiteral("หน่วยนับ"), "UnitCode");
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
    setFixedSize(860, 460);

    // The button and the double click share choose(), so both hand back the same fields.
    connect(okButton_, &QPushButton::clicked, this, &PurchaseOrderPicker::choose);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &DataGrid::rowDoubleClicked, this, &PurchaseOrderPicker::choose);

    // The unit column shows the unit's name from the ERP's unit list.
    try {
        // A failure here is reported but does not stop the dialog from being built; the unit
        // column is then left without its lookup.
        QSqlQuery q = runSql(dataModule->erpConnection, "select * from BCItemUnit");
        GridLookup units;
        while (q.next())
            units.add(q.value("Code").toString(), q.value("Name").toString());
        grid_->setColumnLookup("UnitCode", units);
    } catch (const std::exception& e) {
        showDefaultError(errorText(e));
    }
}

// Replaces the earlier filter rather than adding to it. Nothing is read until load() is called.
void PurchaseOrderPicker::setFilter(const QStringList& conditions, const SqlParams& params) {
    conditions_ = conditions;
    params_ = params;
}

// Starts from the constant text each time, so repeated calls do not pile up conditions.
void PurchaseOrderPicker::load() {
    QString sql = queryText();
    // The condition "O.DocNo = :DocNo" becomes a new line "and O.DocNo = :DocNo"; its value must
    // be in params_ under the same placeholder name.
    for (const QString& c : conditions_)
        sql += "\nand " + c;
    try {
        // Declared inside the try block, so it is destroyed before the handler shows the error
        // box.
        BusyScope busy;
        QSqlQuery q = runSql(dataModule->erpConnection, sql, params_);
        // Not reached when the statement fails, so the rows listed before stay in the grid.
        grid_->model()->loadFrom(q);
    } catch (const std::exception& e) {
        showDefaultError(errorText(e));
    }
}

// With no focused row the texts come back empty and the amounts as default Money, and the dialog
// is still accepted; an empty orderNumber tells the caller of this case.
void PurchaseOrderPicker::choose() {
    const int row = grid_->currentRow();
    auto text = [&](const char* field) {
        return row < 0 ? QString() : grid_->model()->value(row, field).toString();
    };
    auto money = [&](const char* field) {
        return row < 0 ? Money() : Money::fromVariant(grid_->model()->value(row, field));
    };
    picked.orderNumber = text("DocNo");
    // Only the remaining quantity is rounded to a whole number; the two prices below keep their
    // decimals. The grid still shows the unrounded remainder.
    picked.remainQty = money("RemainQty").roundToWhole();
    picked.itemCode = text("ItemCode");
    picked.itemName = text("ItemName");
    picked.unitCode = text("UnitCode");
    picked.categoryCode = text("CategoryCode");
    picked.groupCode = text("GroupCode");
    picked.typeCode = text("TypeCode");
    picked.formatCode = text("FormatCode");
    picked.unitPrice = money("Price");
    picked.lastBuyPrice = money("LastBuyPrice");
    // Comes last, so picked is complete when the caller's exec() returns.
    accept();
}

} // namespace zm
