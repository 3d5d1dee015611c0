/*
 * Configures the shared picker for Plant 1 and supplies its rows. plant1Setup() hands the base
 * class the captions, the key field and the columns, searchRange() turns a time range into a query
 * on the report connection, and a click in the grid leads to remindToTick().
 */
#include "issue/Plant1IssueBatchPicker.h"

#include "data/BatchGroupings.h"
#include "data/DataModule.h"
#include "issue/IssueColumns.h"
#include "ui/Dialogs.h"

namespace zm {
namespace {

// "dono" is also the column Plant1IssueWindow::sourceQuery() filters on as R.dono, so the picked
// keys only find their rows again while the two agree.
issue::IssueBatchPicker::Setup plant1Setup() {
    return {
        QStringLiteral("FindPlant1BatchForm"),
        QStringLiteral("ค้นหารายการผลิต"),
        QStringLiteral("dono"),
        {
            column("เลขที่เอกสาร", "dono"),
            column("นามลูกค้า", "name1"),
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
        },
    };
}

} // namespace

Plant1IssueBatchPicker::Plant1IssueBatchPicker(QWidget* parent)
    : IssueBatchPicker(plant1Setup(), parent) {
    connect(grid(), &DataGrid::cellClicked, this, &Plant1IssueBatchPicker::remindToTick);
}

// Runs on every cell click, so the message returns until a row is ticked; an empty grid stays
// silent.
void Plant1IssueBatchPicker::remindToTick() {
    if (grid()->rowCount() > 0 && grid()->checkedCount() == 0)
        showPlain(QStringLiteral("กรุณาเลือกงวดงานอย่างน้อย 1  record"));
}

QSqlQuery Plant1IssueBatchPicker::searchRange(const QDateTime& from, const QDateTime& to) {
    const SqlParams params{{":from", from}, {":to", to}};
    // "between" includes both ends, and a row whose ic_save is null fails the "= 0" test and stays
    // out.
    const QString condition = QStringLiteral("R.ic_save = 0 and R.mixdate between :from and :to");
    return runSql(dataModule->reportConnection, batches::plant1DeliveryOrderLines(condition),
                  params);
}

} // namespace zm
