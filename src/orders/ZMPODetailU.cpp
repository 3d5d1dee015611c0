/*
 * Shows one copied purchase order from the report database. Open reads its header row and its
 * lines by document number and puts them into the read-only fields and the line grid that the
 * constructor built. The fields also feed the next step: BtnViewClick takes the sale order number
 * from the text on screen and opens that order in a second modal dialog. Open therefore has to run
 * before the form is shown.
 */
#include "orders/ZMPODetailU.h"

#include "data/DataModule.h"
#include "orders/OrderCommon.h"
#include "orders/PLVSOU.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/ModalRunner.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zm {

TZMPODetailForm::TZMPODetailForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ZMPODetailForm"));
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
        orders::addReadOnlyField(form, QStringLiteral("หมายเหตุ"), QStringLiteral("TxtRemark"));
    TxtZMSaleOrder = orders::addReadOnlyField(form, QStringLiteral("เลขที่ เซลโมราน SO"),
                                              QStringLiteral("TxtZMSaleOrder"));
    BtnView = new QPushButton(QStringLiteral("เรียกดู"), details);
    BtnView->setObjectName(QStringLiteral("BtnView"));
    form->addRow(QString(), BtnView);
    connect(BtnView, &QPushButton::clicked, this, &TZMPODetailForm::BtnViewClick);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    GridLines = new DataGrid(PageControl);
    GridLines->setObjectName(QStringLiteral("GridLines"));
    // The columns come from the same helper as the detail tab of TZelmoranPOForm, so a change
    // there shows in both windows.
    orders::addLineColumns(*GridLines);
    PageControl->addTab(GridLines, QStringLiteral("รายละเอียด"));

    BtnClose = new QPushButton(QStringLiteral("ปิด"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(BtnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(details);
    layout->addWidget(PageControl, 1);
    layout->addLayout(bottom);
    setFixedSize(900, 600);
}

void TZMPODetailForm::Open(const QString& docno) {
    // Both statements run before a field is touched, so when either throws, the form keeps what it
    // showed and the caller gets the error.
    QSqlQuery header =
        runSql(dataModule->reportConnection,
               "select * from zm_purchaseorder where DocNo = :Docno order by docdate desc",
               {{":Docno", docno}});
    QSqlQuery lines =
        runSql(dataModule->reportConnection,
               "select * from zm_purchaseordersub where DocNo=:DocNO order by docdate desc",
               {{":DocNO", docno}});
    // Only the first header row is read; because of the descending order, two rows with one number
    // show the later docdate. Without a row, field yields an empty QVariant, so the boxes are
    // still overwritten and keep nothing of an earlier PO.
    const bool found = header.next();
    auto field = [&](const char* name) { return found ? header.value(name) : QVariant(); };
    TxtDocno->setText(orders::displayPlain(field("docno")));
    TxtArcode->setText(orders::displayPlain(field("ordertoarcode")));
    TxtDocdate->setText(orders::displayDate(field("docdate")));
    TxtTotalAmount->setText(orders::displayAmount(field("totalamount")));
    TxtRemark->setText(orders::displayPlain(field("mydescription")));
    TxtZMSaleOrder->setText(orders::displayPlain(field("zm_saleorder")));
    GridLines->model()->loadFrom(lines);
}

void TZMPODetailForm::BtnViewClick() {
    const QString so = TxtZMSaleOrder->text();
    // A PO with no sale order number leaves the field empty, and the button then does nothing.
    if (so.isEmpty())
        return;
    TPLVDetailForm view(this);
    try {
        // The order is loaded before the window is shown: if that fails, only the message appears
        // and no half-filled window opens.
        view.Open(so);
    } catch (const std::exception& e) {
        BusyPointer::reset();
        showError(errorText(e));
        return;
    }
    runModal(view);
}

} // namespace zm
