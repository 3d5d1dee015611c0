/*
 * Shows one sale order from the report database, its header in read-only fields and its lines in a
 * grid. The constructor builds the empty dialog and runs no query; Open then fills it by document
 * number and can be called again for another one. Database errors are not caught here but reach
 * the caller of Open.
 */
#include "orders/PLVSOU.h"

#include "core/NumberFormat.h"
#include "data/DataModule.h"
#include "orders/OrderCommon.h"
#include "ui/DataGrid.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zm {

TPLVDetailForm::TPLVDetailForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PLVDetailForm"));
    setWindowTitle(QStringLiteral("รายละเอียด SO"));

    auto* group = new QGroupBox(QStringLiteral("รายละเอียด"), this);
    // The form is created on its group box before the fields are added, since addReadOnlyField
    // takes the parent of each edit from the form.
    auto* form = new QFormLayout(group);
    TxtPONo = orders::addReadOnlyField(form, QStringLiteral("เลขที่ PO"), QStringLiteral("TxtPONo"));
    TxtDocno =
        orders::addReadOnlyField(form, QStringLiteral("เลขที่เอกสาร"), QStringLiteral("TxtDocno"));
    TxtArcode =
        orders::addReadOnlyField(form, QStringLiteral("รหัสลูกหนี้"), QStringLiteral("TxtArcode"));
    TxtDocdate =
        orders::addReadOnlyField(form, QStringLiteral("วันที่เอกสาร"), QStringLiteral("TxtDocdate"));
    TxtTotalAmount =
        orders::addReadOnlyField(form, QStringLiteral("มูลค่ารวม"), QStringLiteral("TxtTotalAmount"));
    TxtRemark =
        orders::addReadOnlyField(form, QStringLiteral("หมายเหตุ"), QStringLiteral("TxtRemark"));

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    GridLines = new DataGrid(PageControl);
    GridLines->setObjectName(QStringLiteral("GridLines"));
    // The default field names fit plv_saleordersub except for the code: sale-order lines carry
    // arcode where the default is apcode. The default debtor caption already suits it.
    orders::LineFields fields;
    fields.codeField = QStringLiteral("arcode");
    orders::addLineColumns(*GridLines, fields);
    // The lines' net amounts add up under the amount column.
    GridLines->setFooterSum(QStringLiteral("netamount"), QString::fromLatin1(kAmountFormat),
                            QStringLiteral("amount"));
    PageControl->addTab(GridLines, QStringLiteral("รายละเอียด"));

    auto* close = new QPushButton(QStringLiteral("ปิด"), this);
    close->setObjectName(QStringLiteral("BtnClose"));
    // The dialog changes nothing, so closing it reports Rejected.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(PageControl, 1);
    layout->addLayout(buttons);
    setFixedSize(860, 560);
}

// Both queries run before the first field is touched, so if either throws, the dialog keeps what
// it showed before.
void TPLVDetailForm::Open(const QString& docno) {
    QSqlQuery header =
        runSql(dataModule->reportConnection, "select * from plv_saleorder where DocNo = :Docno",
               {{":Docno", docno}});
    QSqlQuery lines =
        runSql(dataModule->reportConnection,
               "select * from plv_saleordersub where DocNo = :Docno order by docdate desc",
               {{":Docno", docno}});
    // Only the first header row is used. When there is none, field() gives a null for each name,
    // and the display functions turn it into empty text, so an unknown number clears the fields
    // instead of leaving the previous order's values.
    const bool found = header.next();
    auto field = [&](const char* name) { return found ? header.value(name) : QVariant(); };
    TxtPONo->setText(orders::displayPlain(field("docno")));
    TxtDocno->setText(orders::displayPlain(field("docno")));
    TxtArcode->setText(orders::displayPlain(field("arcode")));
    TxtDocdate->setText(orders::displayDate(field("docdate")));
    TxtTotalAmount->setText(orders::displayAmount(field("totalamount")));
    TxtRemark->setText(orders::displayPlain(field("mydescription")));
    // The lines are loaded whether or not a header was found. The footer adds up netamount, which
    // has no column of its own, so the query has to go on delivering that field.
    GridLines->model()->loadFrom(lines);
}

} // namespace zm
