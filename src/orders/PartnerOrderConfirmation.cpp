/*
 * Ties an ERP sale order to a partner purchase order and stores a copy of it on the report
 * database. run opens a Posting, takes the named lock and asks saleOrderHeld. Only when the number
 * is free does it call writeConfirmation, which stamps the PO, logs, and upserts the header and
 * then the lines. The header values come with the request, while the lines are read from the ERP
 * during the run. The kHeaderFields table feeds both headerFields() and the binding of the header,
 * so what a caller collects and what is stored stay in step.
 */
#include "orders/PartnerOrderConfirmation.h"

#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/Posting.h"
#include "data/Sql.h"
#include "orders/OrderScreenKit.h"

#include <QSqlQuery>

namespace zm {
namespace {

// Shared by the early check on the shared connection and the check under the lock, so both apply
// the same rule. No PO is left out of the search: an SO already held by the very PO being
// confirmed counts as in use too.
const QString kSaleOrderInUseStatement =
    QStringLiteral("select docno from plv_purchaseorder where zm_saleorder = :so");

// The same check inside the confirmation's transaction.
bool saleOrderHeld(QSqlDatabase report, const QString& so) {
    return runSql(report, kSaleOrderInUseStatement, {{":so", so}}).next();
}

// The header fields of an ERP sale order that the copy stores, each with the
// form it is bound in.
const struct HeaderField {
    // Serves as the key into the request's header and, with a colon in front, as the placeholder
    // in the upsert. The hash lookup is case-sensitive, so the spelling must match on both sides.
    const char* name;
    // Decides what a missing value becomes: asText gives empty text, asNumber gives zero and
    // asDate leaves null.
    QVariant (*form)(const QVariant&);
} kHeaderFields[] = {{"docno", orders::asText},           {"docdate", orders::asDate},
                     {"arcode", orders::asText},          {"duedate", orders::asDate},
                     {"salecode", orders::asText},        {"mydescription", orders::asText},
                     {"sostatus", orders::asText},        {"sumofitemamount", orders::asNumber},
                     {"afterdiscount", orders::asNumber}, {"beforetaxamount", orders::asNumber},
                     {"taxamount", orders::asNumber},     {"totalamount", orders::asNumber},
                     {"netamount", orders::asNumber}};

// The confirmation's writes, inside its transaction on report; returns the
// number of lines copied. A plant-side access-log failure is handed back,
// not shown.
int writeConfirmation(QSqlDatabase report, const PartnerOrderConfirmationRequest& r,
                      QString* plantLogFailure) {
    const QString& so = r.saleOrder;
    // This stamp is what saleOrderHeld looks for, so once it is committed, later confirmations of
    // the same SO are turned away.
    runSql(report,
           "update plv_purchaseorder set zm_saleorder = :so, zm_user = :user, "
           "zm_update = CURRENT_TIMESTAMP where docno = :po",
           {{":so", so}, {":user", r.userName}, {":po", r.purchaseOrder}});

    // Passing report puts the log row into this transaction, so it disappears with a rollback. For
    // SO "A1" and PO "B2" the text is: Update SO'A1' => PO 'B2'.
    dataModule->logAccess(QStringLiteral("Update SO'") + so + QStringLiteral("' => PO '") +
                              r.purchaseOrder + QStringLiteral("'"),
                          report, plantLogFailure);

    // Built from the table, so "docno" is bound as ":docno". A field added to kHeaderFields also
    // needs its column and placeholder in the statement below, in the insert list and in the
    // update list.
    SqlParams header;
    for (const HeaderField& f : kHeaderFields) {
        const QString name = QString::fromLatin1(f.name);
        header.insert(QStringLiteral(":") + name, f.form(r.header.value(name)));
    }
    // docno identifies the row and is therefore absent from the update list. An SO copied earlier
    // has its other columns overwritten with the request's values.
    runSql(report,
           "insert into zm_saleorder (docno, docdate, arcode, duedate, salecode, mydescription, "
           "sostatus, sumofitemamount, afterdiscount, beforetaxamount, taxamount, totalamount, "
           "netamount) values (:docno, :docdate, :arcode, :duedate, :salecode, :mydescription, "
           ":sostatus, :sumofitemamount, :afterdiscount, :beforetaxamount, :taxamount, "
           ":totalamount, :netamount) "
           "on duplicate key update docdate = :docdate, arcode = :arcode, duedate = :duedate, "
           "salecode = :salecode, mydescription = :mydescription, sostatus = :sostatus, "
           "sumofitemamount = :sumofitemamount, afterdiscount = :afterdiscount, "
           "beforetaxamount = :beforetaxamount, taxamount = :taxamount, "
           "totalamount = :totalamount, netamount = :netamount",
           header);

    // Read on the ERP connection, outside the report transaction: a rollback there does not
    // concern this query, and an error here leaves before the commit.
    QSqlQuery lines =
        runSql(dataModule->erpConnection, dataModule->erpDialect(),
               [](const Dialect& erp) { return PartnerOrderConfirmation::linesStatement(erp); },
               {{":DocNO", so}});
    // Prepared once and executed for each line. The loop binds every placeholder anew, so no value
    // of the previous line can carry over.
    QSqlQuery upsert = forwardQuery(report);
    if (!upsert.prepare(
            "insert into zm_saleordersub (roworder, docno, docdate, arcode, mydescription, "
            "itemcode, itemname, qty, price, discountamount, amount, netamount, unitcode, "
            "sostatus) values (:roworder, :docno, :docdate, :arcode, :mydescription, "
            ":itemcode, "
            ":itemname, :qty, :price, :discountamount, :amount, :netamount, :unitcode, "
            ":sostatus) "
            "on duplicate key update docdate = :docdate, arcode = :arcode, "
            "mydescription = :mydescription, itemcode = :itemcode, itemname = :itemname, "
            "qty = :qty, price = :price, discountamount = :discountamount, amount = :amount, "
            "netamount = :netamount, unitcode = :unitcode, sostatus = :sostatus"))
        throw statementError(report, upsert.lastError());
    int copied = 0;
    while (lines.next()) {
        for (const char* f :
             {"roworder", "docno", "arcode", "mydescription", "itemcode", "itemname"})
            upsert.bindValue(QStringLiteral(":") + f, orders::asText(lines.value(f)));
        upsert.bindValue(QStringLiteral(":docdate"), orders::asDate(lines.value("docdate")));
        for (const char* f : {"qty", "price", "discountamount", "amount", "netamount"})
            upsert.bindValue(QStringLiteral(":") + f, orders::asNumber(lines.value(f)));
        // A line's sostatus is bound as a whole number, although the header's sostatus is bound as
        // text. For both fields here, a value that is not a whole number is stored as null.
        upsert.bindValue(QStringLiteral(":unitcode"), orders::asInteger(lines.value("unitcode")));
        upsert.bindValue(QStringLiteral(":sostatus"), orders::asInteger(lines.value("sostatus")));
        if (!upsert.exec())
            throw statementError(report, upsert.lastError());
        // Counts executed upserts, not new rows: three lines of which two had been copied before
        // still give 3.
        ++copied;
    }
    return copied;
}

} // namespace

// The list is built on the first call, in the table's order, and lives until the program ends, so
// callers may keep the reference.
const QStringList& PartnerOrderConfirmation::headerFields() {
    static const QStringList fields = [] {
        QStringList names;
        for (const HeaderField& f : kHeaderFields)
            names << QString::fromLatin1(f.name);
        return names;
    }();
    return fields;
}

bool PartnerOrderConfirmation::saleOrderInUse(const QString& so) {
    return runSql(dataModule->reportConnection, kSaleOrderInUseStatement, {{":so", so}}).next();
}

QString PartnerOrderConfirmation::linesStatement() {
    return linesStatement(dataModule->erpDialect());
}

// The row cap is offered in both places where SQL dialects put it, after "select" and at the end.
// The pieces are joined without spaces, so a non-empty top() must end with one and a non-empty
// limit() must begin with one. Cancelled lines are left out.
QString PartnerOrderConfirmation::linesStatement(const Dialect& d) {
    // Runs on the ERP connection, so the ERP's own table is named directly.
    return "select " + d.top(1000) +
           "roworder, docno, docdate, arcode, mydescription, itemcode, itemname, qty, price, "
           "discountamount, amount, netamount, unitcode, sostatus "
           "from BCSaleOrderSub where IsCancel = 0 and DocNo = :DocNO order by docdate desc" +
           d.limit(1000);
}

// The prefix takes 13 characters, which leaves 51 for the number: "SO-0001" gives a name of 20
// characters. Longer numbers that agree in their first 51 characters would share a lock and merely
// wait for each other.
QString PartnerOrderConfirmation::confirmationLockName(const QString& so) {
    // Lock names are at most 64 characters.
    return QStringLiteral("zm_saleorder:").append(so).left(64);
}

PartnerOrderConfirmationResult
PartnerOrderConfirmation::run(const PartnerOrderConfirmationRequest& request) {
    PartnerOrderConfirmationResult result;
    // Cleared before anything can throw, so a failure text from an earlier run is never taken for
    // one of this run.
    plantLogFailure.clear();
    const QString& so = request.saleOrder;
    // A connection of the confirmation's own (data/Posting.h). The SO's named
    // lock is taken inside it and released when it ends, before the caller
    // shows any box.
    Posting posting(dataModule->reportConnection);
    QSqlDatabase report = posting.workingDatabase();
    posting.step(QString(), [&] {
        posting.lockName(Posting::Side::Working, confirmationLockName(so),
                         QString::fromUtf8("SO %1 กำลังถูกยืนยันจากเครื่องอื่น กรุณาลองใหม่อีกครั้ง").arg(so),
                         Posting::lockWaitText(QStringLiteral("การยืนยัน SO ") + so));
        // Checked again under the lock: another workstation may have
        // confirmed this SO since the first check.
        result.saleOrderInUse = saleOrderHeld(report, so);
        // Skipped when the SO is held, so linesCopied stays 0 and the transaction has only read.
        if (!result.saleOrderInUse)
            result.linesCopied = writeConfirmation(report, request, &plantLogFailure);
    });
    // An exception in the step passes both branches by and reaches the caller with nothing
    // committed.
    if (result.saleOrderInUse)
        posting.rollback();
    else
        posting.commit();
    return result;
}

} // namespace zm
