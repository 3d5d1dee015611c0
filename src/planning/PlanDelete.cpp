#include "planning/PlanDelete.h"

#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/Posting.h"
#include "data/Sql.h"

#include <QSqlQuery>

namespace zm {

PlanDeleteResult PlanDelete::run(const PlanDeleteRequest& request) {
    PlanDeleteResult result;
    // The lines' failure is shown as the shared runner shows it.
    QString prefix = QStringLiteral("Error");
    try {
        Posting posting(dataModule->reportConnection);
        QSqlDatabase report = posting.workingDatabase();
        result.linesDeleted = runSql(report, "delete from zm_plan_detail where doc_no = :doc_no",
                                     {{":doc_no", request.docNo}})
                                  .numRowsAffected();
        prefix.clear();
        result.headersDeleted = runSql(report, "delete from zm_plan where plan_id = :plan_id",
                                       {{":plan_id", request.planId}})
                                    .numRowsAffected();
        posting.commit();
    } catch (const std::exception& e) {
        throw PostingError(prefix + errorText(e), false);
    }
    return result;
}

} // namespace zm
