/*
 * Lists Plant 2's dockets and makes two different reports from them. The production report covers
 * the ticked rows, goes by DocketNum and puts one line per returned row into a single report; the
 * actual-weights report covers the focused row, goes by DocketID and lists the batches of that one
 * docket. Each print method picks the rows, has a static loader gather the data, and passes the
 * result through a report builder to the base window's preview. The loaders take keys and not grid
 * rows, so they read the database afresh and do not depend on the grid's contents.
 */
#include "plant/Plant2DataWindow.h"

#include "core/KeyList.h"
#include "core/NumberFormat.h"
#include "data/BatchGroupings.h"
#include "data/CompanyPicture.h"
#include "data/DataModule.h"
#include "data/PickerChoices.h"
#include "plant/ActualWeightsReport.h"
#include "plant/BatchBrowserKit.h"
#include "plant/ProductionReport.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"
#include "ui/Dialogs.h"
#include "ui/Widgets.h"
#include "ui/report/Report.h"

#include <QAction>
#include <QPushButton>
#include <QSqlQuery>

namespace zm {
namespace {

const QString kPickOne = QStringLiteral("กรุณาเลือกงวดงานอย่างน้อย 1 งวดงาน");
// Reads a field as a whole number. A null, or text that is not a number, comes out as 0, so a
// missing weight cannot be told from a weight of zero.
qint64 whole(const QSqlQuery& q, const QString& field) {
    return q.value(field).toLongLong();
}

} // namespace

// Sets up the grid inherited from the base window, then the row of buttons, then the connections.
// The buttons are made before layOut because it takes them as arguments and adds the closing
// button after them.
Plant2DataWindow::Plant2DataWindow(QWidget* parent)
    : BatchBrowserWindow(QStringLiteral("Plant2Form"), QStringLiteral("ข้อมูล Plant2"), {1280, 720},
                         parent),
      docketGrid(grid()) {
    // Ticks and focus are separate here: ticks choose the dockets of the production report, the
    // current row chooses the docket of the actual weights.
    docketGrid->setCheckable(true);
    docketGrid->setClickTogglesTick(true);
    const QString currency = QLatin1String(kCurrencyFormat);
    docketGrid->addColumn(column(QStringLiteral("เลขที่เอกสาร"), "DocketNum"));
    docketGrid->addColumn(column(QStringLiteral("วันที่"), "Batch_Date", "dd/MM/yyyy"));
    docketGrid->addColumn(column(QStringLiteral("สินค้า"), "MixDesign"));
    docketGrid->addColumn(column(QString(), "Name1", QString(), 220));
    docketGrid->addColumn(column(QStringLiteral("กำลังอัด"), "MixGroup"));
    docketGrid->addColumn(column(QStringLiteral("ปริมาณการผลิต"), "QtyDocket", currency));
    docketGrid->addColumn(column(QStringLiteral("ปูนไฮบริด"), "Cemt1", currency));
    docketGrid->addColumn(column(QStringLiteral("ปูน p1"), "Cemt2", currency));
    docketGrid->addColumn(column(QStringLiteral("ทราย"), "sand", currency));
    docketGrid->addColumn(column(QStringLiteral("หิน 3/4"), "Agg4", currency));
    docketGrid->addColumn(column(QStringLiteral("หิน 3/8"), "Agg1", currency));
    docketGrid->addColumn(column(QString(), "plastocrete", currency));
    docketGrid->addColumn(column(QString(), "sika", currency));

    actualWeightsAction = addPrintAction();

    exportButton = makeButton(QStringLiteral("BtnExport"), QStringLiteral("ส่งออก Excel"), this);
    productionReportButton =
        makeButton(QStringLiteral("BtnPrintReport"), QStringLiteral("พิมพ์iรายงานการผลิด"), this);
    actualWeightsButton = makeButton(QStringLiteral("BtnPrint"), QStringLiteral("พิมพ์"), this);
    layOut({exportButton, productionReportButton, actualWeightsButton});

    connectGuarded(searchBar, &DateRangeBar::searchRequested, [this] { loadDockets(); });
    connectGuarded(exportButton, &QPushButton::clicked, [this] { exportAndClose(); });
    connectGuarded(productionReportButton, &QPushButton::clicked,
                   [this] { printProductionReport(); });
    // The button and the grid's menu entry lead to the same method, so both print the focused
    // docket.
    connectGuarded(actualWeightsButton, &QPushButton::clicked, [this] { printActualWeights(); });
    connectGuarded(actualWeightsAction, &QAction::triggered, [this] { printActualWeights(); });
}

// Takes the dialect as a parameter because loadDockets hands over this function, not finished SQL
// text, together with the dialect of the plant connection.
QString Plant2DataWindow::docketLinesStatement(const Dialect& plant) {
    return batches::plant2DocketLines(plant, QStringLiteral("B.Batch_Date between :d1 and :d2"));
}

void Plant2DataWindow::loadDockets() {
    BusyScope busy;
    QSqlQuery q = runSql(dataModule->plantConnection, dataModule->plantDialect(),
                         DialectSql(&Plant2DataWindow::docketLinesStatement),
                         plant::dateRangeParams(searchBar->firstDate(), searchBar->secondDate()));
    docketGrid->model()->loadFrom(q);
}

void Plant2DataWindow::exportAndClose() {
    plant::exportGridAndClose(*this, *docketGrid);
}

// Turns the given dockets into report lines, then asks for the lots that are not derived from a
// date. With no matching rows the lines and headings stay empty, but the questions are still
// asked.
plant::ProductionReportData Plant2DataWindow::loadProductionReport(const QStringList& docketNums) {
    plant::ProductionReportData data;
    data.plant = 2;
    data.quantityCaption = QStringLiteral("ปริมาณ คอนกรีต");
    data.sixthStoneCaption = QStringLiteral("หิน 3/8");
    // Goes with the code below, which sets neither an amount nor a lot for fly ash.
    data.flyAshConstant = true;
    QDate lastDate;
    {
        BusyScope busy;
        // The order by Batch_Date and then DocketNum is stated twice, in the statement and in the
        // last argument, and the two must agree. The loop relies on it: the first row supplies the
        // heading and the last row the aggregates' lot date.
        const SqlRows rows =
            runSqlOverKeys(dataModule->plantConnection, dataModule->plantDialect(),
                           [](const Dialect& plant, const QString& condition) {
                               return batches::plant2DocketLines(plant, condition,
                                                                 "B.Batch_Date, B.DocketNum", true);
                           },
                           "B.DocketNum", docketNums, {}, {{"Batch_Date"}, {"DocketNum"}});
        for (int r = 0; r < rows.size(); ++r) {
            const auto value = [&](const char* field) { return rows.value(r, field); };
            // True only on the first pass, since every pass appends a line. Date and customer in
            // the heading are therefore those of the earliest docket, even if later ones belong to
            // other customers.
            if (data.lines.isEmpty()) {
                data.dateText = QStringLiteral("วันที่ ") + value("BatchFullDate").toString();
                data.customerName = value("Name1").toString();
            }
            plant::ProductionLine line;
            line.document = value("DocketID").toString();
            line.strength = value("MixGroup").toString();
            line.quantity = Money::fromVariant(value("QtyDocket"));
            line.materials[plant::Hybrid] = Money::fromVariant(value("Cemt1"));
            line.materials[plant::P1] = Money::fromVariant(value("Cemt2"));
            line.materials[plant::Sand] = Money::fromVariant(value("Agg2"));
            line.materials[plant::Stone34] = Money::fromVariant(value("Agg4"));
            line.materials[plant::SixthStone] = Money::fromVariant(value("Agg1"));
            line.materials[plant::Plastocrete] = Money::fromVariant(value("plastocrete"));
            line.materials[plant::Sika] = Money::fromVariant(value("sika"));
            data.lines.append(line);
            // Overwritten on every pass, so it ends as the date of the last row. With dockets of 3
            // and 5 August, the heading shows the 3rd and the aggregates' lots the 5th.
            lastDate = value("Batch_Date").toDate();
        }
    }
    // The lots are asked while the report is prepared; the aggregates carry
    // the date of the last docket.
    data.lots[plant::Hybrid] = plant::askLot(QStringLiteral("Lot ปูน Hybrid"), QString());
    // Asked whether or not a docket used P1 cement, unlike in Plant 1's report.
    data.lots[plant::P1] = plant::askLot(QStringLiteral("Lot ปูน P1"), QStringLiteral("01/08/64"));
    data.lots[plant::Sika] = plant::askLot(QStringLiteral("Lot Sika"), QStringLiteral("01/08/64"));
    // The date is invalid when no row was read or the last row has no Batch_Date; the three
    // aggregate lots are then left blank.
    const QString last = lastDate.isValid() ? lastDate.toString(QStringLiteral("dd/MM/yyyy")) : "";
    data.lots[plant::Sand] = last;
    data.lots[plant::Stone34] = last;
    data.lots[plant::SixthStone] = last;
    data.picture = companyPicture();
    return data;
}

// Needs at least one tick. An empty grid returns silently, while a filled grid without ticks tells
// the user to pick something.
void Plant2DataWindow::printProductionReport() {
    if (docketGrid->rowCount() == 0)
        return;
    const QList<int> ticked = docketGrid->checkedRows();
    if (ticked.isEmpty()) {
        showPlain(kPickOne);
        return;
    }
    QStringList docketNums;
    for (int row : ticked)
        docketNums << docketGrid->model()->value(row, "DocketNum").toString();
    // Stored before the data is loaded, so the keys are already replaced if loading then throws.
    // Leaving because nothing is ticked keeps the earlier keys.
    reportedKeys = quoteKeys(docketNums);
    showReport(plant::makeProductionReport(loadProductionReport(docketNums)));
}

// Collects one docket from three tables: its batches, its document number from the summary, and
// its heading from Dockets. A missing row in any of them is no error; the fields concerned stay at
// their initial values. Nothing is asked of the user here, so the busy pointer can cover the whole
// method, and it ends before the preview opens.
plant::ActualWeightsData Plant2DataWindow::loadActualWeights(const QString& docketId) {
    BusyScope busy;
    plant::ActualWeightsData data;
    data.docketId = docketId;
    const SqlParams id{{QStringLiteral(":id"), docketId}};

    QStringList columns = {"BatchRecID", "Batch_Date", "Batch_Time", "MixDesign", "CounterBatch"};
    // Each weighed material adds three columns: the name with "SP" for the target, the bare name
    // for the actual weight, and the name with "Er" for the deviation. The reading loop below
    // builds the same names, so a change to the pattern belongs in both loops. These names become
    // part of the SQL text, while the docket's id is bound.
    for (int w = 0; w < plant::WeighedCount; ++w) {
        const QString c = plant::weighedColumn(plant::Weighed(w));
        columns << c + "SP" << c << c + "Er";
    }
    QSqlQuery batches = runSql(dataModule->plantConnection,
                               "select " + columns.join(", ") +
                                   " from BatchRecords where DocketID = :id order by Batch_Time",
                               id);
    QString batchMixDesign;
    while (batches.next()) {
        plant::WeighedBatch b;
        b.recId = whole(batches, "BatchRecID");
        b.date = batches.value("Batch_Date").toDateTime();
        b.time = batches.value("Batch_Time").toString();
        b.counter = batches.value("CounterBatch").toString();
        for (int w = 0; w < plant::WeighedCount; ++w) {
            const QString c = plant::weighedColumn(plant::Weighed(w));
            b.target[w] = whole(batches, c + "SP");
            b.actual[w] = whole(batches, c);
            b.deviation[w] = whole(batches, c + "Er");
        }
        // Keeps the first formula that is not empty, in Batch_Time order, as a fallback for the
        // heading.
        if (batchMixDesign.isEmpty())
            batchMixDesign = batches.value("MixDesign").toString();
        data.batches.append(b);
    }

    QSqlQuery sum = runSql(dataModule->plantConnection,
                           "select GRDocNo from BatchSumDocket where DocketID = :id", id);
    if (sum.next())
        data.grDocNo = sum.value("GRDocNo").toString();
    // One row at most: done with, so that the connection takes the next statement.
    sum.finish();

    // The left join keeps the docket when its customer has no Customers row; only the customer
    // name is then empty. An inner join would lose the truck, quantity and other heading fields as
    // well.
    QSqlQuery docket =
        runSql(dataModule->plantConnection,
               "select D.DateBatch, D.Time_Load, D.QtyBatch, D.TruckID, "
               "D.MixDesign, D.MixGroup, D.JobSite, D.UserName, C.Name\n"
               "from Dockets D left join Customers C on C.CustomerID = D.CustomerID\n"
               "where D.DocketID = :id",
               id);
    if (docket.next()) {
        data.dateBatch = docket.value("DateBatch").toDateTime();
        data.timeLoad = docket.value("Time_Load").toString();
        data.qtyBatch = Money::fromVariant(docket.value("QtyBatch"));
        data.truck = docket.value("TruckID").toString();
        data.mixDesign = docket.value("MixDesign").toString();
        data.mixGroup = docket.value("MixGroup").toString();
        data.jobSite = docket.value("JobSite").toString();
        data.userName = docket.value("UserName").toString();
        data.customer = docket.value("Name").toString();
    }
    // A docket the batching software has not written a Dockets row for
    // still names its formula.
    if (data.mixDesign.isEmpty())
        data.mixDesign = batchMixDesign;
    return data;
}

// Ignores the ticks and prints the current row. DocketID is not among the grid's columns, so the
// search statement has to keep returning it for the model.
void Plant2DataWindow::printActualWeights() {
    if (docketGrid->rowCount() == 0)
        return;
    const int row = docketGrid->currentRow();
    if (row < 0)
        return;
    const QString docketId = docketGrid->model()->value(row, "DocketID").toString();
    showReport(plant::makeActualWeightsReport(loadActualWeights(docketId)));
}

} // namespace zm
