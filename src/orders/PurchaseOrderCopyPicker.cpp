#include "orders/PurchaseOrderCopyPicker.h"

#include "core/NumberFormat.h"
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
    orderGrid->addColumn(QStringLiteral("เลขที่เอกสาร"), QStringLiteral("DocNO"));
    orderGrid->addColumn(QStringLiteral("วันที่เอกสาร"), QStringLiteral("Docdate"));
    orderGrid->addColumn(QStringLiteral("รหัสเจ้าหนี้"), QStringLiteral("OrderToArCode"));
    orderGrid->addColumn(QStringLiteral("คำอธิบาย"), QStringLiteral("MyDescription"));
    orderGrid->addColumn(QStringLiteral("ยอดรวม"), QStringLiteral("TotalAmount"),
                         QString::fromLatin1(kAmountFormat));
    tabs->addTab(orderGrid, QStringLiteral("รายการเอกสาร"));

    lineGrid = new DataGrid(tabs);
    lineGrid->setObjectName(QStringLiteral("GridLines"));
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
    orders::addLineColumns(*lineGrid, fields);
    tabs->addTab(lineGrid, QStringLiteral("รายละเอียด"));
    connect(tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (tabs->widget(index) == lineGrid)
            loadLines();
    });

    chooseButton = new QPushButton(QStringLiteral("เลือก"), this);
    chooseButton->setObjectName(QStringLiteral("BtnOK"));
    connect(chooseButton, &QPushButton::clicked, this,
            &PurchaseOrderCopyPicker::chooseCurrentOrder);
    cancelButton = new QPushButton(QStringLiteral("ยกเลิก"), this);
    cancelButton->setObjectName(QStringLiteral("BtnCancel"));
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(chooseButton);
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dateRangeBar);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);
    setFixedSize(900, 600);
}

void PurchaseOrderCopyPicker::findPurchaseOrders() {
    orders::searchOrders(*orderGrid, [&] {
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
    try {
        QSqlQuery q = ProductionOrderCopy::erpLines(docno);
        lineGrid->model()->loadFrom(q);
    } catch (const std::exception& e) {
        BusyPointer::reset();
        showError(errorText(e));
    }
}

void PurchaseOrderCopyPicker::chooseCurrentOrder() {
    // Nothing to choose from: nothing to ask.
    if (orderGrid->rowCount() == 0 || orderGrid->currentRow() < 0)
        return;
    // Another save of this program still open: this one follows when it ended.
    if (Posting::deferWhileOpen(this, [this] { chooseCurrentOrder(); }))
        return;
    if (!askYesNo(QStringLiteral("ยืนยันการเลือก")))
        return;
    const QString po = orderGrid->value(QStringLiteral("DocNO")).toString();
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
    const int row = orderGrid->currentRow();
    const GridModel& header = *orderGrid->model();
    for (const QString& f : ProductionOrderCopy::headerFields())
        request.header.insert(f, header.value(row, f));
    BusyPointer::set();
    try {
        ProductionOrderCopy().run(request);
    } catch (const std::exception& e) {
        BusyPointer::reset();
        showError(errorText(e));
        return false;
    }

    // The copy stands even when the announcement fails (that failure is shown).
    orders::announce(orders::poAddedLineText(po), orders::poAddedSlackText(po));
    BusyPointer::reset();
    return true;
}

} // namespace zm
