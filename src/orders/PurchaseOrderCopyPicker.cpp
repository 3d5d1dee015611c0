/*
 * Finds purchase orders in the ERP and copies the chosen one into zm_purchaseorder and
 * zm_purchaseordersub. Data flows one way, read through erpConnection and written through a
 * Posting on the report connection. findPurchaseOrders fills the list, loadLines previews the
 * lines, and chooseCurrentOrder confirms and calls copyOrder. The header is copied from the listed
 * row, but the lines are read again from the ERP at that moment. The dialog ends as accepted only
 * when the copy is committed, which tells the caller to reload.
 */
#include "orders/PurchaseOrderCopyPicker.h"

#include "core/NumberFormat.h"
#include "data/DataModule.h"
#include "data/Posting.h"
#include "data/Settings.h"
#include "orders/OrderScreenKit.h"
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

// Serves both the preview and the copy, so both follow the same rule for which lines count: the
// configured supplier's, not cancelled, and of this document. A changed condition or column list
// affects both uses. Errors go to the caller.
QSqlQuery erpLines(const QString& docno) {
    return runSql(
        dataModule->erpConnection,
        "select roworder, DocNO, Docdate, MyDescription, ItemCode, ItemName, Qty, Price, "
        "DiscountAmount, Amount, SOREFNO, APCode from BCPurchaseOrderSub "
        "where apcode = :apcode and IsCancel = 0 and DocNo = :DocNO order by docdate desc",
        {{":apcode", Installation::load().partnerSupplierCode}, {":DocNO", docno}});
}

} // namespace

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
    // The names follow the spelling in the column list of erpLines, which differs from the
    // defaults used for the copied tables. The last two settings turn the code column into the
    // supplier's code with a caption to match.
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
        // Lines are fetched only when their tab is opened, so moving through the order list costs
        // no query per row.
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
        // The list shows five of these columns, yet copyOrder also reads roworder, PoStatus,
        // DiscountAmount, NetAmount and SOREFNO from the same rows. They must stay in the select
        // although no grid column displays them.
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
    // Reached from the tab signal, so errors end here as a message and do not travel on into Qt.
    try {
        QSqlQuery q = erpLines(docno);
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
    // Asked after the deferral check, so a choice that had to wait is confirmed once, when it
    // runs. The deferred call starts from the top and checks again that a row is current.
    if (!askYesNo(QStringLiteral("ยืนยันการเลือก")))
        return;
    const QString po = orderGrid->value(QStringLiteral("DocNO")).toString();
    // Set as soon as the user has confirmed, before the outcome of the copy is known, so a failed
    // copy leaves the number set as well.
    dataModule->intakeOrderNumber = po;
    // A failed copy stored nothing: the finder stays open with its rows for
    // another try.
    if (copyOrder(po))
        done(QDialog::Accepted);
}

