/*
 * Lists the partner's purchase orders of a date range and lets the user confirm one against a sale
 * order or withdraw a confirmation. The first show event runs openForToday, which sets the range,
 * loads the list and writes the access log. Whether an order counts as confirmed is decided by
 * zm_saleorder in the grid row: empty lets confirmCurrentOrder open the detail, filled lets
 * cancelConfirmation clear it. Both work on the current row as last loaded; confirming reads the
 * list again afterwards, cancelling does not.
 */
#include "orders/SaleOrderConfirmationWindow.h"

#include "core/NumberFormat.h"
#include "data/DataModule.h"
#include "orders/OrderScreenKit.h"
#include "orders/PartnerPurchaseOrderDialog.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"
#include "ui/Dialogs.h"
#include "ui/ModalRunner.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zm {

// Qt::Window makes this a top-level window of its own although it has a parent, which still owns
// it and deletes it.
SaleOrderConfirmationWindow::SaleOrderConfirmationWindow(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("SOForm"));
    setWindowTitle(QStringLiteral("ยืนยัน SO Pelvanto"));

    auto* header = new QGroupBox(QStringLiteral("ระบบยืนยัน SO"), this);
    header->setObjectName(QStringLiteral("GrpHeader"));
    dateRangeBar = new DateRangeBar(header);
    dateRangeBar->setCaptions(QStringLiteral("วันที่เอกสาร"), QStringLiteral("ถึงวันที่"));
    connect(dateRangeBar, &DateRangeBar::searchRequested, this,
            &SaleOrderConfirmationWindow::loadOrders);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->addWidget(dateRangeBar);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl"));
    orderGrid = new DataGrid(tabs);
    orderGrid->setObjectName(QStringLiteral("GridPO"));
    orderGrid->addColumn(orders::saleOrderColumn());
    orderGrid->addColumn(QStringLiteral("เลขที่เอกสาร"), QStringLiteral("docno"));
    orderGrid->addColumn(QStringLiteral("วันที่เอกสาร"), QStringLiteral("docdate"));
    orderGrid->addColumn(QStringLiteral("รหัสลูกหนี้"), QStringLiteral("ordertoarcode"));
    orderGrid->addColumn(QStringLiteral("คำอธิบาย"), QStringLiteral("mydescription"));
    orderGrid->addColumn(QStringLiteral("SO (ลูกค้า Pelvato)"), QStringLiteral("sorefno"));
    orderGrid->addColumn(QStringLiteral("ยอดรวม"), QStringLiteral("totalamount"),
                         QString::fromLatin1(kAmountFormat));
    orderGrid->setFooterSum(QStringLiteral("totalamount"), QString::fromLatin1(kAmountFormat));
    cancelConfirmationAction = new QAction(QStringLiteral("ยกเลิกการยืนยัน SO"), this);
    cancelConfirmationAction->setObjectName(QStringLiteral("ActCancelSO"));
    connect(cancelConfirmationAction, &QAction::triggered, this,
            &SaleOrderConfirmationWindow::cancelConfirmation);
    orderGrid->addContextAction(cancelConfirmationAction);
    // The row index carried by the signal is not used: the handler works on the grid's current
    // row, just as it does for the button.
    connect(orderGrid, &DataGrid::rowDoubleClicked, this, [this](int) { confirmCurrentOrder(); });
    tabs->addTab(orderGrid, QStringLiteral("รายการเอกสาร"));

    lineGrid = orders::addLinesTab(tabs, {}, [this] { showCurrentLines(); });

    auto* tools = new QGroupBox(QStringLiteral("เครื่องมือ"), this);
    tools->setObjectName(QStringLiteral("GrpTools"));
    confirmButton = new QPushButton(QStringLiteral("ยืนยัน SO"), tools);
    confirmButton->setObjectName(QStringLiteral("BtnConfirmSO"));
    connect(confirmButton, &QPushButton::clicked, this,
            &SaleOrderConfirmationWindow::confirmCurrentOrder);
    exitButton = new QPushButton(QStringLiteral("ออก"), tools);
    exitButton->setObjectName(QStringLiteral("BtnExit"));
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
    auto* toolsLayout = new QVBoxLayout(tools);
    toolsLayout->addWidget(confirmButton);
    toolsLayout->addStretch(1);
    toolsLayout->addWidget(exitButton);
    tools->setFixedWidth(160);

    auto* body = new QHBoxLayout;
    body->addWidget(tools);
    body->addWidget(tabs, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(body, 1);
    resize(1100, 700);
}

void SaleOrderConfirmationWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt sends a show event again whenever the window is hidden and shown. The flag limits the
    // opening work to the first one, so a later show keeps the range and the list the user had.
    if (shown_)
        return;
    // Set before the work starts: loading can bring up a message box, and another show event
    // arriving meanwhile must not start the opening a second time.
    shown_ = true;
    openForToday();
}

