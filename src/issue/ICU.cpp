/*
 * Gives the shared issue screen its Plant 2 parts: the layout, the docket picker and the statement
 * that reads the picked dockets. runPicker() reports whether the user accepted a choice, and
 * sourceQuery() turns docket numbers into bound parameters and runs on the plant connection.
 */
#include "issue/ICU.h"

#include "data/BatchGroupings.h"
#include "data/DataModule.h"
#include "data/Sql.h"
#include "issue/FindPlant2BatchU.h"
#include "issue/IssueColumns.h"
#include "ui/ModalRunner.h"

namespace zm {
namespace {

using issue::column;

issue::IssueScreen::Layout plant2Layout() {
    issue::IssueScreen::Layout l;
    l.formName = "ICForm";
    l.caption = "การขอเบิกเพื่อใช้ผลิต";
    l.title = "รายการขอเบิกวัตถุดิบ Plant 2";
    l.pullName = "BtnFind";
    l.pullCaption = "ดึงข้อมูลการผลิด Plant 2";
    l.productName = "CboITem";
    l.linesTabCaption = "รายการ";
    l.warehouseListSql = "select Code, Name from BCWarehouse";
    l.plantColumns = {
        column("ผลิตภัณฑ์", "MixDesign"), column("วันที่", "Batch_Date"),
        column("หิน 3/8", "Agg1"),      column("ทราย", "Agg2"),
        column("หิน 3/4", "Agg4"),      column({}, "p1cement", ",0.00;-,0.00"),
        column("หมายเหตุ", "DocketID"),
    };
    l.summaryTab = true;
    return l;
}

} // namespace

TICForm::TICForm(QWidget* parent) : IssueScreen(issue::plant2Issue(), plant2Layout(), parent) {
    // Closing deletes the form, so it must be created with new, and a plain pointer to it dangles
    // after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    // Second names for widgets the base constructor has already made, not further widgets.
    BtnFind = PullButton;
    CboITem = ProductBox;
}

bool TICForm::runPicker() {
    TFindPlant2BatchForm picker(this);
    picker.ExceptStr = QString();
    return runModal(picker) == QDialog::Accepted;
}

// Two keys give "B.DocketNum in (:k0,:k1)" with both values in params; no keys give "1=0" and so
// no rows. The keys are not split here, so they must fit in one statement.
QSqlQuery TICForm::sourceQuery(const QStringList& keys) {
    SqlParams params;
    const QString condition = keyListCondition("B.DocketNum", "k", keys, params);
    // Dockets in date order, so the remark names the first and the last.
    const QString sql = batches::plant2DocketLines(dataModule->plantDialect(), condition,
                                                   "B.Batch_Date, B.DocketNum");
    return runSql(dataModule->plantConnection, sql, params);
}

} // namespace zm
