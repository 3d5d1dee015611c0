/*
 * Configures the shared picker for Plant 2 and supplies its rows. plant2Setup() gives the base
 * class the captions, the columns and DocketNum as key field, and searchRange() queries the plant
 * connection, building the SQL for that connection's dialect.
 */
#include "issue/Plant2IssueBatchPicker.h"

#include "data/BatchGroupings.h"
#include "data/DataModule.h"
#include "issue/IssueColumns.h"

namespace zm {
namespace {

// MixDesign fills two columns here, once under the name caption and once as the product.
issue::IssueBatchPicker::Setup plant2Setup() {
    return {
        QStringLiteral("FindPlant2BatchForm"),
        QStringLiteral("ค้นหารายการผลิต Plant 2"),
        QStringLiteral("DocketNum"),
        {
            column("เลขที่เอกสาร", "DocketNum"),
            column("ชื่อ", "MixDesign"),
            column("วันที่ผลิต", "Batch_Date"),
            column("ชื่อผลิตภัณฑ์", "MixDesign"),
            column("จำนวนคิว", "qty"),
            column("ปูนไฮบริด (กก.)", "Cemt1"),
            column("ปูน P1 (กก.)", "Cemt2"),
            column("หิน 3/4 (กก)", "Agg4"),
            column("ทราย (กก.)", "Agg2"),
            column("หิน 3/8 (กก.)", "Agg1"),
            column("Plastocrete907 (ลิตร)", "plastocrete"),
            column("SikamentF2 (ลิตร)", "sika"),
        },
    };
}

} // namespace

Plant2IssueBatchPicker::Plant2IssueBatchPicker(QWidget* parent)
    : IssueBatchPicker(plant2Setup(), parent) {}

QSqlQuery Plant2IssueBatchPicker::searchRange(const QDateTime& from, const QDateTime& to) {
    const SqlParams params{{":from", from}, {":to", to}};
    // Both ends of the range count, so a docket stamped exactly at "to" is listed.
    const QString condition = QStringLiteral("B.Batch_Date between :from and :to");
    return runSql(
        dataModule->plantConnection, dataModule->plantDialect(),
        [&](const Dialect& plant) {
            // Date and docket number give the same order as Plant2IssueWindow::sourceQuery(), so
            // dockets are listed as they will be pulled. The lambda holds condition by reference
            // and must not outlive this call.
            return batches::plant2DocketLines(plant, condition, "B.Batch_Date, B.DocketNum", true);
        },
        params);
}

} // namespace zm
