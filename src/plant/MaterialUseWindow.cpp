/*
 * Lists per-docket material summaries in a grid and prints the summary of one of them. Two
 * searches, by date range and by docket number, fill the same grid from one statement and differ
 * only in its condition. Printing takes no figures from the grid: it uses the focused row's
 * DocketNum to read the whole BatchSumDocket row again, because the grid's statement selects just
 * some of its columns. The record then goes to the report builder and on to the base window, which
 * keeps the report and shows it.
 */
#include "plant/MaterialUseWindow.h"

#include "core/NumberFormat.h"
#include "data/DataModule.h"
#include "data/Sql.h"
#include "plant/BatchBrowserKit.h"
#include "plant/DocketSummaryReport.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"
#include "ui/Widgets.h"
#include "ui/report/Report.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zm {

// The base class has already made the grid, so summaryGrid is a second name for grid() and not a
// grid of its own. The row's controls must exist before layOut, which receives them and puts the
// closing button last in the tab order.
MaterialUseWindow::MaterialUseWindow(QWidget* parent)
    : BatchBrowserWindow(QStringLiteral("BatchForm"), QStringLiteral("การใช้ วัตถุดิบ"), {1180, 700},
                         parent),
      summaryGrid(grid()) {
    const QString whole = QLatin1String(kWholeFormat);
    summaryGrid->addColumn(column(QString(), "DocketID"));
    summaryGrid->addColumn(column(QString(), "DocketNum"));
    summaryGrid->addColumn(column(QStringLiteral("วันที่"), "Batch_Date", "dd/MM/yyyy"));
    summaryGrid->addColumn(column(QStringLiteral("เวลา"), "Batch_Time"));
    summaryGrid->addColumn(column(QStringLiteral("สินค้า"), "MixDesign"));
    summaryGrid->addColumn(column(QStringLiteral("ปริมาณการผลิต"), "bqty", whole));
    // The field names here are the aliases given in summaryStatement, so their spelling has to
    // agree in both places: "hybirdcement" is S.Cemt1 and "p1cement" is S.Cemt2.
    summaryGrid->addColumn(column(QStringLiteral("ปูนไฮบริด"), "hybirdcement", whole));
    summaryGrid->addColumn(column(QStringLiteral("ปูน p1"), "p1cement", whole));
    summaryGrid->addColumn(column(QStringLiteral("ทราย"), "Agg2", whole));
    summaryGrid->addColumn(column(QStringLiteral("หิน 3/4"), "Agg4", whole));
    summaryGrid->addColumn(column(QStringLiteral("หิน 1"), "Agg1", whole));
    // The accelerator is not kept per docket: the column stays empty.
    summaryGrid->addColumn(column(QStringLiteral("น้ำยาเร่ง"), "accelerator"));

    docketSummaryAction = addPrintAction();

    docketNumberLabel = new QLabel(QStringLiteral("ค้นหา  SN"), this);
    docketNumberLabel->setObjectName(QStringLiteral("LblDocketNum"));
    docketNumberEdit = new QLineEdit(this);
    docketNumberEdit->setObjectName(QStringLiteral("TxtDocketNum"));
    docketNumberEdit->setMaxLength(50);
    docketNumberEdit->setMinimumWidth(180);
    findDocketButton = makeButton(QStringLiteral("BtnFindDocket"), QStringLiteral("ค้นหา"), this);
    layOut({docketNumberLabel, docketNumberEdit, findDocketButton});

    connectGuarded(searchBar, &DateRangeBar::searchRequested, [this] { loadSummaries(); });
    connectGuarded(findDocketButton, &QPushButton::clicked, [this] { findDocketNumber(); });
    // Enter in the number box runs the same search as the button beside it.
    connectGuarded(docketNumberEdit, &QLineEdit::returnPressed, [this] { findDocketNumber(); });
    connectGuarded(docketSummaryAction, &QAction::triggered, [this] { printDocketSummary(); });
}

// The condition is pasted into the SQL text as it stands, so callers pass fixed text with
// placeholders and bind the values separately. Because the count is a subquery and not a join, a
// docket without batch records still gets its row, with bqty 0.
QString MaterialUseWindow::summaryStatement(const QString& condition) {
    // The batch count is not kept in the summary; it is the number of batch
    // records of the docket number.
    return "select S.DocketID, S.DocketNum, S.Batch_Date, S.Batch_Time, S.MixDesign,\n"
           " (select count(*) from BatchRecords B where B.DocketNum = S.DocketNum) as bqty,\n"
           " S.Cemt1 as hybirdcement, S.Cemt2 as p1cement, S.Agg2, S.Agg4, S.Agg1\n"
           "from BatchSumDocket S\n"
           "where " +
           condition + '\n';
}

void MaterialUseWindow::loadSummaries() {
    BusyScope busy;
    QSqlQuery q =
        runSql(dataModule->plantConnection, summaryStatement("S.Batch_Date between :d1 and :d2"),
               plant::dateRangeParams(searchBar->firstDate(), searchBar->secondDate()));
    summaryGrid->model()->loadFrom(q);
}

// The comparison is an equality, so an empty box does not act as a wildcard that lists all
// dockets.
void MaterialUseWindow::findDocketNumber() {
    BusyScope busy;
    QSqlQuery q = runSql(dataModule->plantConnection, summaryStatement("S.DocketNum = :docketnum"),
                         {{QStringLiteral(":docketnum"), docketNumberEdit->text()}});
    summaryGrid->model()->loadFrom(q);
}

void MaterialUseWindow::printDocketSummary() {
    const int row = summaryGrid->currentRow();
    if (summaryGrid->rowCount() == 0 || row < 0)
        return;
    // Declared outside the block so that the row outlives the query. The query and the busy
    // pointer are both finished before the preview opens.
    QSqlRecord record;
    {
        BusyScope busy;
        QSqlQuery q = runSql(dataModule->plantConnection,
                             "select * from BatchSumDocket where DocketNum = :docketnum",
                             {{QStringLiteral(":docketnum"),
                               summaryGrid->model()->value(row, "DocketNum").toString()}});
        // The docket may have gone from the table since the search; then no report is made. If
        // several rows carry the number, the first one read is printed.
        if (!q.next())
            return;
        record = q.record();
    }
    showReport(plant::makeDocketSummaryReport(record));
}

} // namespace zm
