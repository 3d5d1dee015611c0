/*
 * Searches the ERP for the sale orders of one customer account in a date range and matches one of
 * them to purchaseOrderNumber. A search fills saleOrderGrid, the detail tab reads the lines of its
 * current row, and choosing a row goes through a check and a question before confirm() runs the
 * confirmation. confirm() takes its header values from the grid's row, so the list has to be
 * loaded first. The busy pointer is switched by hand on that path, so a new way out of it has to
 * reset the pointer too.
 */
#include "orders/SaleOrderPicker.h"

#include "core/NumberFormat.h"
#include "data/DataModule.h"
#include "data/Posting.h"
#include "data/Settings.h"
#include "orders/OrderScreenKit.h"
#include "orders/PartnerOrderConfirmation.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zm {
namespace {

const QString kSaleOrderInUseWarning = QStringLiteral("ไม่สามารถใช้ SO ที่เคยใช้แล้วได้อีกครับ");

} // namespace

SaleOrderPicker::SaleOrderPicker(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FindSaleOrderForm"));
    setWindowTitle(QStringLiteral("ค้นหา SO"));

    dateRangeBar = new DateRangeBar(this);
    dateRangeBar->setCaptions(QStringLiteral("วันที่เริ่มต้น"), QStringLiteral("วันที่สิ้นสุด"));
    connect(dateRangeBar, &DateRangeBar::searchRequested, this, &SaleOrderPicker::findSaleOrders);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl"));
    saleOrderGrid = new DataGrid(tabs);
    saleOrderGrid->setObjectName(QStringLiteral("GridSO"));
    orders::addOrderListColumns(*saleOrderGrid,
                                {QStringLiteral("docno"), QStringLiteral("docdate"),
                                 QStringLiteral("arcode"), QStringLiteral("mydescription"),
                                 QStringLiteral("totalamount")});
    saleOrderGrid->setFooterSum(QStringLiteral("totalamount"), QString::fromLatin1(kAmountFormat));
    connect(saleOrderGrid, &DataGrid::rowDoubleClicked, this,
            [this](int) { confirmCurrentSaleOrder(); });
    tabs->addTab(saleOrderGrid, QStringLiteral("รายการเอกสาร"));

    // Just the code field is set here, the other line fields keep their defaults. loadLines is
    // handed over as the callback that fills the tab.
    orders::LineFields fields;
    fields.codeField = QStringLiteral("arcode");
    lineGrid = orders::addLinesTab(tabs, fields, [this] { loadLines(); });

    const orders::PickerButtons buttons = orders::makePickerButtons(this);
    chooseButton = buttons.choose;
    cancelButton = buttons.cancel;
    connect(chooseButton, &QPushButton::clicked, this, &SaleOrderPicker::confirmCurrentSaleOrder);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dateRangeBar);
    layout->addWidget(tabs, 1);
    layout->addLayout(orders::buttonRowAtRight({chooseButton, cancelButton}));
    resize(900, 600);
}

// Cancelled orders stay out through IsCancel = 0, and BETWEEN takes in both ends of the range. The
// account code is asked of the installation's settings at each search and travels as a bound value
// like the dates.
void SaleOrderPicker::findSaleOrders() {
    orders::searchOrders(*saleOrderGrid, [&] {
        return runSql(
            dataModule->erpConnection,
            "select docno, docdate, arcode, duedate, salecode, mydescription, sostatus, "
            "sumofitemamount, afterdiscount, beforetaxamount, taxamount, totalamount, netamount "
            "from BCSaleOrder where arcode = :arcode and IsCancel = 0 "
            "and DocDate between :D1 and :D2 order by docdate desc",
            {{":arcode", Installation::load().partnerCustomerCode},
             {":D1", dateRangeBar->rangeStart()},
             {":D2", dateRangeBar->rangeEnd()}});
    });
}

// Reads the number from the current row of the order list, so the lines belong to the row that is
// current when the callback runs. The statement is chosen by the ERP connection's dialect.
void SaleOrderPicker::loadLines() {
    const QString so = saleOrderGrid->value(QStringLiteral("docno")).toString();
    BusyScope busy;
    orders::fillShowingFailure(*lineGrid, [&] {
        return runSql(
            dataModule->erpConnection, dataModule->erpDialect(),
            [](const Dialect& erp) { return PartnerOrderConfirmation::linesStatement(erp); },
            {{":DocNO", so}});
    });
}

void SaleOrderPicker::confirmCurrentSaleOrder() {
    if (!orders::hasCurrentRow(*saleOrderGrid))
        return;
    // Another save of this program still open: this one follows when it ended.
    if (Posting::deferWhileOpen(this, [this] { confirmCurrentSaleOrder(); }))
        return;
    // Read after the deferral check: a deferred call starts again from the top and takes the row
    // that is current by then. The pick stays recorded in dataModule even when the SO turns out to
    // be in use or the question is declined.
    const QString so = saleOrderGrid->value(QStringLiteral("docno")).toString();
    dataModule->pickedSaleOrder = so;

    bool inUse = false;
    // An early check that spares the user the question for an SO already used. If the check itself
    // fails, the attempt ends here, since inUse would still hold its initial false.
    if (!orders::runShowingFailure([&] { inUse = PartnerOrderConfirmation::saleOrderInUse(so); }))
        return;
    if (inUse) {
        showWarning(kSaleOrderInUseWarning);
        return;
    }

    // Stays set across the question: a refusal resets it below, a consent leaves that to
    // confirm().
    BusyPointer::set();
    if (!askYesNo(QStringLiteral("ยืนยันการเลือก ") + so + QStringLiteral(" ให้กับ PO '") +
                  purchaseOrderNumber + QStringLiteral("'"))) {
        showInfo(QStringLiteral("ยกเลิก"));
        BusyPointer::reset();
        return;
    }
    confirm(so);
}

void SaleOrderPicker::confirm(const QString& so) {
    PartnerOrderConfirmationRequest request;
    request.saleOrder = so;
    request.purchaseOrder = purchaseOrderNumber;
    request.userName = dataModule->userName;
    // The header values come from the row as findSaleOrders loaded it, not from a fresh read, so
    // its select has to supply each name in headerFields().
    const int row = saleOrderGrid->currentRow();
    const GridModel& saleOrders = *saleOrderGrid->model();
    for (const QString& f : PartnerOrderConfirmation::headerFields())
        request.header.insert(f, saleOrders.value(row, f));

    // Every box waits until the confirmation ended, its lock and its
    // transaction given up: two workstations confirming the same SO at the
    // same moment take turns, and the second one sees the first one's stamp
    // when it checks again.
    PartnerOrderConfirmation confirmation;
    PartnerOrderConfirmationResult result;
    QString failure;
    try {
        result = confirmation.run(request);
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    // Reset before the first box. The plant log's failure is kept apart from the confirmation's
    // own: it is shown and the method goes on, whereas a failure of run() ends it with the picker
    // still open.
    BusyPointer::reset();
    if (!confirmation.plantLogFailure.isEmpty())
        showError(confirmation.plantLogFailure);
    if (!failure.isEmpty()) {
        showError(failure);
        return;
    }
    if (result.saleOrderInUse) {
        showWarning(kSaleOrderInUseWarning);
        return;
    }

    // The confirmation is committed; a failing announcement is reported and
    // leaves it standing, so the picker closes as after any confirmation.
    BusyPointer::set();
    orders::announce(orders::soChosenLineText(so, purchaseOrderNumber),
                     orders::soChosenSlackText(so, purchaseOrderNumber));
    BusyPointer::reset();
    done(QDialog::Accepted);
}

} // namespace zm
