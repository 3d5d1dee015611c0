/*
 * Lists the copied production orders of a date range and runs the commands on them. loadOrders
 * fills orderGrid from the report database; viewing, deleting and the two resend actions take
 * their order from that grid's current row and return at once when there is none. loadLines fills
 * lineGrid both for the lines tab and for the deletion, which takes the ids to delete from it.
 * Adding is handed to PurchaseOrderCopyPicker, viewing to ProductionOrderDialog and deleting to
 * ProductionOrderDelete. After a copy the list is read again, after a deletion just the one row is
 * taken out.
 */
#include "orders/ProductionOrderWindow.h"

#include "core/NumberFormat.h"
#include "data/DataModule.h"
#include "data/Posting.h"
#include "orders/OrderScreenKit.h"
#include "orders/ProductionOrderDelete.h"
#include "orders/ProductionOrderDialog.h"
#include "orders/PurchaseOrderCopyPicker.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"
#include "ui/Dialogs.h"
#include "ui/ModalRunner.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zm {

ProductionOrderWindow::ProductionOrderWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ZelmoranPOForm"));
    setWindowTitle(QStringLiteral("สั่งสินค้า เพื่อผลิต"));

    dateRangeBar = new DateRangeBar(this);
    dateRangeBar->setCaptions(QStringLiteral("วันที่เอกสาร"), QStringLiteral("ถึงวันที่"));
    connect(dateRangeBar, &DateRangeBar::searchRequested, this, &ProductionOrderWindow::loadOrders);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl"));
    orderGrid = new DataGrid(tabs);
    orderGrid->setObjectName(QStringLiteral("GridPO"));
    orderGrid->addColumn(orders::saleOrderColumn());
    orderGrid->addColumn(QStringLiteral("PO Ref"), QStringLiteral("sorefno"));
    orderGrid->addColumn(QStringLiteral("เลขที่เอกสาร"), QStringLiteral("docno"));
    orderGrid->addColumn(QStringLiteral("วันที่เอกสาร"), QStringLiteral("docdate"));
    orderGrid->addColumn(QStringLiteral("รหัสลูกหนี้"), QStringLiteral("ordertoarcode"));
    orderGrid->addColumn(QStringLiteral("คำอธิบาย"), QStringLiteral("mydescription"));
    orderGrid->addColumn(QStringLiteral("ยอดรวม"), QStringLiteral("totalamount"),
                         QString::fromLatin1(kAmountFormat));
    // The net amounts add up under the total column.
    orderGrid->setFooterSum(QStringLiteral("netamount"), QString::fromLatin1(kAmountFormat),
                            QStringLiteral("totalamount"));
    sendLineAction = new QAction(QStringLiteral("ส่ง Line"), this);
    sendLineAction->setObjectName(QStringLiteral("ActSendLine"));
    connect(sendLineAction, &QAction::triggered, this,
            &ProductionOrderWindow::resendLineAnnouncement);
    sendSlackAction = new QAction(QStringLiteral("ส่ง Slack"), this);
    sendSlackAction->setObjectName(QStringLiteral("ActSendSlack"));
    connect(sendSlackAction, &QAction::triggered, this,
            &ProductionOrderWindow::resendSlackAnnouncement);
    orderGrid->addContextAction(sendLineAction);
    orderGrid->addContextAction(sendSlackAction);
    tabs->addTab(orderGrid, QStringLiteral("รายการเอกสาร"));

    // The callback is how this tab gets its lines when the user turns to it; loadOrders calls
    // showCurrentLines itself only when the tab is already in front.
    lineGrid = orders::addLinesTab(tabs, {}, [this] { showCurrentLines(); });

    auto* tools = new QFrame(this);
    tools->setObjectName(QStringLiteral("GrpTools"));
    tools->setFrameShape(QFrame::StyledPanel);
    // The group's header is a command too: it opens the picker like "เพิ่ม".
    toolsHeaderButton = new QPushButton(QStringLiteral("เครื่องมือ"), tools);
    toolsHeaderButton->setObjectName(QStringLiteral("GrpToolsHeader"));
    toolsHeaderButton->setFlat(true);
    QFont bold = toolsHeaderButton->font();
    bold.setBold(true);
    toolsHeaderButton->setFont(bold);
    connect(toolsHeaderButton, &QPushButton::clicked, this, &ProductionOrderWindow::addOrder);
    addButton = new QPushButton(QStringLiteral("เพิ่ม"), tools);
    addButton->setObjectName(QStringLiteral("BtnAdd"));
    connect(addButton, &QPushButton::clicked, this, &ProductionOrderWindow::addOrder);
    deleteButton = new QPushButton(QStringLiteral("ลบ"), tools);
    deleteButton->setObjectName(QStringLiteral("BtnDelete"));
    connect(deleteButton, &QPushButton::clicked, this, &ProductionOrderWindow::deleteCurrentOrder);
    viewButton = new QPushButton(QStringLiteral("เรียกดู"), tools);
    viewButton->setObjectName(QStringLiteral("BtnView"));
    connect(viewButton, &QPushButton::clicked, this, &ProductionOrderWindow::viewCurrentOrder);
    exitButton = new QPushButton(QStringLiteral("ออก"), tools);
    exitButton->setObjectName(QStringLiteral("BtnExit"));
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* toolsLayout = new QVBoxLayout(tools);
    toolsLayout->addWidget(toolsHeaderButton);
    toolsLayout->addWidget(addButton);
    toolsLayout->addWidget(deleteButton);
    toolsLayout->addWidget(viewButton);
    toolsLayout->addStretch(1);
    toolsLayout->addWidget(exitButton);
    tools->setFixedWidth(150);

    auto* body = new QHBoxLayout;
    body->addWidget(tools);
    body->addWidget(tabs, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dateRangeBar);
    layout->addLayout(body, 1);
    resize(1050, 650);
}

