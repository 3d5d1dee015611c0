/*
 * Removes a production plan's lines by plan number and its header by plan_id, as two steps of one
 * posting on the report connection. The commit comes after both, so a step that throws never
 * reaches it.
 */
#include "planning/PlanDelete.h"

#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/Posting.h"
#include "data/Sql.h"

#include <QSqlQuery>

#include <optional>

namespace zm {

PlanDeleteResult PlanDelete::run(const PlanDeleteRequest& request) {
    PlanDeleteResult result;
    // What fails before the header (opening the save's connection, the
    // lines) is shown as the shared runner shows it.
    const QString shared = QStringLiteral("Error");
    // An optional lets the constructor run inside the try while the posting lives on for the steps
    // and the commit.
    std::optional<Posting> posting;
    try {
        posting.emplace(dataModule->reportConnection);
    } catch (const std::exception& e) {
        throw PostingError(shared + errorText(e), false);
    }
    QSqlDatabase report = posting->workingDatabase();
    posting->step(shared, [&] {
        result.linesDeleted = runSql(report, "delete from zm_plan_detail where doc_no = :doc_no",
                                     {{":doc_no", request.docNo}})
                                  .numRowsAffected();
    });
    posting->step(QString(), [&] {
        result.headersDeleted = runSql(report, "delete from zm_plan where plan_id = :plan_id",
                                       {{":plan_id", request.planId}})
                                    .numRowsAffected();
    });
    // The row counts are handed back without being checked, so a delete that matched nothing is
    // still committed.
    posting->commit();
    return result;
}

} // namespace zm
