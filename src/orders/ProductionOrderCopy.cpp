/*
 * Copies one ERP purchase order into the report database's zm_purchaseorder and
 * zm_purchaseordersub, or refreshes an earlier copy. The header values arrive in the request,
 * collected under the names of headerFields(), while run fetches the lines itself through
 * erpLines. Header and lines are written in one Posting step and committed together, so a failure
 * at any line leaves the former copy unchanged. The forms in OrderScreenKit turn ERP nulls into
 * values the columns accept.
 */
#include "orders/ProductionOrderCopy.h"

#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/Posting.h"
#include "data/Settings.h"
#include "data/Sql.h"
#include "orders/OrderScreenKit.h"

namespace zm {

// run asks the request's header for exactly these names, in the ERP's mixed spelling, so a change
// here has to be made in its value() calls too. The list is built once and the reference stays
// valid.
const QStringList& ProductionOrderCopy::headerFields() {
    static const QStringList fields = {"roworder",      "DocNO",    "Docdate",     "OrderToArCode",
                                       "MyDescription", "PoStatus", "TotalAmount", "DiscountAmount",
                                       "NetAmount",     "SOREFNO"};
    return fields;
}

// Only lines that are not cancelled and belong to the installation's supplier code are returned,
// and that code is loaded anew at each call. An order of another supplier gives no rows rather
// than an error. There is no cap on the number of lines.
QSqlQuery ProductionOrderCopy::erpLines(const QString& docno) {
    return runSql(
        dataModule->erpConnection,
        "select roworder, DocNO, Docdate, MyDescription, ItemCode, ItemName, Qty, Price, "
        "DiscountAmount, Amount, SOREFNO, APCode from BCPurchaseOrderSub "
        "where apcode = :apcode and IsCancel = 0 and DocNo = :DocNO order by docdate desc",
        {{":apcode", Installation::load().partnerSupplierCode}, {":DocNO", docno}});
}

ProductionOrderCopyResult ProductionOrderCopy::run(const ProductionOrderCopyRequest& request) {
    ProductionOrderCopyResult result;
    // Looks a header value up by its ERP name. A name missing from the header yields an invalid
    // value, which the forms below treat like a null.
    auto value = [&](const char* field) {
        return request.header.value(QString::fromLatin1(field));
    };
    // A connection of the copy's own (data/Posting.h).
    Posting posting(dataModule->reportConnection);
    QSqlDatabase report = posting.workingDatabase();
    posting.step(QString(), [&] {
        // Converted once and bound to the header and to each line, so their dates cannot differ
        // within a copy.
        const QVariant docdate = orders::asDate(value("Docdate"));
        // status starts at 0 on insert and is missing from the update list, so copying an order
        // again keeps the status it has reached since. The user and the time are renewed on each
        // copy.
        runSql(report,
               "insert into zm_purchaseorder (roworder, docno, docdate, ordertoarcode, "
               "mydescription, "
               "postatus, totalamount, discountamount, netamount, sorefno, status, zm_user, "
               "zm_update) "
               "values (:roworder, :docno, :docdate, :ordertoarcode, :mydescription, :postatus, "
               ":totalamount, :discountamount, :netamount, :sorefno, 0, :zm_user, "
               "CURRENT_TIMESTAMP) "
               "on duplicate key update docdate = :docdate, ordertoarcode = :ordertoarcode, "
               "mydescription = :mydescription, postatus = :postatus, totalamount = :totalamount, "
               "discountamount = :discountamount, netamount = :netamount, sorefno = :sorefno, "
               "zm_user = :zm_user, zm_update = CURRENT_TIMESTAMP",
               {{":roworder", orders::asText(value("roworder"))},
                {":docno", orders::asText(value("DocNO"))},
                {":docdate", docdate},
                {":ordertoarcode", orders::asText(value("OrderToArCode"))},
                {":mydescription", orders::asText(value("MyDescription"))},
                {":postatus", orders::asInteger(value("PoStatus"))},
                {":totalamount", orders::asNumber(value("TotalAmount"))},
                {":discountamount", orders::asNumber(value("DiscountAmount"))},
                {":netamount", orders::asNumber(value("NetAmount"))},
                {":sorefno", orders::asText(value("SOREFNO"))},
                {":zm_user", request.userName}});

        // Lines are looked up by request.purchaseOrder, but the header row above is keyed by the
        // header's DocNO. Both must name the same order, or header and lines of different orders
        // would be stored together.
        QSqlQuery lines = erpLines(request.purchaseOrder);
        // One prepared statement serves all lines, and each pass of the loop rebinds all twelve
        // placeholders.
        QSqlQuery upsert = forwardQuery(report);
        // IGNORE: a line value that breaks a column rule is stored as well as
        // the column allows (with a warning) instead of stopping the copy.
        if (!upsert.prepare(
                "insert IGNORE into zm_purchaseordersub (docno, docdate, mydescription, "
                "itemcode, "
                "itemname, qty, price, discountamount, amount, sorefno, apcode, roworder) "
                "values (:docno, :docdate, :mydescription, :itemcode, :itemname, :qty, :price, "
                ":discountamount, :amount, :sorefno, :apcode, :roworder) "
                "on duplicate key update docdate = :docdate, mydescription = :mydescription, "
                "itemcode = :itemcode, itemname = :itemname, qty = :qty, price = :price, "
                "discountamount = :discountamount, amount = :amount, sorefno = :sorefno, "
                "apcode = :apcode, roworder = :roworder"))
            throw statementError(report, upsert.lastError());
        while (lines.next()) {
            upsert.bindValue(QStringLiteral(":docno"), orders::asText(lines.value("DocNO")));
            // The lines carry the header's date.
            upsert.bindValue(QStringLiteral(":docdate"), docdate);
            upsert.bindValue(QStringLiteral(":mydescription"),
                             orders::asText(lines.value("MyDescription")));
            upsert.bindValue(QStringLiteral(":itemcode"), orders::asText(lines.value("ItemCode")));
            upsert.bindValue(QStringLiteral(":itemname"), orders::asText(lines.value("ItemName")));
            upsert.bindValue(QStringLiteral(":qty"), orders::asNumber(lines.value("Qty")));
            upsert.bindValue(QStringLiteral(":price"), orders::asNumber(lines.value("Price")));
            upsert.bindValue(QStringLiteral(":discountamount"),
                             orders::asNumber(lines.value("DiscountAmount")));
            upsert.bindValue(QStringLiteral(":amount"), orders::asNumber(lines.value("Amount")));
            upsert.bindValue(QStringLiteral(":sorefno"), orders::asText(lines.value("SOREFNO")));
            upsert.bindValue(QStringLiteral(":apcode"), orders::asText(lines.value("APCode")));
            // Bound as a whole number here, whereas the header's roworder is bound as text.
            upsert.bindValue(QStringLiteral(":roworder"),
                             orders::asInteger(lines.value("roworder")));
            // IGNORE softens only errors about the data. Others, such as a lost connection, still
            // arrive here, and the throw leaves the step before the commit.
            if (!upsert.exec())
                throw statementError(report, upsert.lastError());
            // Updated lines count like new ones, so a repeated copy of a five-line order reports 5
            // again.
            ++result.linesCopied;
        }
    });
    // Reached only when every line went in. An order without matching lines is committed as well,
    // with its header alone and linesCopied at its initial value.
    posting.commit();
    return result;
}

} // namespace zm
