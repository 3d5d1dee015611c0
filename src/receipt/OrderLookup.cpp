/*
 * Builds and runs the ERP query that finds purchase-order lines, for one question or for several
 * in a single round trip. questionText appends a question's conditions to the constant select and
 * collects their values; findOrderLine runs the result as it is, while findOrderLines numbers the
 * questions and joins them with "union all". lineOf turns the current row into an OrderLine in
 * both cases.
 */
#include "receipt/OrderLookup.h"

#include "data/Sql.h"

#include <QSqlQuery>

namespace zm {

namespace {

// The constant part, its lines joined by line breaks.
QString orderLookupText() {
    // The where clause has to stay last, because questionText continues it with "and" terms.
    // WHName and SHName keep the two Name columns apart for lineOf, which reads fields by name.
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

namespace {

// The lookup of one question with its values named after suffix.
QString questionText(const OrderQuestion& question, const QString& suffix, SqlParams& params) {
    QString sql = orderLookupText();
    if (question.bySupplier) {
        // The suffix keeps the placeholders of combined questions distinct: question 1 binds
        // :ApCode1, so its value cannot replace that of question 0.
        sql += "\nand O.ApCode = :ApCode" + suffix;
        params.insert(":ApCode" + suffix, question.supplierCode);
    }
    if (question.byOrderNumber) {
        sql += "\nand O.DocNo = :DocNo" + suffix;
        params.insert(":DocNo" + suffix, question.orderNumber);
    }
    // The order lines come in through a left join, so this also drops orders without lines, whose
    // RemainQty is null.
    if (question.openOnly)
        sql += "\nand S.RemainQty > 0";
    if (question.byItemCode) {
        sql += "\nand S.ItemCode = :ItemCode" + suffix;
        params.insert(":ItemCode" + suffix, question.itemCode);
    }
    return sql;
}

// The query must already stand on a row. Texts that a left join left null become empty strings.
OrderLine lineOf(const QSqlQuery& q) {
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

} // namespace

std::optional<OrderLine> findOrderLine(Connection& erp, const OrderQuestion& question) {
    SqlParams params;
    const QString sql = questionText(question, QString(), params);
    QSqlQuery q = runSql(erp, sql, params);
    // The statement has no "order by", so which of several matching rows comes first is up to the
    // database.
    if (!q.next())
        return std::nullopt;
    return lineOf(q);
}

QList<std::optional<OrderLine>> findOrderLines(Connection& erp,
                                               const QList<OrderQuestion>& questions) {
    QList<std::optional<OrderLine>> lines(questions.size());
    // Without questions there would be no statement to run.
    if (questions.isEmpty())
        return lines;
    SqlParams params;
    QStringList parts;
    // Question 0 becomes the derived table q0, with the constant 0 in zm_question on its rows.
    for (int i = 0; i < questions.size(); ++i)
        parts << QString("select %1 as zm_question, q%1.* from (\n").arg(i) +
                     questionText(questions[i], QString::number(i), params) +
                     QString("\n) q%1").arg(i);
    QSqlQuery q = runSql(erp, parts.join("\nunion all\n"), params);
    while (q.next()) {
        const int i = q.value("zm_question").toInt();
        // "union all" promises no row order, so rows are assigned by their mark, not by position.
        // The first row of a question wins; a question without rows stays nullopt.
        if (i >= 0 && i < lines.size() && !lines[i])
            lines[i] = lineOf(q);
    }
    return lines;
}

} // namespace zm
