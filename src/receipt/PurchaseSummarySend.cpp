/*
 * Replaces the rows a report table stores for a date range with the rows of a request.
 * PurchaseSummarySend::run() opens a Posting on the report connection, runs sendRows() as its
 * single step on the posting's working database, and commits once that step has returned. An
 * exception from the delete or an insert leaves run() before the commit is reached.
 */
#include "receipt/PurchaseSummarySend.h"

#include "core/DateTexts.h"
#include "core/Money.h"
#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/Posting.h"
#include "data/Sql.h"

#include <QSqlQuery>

namespace zm {
namespace {

PurchaseSummarySendResult sendRows(QSqlDatabase report, const PurchaseSummarySendRequest& r,
                                   const std::function<void(int)>& progress) {
    PurchaseSummarySendResult result;
    // The delete has to come before the inserts, or it would take the new rows of the same range
    // with it. A table name cannot be bound, so it is joined into the text while the dates are
    // bound.
    result.rowsDeleted =
        runSql(report, "delete from " + r.reportTable + " where docdate between :d1 and :d2",
               {{":d1", dayStart(r.from)}, {":d2", dayEnd(r.to)}})
            .numRowsAffected();

    // Prepared once and executed per row; each pass rebinds all four values.
    QSqlQuery insert = forwardQuery(report);
    if (!insert.prepare("insert into " + r.reportTable +
                        " (docno, docdate, description, amount) "
                        "values (:docno, :docdate, :description, :amount)"))
        throw statementError(report, insert.lastError());
    for (const PurchaseSummaryRow& row : r.rows) {
        insert.bindValue(QStringLiteral(":docno"), row.docNo);
        insert.bindValue(QStringLiteral(":docdate"), row.docDate.toDateTime().date());
        insert.bindValue(QStringLiteral(":description"), row.description);
        insert.bindValue(QStringLiteral(":amount"), Money::fromVariant(row.amount).toVariant());
        if (!insert.exec())
            throw statementError(report, insert.lastError());
        ++result.rowsInserted;
        if (progress)
            progress(result.rowsInserted);
    }
    return result;
}

} // namespace

PurchaseSummarySendResult PurchaseSummarySend::run(const PurchaseSummarySendRequest& request) {
    // All in one transaction on a connection of the send's own.
    PurchaseSummarySendResult result;
    Posting posting(dataModule->reportConnection);
    QSqlDatabase report = posting.workingDatabase();
    posting.step(QString(), [&] { result = sendRows(report, request, progress); });
    posting.commit();
    return result;
}

} // namespace zm
