/*
 * Shows one partner purchase order with its lines and lets the user look for the ERP sale order
 * that belongs to it. Open fills the dialog from the report database by document number.
 * showdetail passes that number to the finder, runs it modally, and then calls Open again, so the
 * sale-order field shows what the database holds by then. TxtDocno is the only place where the
 * dialog keeps the number between these steps.
 */
#include "orders/PODetailU.h"

#include "core/NumberFormat.h"
#include "data/DataModule.h"
#include "orders/FindSaleOrderU.h"
#include "orders/OrderCommon.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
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

// Builds the empty dialog without a query; the fields and the grid get their content from Open.
TPODetailForm::TPODetailForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PODetailForm"));
    setWindowTitle(QStringLiteral("รายละเอียด PO"));

    auto* details = new QGroupBox(QStringLiteral("รายละเอียด"), this);
    auto* form = new QFormLayout(details);
    TxtDocno =
        orders::addReadOnlyField(form, QStringLiteral("เลขที่ PO"), QStringLiteral("TxtDocno"));
    TxtArcode =
        orders::addReadOnlyField(form, QStringLiteral("รหัสลูกหนี้"), QStringLiteral("TxtArcode"));
    TxtDocdate =
        orders::addReadOnlyField(form, QStringLiteral("วันที่เอกสาร"), QStringLiteral("TxtDocdate"));
    TxtTotalAmount =
        orders::addReadOnlyField(form, QStringLiteral("มูลค่า"), QStringLiteral("TxtTotalAmount"));
    TxtRemark =
        orders::addReadOnlyRemark(form, QStringLiteral("หมายเหตุ"), QStringLiteral("TxtRemark"));

    auto* soGroup = new QGroupBox(this);
    auto* soForm = new QFormLayout(soGroup);
    TxtZMSaleOrder = orders::addReadOnlyField(soForm, QStringLiteral("เลขที่ เซลโมราน SO"),
                                              QStringLiteral("TxtZMSaleOrder"));
    BtnFindSO = new QPushButton(QStringLiteral("ค้นหา SO"), soGroup);
    BtnFindSO->setObjectName(QStringLiteral("BtnFindSO"));
    // The empty caption puts the button in the field column, below the sale-order number.
    soForm->addRow(QString(), BtnFindSO);
    connect(BtnFindSO, &QPushButton::clicked, this, &TPODetailForm::showdetail);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    GridLines = new DataGrid(PageControl);
    GridLines->setObjectName(QStringLiteral("GridLines"));
    // Used with the default LineFields, whose lower-case names and apcode are those of
    // purchase-order lines in the report database. A change of these defaults therefore changes
    // this grid.
    orders::addLineColumns(*GridLines);
    GridLines->setFooterSum(QStringLiteral("amount"), QString::fromLatin1(kAmountFormat));
    PageControl->addTab(GridLines, QStringLiteral("รายละเอียด"));

    BtnClose = new QPushButton(QStringLiteral("ปิด"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(details, 3);
    // The two groups share the width 3 to 2. Without the top alignment the sale-order group would
    // be stretched to the height of the larger details group.
    top->addWidget(soGroup, 2, Qt::AlignTop);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PageControl, 1);
    layout->addLayout(bottom);
    resize(960, 620);
}

// Both queries run before the first field is set, so an exception from either leaves the dialog as
// it was. Errors go to the caller, which showdetail relies on for its own message.
void TPODetailForm::Open(const QString& docno) {
    QSqlQuery header =
        runSql(dataModule->reportConnection,
               "select * from plv_purchaseorder where DocNo = :Docno order by docdate desc",
               {{":Docno", docno}});
    QSqlQuery lines =
        runSql(dataModule->reportConnection,
               "select * from plv_purchaseordersub where DocNo=:DocNO order by docdate desc",
               {{":DocNO", docno}});
    // Only the first row is read, and with the descending order that is the one with the latest
    // date if a number occurs more than once. Without a row each field becomes empty, TxtDocno
    // included, and with it the number that showdetail works with.
    const bool found = header.next();
    auto field = [&](const char* name) { return found ? header.value(name) : QVariant(); };
    TxtDocno->setText(orders::displayPlain(field("docno")));
    TxtArcode->setText(orders::displayPlain(field("ordertoarcode")));
    TxtDocdate->setText(orders::displayDate(field("docdate")));
    TxtTotalAmount->setText(orders::displayPlain(field("totalamount")));
    TxtRemark->setPlainText(orders::displayPlain(field("mydescription")));
    // Empty as long as the stored value is null; after a confirmation in the finder, this is the
    // field that the reload is meant to refresh.
    TxtZMSaleOrder->setText(orders::displayPlain(field("zm_saleorder")));
    GridLines->model()->loadFrom(lines);
}

void TPODetailForm::showdetail() {
    TFindSaleOrderForm finder(this);
    // Has to be set before the finder runs, because the finder confirms the chosen sale order for
    // this PO.
    finder.Select_PO = TxtDocno->text();
    runModal(finder);
    try {
        // Reads again whatever way the finder was closed, as its result is not looked at. After a
        // cancel this costs two queries and shows the current rows.
        Open(TxtDocno->text());
    } catch (const std::exception& e) {
        // Open throws on a database error, and an exception must not leave a slot called by Qt's
        // event handling, so it is shown here. The fields keep their previous values if the
        // queries failed.
        BusyPointer::reset();
        showError(errorText(e));
    }
}

} // namespace zm