void ProductionOrderWindow::loadOrders() {
    BusyScope busy;
    // The SQL "between" includes both bounds, so a copy whose DocDate equals the start or the end
    // of the range is listed.
    const bool loaded = orders::fillShowingFailure(*orderGrid, [this] {
        return runSql(dataModule->reportConnection,
                      "select * from zm_purchaseorder\n"
                      "where  DocDate between :D1 and :D2 \n"
                      "order by docdate desc",
                      {{":D1", dateRangeBar->rangeStart()}, {":D2", dateRangeBar->rangeEnd()}});
    });
    // A new list can put another order under the cursor, and lines already on display would then
    // belong to the old one. With the list tab in front they are left to the tab's callback, and
    // after a failed load nothing is refreshed.
    if (loaded && tabs->currentWidget() == lineGrid)
        showCurrentLines();
}

void ProductionOrderWindow::addOrder() {
    BusyPointer::set();
    PurchaseOrderCopyPicker picker(this);
    // The picker returns Accepted only after the copy was stored, so cancelling it leaves the list
    // and its cursor alone.
    if (runModal(picker) == QDialog::Accepted)
        loadOrders();
    BusyPointer::reset();
}

void ProductionOrderWindow::viewCurrentOrder() {
    if (!orders::hasCurrentRow(*orderGrid))
        return;
    ProductionOrderDialog detail(this);
    // The detail reads the order anew by its number instead of taking the grid's values, and it is
    // opened only when that read succeeded.
    if (orders::runShowingFailure(
            [&] { detail.loadOrder(orderGrid->value(QStringLiteral("docno")).toString()); }))
        runModal(detail);
}

// Returns the count from loadFrom, which deleteCurrentOrder takes as the number of lines: 0 ends
// the deletion. Exceptions are left to the callers because they handle them differently,
// showCurrentLines through runShowingFailure and the deletion in its own catch.
int ProductionOrderWindow::loadLines(const QString& docno) {
    QSqlQuery q =
        runSql(dataModule->reportConnection,
               "select * from zm_purchaseordersub where docno = :docno order by docdate desc",
               {{":docno", docno}});
    return lineGrid->model()->loadFrom(q);
}

void ProductionOrderWindow::showCurrentLines() {
    orders::runShowingFailure(
        [this] { loadLines(orderGrid->value(QStringLiteral("docno")).toString()); });
}

void ProductionOrderWindow::deleteCurrentOrder() {
    if (!orders::hasCurrentRow(*orderGrid))
        return;
    // Another save of this program still open: this one follows when it ended.
    if (Posting::deferWhileOpen(this, [this] { deleteCurrentOrder(); }))
        return;
    // Asked after the deferral check, so a postponed deletion asks only when it really runs, and
    // then about the row that is current at that time.
    if (!askYesNo(QStringLiteral("ยืนยันการลบ")))
        return;
    // Row, id and number are taken together once the question is answered and are kept as copies,
    // so that the line read, the delete and the removal from the list all mean the same order.
    const int row = orderGrid->currentRow();
    const QVariant id = orderGrid->model()->value(row, QStringLiteral("id"));
    const QString docno = orderGrid->model()->value(row, QStringLiteral("docno")).toString();
    BusyPointer::set();
    try {
        // A copy without lines is left alone.
        if (loadLines(docno) == 0) {
            BusyPointer::reset();
            return;
        }
        // Aggregate initialisation fills id, docNo and lineIds in the order the struct declares
        // them; reordering its members would change what this line passes.
        ProductionOrderDeleteRequest request{id, docno, {}};
        // The ids are those loadLines has just read for this PO, not what the tab showed before.
        // If it read lines with the ids 11, 12 and 13, lineIds holds exactly these three as
        // strings.
        for (const QVariant& v : lineGrid->model()->columnValues(QStringLiteral("id")))
            request.lineIds << v.toString();
        ProductionOrderDelete().run(request);
    } catch (const std::exception& e) {
        // The pointer is put back before the message box appears, so the user does not face it
        // with a busy pointer. The row stays in the list, as a failed deletion has removed
        // nothing.
        BusyPointer::reset();
        showError(errorText(e));
        return;
    }
    // Reached only after run has returned, hence after the commit. The index is still right
    // because orderGrid is not reloaded between reading it and this call.
    orderGrid->model()->removeRowAt(row);
    BusyPointer::reset();
}

void ProductionOrderWindow::resendLineAnnouncement() {
    if (!orders::hasCurrentRow(*orderGrid))
        return;
    // Only the order number goes into the text, which comes from the same helper the picker uses
    // after a copy, so a repeated message reads like the first one.
    orders::sendShowingFailure([this] {
        dataModule->sendLineNotification(
            orders::poAddedLineText(orderGrid->value(QStringLiteral("docno")).toString()));
    });
}

void ProductionOrderWindow::resendSlackAnnouncement() {
    if (!orders::hasCurrentRow(*orderGrid))
        return;
    // Kept apart from the LINE action so that one channel can be repeated without posting to the
    // other again.
    orders::sendShowingFailure([this] {
        dataModule->sendSlackNotification(
            orders::poAddedSlackText(orderGrid->value(QStringLiteral("docno")).toString()));
    });
}

} // namespace zm
