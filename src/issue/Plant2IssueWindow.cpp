/*
 * Supplies the Plant 2 side of the shared issue screen: layout, docket picker and source query.
 * The base window calls the picker first and passes the chosen docket numbers to the query, whose
 * row order decides which dockets the remark names. Saving needs no approval step here, because
 * the base's default of true is left in place.
 */
#include "issue/Plant2IssueWindow.h"

#include "data/BatchGroupings.h"
#include "data/DataModule.h"
#include "data/Sql.h"
#include "issue/IssueColumns.h"
#include "issue/Plant2IssueBatchPicker.h"

namespace zm {
namespace {

issue::IssueWindow::Layout plant2Layout() {
    issue::IssueWindow::Layout l;
    l.formName = "ICForm";
    l.caption = "การขอเบิกเพื่อใช้ผลิต";
    l.title = "รายการขอเบิกวัตถุดิบ Plant 2";
    l.pullName = "BtnFind";
    l.pullCaption = "ดึงข้อมูลการผลิด Plant 2";
    l.productName = "CboITem";
    l.linesTabCaption = "รายการ";
    l.warehouseListSql = "select Code, Name from BCWarehouse";
    l.sourceColumns = {
        column("ผลิตภัณฑ์", "MixDesign"), column("วันที่", "Batch_Date"),
        column("หิน 3/8", "Agg1"),      column("ทราย", "Agg2"),
        column("หิน 3/4", "Agg4"),      column({}, "p1cement", ",0.00;-,0.00"),
        column("หมายเหตุ", "DocketID"),
    };
    l.summaryTab = true;
    return l;
}

} // namespace

Plant2IssueWindow::Plant2IssueWindow(QWidget* parent)
    : IssueWindow(issue::plant2Issue(), plant2Layout(), parent) {
    // Qt deletes the window once a close is accepted, so it must be created with new, and a
    // pointer kept to it is dead after closing.
    setAttribute(Qt::WA_DeleteOnClose);
}

std::optional<QString> Plant2IssueWindow::runPicker() {
    Plant2IssueBatchPicker picker(this);
    return picker.pickKeys();
}

// The order is given twice, in the SQL text and as the sort keys of the last argument, and the two
// must stay the same. Docket 15 of 2 May comes before docket 12 of 3 May, since the number only
// decides within an equal Batch_Date.
SqlRows Plant2IssueWindow::sourceQuery(const QStringList& keys) {
    // Dockets in date order, so the remark names the first and the last.
    return runSqlOverKeys(dataModule->plantConnection, dataModule->plantDialect(),
                          [](const Dialect& plant, const QString& condition) {
                              return batches::plant2DocketLines(plant, condition,
                                                                "B.Batch_Date, B.DocketNum");
                          },
                          "B.DocketNum", keys, {}, {{"Batch_Date"}, {"DocketNum"}});
}

} // namespace zm
