/*
 * Shows one sale order of the partner, header above and lines below, from the plv_saleorder tables
 * of the report database. The constructor builds the read-only widgets empty, and a call to
 * loadOrder then fills them. It can be called again for another order, since it replaces each
 * field's text and loads the grid anew. Nothing here writes to the database.
 */
#include "orders/PartnerSaleOrderDialog.h"

#include "core/NumberFormat.h"
#include "data/DataModule.h"
#include "orders/OrderScreenKit.h"
#include "ui/DataGrid.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zm {

PartnerSaleOrderDialog::PartnerSaleOrderDialog(QWidget* parent) : QDialog(parent) {
    // This name and those of the fields are separate from the class and member names, so code that
    // looks widgets up by object name needs these exact texts.
    setObjectName(QStringLiteral("PLVDetailForm"));
    setWindowTitle(QStringLiteral("รายละเอียด SO"));

    auto* group = new QGroupBox(QStringLiteral("รายละเอียด"), this);
    auto* form = new QFormLayout(group);
    poNumberEdit =
        orders::addReadOnlyField(form, QStringLiteral("เลขที่ PO"), QStringLiteral("TxtPONo"));
    orderNumberEdit =
        orders::addReadOnlyField(form, QStringLiteral("เลขที่เอกสาร"), QStringLiteral("TxtDocno"));
    customerCodeEdit =
        orders::addReadOnlyField(form, QStringLiteral("รหัสลูกหนี้"), QStringLiteral("TxtArcode"));
    orderDateEdit =
        orders::addReadOnlyField(form, QStringLiteral("วันที่เอกสาร"), QStringLiteral("TxtDocdate"));
    totalAmountEdit =
        orders::addReadOnlyField(form, QStringLiteral("มูลค่ารวม"), QStringLiteral("TxtTotalAmount"));
    remarkEdit =
        orders::addReadOnlyField(form, QStringLiteral("หมายเหตุ"), QStringLiteral("TxtRemark"));

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl"));
    orders::LineFields fields;
    // Sale-order lines carry the customer code in arcode. The default, apcode, belongs to
    // purchase-order lines, and only the field changes here, not the column's caption.
    fields.codeField = QStringLiteral("arcode");
    // The third argument of setFooterSum below names the column that the sum stands under. With
    // amounts 100 and 200 and net amounts 90 and 190, the footer under the amounts shows 280, not
    // 300.
    lineGrid = orders::addLinesTab(tabs, fields);
    // The lines' net amounts add up under the amount column.
    lineGrid->setFooterSum(QStringLiteral("netamount"), QString::fromLatin1(kAmountFormat),
                           QStringLiteral("amount"));

    auto* close = orders::makeCloseButton(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(tabs, 1);
    layout->addLayout(orders::buttonRowAtRight({close}));
    // The size is fixed, so a field added to the form takes its height from the tabs below, which
    // hold the only stretch.
    setFixedSize(860, 560);
}

// Header and lines are both read before the first setText, so a failing query leaves the widgets
// as they were.
void PartnerSaleOrderDialog::loadOrder(const QString& docno) {
    QSqlQuery header =
        runSql(dataModule->reportConnection, "select * from plv_saleorder where DocNo = :Docno",
               {{":Docno", docno}});
    QSqlQuery lines =
        runSql(dataModule->reportConnection,
               "select * from plv_saleordersub where DocNo = :Docno order by docdate desc",
               {{":Docno", docno}});
    // Moves header onto its first row, the only one used. An unknown number gives null for every
    // field.
    const orders::FirstRowValues field(header);
    poNumberEdit->setText(orders::displayPlain(field("docno")));
    orderNumberEdit->setText(orders::displayPlain(field("docno")));
    customerCodeEdit->setText(orders::displayPlain(field("arcode")));
    orderDateEdit->setText(orders::displayDate(field("docdate")));
    // Formatted as "#,##0.00", so 12500.5 appears as 12,500.50.
    totalAmountEdit->setText(orders::displayAmount(field("totalamount")));
    remarkEdit->setText(orders::displayPlain(field("mydescription")));
    lineGrid->model()->loadFrom(lines);
}

} // namespace zm
