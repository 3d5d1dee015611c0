/*
 * Searches the ERP connection for purchase orders in a date range, shows them with their lines on
 * two tabs, and copies the chosen one into the report database. BtnFindClick fills the model of
 * GridPO, and that model is later also the source of the copied header, so the copy shows what the
 * search read. The lines come from erpLines both for the detail tab and for the copy, each time
 * read anew from the ERP. BtnOKClick hands the chosen number to Insert_data through
 * dataModule->intakeOrderNumber and must set it first. The announcement goes out only after the
 * commit.
 */
#include "orders/FindPOOrderU.h"

#include "core/NumberFormat.h"
#include "data/DataModule.h"
#include "data/Settings.h"
#include "orders/OrderCommon.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"
#include "ui/Dialogs.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zm {
namespace {

// Shared by LoadLines and Insert_data, so the lines a user sees and the lines that are copied pass
// the same filter: the supplier code from the settings, not cancelled, and this document number. A
// field dropped from the select would be missing in both places.
QSqlQuery erpLines(const QString& docno) {
    return runSql(
        dataModule->erpConnection,
        "select roworder, DocNO, Docdate, MyDescription, ItemCode, ItemName, Qty, Price, "
        "DiscountAmount, Amount, SOREFNO, APCode from BCPurchaseOrderSub "
        "where apcode = :apcode and IsCancel = 0 and DocNo = :DocNO order by docdate desc",
        {{":apcode", Installation::load().partnerSupplierCode}, {":DocNO", docno}});
}

} // namespace

