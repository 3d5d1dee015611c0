/*
 * Supplies what the shared issue screen needs for Plant 1: its captions, warehouse list and source
 * columns, the picker, the source query and the check before saving. The base window drives it
 * all. A pull runs the picker and, when that closes with OK, hands the chosen delivery orders to
 * the source query, whose rows become the working set; a save first needs the approval given here.
 * The class keeps no state of its own and reads the product from the base's picker.
 */
#include "issue/Plant1IssueWindow.h"

#include "data/BatchGroupings.h"
#include "data/DataModule.h"
#include "data/Sql.h"
#include "issue/IssueColumns.h"
#include "issue/Plant1IssueBatchPicker.h"
#include "ui/Dialogs.h"

#include <QComboBox>

namespace zm {
namespace {

issue::IssueWindow::Layout plant1Layout() {
    issue::IssueWindow::Layout l;
    l.formName = "ICPlantForm";
    l.caption = "ขอเบิกวัตถุดิบ";
    l.title = "รายการใบขอเบิกวัตถุดิบ Plant 1";
    l.pullName = "BtnPullPlant1";
    l.pullCaption = "ดึงข้อมูลการผลิด Plant 1";
    l.productName = "CboItem";
    l.linesTabCaption = "รายการบันทึกเข้า Vaskel";
    l.lotCaption = "Lot No";
    // The ERP's CHAR codes come padded; the lines carry them without blanks.
    l.warehouseListSql = "select rtrim(code) as code,name from BCWarehouse";
    l.sourceColumns = {
        column("เลขที่เอกสาร", "dono"),
        column({}, "name1"),
        column("วันที่ผลิต", "mixdate"),
        column("ชื่อผลิตภัณฑ์", "recipeid"),
        column("จำนวนคิว", "qnt"),
        column("ปูนไฮบริด (กก.)", "cement2qnt"),
        column("ปูน P1 (กก.)", "cement1qnt"),
        column("Fly Ash (กก.)", "cement3qnt"),
        column("หิน 1 (กก)", "agg2qnt"),
        column("ทราย (กก.)", "agg3qnt"),
        column("หิน 3/4 (กก.)", "stone"),
        column("Plastocrete907 (ลิตร)", "plastocrete"),
        column("SikamentF2 (ลิตร)", "sika"),
    };
    // summaryTab keeps its default of false: the per-item summary tab belongs to Plant 2 alone.
    return l;
}

} // namespace

// The layout is a temporary that dies when the base constructor returns, so the base has to copy
// what it needs later, as it does with the warehouse SQL.
Plant1IssueWindow::Plant1IssueWindow(QWidget* parent)
    : IssueWindow(issue::plant1Issue(), plant1Layout(), parent) {}

std::optional<QString> Plant1IssueWindow::runPicker() {
    Plant1IssueBatchPicker picker(this);
    return picker.pickKeys();
}

// runSqlOverKeys makes the condition on R.dono and the lambda places it in the statement, so the
// alias R must exist in what plant1DeliveryOrderLines builds. The dialect goes unused here, hence
// the unnamed parameter.
SqlRows Plant1IssueWindow::sourceQuery(const QStringList& keys) {
    // Whatever was chosen is pulled: no ic_save condition here.
    return runSqlOverKeys(dataModule->reportConnection, dataModule->reportDialect(),
                          [](const Dialect&, const QString& condition) {
                              return batches::plant1DeliveryOrderLines(condition);
                          },
                          "R.dono", keys, {}, {{"mixdate"}});
}

// The product is tested before the question, so nobody confirms a save that would then be refused.
// Answering no returns false, which stops the save just as a missing product does.
bool Plant1IssueWindow::approveSave() {
    if (productPicker->currentText().isEmpty()) {
        showWarning(QStringLiteral("กรุณาเลือกผลิตภัณฑ์สำเร็จรูป"));
        return false;
    }
    return askYesNo(QStringLiteral("ยืนยันการบันทึก"));
}

} // namespace zm