void SaleOrderConfirmationWindow::openForToday() {
    // The range has to be reset first, because loadOrders takes its bounds from the bar.
    dateRangeBar->resetToToday();
    loadOrders();
    try {
        dataModule->logAccess(QStringLiteral("ยืนยัน Sale Order"));
    } catch (const std::exception& e) {
        // A failed log entry is shown and nothing more: the list has been loaded by then and the
        // window stays open.
        showDefaultError(errorText(e));
    }
}

void SaleOrderConfirmationWindow::loadOrders() {
    BusyScope busy;
    const bool loaded = orders::fillShowingFailure(*orderGrid, [this] {
        return runSql(dataModule->reportConnection,
                      "select * from plv_purchaseorder\n"
                      "where DocDate between :D1 and :D2 order by docdate desc",
                      {{":D1", dateRangeBar->rangeStart()}, {":D2", dateRangeBar->rangeEnd()}});
    });
    // When the lines tab is in front its rows would still be those of the order current before the
    // search, so they are read again. After a failed load they are left alone.
    if (loaded && tabs->currentWidget() == lineGrid)
        showCurrentLines();
}

void SaleOrderConfirmationWindow::showCurrentLines() {
    // The number is read once and bound as a parameter; the lines are found by it alone, without
    // the header's id.
    const QString docno = orderGrid->value(QStringLiteral("docno")).toString();
    orders::fillShowingFailure(*lineGrid, [&] {
        return runSql(
            dataModule->reportConnection,
            "select * from plv_purchaseordersub where DocNo = :DocNO order by docdate desc",
            {{":DocNO", docno}});
    });
}

void SaleOrderConfirmationWindow::confirmCurrentOrder() {
    BusyPointer::set();
    if (!orders::hasCurrentRow(*orderGrid)) {
        BusyPointer::reset();
        return;
    }
    // A null zm_saleorder becomes an empty string and counts as not confirmed, while a value such
    // as SO-15 stops here with the warning. The value tested is the one from the last load, not
    // read anew.
    if (!orderGrid->value(QStringLiteral("zm_saleorder")).toString().isEmpty()) {
        showWarning(QStringLiteral("PO นี้ถูกเลือก so แล้ว หากต้องการยกเลิกให้คลิกขวาแล้วกด ยกเลิกก่อน "));
        BusyPointer::reset();
        return;
    }
    // Building, loading and running the detail share one guard, so an exception from any of these
    // steps is shown and the list is not read again.
    const bool shown = orders::runShowingFailure([this] {
        PartnerPurchaseOrderDialog detail(this);
        detail.loadOrder(orderGrid->value(QStringLiteral("docno")).toString());
        runModal(detail);
    });
    if (!shown)
        return;
    // The result of the modal run is not looked at, so the list is read again however the detail
    // was closed; a sale order stored meanwhile shows up that way.
    loadOrders();
    BusyPointer::reset();
}

void SaleOrderConfirmationWindow::cancelConfirmation() {
    if (!orders::hasCurrentRow(*orderGrid))
        return;
    // Both numbers are kept before the update, because the announcement names the sale order that
    // the update clears.
    const QString so = orderGrid->value(QStringLiteral("zm_saleorder")).toString();
    const QString po = orderGrid->value(QStringLiteral("docno")).toString();
    if (so.isEmpty()) {
        Dialogs::current().message(MsgKind::Warning, QStringLiteral("ต้องระบุso ก่อน"), Yes | No);
        return;
    }
    // Only Yes goes on; with No, or any other result of the box, the confirmation stays as it is.
    if (Dialogs::current().message(MsgKind::Warning, QStringLiteral("ยืนยันการยกเลิก"), Yes | No) !=
        Yes)
        return;
    try {
        // The log entry comes first in the same try block, so when it cannot be written the update
        // is not run and the confirmation stays.
        dataModule->logAccess(QStringLiteral("ยกเลิก Sale Order"));
        // The sale order is cleared together with the user and update columns, so none of these
        // values outlives the confirmation. The grid keeps the old number until the next load, and
        // until then confirmCurrentOrder still treats this PO as confirmed.
        runSql(dataModule->reportConnection,
               "update plv_purchaseorder set zm_saleorder = null, zm_update = null, "
               "plv_user = null, plv_update = null where docno = :docno",
               {{":docno", po}});
    } catch (const std::exception& e) {
        // Returning here keeps the announcement from going out for a cancellation that failed.
        showDefaultError(errorText(e));
        return;
    }
    // The list is left as it is: the cleared SO shows after the next search.
    orders::announce(orders::soCancelledLineText(so, po), orders::soCancelledSlackText(so, po));
}

} // namespace zm
