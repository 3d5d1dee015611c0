/*
 * Lists Plant 1's delivery orders for a date range, exports that list, and builds the production
 * report of the focused order. The search and the report use the same statement builder, once with
 * a range on mixdate and once with a single dono, so both see the same columns. For the report,
 * the order is read first, then the user is asked for the lots, and the finished data goes to the
 * report builder and the base window's preview. The reading decides part of the asking, so the two
 * steps cannot be swapped.
 */
#include "plant/Plant1DataWindow.h"

#include "core/NumberFormat.h"
#include "data/BatchGroupings.h"
#include "data/CompanyPicture.h"
#include "data/DataModule.h"
#include "data/Sql.h"
#include "plant/BatchBrowserKit.h"
#include "plant/ProductionReport.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"
#include "ui/Widgets.h"
#include "ui/report/Report.h"

#include <QPushButton>
#include <QSqlQuery>

namespace zm {
namespace {

// What a lot input box of the production report offers.
const QString kLotDefault = QStringLiteral("08/64");

} // namespace

// The grid comes from the base class and deliveryOrderGrid only refers to it. Columns are bound by
// field name to what plant1DeliveryOrderLines returns, so a renamed field there must be renamed
// here and in loadProductionReport too.
Plant1DataWindow::Plant1DataWindow(QWidget* parent)
    : BatchBrowserWindow(QStringLiteral("Plant1Form"), QStringLiteral("ข้อมูล Plant1"), {1280, 720},
                         parent),
      deliveryOrderGrid(grid()) {
    const QString whole = QLatin1String(kWholeFormat);
    deliveryOrderGrid->addColumn(column(QStringLiteral("เลขที่เอกสาร"), "documentno"));
    deliveryOrderGrid->addColumn(column(QStringLiteral("วันที่"), "mixdate", "dd/MM/yyyy"));
    deliveryOrderGrid->addColumn(column(QStringLiteral("รหัส"), "productid"));
    deliveryOrderGrid->addColumn(column(QStringLiteral("ชื่อสินค้า"), "recipeid", QString(), 200));
    deliveryOrderGrid->addColumn(column(QStringLiteral("คิว"), "qnt"));
    deliveryOrderGrid->addColumn(column(QStringLiteral("ปูนไฮบริด"), "cement2qnt", whole));
    deliveryOrderGrid->addColumn(column(QStringLiteral("ปูน p1"), "cement1qnt", whole));
    deliveryOrderGrid->addColumn(column(QStringLiteral("Flyash"), "cement3qnt"));
    deliveryOrderGrid->addColumn(column(QStringLiteral("หิน 3/4"), "stone", " ,0;- ,0"));
    deliveryOrderGrid->addColumn(column(QStringLiteral("หิน 1"), "agg2qnt"));
    deliveryOrderGrid->addColumn(column(QStringLiteral("ทราย"), "agg3qnt", whole));
    deliveryOrderGrid->addColumn(column(QStringLiteral("Plastocrete"), "plastocrete"));
    deliveryOrderGrid->addColumn(column(QString(), "sika"));
    deliveryOrderGrid->addColumn(column(QStringLiteral("ลูกค้า"), "name1", QString(), 220));

    printAction = addPrintAction();

    exportButton = makeButton(QStringLiteral("BtnExport"), QStringLiteral("ส่งออก Excel"), this);
    productionReportButton =
        makeButton(QStringLiteral("BtnPrintReport"), QStringLiteral("พิมพ์iรายงานการผลิด"), this);
    // The closing button is made inside this call, so the two buttons above have to be made
    // earlier to precede it in the tab order.
    layOut({exportButton, productionReportButton});

    connectGuarded(searchBar, &DateRangeBar::searchRequested, [this] { loadDeliveryOrders(); });
    connectGuarded(exportButton, &QPushButton::clicked, [this] { exportAndClose(); });
    connectGuarded(productionReportButton, &QPushButton::clicked,
                   [this] { printProductionReport(); });
}

// Leaves :d1 and :d2 open; loadDeliveryOrders binds them through plant::dateRangeParams.
QString Plant1DataWindow::deliveryOrderLinesStatement() {
    return batches::plant1DeliveryOrderLines(QStringLiteral("R.mixdate between :d1 and :d2"));
}

void Plant1DataWindow::loadDeliveryOrders() {
    BusyScope busy;
    QSqlQuery q = runSql(dataModule->reportConnection, deliveryOrderLinesStatement(),
                         plant::dateRangeParams(searchBar->firstDate(), searchBar->secondDate()));
    deliveryOrderGrid->model()->loadFrom(q);
}

void Plant1DataWindow::exportAndClose() {
    plant::exportGridAndClose(*this, *deliveryOrderGrid);
}

// Builds the report data in two stages: the database read, then the lot questions. If no row
// matches dono, the lines, date text and customer stay empty and both flags stay false, yet the
// remaining lots are still asked and the data is returned.
plant::ProductionReportData Plant1DataWindow::loadProductionReport(const QString& dono) {
    plant::ProductionReportData data;
    data.plant = 1;
    data.quantityCaption = QStringLiteral("ปริมาณคอนกรีต");
    data.sixthStoneCaption = QStringLiteral("หิน 1\"");
    data.flyAshConstant = false;
    QString lotDate;
    // Set during the read and needed after the block: the first decides whether the P1 lot is
    // asked, the second whether the sixth stone gets a lot.
    bool hasP1 = false, hasOneInch = false;
    {
        // The block ends the busy pointer and the query before the input boxes appear, so the user
        // does not type under a busy pointer.
        BusyScope busy;
        QSqlQuery q = runSql(dataModule->reportConnection,
                             batches::plant1DeliveryOrderLines(QStringLiteral("R.dono = :dono")),
                             {{QStringLiteral(":dono"), dono}});
        // Only the first row is taken, so this report has one line at most.
        if (q.next()) {
            data.dateText = QStringLiteral("วันที่  ") + q.value("thaidate").toString();
            data.customerName = q.value("name1").toString();
            lotDate = q.value("lotdate").toString();
            plant::ProductionLine line;
            line.document = q.value("documentno").toString();
            line.strength = q.value("recipeid").toString();
            line.quantity = Money::fromVariant(q.value("qnt"));
            // The cement numbers run crosswise to the order of the materials: cement2qnt is the
            // hybrid cement and cement1qnt is P1, as in the grid's captions. Keep the pairs
            // together when changing either place.
            line.materials[plant::Hybrid] = Money::fromVariant(q.value("cement2qnt"));
            line.materials[plant::P1] = Money::fromVariant(q.value("cement1qnt"));
            line.materials[plant::FlyAsh] = Money::fromVariant(q.value("cement3qnt"));
            line.materials[plant::Sand] = Money::fromVariant(q.value("agg3qnt"));
            line.materials[plant::Stone34] = Money::fromVariant(q.value("stone"));
            line.materials[plant::SixthStone] = Money::fromVariant(q.value("agg2qnt"));
            line.materials[plant::Plastocrete] = Money::fromVariant(q.value("plastocrete"));
            line.materials[plant::Sika] = Money::fromVariant(q.value("sika"));
            hasP1 = !line.materials[plant::P1].isZero();
            hasOneInch = !line.materials[plant::SixthStone].isZero();
            data.lines.append(line);
        }
    }
    // The lots are asked while the report is prepared, the P1 cement's only
    // when the delivery order used any.
    data.lots[plant::Hybrid] = plant::askLot(QStringLiteral("Lot ปูน Hybrid"), kLotDefault);
    // When the question is skipped, the P1 lot keeps the value it was created with.
    if (hasP1)
        data.lots[plant::P1] = plant::askLot(QStringLiteral("Lot ปูน P1"), kLotDefault);
    data.lots[plant::FlyAsh] = plant::askLot(QStringLiteral("Lot Fly Ash"), kLotDefault);
    data.lots[plant::Plastocrete] = plant::askLot(QStringLiteral("Lot Plastocrete"), kLotDefault);
    data.lots[plant::Sika] = plant::askLot(QStringLiteral("Lot Sika"), kLotDefault);
    // The user is not asked for the aggregates' lots; they take the order's lotdate text.
    data.lots[plant::Sand] = lotDate;
    data.lots[plant::Stone34] = lotDate;
    // An agg2qnt of 0 leaves this lot blank, while an amount such as 850 gives it the same lotdate
    // text as sand and the 3/4 stone.
    data.lots[plant::SixthStone] = hasOneInch ? lotDate : QString();
    data.picture = companyPicture();
    return data;
}

// Works on the focused row and does nothing when the grid is empty or no row is current. The key
// dono has no column in the grid; it is read from the model, so the search statement must go on
// returning it.
void Plant1DataWindow::printProductionReport() {
    const int row = deliveryOrderGrid->currentRow();
    if (deliveryOrderGrid->rowCount() == 0 || row < 0)
        return;
    const QString dono = deliveryOrderGrid->model()->value(row, "dono").toString();
    showReport(plant::makeProductionReport(loadProductionReport(dono)));
}

} // namespace zm
