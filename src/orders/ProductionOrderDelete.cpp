/*
 * Removes one copied header and its listed line rows inside a single Posting step and then
 * commits, so the counts returned are those of work that has been stored.
 */
#include "orders/ProductionOrderDelete.h"

#include "data/DataModule.h"
#include "data/Posting.h"
#include "data/Sql.h"

#include <QSqlQuery>

namespace zm {

ProductionOrderDeleteResult
ProductionOrderDelete::run(const ProductionOrderDeleteRequest& request) {
    ProductionOrderDeleteResult result;
    Posting posting(dataModule->reportConnection);
    QSqlDatabase report = posting.workingDatabase();
    posting.step(QString(), [&] {
        result.headersDeleted =
            runSql(report, "delete from zm_purchaseorder where id = :id", {{":id", request.id}})
                .numRowsAffected();
        // The keys split so that no statement binds more values than SQL
        // Server takes.
        for (const QStringList& part : keyParts(request.lineIds, 1)) {
            // The 1 passed to keyParts matches the one value, :docno, that each statement binds
            // beside its keys. Testing docno as well as id keeps a line of another PO from being
            // deleted by its id alone.
            SqlParams params{{":docno", request.docNo}};
            const QString inList =
                keyListCondition(QStringLiteral("id"), QStringLiteral("k"), part, params);
            result.linesDeleted +=
                runSql(report, "delete from zm_purchaseordersub where docno = :docno and " + inList,
                       params)
                    .numRowsAffected();
        }
    });
    posting.commit();
    return result;
}

} // namespace zm
