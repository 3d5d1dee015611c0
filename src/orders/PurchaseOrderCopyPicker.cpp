/*
 * Searches the ERP for purchase orders to the partner and copies the chosen one into the report
 * database. findPurchaseOrders fills orderGrid; chooseCurrentOrder asks for confirmation and calls
 * copyOrder, which builds the request from the current grid row, runs ProductionOrderCopy and
 * announces the order. The dialog closes with Accepted only when copyOrder returns true, and the
 * caller relies on that to know whether its own list has to be read again.
 */
#include "orders/PurchaseOrderCopyPicker.h"

#include "data/DataModule.h"
#include "data/Posting.h"
#include "data/Settings.h"
#include "orders/OrderScreenKit.h"
#include "orders/ProductionOrderCopy.h"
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
PurchaseOrderCopyPicker::PurchaseOrderCopyPicker(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FindPOOrderForm"));
    setWindowTitle(QStringLiteral("ค้นหา PO"));

    dateRangeBar = new DateRangeBar(this);
    dateRangeBar->setCaptions(QStringLiteral("วันที่เริ่มต้น"), QStringLiteral("วันที่สิ้นสุด"));
    connect(dateRangeBar, &DateRangeBar::searchRequested, this,
            &PurchaseOrderCopyPicker::findPurchaseOrders);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl"));
    orderGrid = new DataGrid(tabs);
    orderGrid->setObjectName(QStringLiteral("GridPO"));
    orders::addOrderListColumns(*orderGrid,
                                {QStringLiteral("DocNO"), QStringLiteral("Docdate"),
                                 QStringLiteral("OrderToArCode"), QStringLiteral("MyDescription"),
                                 QStringLiteral("TotalAmount")});
    tabs->addTab(orderGrid, QStringLiteral("รายการเอกสาร"));

    // These lines come from the ERP, so the shared lines tab is told which columns to read, with
    // the supplier code as its code column.
    orders::LineFields fields;
    fields.docno = QStringLiteral("DocNO");
    fields.docdate = QStringLiteral("Docdate");
    fields.itemcode = QStringLiteral("ItemCode");
    fields.itemname = QStringLiteral("ItemName");
    fields.qty = QStringLiteral("Qty");
    fields.price = QStringLiteral("Price");
    fields.discount = QStringLiteral("DiscountAmount");
    fields.amount = QStringLiteral("Amount");
    fields.codeField = QStringLiteral("APCode");
    fields.codeCaption = QStringLiteral("รหัสเจ้าหนี้");
    lineGrid = orders::addLinesTab(tabs, fields, [this] { loadLines(); });

    const orders::PickerButtons buttons = orders::makePickerButtons(this);
    chooseButton = buttons.choose;
    cancelButton = buttons.cancel;
    connect(chooseButton, &QPushButton::clicked, this,
            &PurchaseOrderCopyPicker::chooseCurrentOrder);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dateRangeBar);
    layout->addWidget(tabs, 1);
    layout->addLayout(orders::buttonRowAtRight({chooseButton, cancelButton}));
    setFixedSize(900, 600);
}

void PurchaseOrderCopyPicker::findPurchaseOrders() {
    orders::searchOrders(*orderGrid, [&] {
        // copyOrder later takes the header values from these rows by the names in headerFields(),
        // so a field added there has to be selected here too. The supplier code is loaded at each
        // search, and cancelled orders are left out.
        return runSql(dataModule->erpConnection,
                      "select roworder, DocNO, Docdate, OrderToArCode, MyDescription, PoStatus, "
                      "TotalAmount, DiscountAmount, NetAmount, SOREFNO from BCPurchaseOrder "
                      "where apcode = :apcode and IsCancel = 0 "
                      "and DocDate between :D1 and :D2 order by docdate desc",
                      {{":apcode", Installation::load().partnerSupplierCode},
                       {":D1", dateRangeBar->rangeStart()},
                       {":D2", dateRangeBar->rangeEnd()}});
    });
}

void PurchaseOrderCopyPicker::loadLines() {
    const QString docno = orderGrid->value(QStringLiteral("DocNO")).toString();
    BusyScope busy;
    // The query belongs to ProductionOrderCopy, so this tab shows the partner's lines as that
    // class selects them.
    orders::fillShowingFailure(*lineGrid, [&] { return ProductionOrderCopy::erpLines(docno); });
}

void PurchaseOrderCopyPicker::chooseCurrentOrder() {
    // Nothing to choose from: nothing to ask.
    if (!orders::hasCurrentRow(*orderGrid))
        return;
    // Another save of this program still open: this one follows when it ended.
    if (Posting::deferWhileOpen(this, [this] { chooseCurrentOrder(); }))
        return;
    // The deferral check comes before this question, so a postponed choice asks once, when it
    // runs, and about the row then current.
    if (!askYesNo(QStringLiteral("ยืนยันการเลือก")))
        return;
    const QString po = orderGrid->value(QStringLiteral("DocNO")).toString();
    // Set before the copy is tried, so it holds this number even when the copy fails.
    dataModule->intakeOrderNumber = po;
    // A failed copy stored nothing: the finder stays open with its rows for
    // another try.
    if (copyOrder(po))
        done(QDialog::Accepted);
}

bool PurchaseOrderCopyPicker::copyOrder(const QString& po) {
    ProductionOrderCopyRequest request;
    request.purchaseOrder = po;
    request.userName = dataModule->userName;
    // The number comes from the argument but the header values from the cursor row, so both must
    // mean the same order. chooseCurrentOrder ensures this by reading po from that very row just
    // before the call.
    const int row = orderGrid->currentRow();
    const GridModel& header = *orderGrid->model();
    for (const QString& f : ProductionOrderCopy::headerFields())
        request.header.insert(f, header.value(row, f));
    BusyPointer::set();
    // A failed copy returns before the announcement, so the partner is not asked for a sale order
    // against a PO that was not stored.
    if (!orders::runShowingFailure([&] { ProductionOrderCopy().run(request); }))
        return false;

    // The copy stands even when the announcement fails (that failure is shown).
    orders::announce(orders::poAddedLineText(po), orders::poAddedSlackText(po));
    BusyPointer::reset();
    return true;
}

} // namespace zm
