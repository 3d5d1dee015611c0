/*
 * Turns an OrderQuestion into one ERP statement and returns its first row as an OrderLine. The
 * constant text ends in an open where clause; findOrderLine() appends a term for each flag that is
 * set, binds the values by name, and copies the row's fields out before the query goes out of
 * scope.
 */
#include "receipt/OrderLookup.h"

#include "data/Sql.h"

#include <QSqlQuery>

namespace zm {

namespace {

// The constant part, its lines joined by line breaks.
QString orderLookupText() {
    // The where clause must stay last, since the caller appends "and" terms straight after it. The
    // left joins keep an order line whose supplier, item, warehouse or shelf has no master record;
    // the joined fields are then null.
    return QStringList{
        "select O.DocNo,O.DocDate,O.ApCode,BCAP.Name1 AS APNAME,S.ItemCode,S.ItemName,S.Qty,"
        "S.RemainQty,TotalAmount",
        ",Price,UnitCode,BillStatus ,I.DefBuyWHCode,I.DefBuyShelf,WH.Name as WHName,sh.Name as "
        "SHName",
        ",I.CategoryCode,I.GroupCode,I.TypeCode,I.FormatCode,I.LastBuyPrice,S.DiscountWord,"
        "S.DiscountAmount",
        "from BCPurchaseOrder O",
        "left join BCAP on O.ApCode = BCAP.Code",
        "left join BCPurchaseOrderSub S on O.DocNo = S.DocNo",
        "left join BCITEM AS I ON S.ItemCode = I.Code",
        "LEFT OUTER JOIN BCWarehouse AS WH on I.DefBuyWHCode= WH.Code",
        "LEFT OUTER JOIN BCShelf As SH on I.DefBuyShelf = SH.Code",
        "where billstatus = 0",
    }
        .join('\n');
}

} // namespace

std::optional<OrderLine> findOrderLine(Connection& erp, const OrderQuestion& question) {
    QString sql = orderLookupText();
    SqlParams params;
    // The flag decides, not the text. Each placeholder is bound in the same branch that adds it,
    // so the statement and its parameters cannot drift apart.
    if (question.bySupplier) {
        sql += "\nand O.ApCode = :ApCode";
        params.insert(":ApCode", question.supplierCode);
    }
    if (question.byOrderNumber) {
        sql += "\nand O.DocNo = :DocNo";
        params.insert(":DocNo", question.orderNumber);
    }
    // A comparison with null is not true in SQL, so this term also drops orders that have no
    // lines.
    if (question.openOnly)
        sql += "\nand S.RemainQty > 0";
    if (question.byItemCode) {
        sql += "\nand S.ItemCode = :ItemCode";
        params.insert(":ItemCode", question.itemCode);
    }
    QSqlQuery q = runSql(erp, sql, params);
    // nullopt tells "no such order" apart from a line whose fields are empty.
    if (!q.next())
        return std::nullopt;
    // Both helpers read the query's current row, so they work only after next() has succeeded.
    auto text = [&](const char* field) { return q.value(field).toString(); };
    auto money = [&](const char* field) { return Money::fromVariant(q.value(field)); };
    OrderLine line;
    line.orderNumber = text("DocNo");
    line.itemCode = text("ItemCode");
    line.itemName = text("ItemName");
    line.unitCode = text("UnitCode");
    line.warehouseCode = text("DefBuyWHCode");
    line.shelfCode = text("DefBuyShelf");
    line.warehouseName = text("WHName");
    line.shelfName = text("SHName");
    line.categoryCode = text("CategoryCode");
    line.groupCode = text("GroupCode");
    line.typeCode = text("TypeCode");
    line.formatCode = text("FormatCode");
    line.remainQty = money("RemainQty");
    line.price = money("Price");
    line.lastBuyPrice = money("LastBuyPrice");
    return line;
}

} // namespace zm