// Takes the header from the grid's current row and the lines by po, so po has to be the number of
// that row. chooseCurrentOrder ensures this by reading it from the same row just before the call.
// Returns false after showing the error, true once the copy is committed.
bool PurchaseOrderCopyPicker::copyOrder(const QString& po) {
    const int row = orderGrid->currentRow();
    const GridModel& header = *orderGrid->model();
    auto value = [&](const char* field) { return header.value(row, QString::fromLatin1(field)); };
    BusyPointer::set();
    try {
        // A connection of the copy's own (data/Posting.h).
        Posting posting(dataModule->reportConnection);
        // Every write below goes through this connection, which ties header and lines to the one
        // commit.
        QSqlDatabase report = posting.workingDatabase();
        posting.step(QString(), [&] {
            // Converted once and used for the header and for each line, so their dates cannot
            // differ.
            const QVariant docdate = orders::asDateText(value("Docdate"));
            // Choosing an order that was copied before updates the existing row when it meets a
            // unique key, instead of failing. The update part leaves out roworder, docno and
            // status: status starts at 0 on insert, and a row whose status has since become 1
            // keeps 1 when it is copied again. A new header column has to be added to both parts
            // if a repeated copy should refresh it.
            runSql(
                report,
                "insert into zm_purchaseorder (roworder, docno, docdate, ordertoarcode, "
                "mydescription, "
                "postatus, totalamount, discountamount, netamount, sorefno, status, zm_user, "
                "zm_update) "
                "values (:roworder, :docno, :docdate, :ordertoarcode, :mydescription, :postatus, "
                ":totalamount, :discountamount, :netamount, :sorefno, 0, :zm_user, "
                "CURRENT_TIMESTAMP) "
                "on duplicate key update docdate = :docdate, ordertoarcode = :ordertoarcode, "
                "mydescription = :mydescription, postatus = :postatus, totalamount = :totalamount, "
                "discountamount = :discountamount, netamount = :netamount, sorefno = :sorefno, "
                "zm_user = :zm_user, zm_update = CURRENT_TIMESTAMP",
                {{":roworder", orders::asText(value("roworder"))},
                 {":docno", orders::asText(value("DocNO"))},
                 {":docdate", docdate},
                 {":ordertoarcode", orders::asText(value("OrderToArCode"))},
                 {":mydescription", orders::asText(value("MyDescription"))},
                 {":postatus", orders::asInteger(value("PoStatus"))},
                 {":totalamount", orders::asNumber(value("TotalAmount"))},
                 {":discountamount", orders::asNumber(value("DiscountAmount"))},
                 {":netamount", orders::asNumber(value("NetAmount"))},
                 {":sorefno", orders::asText(value("SOREFNO"))},
                 {":zm_user", dataModule->userName}});

            // This query runs on the ERP connection while the writes use the report connection, so
            // reading the lines one by one does not get in the way of the upserts.
            QSqlQuery lines = erpLines(po);
            // Prepared once and executed for each line. prepare() reports failure by its return
            // value and not by an exception, so the code throws by itself to leave the step.
            QSqlQuery upsert(report);
            // IGNORE: a line value that breaks a column rule is stored as well as
            // the column allows (with a warning) instead of stopping the copy.
            if (!upsert.prepare(
                    "insert IGNORE into zm_purchaseordersub (docno, docdate, mydescription, "
                    "itemcode, "
                    "itemname, qty, price, discountamount, amount, sorefno, apcode, roworder) "
                    "values (:docno, :docdate, :mydescription, :itemcode, :itemname, :qty, :price, "
                    ":discountamount, :amount, :sorefno, :apcode, :roworder) "
                    "on duplicate key update docdate = :docdate, mydescription = :mydescription, "
                    "itemcode = :itemcode, itemname = :itemname, qty = :qty, price = :price, "
                    "discountamount = :discountamount, amount = :amount, sorefno = :sorefno, "
                    "apcode = :apcode, roworder = :roworder"))
                throw statementError(report, upsert.lastError());
            // An order without lines passes through here with no upsert, and its header is then
            // stored alone. Inside the loop every placeholder is bound again in each round,
            // because one left out would keep the previous line's value. Each name is bound once
            // although it can stand in both the insert and the update part.
            while (lines.next()) {
                upsert.bindValue(QStringLiteral(":docno"), orders::asText(lines.value("DocNO")));
                // The lines carry the header's date.
                upsert.bindValue(QStringLiteral(":docdate"), docdate);
                upsert.bindValue(QStringLiteral(":mydescription"),
                                 orders::asText(lines.value("MyDescription")));
                upsert.bindValue(QStringLiteral(":itemcode"),
                                 orders::asText(lines.value("ItemCode")));
                upsert.bindValue(QStringLiteral(":itemname"),
                                 orders::asText(lines.value("ItemName")));
                upsert.bindValue(QStringLiteral(":qty"), orders::asNumber(lines.value("Qty")));
                upsert.bindValue(QStringLiteral(":price"), orders::asNumber(lines.value("Price")));
                upsert.bindValue(QStringLiteral(":discountamount"),
                                 orders::asNumber(lines.value("DiscountAmount")));
                upsert.bindValue(QStringLiteral(":amount"),
                                 orders::asNumber(lines.value("Amount")));
                upsert.bindValue(QStringLiteral(":sorefno"),
                                 orders::asText(lines.value("SOREFNO")));
                upsert.bindValue(QStringLiteral(":apcode"), orders::asText(lines.value("APCode")));
                // Unlike the header's, a line's roworder is part of the update, so copying again
                // brings it up to date.
                upsert.bindValue(QStringLiteral(":roworder"),
                                 orders::asInteger(lines.value("roworder")));
                // exec() also only returns false on failure. Throwing here ends the step at the
                // first line that fails, and the commit below is not reached, so no half-copied
                // order is kept.
                if (!upsert.exec())
                    throw statementError(report, upsert.lastError());
            }
        });
        // The commit stays inside the try, so its own failure is treated like that of a statement:
        // a message, and false for the caller. The announcement comes after it, so no order is
        // announced that was not stored.
        posting.commit();
    } catch (const std::exception& e) {
        BusyPointer::reset();
        showError(errorText(e));
        return false;
    }

    // The copy stands even when the announcement fails (that failure is shown).
    orders::announce(orders::poAddedLineText(po), orders::poAddedSlackText(po));
    BusyPointer::reset();
    // From here on the order counts as copied: chooseCurrentOrder closes the dialog as accepted,
    // and ProductionOrderWindow reads its list again.
    return true;
}

} // namespace zm
