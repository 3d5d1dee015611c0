/*
 * Shows one copied order in read-only fields. The constructor builds them empty, and loadOrder
 * fills them and the line grid from the report database; it has to be called before the dialog is
 * run, since nothing here loads by itself. The sale order number it puts into saleOrderEdit is
 * then the key by which viewPartnerSaleOrder opens the partner's document.
 */
#include "orders/ProductionOrderDialog.h"

#include "data/DataModule.h"
#include "orders/OrderScreenKit.h"
#include "orders/PartnerSaleOrderDialog.h"
#include "ui/DataGrid.h"
#include "ui/ModalRunner.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zm {

ProductionOrderDialog::ProductionOrderDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ZMPODetailForm"));
    setWindowTitle(QStringLiteral("รายละเอียด PO"));

    auto* details = new QGroupBox(QStringLiteral("รายละเอียด"), this);
    auto* form = new QFormLayout(details);
    orderNumberEdit =
        orders::addReadOnlyField(form, QStringLiteral("เลขที่ PO"), QStringLiteral("TxtDocno"));
    customerCodeEdit =
        orders::addReadOnlyField(form, QStringLiteral("รหัสลูกหนี้"), QStringLiteral("TxtArcode"));
    orderDateEdit =
        orders::addReadOnlyField(form, QStringLiteral("วันที่เอกสาร"), QStringLiteral("TxtDocdate"));
    totalAmountEdit =
        orders::addReadOnlyField(form, QStringLiteral("มูลค่า"), QStringLiteral("TxtTotalAmount"));
    remarkEdit =
        orders::addReadOnlyField(form, QStringLiteral("หมายเหตุ"), QStringLiteral("TxtRemark"));
    saleOrderEdit = orders::addReadOnlyField(form, QStringLiteral("เลขที่ เซลโมราน SO"),
                                             QStringLiteral("TxtZMSaleOrder"));
    viewButton = new QPushButton(QStringLiteral("เรียกดู"), details);
    viewButton->setObjectName(QStringLiteral("BtnView"));
    form->addRow(QString(), viewButton);
    connect(viewButton, &QPushButton::clicked, this, &ProductionOrderDialog::viewPartnerSaleOrder);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl"));
    // No load callback is given here, unlike in the order windows, because loadOrder fills this
    // grid together with the header.
    lineGrid = orders::addLinesTab(tabs);

    closeButton = orders::makeCloseButton(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(details);
    layout->addWidget(tabs, 1);
    layout->addLayout(orders::buttonRowAtRight({closeButton}));
    setFixedSize(900, 600);
}

void ProductionOrderDialog::loadOrder(const QString& docno) {
    QSqlQuery header =
        runSql(dataModule->reportConnection,
               "select * from zm_purchaseorder where DocNo = :Docno order by docdate desc",
               {{":Docno", docno}});
    // Both queries run before the first field is set, so an exception from either one leaves the
    // widgets showing what they showed before.
    QSqlQuery lines =
        runSql(dataModule->reportConnection,
               "select * from zm_purchaseordersub where DocNo=:DocNO order by docdate desc",
               {{":DocNO", docno}});
    const orders::FirstRowValues field(header);
    orderNumberEdit->setText(orders::displayPlain(field("docno")));
    customerCodeEdit->setText(orders::displayPlain(field("ordertoarcode")));
    orderDateEdit->setText(orders::displayDate(field("docdate")));
    totalAmountEdit->setText(orders::displayAmount(field("totalamount")));
    remarkEdit->setText(orders::displayPlain(field("mydescription")));
    saleOrderEdit->setText(orders::displayPlain(field("zm_saleorder")));
    lineGrid->model()->loadFrom(lines);
}

void ProductionOrderDialog::viewPartnerSaleOrder() {
    const QString so = saleOrderEdit->text();
    // With no sale order recorded for this PO the field is empty, and the button then does
    // nothing.
    if (so.isEmpty())
        return;
    PartnerSaleOrderDialog view(this);
    // A failure while loading is shown here, and the dialog is opened only when its data was read.
    // It lives on the stack, so it is gone once the modal run ends.
    if (orders::runShowingFailure([&] { view.loadOrder(so); }))
        runModal(view);
}

} // namespace zm
