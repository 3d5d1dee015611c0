/*
 * Shows open purchase-order lines of the ERP in a dialog and hands the chosen one back in picked.
 * The constructor sets up the grid and its unit names but loads no orders: the caller gives its
 * conditions to setFilter and then calls load. The OK button and a double click both end in
 * choose, which copies the focused row and accepts the dialog.
 */
#include "receipt/PurchaseOrderPicker.h"

#include "core/Money.h"
#include "core/NumberFormat.h"
#include "data/DataModule.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/GridModel.h"

#include <QPushButton>
#include <QSqlQuery>

namespace zm {

namespace {

// The constant part of the picker's query, its lines joined by line breaks.
QString queryText() {
    // Selects more than the grid shows: choose reads the item code, the classification codes and
    // LastBuyPrice from the model, so they must stay in the list. The where clause comes last
    // because load appends to it.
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

PurchaseOrderPicker::PurchaseOrderPicker(QWidget* parent)
    : QDialog(parent), frame_(this, QStringLiteral("เลือกใบสั่งซื้อสินค้า")) {
    setObjectName("FindPOForm");
    setWindowTitle(QStringLiteral("ค้นหาใบสั่งซื้อสินค้า"));
    DataGrid* grid = frame_.grid;
    const QString amount = QLatin1String(kAmountFormat);
    grid->addColumn(QStringLiteral("เลขที่ PO"), "DocNo");
    grid->addColumn(QStringLiteral("วันที่ PO"), "DocDate", "dd/MM/yyyy");
    grid->addColumn(QStringLiteral("รหัสเจ้าหนี้"), "ApCode");
    grid->addColumn(QStringLiteral("ชื่อเจ้าหนี้"), "APNAME");
    grid->addColumn(QStringLiteral("สินค้า"), "ItemName");
    grid->addColumn(QStringLiteral("คงเหลือ"), "RemainQty", amount);
    grid->addColumn(QStringLiteral("ราคาต่อหน่วย"), "Price");
    grid->addColumn(QStringLiteral("หน่วยนับ"), "UnitCode");
    setFixedSize(860, 460);

    connect(frame_.okButton, &QPushButton::clicked, this, &PurchaseOrderPicker::choose);
    connect(grid, &DataGrid::rowDoubleClicked, this, &PurchaseOrderPicker::choose);

    // The unit column shows the unit's name from the ERP's unit list.
    try {
        // Runs while the dialog is being built, so dataModule must exist by then. If it fails, the
        // error is shown and the dialog still opens, just without the lookup on the unit column.
        QSqlQuery q = runSql(dataModule->erpConnection, "select * from BCItemUnit");
        GridLookup units;
        while (q.next())
            units.add(q.value("Code").toString(), q.value("Name").toString());
        grid->setColumnLookup("UnitCode", units);
    } catch (const std::exception& e) {
        showDefaultError(errorText(e));
    }
}

// Takes effect at the next load. Placeholders used in the conditions need their values in params.
void PurchaseOrderPicker::setFilter(const QStringList& conditions, const SqlParams& params) {
    conditions_ = conditions;
    params_ = params;
}

void PurchaseOrderPicker::load() {
    QString sql = queryText();
    // Each condition is a bare term without its own "and": "S.RemainQty > 0" becomes a further
    // line "and S.RemainQty > 0".
    for (const QString& c : conditions_)
        sql += "\nand " + c;
    try {
        // Lives inside the try block, so it has ended before the catch shows the error box.
        BusyScope busy;
        QSqlQuery q = runSql(dataModule->erpConnection, sql, params_);
        frame_.grid->model()->loadFrom(q);
    } catch (const std::exception& e) {
        showDefaultError(errorText(e));
    }
}

void PurchaseOrderPicker::choose() {
    const int row = frame_.grid->currentRow();
    // With no row focused the texts come back empty and the amounts as a default Money, so picked
    // is overwritten as a whole and keeps nothing from an earlier choice.
    auto text = [&](const char* field) {
        return row < 0 ? QString() : frame_.grid->model()->value(row, field).toString();
    };
    auto money = [&](const char* field) {
        return row < 0 ? Money() : Money::fromVariant(frame_.grid->model()->value(row, field));
    };
    picked.orderNumber = text("DocNo");
    // The remaining quantity is handed back as a whole number, unlike the grid, which shows it in
    // the amount format; the prices below are not rounded.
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
    accept();
}

} // namespace zm
