/*
 * Shows one partner purchase order from the report database and leads to the picker that confirms
 * an ERP sale order for it. loadOrder fills the header fields and the line grid. findSaleOrder
 * takes the PO number back out of its field, runs the picker and calls loadOrder again, so
 * loadOrder has to come first. The number on display is the only record the dialog keeps of which
 * order is open.
 */
#include "orders/PartnerPurchaseOrderDialog.h"

#include "core/NumberFormat.h"
#include "data/DataModule.h"
#include "orders/OrderScreenKit.h"
#include "orders/SaleOrderPicker.h"
#include "ui/DataGrid.h"
#include "ui/ModalRunner.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zm {

PartnerPurchaseOrderDialog::PartnerPurchaseOrderDialog(QWidget* parent) : QDialog(parent) {
    // The object names differ from the member names, here and for the fields below. Anything that
    // finds widgets by object name depends on these texts, so renaming a member must leave them
    // alone.
    setObjectName(QStringLiteral("PODetailForm"));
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
        orders::addReadOnlyRemark(form, QStringLiteral("หมายเหตุ"), QStringLiteral("TxtRemark"));

    auto* soGroup = new QGroupBox(this);
    auto* soForm = new QFormLayout(soGroup);
    saleOrderEdit = orders::addReadOnlyField(soForm, QStringLiteral("เลขที่ เซลโมราน SO"),
                                             QStringLiteral("TxtZMSaleOrder"));
    findSaleOrderButton = new QPushButton(QStringLiteral("ค้นหา SO"), soGroup);
    findSaleOrderButton->setObjectName(QStringLiteral("BtnFindSO"));
    soForm->addRow(QString(), findSaleOrderButton);
    connect(findSaleOrderButton, &QPushButton::clicked, this,
            &PartnerPurchaseOrderDialog::findSaleOrder);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl"));
    // With the default LineFields the last column reads apcode, the code that purchase-order lines
    // carry.
    lineGrid = orders::addLinesTab(tabs);
    lineGrid->setFooterSum(QStringLiteral("amount"), QString::fromLatin1(kAmountFormat));

    closeButton = orders::makeCloseButton(this);

    auto* top = new QHBoxLayout;
    // Stretch factors 3 and 2 give the details about three fifths of the spare width. AlignTop
    // keeps the smaller group at its own height instead of stretching it to match.
    top->addWidget(details, 3);
    top->addWidget(soGroup, 2, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tabs, 1);
    layout->addLayout(orders::buttonRowAtRight({closeButton}));
    resize(960, 620);
}

// Both queries run before any widget changes, so when either throws, the previously shown order
// stays complete on screen.
void PartnerPurchaseOrderDialog::loadOrder(const QString& docno) {
    QSqlQuery header =
        runSql(dataModule->reportConnection,
               "select * from plv_purchaseorder where DocNo = :Docno order by docdate desc",
               {{":Docno", docno}});
    QSqlQuery lines =
        runSql(dataModule->reportConnection,
               "select * from plv_purchaseordersub where DocNo=:DocNO order by docdate desc",
               {{":DocNO", docno}});
    // Keeps a reference to header, which must therefore outlive it. When no PO matches, each field
    // below is filled from a null value and nothing is thrown.
    const orders::FirstRowValues field(header);
    orderNumberEdit->setText(orders::displayPlain(field("docno")));
    customerCodeEdit->setText(orders::displayPlain(field("ordertoarcode")));
    orderDateEdit->setText(orders::displayDate(field("docdate")));
    // Shown as plain text, without the amount format that the footer sum of the grid uses.
    totalAmountEdit->setText(orders::displayPlain(field("totalamount")));
    remarkEdit->setPlainText(orders::displayPlain(field("mydescription")));
    saleOrderEdit->setText(orders::displayPlain(field("zm_saleorder")));
    lineGrid->model()->loadFrom(lines);
}

void PartnerPurchaseOrderDialog::findSaleOrder() {
    SaleOrderPicker picker(this);
    picker.purchaseOrderNumber = orderNumberEdit->text();
    // Blocks until the picker closes. Its result is not looked at, so the order is read again
    // after a cancel as well.
    runModal(picker);
    // Runs from a button's slot, and an exception must not travel through Qt's event loop, so a
    // failed read becomes a box here. text() returns a string of its own, which stays valid while
    // loadOrder overwrites the field.
    orders::runShowingFailure([this] { loadOrder(orderNumberEdit->text()); });
}

} // namespace zm