// Only builds the widgets and runs no query, so both grids stay empty until the first search. The
// size is fixed at 900 by 600.
TFindPOOrderForm::TFindPOOrderForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FindPOOrderForm"));
    setWindowTitle(QStringLiteral("ค้นหา PO"));

    DateBar = new DateRangeBar(this);
    DateBar->setCaptions(QStringLiteral("วันที่เริ่มต้น"), QStringLiteral("วันที่สิ้นสุด"));
    connect(DateBar, &DateRangeBar::searchRequested, this, &TFindPOOrderForm::BtnFindClick);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    GridPO = new DataGrid(PageControl);
    GridPO->setObjectName(QStringLiteral("GridPO"));
    GridPO->addColumn(QStringLiteral("เลขที่เอกสาร"), QStringLiteral("DocNO"));
    GridPO->addColumn(QStringLiteral("วันที่เอกสาร"), QStringLiteral("Docdate"));
    GridPO->addColumn(QStringLiteral("รหัสเจ้าหนี้"), QStringLiteral("OrderToArCode"));
    GridPO->addColumn(QStringLiteral("คำอธิบาย"), QStringLiteral("MyDescription"));
    GridPO->addColumn(QStringLiteral("ยอดรวม"), QStringLiteral("TotalAmount"),
                      QString::fromLatin1(kAmountFormat));
    PageControl->addTab(GridPO, QStringLiteral("รายการเอกสาร"));

    GridLines = new DataGrid(PageControl);
    GridLines->setObjectName(QStringLiteral("GridLines"));
    // The defaults of LineFields are lower-case names, while erpLines selects the ERP's own
    // spelling, so each field is set here to the name in that select. The code column also gets a
    // creditor caption in place of the default debtor one.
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
    orders::addLineColumns(*GridLines, fields);
    PageControl->addTab(GridLines, QStringLiteral("รายละเอียด"));
    // Lines are read only when the detail tab comes to the front, not on each move of the cursor
    // in GridPO. As every switch to the tab reads again, it follows the row chosen in the
    // meantime.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl->widget(index) == GridLines)
            LoadLines();
    });

    BtnOK = new QPushButton(QStringLiteral("เลือก"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    connect(BtnOK, &QPushButton::clicked, this, &TFindPOOrderForm::BtnOKClick);
    BtnCancel = new QPushButton(QStringLiteral("ยกเลิก"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DateBar);
    layout->addWidget(PageControl, 1);
    layout->addLayout(buttons);
    setFixedSize(900, 600);
}

void TFindPOOrderForm::BtnFindClick() {
    BusyScope busy;
    try {
        // GridPO has columns for only five of these fields. Insert_data takes the others
        // (roworder, PoStatus, DiscountAmount, NetAmount, SOREFNO) from the same model by name, so
        // they have to stay in the select although they are not displayed. BETWEEN includes both
        // bounds.
        QSqlQuery q =
            runSql(dataModule->erpConnection,
                   "select roworder, DocNO, Docdate, OrderToArCode, MyDescription, PoStatus, "
                   "TotalAmount, DiscountAmount, NetAmount, SOREFNO from BCPurchaseOrder "
                   "where apcode = :apcode and IsCancel = 0 "
                   "and DocDate between :D1 and :D2 order by docdate desc",
                   {{":apcode", Installation::load().partnerSupplierCode},
                    {":D1", DateBar->rangeStart()},
                    {":D2", DateBar->rangeEnd()}});
        const int n = GridPO->model()->loadFrom(q);
        // The pointer is put back here, before the end of the scope, so that the message does not
        // appear under a busy pointer.
        BusyPointer::reset();
        if (n > 0)
            showInfo(QStringLiteral("พบ ") + QString::number(n) + QStringLiteral(" แถว"));
        else
            showInfo(QStringLiteral("ไม่พบข้อมูล"));
    } catch (const std::exception& e) {
        BusyPointer::reset();
        showError(errorText(e));
    }
}

void TFindPOOrderForm::LoadLines() {
    const QString docno = GridPO->value(QStringLiteral("DocNO")).toString();
    BusyScope busy;
    try {
        QSqlQuery q = erpLines(docno);
        GridLines->model()->loadFrom(q);
    } catch (const std::exception& e) {
        BusyPointer::reset();
        showError(errorText(e));
    }
}

// Nothing is written before the question is answered with yes; a no leaves the finder open with
// its list as it was.
void TFindPOOrderForm::BtnOKClick() {
    // Nothing to choose from: nothing to ask.
    if (GridPO->rowCount() == 0 || GridPO->currentRow() < 0)
        return;
    if (!askYesNo(QStringLiteral("ยืนยันการเลือก")))
        return;
    // Insert_data reads the number from here and uses it to fetch the lines and word the
    // announcement, so it has to be set before the call.
    dataModule->intakeOrderNumber = GridPO->value(QStringLiteral("DocNO")).toString();
    Insert_data();
    done(QDialog::Accepted);
}

// Needs a valid current row in GridPO; BtnOKClick checks that, and there is no second check here.
// Everything is written on the report connection inside one transaction, while the lines are read
// from the ERP connection.
void TFindPOOrderForm::Insert_data() {
    const QString po = dataModule->intakeOrderNumber;
    const int row = GridPO->currentRow();
    const GridModel& header = *GridPO->model();
    auto value = [&](const char* field) { return header.value(row, QString::fromLatin1(field)); };
    Connection& report = dataModule->reportConnection;
    BusyPointer::set();
    try {
        dataModule->reportTransaction.start();
        // Converted once, because the header and each line are stored with this same value.
        const QVariant docdate = orders::asDateText(value("Docdate"));
        // status is set to 0 by the insert but is left out of the update part. When a PO that is
        // already stored with status 1 is copied again, its amounts and texts are refreshed and
        // the 1 stays. Each placeholder that occurs in both parts is bound once by name.
        runSql(
            report,
            "insert into zm_purchaseorder (roworder, docno, docdate, ordertoarcode, mydescription, "
            "postatus, totalamount, discountamount, netamount, sorefno, status, zm_user, "
            "zm_update) "
            "values (:roworder, :docno, :docdate, :ordertoarcode, :mydescription, :postatus, "
            ":totalamount, :discountamount, :netamount, :sorefno, 0, :zm_user, CURRENT_TIMESTAMP) "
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

        // Read from the ERP and not taken from GridLines, which may be empty or still hold the
        // lines of another PO if the detail tab was not opened for this one.
        QSqlQuery lines = erpLines(po);
        // Built on the report connection's database so that the line writes belong to the
        // transaction started above. It is prepared once and run again for each line with new
        // values.
        QSqlQuery upsert(report.database());
        // IGNORE: a line value that breaks a column rule is stored as well as
        // the column allows (with a warning) instead of stopping the copy.
        if (!upsert.prepare(
                "insert IGNORE into zm_purchaseordersub (docno, docdate, mydescription, itemcode, "
                "itemname, qty, price, discountamount, amount, sorefno, apcode, roworder) "
                "values (:docno, :docdate, :mydescription, :itemcode, :itemname, :qty, :price, "
                ":discountamount, :amount, :sorefno, :apcode, :roworder) "
                "on duplicate key update docdate = :docdate, mydescription = :mydescription, "
                "itemcode = :itemcode, itemname = :itemname, qty = :qty, price = :price, "
                "discountamount = :discountamount, amount = :amount, sorefno = :sorefno, "
                "apcode = :apcode, roworder = :roworder"))
            throw DbError(errorText(upsert.lastError()));
        // All placeholders are bound anew in each pass, so no value of the previous line is
        // carried over. For a PO without lines the loop does not run and the header is committed
        // alone.
        while (lines.next()) {
            upsert.bindValue(QStringLiteral(":docno"), orders::asText(lines.value("DocNO")));
            // The lines carry the header's date.
            upsert.bindValue(QStringLiteral(":docdate"), docdate);
            upsert.bindValue(QStringLiteral(":mydescription"),
                             orders::asText(lines.value("MyDescription")));
            upsert.bindValue(QStringLiteral(":itemcode"), orders::asText(lines.value("ItemCode")));
            upsert.bindValue(QStringLiteral(":itemname"), orders::asText(lines.value("ItemName")));
            upsert.bindValue(QStringLiteral(":qty"), orders::asNumber(lines.value("Qty")));
            upsert.bindValue(QStringLiteral(":price"), orders::asNumber(lines.value("Price")));
            upsert.bindValue(QStringLiteral(":discountamount"),
                             orders::asNumber(lines.value("DiscountAmount")));
            upsert.bindValue(QStringLiteral(":amount"), orders::asNumber(lines.value("Amount")));
            upsert.bindValue(QStringLiteral(":sorefno"), orders::asText(lines.value("SOREFNO")));
            upsert.bindValue(QStringLiteral(":apcode"), orders::asText(lines.value("APCode")));
            upsert.bindValue(QStringLiteral(":roworder"),
                             orders::asInteger(lines.value("roworder")));
            // IGNORE turns bad values into warnings, but other failures, such as a lost
            // connection, still end up here. The throw leaves the loop, and the rollback below
            // takes back the header and the lines written so far.
            if (!upsert.exec())
                throw DbError(errorText(upsert.lastError()));
        }
        dataModule->reportTransaction.commit();
    } catch (const std::exception& e) {
        dataModule->reportTransaction.rollback();
        orders::rollbackReportTransaction();
        BusyPointer::reset();
        showError(errorText(e));
        // Leaves before the announcement, so the partner is not asked for a sale order to a PO
        // that was not stored.
        return;
    }

    // The result is not used: the copy is already committed, and announce itself shows a failure
    // to queue.
    orders::announce(orders::poAddedLineText(po), orders::poAddedSlackText(po));
    QCoreApplication::processEvents();
    BusyPointer::reset();
}

} // namespace zm
