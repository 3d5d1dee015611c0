/*
 * Lets the user choose an ERP sale order for the PO named in purchaseOrderNumber, stamps that PO
 * with it and copies the sale order into the report database. findSaleOrders fills the list from
 * the ERP, and loadLines shows the lines of the current row. confirmCurrentSaleOrder makes a first
 * check and asks the user; confirm then repeats the check under a named lock and has
 * writeConfirmation do the writing on the posting's own connection. Commit comes before the
 * announcement, and the dialog is accepted after both.
 */
#include "orders/SaleOrderPicker.h"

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

const QString kSaleOrderInUseWarning = QStringLiteral("ไม่สามารถใช้ SO ที่เคยใช้แล้วได้อีกครับ");

// An SO is in use as soon as one PO carries it in zm_saleorder, even if that is the PO being
// confirmed now. Cancelling a confirmation nulls the column, which frees the SO for another
// choice.
const QString kSaleOrderInUseStatement =
    QStringLiteral("select docno from plv_purchaseorder where zm_saleorder = :so");

// The early check, on the shared report connection and without a lock. Its answer can be out of
// date by the time the user has replied.
bool saleOrderInUse(const QString& so) {
    return runSql(dataModule->reportConnection, kSaleOrderInUseStatement, {{":so", so}}).next();
}

// The deciding check. It takes the posting's connection, so it runs inside the same transaction
// and under the same lock as the writes that follow.
bool saleOrderInUse(QSqlDatabase report, const QString& so) {
    return runSql(report, kSaleOrderInUseStatement, {{":so", so}}).next();
}

// These 13 names serve both as grid fields and, with a colon in front, as placeholders of the
// header insert. The list, the select in findSaleOrders and that insert must therefore change
// together.
const char* const kHeaderFields[] = {
    "docno",         "docdate",     "arcode",          "duedate",       "salecode",
    "mydescription", "sostatus",    "sumofitemamount", "afterdiscount", "beforetaxamount",
    "taxamount",     "totalamount", "netamount"};

} // namespace

SaleOrderPicker::SaleOrderPicker(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FindSaleOrderForm"));
    setWindowTitle(QStringLiteral("ค้นหา SO"));

    dateRangeBar = new DateRangeBar(this);
    dateRangeBar->setCaptions(QStringLiteral("วันที่เริ่มต้น"), QStringLiteral("วันที่สิ้นสุด"));
    connect(dateRangeBar, &DateRangeBar::searchRequested, this, &SaleOrderPicker::findSaleOrders);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl"));
    saleOrderGrid = new DataGrid(tabs);
    saleOrderGrid->setObjectName(QStringLiteral("GridSO"));
    saleOrderGrid->addColumn(QStringLiteral("เลขที่เอกสาร"), QStringLiteral("docno"));
    saleOrderGrid->addColumn(QStringLiteral("วันที่เอกสาร"), QStringLiteral("docdate"));
    saleOrderGrid->addColumn(QStringLiteral("รหัสเจ้าหนี้"), QStringLiteral("arcode"));
    saleOrderGrid->addColumn(QStringLiteral("คำอธิบาย"), QStringLiteral("mydescription"));
    saleOrderGrid->addColumn(QStringLiteral("ยอดรวม"), QStringLiteral("totalamount"),
                             QString::fromLatin1(kAmountFormat));
    saleOrderGrid->setFooterSum(QStringLiteral("totalamount"), QString::fromLatin1(kAmountFormat));
    connect(saleOrderGrid, &DataGrid::rowDoubleClicked, this,
            [this](int) { confirmCurrentSaleOrder(); });
    tabs->addTab(saleOrderGrid, QStringLiteral("รายการเอกสาร"));

    lineGrid = new DataGrid(tabs);
    lineGrid->setObjectName(QStringLiteral("GridLines"));
    orders::LineFields fields;
    // linesStatement returns this column as arcode, so the shared line columns are pointed at that
    // field.
    fields.codeField = QStringLiteral("arcode");
    orders::addLineColumns(*lineGrid, fields);
    tabs->addTab(lineGrid, QStringLiteral("รายละเอียด"));
    connect(tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (tabs->widget(index) == lineGrid)
            loadLines();
    });

    chooseButton = new QPushButton(QStringLiteral("เลือก"), this);
    chooseButton->setObjectName(QStringLiteral("BtnOK"));
    connect(chooseButton, &QPushButton::clicked, this, &SaleOrderPicker::confirmCurrentSaleOrder);
    cancelButton = new QPushButton(QStringLiteral("ยกเลิก"), this);
    cancelButton->setObjectName(QStringLiteral("BtnCancel"));
    // Rejecting writes nothing to the database; the copy and the stamp are made in confirm alone.
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(chooseButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dateRangeBar);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);
    resize(900, 600);
}

// The name is the same on every workstation for the same SO, which is what makes them take turns:
// "SO-001" gives "zm_saleorder:SO-001". The prefix takes 13 of the 64 characters and leaves 51 for
// the number. Longer numbers that agree in their first 51 characters share a lock and merely wait
// for each other, since the in-use check compares the full number.
QString SaleOrderPicker::confirmationLockName(const QString& so) {
    // Lock names are at most 64 characters.
    return QStringLiteral("zm_saleorder:").append(so).left(64);
}

QString SaleOrderPicker::linesStatement() {
    return linesStatement(dataModule->erpDialect());
}

// The row cap is offered in two places because SQL dialects write it either after "select" or at
// the end of the statement. The detail tab and writeConfirmation both run this text, so the filter
// and the cap apply equally to what is shown and what is copied, and the column names must match
// those read there.
QString SaleOrderPicker::linesStatement(const Dialect& d) {
    // Runs on the ERP connection, so the ERP's own table is named directly.
    return "select " + d.top(1000) +
           "roworder, docno, docdate, arcode, mydescription, itemcode, itemname, qty, price, "
           "discountamount, amount, netamount, unitcode, sostatus "
           "from BCSaleOrderSub where IsCancel = 0 and DocNo = :DocNO order by docdate desc" +
           d.limit(1000);
}

void SaleOrderPicker::findSaleOrders() {
    // The query is handed over as a callable so that searchOrders runs it itself. The selected
    // columns go beyond what the grid shows, because writeConfirmation later takes the header
    // values from these rows.
    orders::searchOrders(*saleOrderGrid, [&] {
        return runSql(
            dataModule->erpConnection,
            "select docno, docdate, arcode, duedate, salecode, mydescription, sostatus, "
            "sumofitemamount, afterdiscount, beforetaxamount, taxamount, totalamount, netamount "
            "from BCSaleOrder where arcode = :arcode and IsCancel = 0 "
            "and DocDate between :D1 and :D2 order by docdate desc",
            {{":arcode", Installation::load().partnerCustomerCode},
             {":D1", dateRangeBar->rangeStart()},
             {":D2", dateRangeBar->rangeEnd()}});
    });
}

void SaleOrderPicker::loadLines() {
    const QString so = saleOrderGrid->value(QStringLiteral("docno")).toString();
    BusyScope busy;
    try {
        // runSql gets a function that builds the statement instead of finished text, so the SQL is
        // written for the dialect passed along with it.
        QSqlQuery q =
            runSql(dataModule->erpConnection, dataModule->erpDialect(),
                   [](const Dialect& erp) { return linesStatement(erp); }, {{":DocNO", so}});
        lineGrid->model()->loadFrom(q);
    } catch (const std::exception& e) {
        // The busy scope has not ended yet at this point, so the pointer is reset explicitly
        // before the box opens.
        BusyPointer::reset();
        showError(errorText(e));
    }
}

// Runs the steps that need the user before any lock is taken: row check, waiting for another save,
// first in-use check and the question. Leaving at one of them keeps the picker open with its rows.
void SaleOrderPicker::confirmCurrentSaleOrder() {
    if (saleOrderGrid->rowCount() == 0 || saleOrderGrid->currentRow() < 0)
        return;
    // Another save of this program still open: this one follows when it ended.
    if (Posting::deferWhileOpen(this, [this] { confirmCurrentSaleOrder(); }))
        return;
    // Read after the deferral, because a deferred call starts this method over and must take the
    // row that is current then.
    const QString so = saleOrderGrid->value(QStringLiteral("docno")).toString();
    // Set ahead of the check and the question, so it holds the last SO tried, whether or not it
    // was confirmed.
    dataModule->pickedSaleOrder = so;

    try {
        // Spares the user a question about an SO that is already taken. The check that counts is
        // the one in confirm.
        if (saleOrderInUse(so)) {
            showWarning(kSaleOrderInUseWarning);
            return;
        }
    } catch (const std::exception& e) {
        BusyPointer::reset();
        showError(errorText(e));
        return;
    }

    BusyPointer::set();
    if (!askYesNo(QStringLiteral("ยืนยันการเลือก ") + so + QStringLiteral(" ให้กับ PO '") +
                  purchaseOrderNumber + QStringLiteral("'"))) {
        showInfo(QStringLiteral("ยกเลิก"));
        BusyPointer::reset();
        return;
    }
    confirm(so);
}

// Expects a valid current row, which the caller has checked. No box is opened while the posting is
// alive, so the lock is not held for as long as a user takes to answer; the outcome is kept in
// inUse and plantLogFailure and shown afterwards.
void SaleOrderPicker::confirm(const QString& so) {
    const int row = saleOrderGrid->currentRow();
    const GridModel& saleOrders = *saleOrderGrid->model();
    bool inUse = false;
    QString plantLogFailure;
    try {
        // A connection of the confirmation's own (data/Posting.h). The SO's
        // named lock is taken inside it and released when it ends, before
        // any box below waits for the user: two workstations confirming the
        // same SO at the same moment take turns, and the second one sees the
        // first one's stamp when it checks again.
        Posting posting(dataModule->reportConnection);
        // The confirmation's writes must go through this handle. A statement sent over
        // dataModule->reportConnection would fall outside the transaction and survive a rollback.
        QSqlDatabase report = posting.workingDatabase();
        posting.step(QString(), [&] {
            posting.lockName(
                Posting::Side::Working, confirmationLockName(so),
                QString::fromUtf8("SO %1 กำลังถูกยืนยันจากเครื่องอื่น กรุณาลองใหม่อีกครั้ง").arg(so));
            // Checked again under the lock: another workstation may have
            // confirmed this SO since the first check.
            inUse = saleOrderInUse(report, so);
            // The writing happens just when the SO is still free. With inUse true the step ends
            // normally and the rollback below closes the posting, which releases the lock before
            // the warning appears.
            if (!inUse)
                writeConfirmation(report, so, row, saleOrders, &plantLogFailure);
        });
        if (inUse)
            posting.rollback();
        else
            posting.commit();
    } catch (const std::exception& e) {
        // Reached when the lock, the check, a write or the commit failed. A log failure recorded
        // before that is shown first, as it happened first.
        BusyPointer::reset();
        if (!plantLogFailure.isEmpty())
            showError(plantLogFailure);
        showError(errorText(e));
        return;
    }
    BusyPointer::reset();
    // A failed log entry does not stop the confirmation, so this box can appear although the
    // commit succeeded.
    if (!plantLogFailure.isEmpty())
        showError(plantLogFailure);
    if (inUse) {
        // Returns without done(), so the picker stays open and the user can choose another SO.
        showWarning(kSaleOrderInUseWarning);
        return;
    }

    // The confirmation is committed; a failing announcement is reported and
    // leaves it standing, so the picker closes as after any confirmation.
    BusyPointer::set();
    orders::announce(orders::soChosenLineText(so, purchaseOrderNumber),
                     orders::soChosenSlackText(so, purchaseOrderNumber));
    BusyPointer::reset();
    done(QDialog::Accepted);
}

// Must run inside the posting with the SO's lock held. An exception from here skips the commit in
// confirm, so the stamp, the header and the lines are stored together or not at all.
void SaleOrderPicker::writeConfirmation(QSqlDatabase report, const QString& so, int row,
                                        const GridModel& saleOrders, QString* plantLogFailure) {
    // This stamp is what saleOrderInUse looks for, so from the commit on the SO counts as taken.
    runSql(report,
           "update plv_purchaseorder set zm_saleorder = :so, zm_user = :user, "
           "zm_update = CURRENT_TIMESTAMP where docno = :po",
           {{":so", so}, {":user", dataModule->userName}, {":po", purchaseOrderNumber}});

    // Written over the posting's connection, with a failure handed back through plantLogFailure
    // for confirm to show. For SO "SO-1" and PO "PO-2" the text is: Update SO'SO-1' => PO 'PO-2'.
    dataModule->logAccess(QStringLiteral("Update SO'") + so + QStringLiteral("' => PO '") +
                              purchaseOrderNumber + QStringLiteral("'"),
                          report, plantLogFailure);

    SqlParams header;
    // The header comes from the grid row as last searched, not from a new ERP query. Two fields
    // are bound as date text, five as text and the remaining six as numbers. A name added to
    // kHeaderFields falls into the number branch unless it is listed in one of the tests.
    for (const char* f : kHeaderFields) {
        const QVariant v = saleOrders.value(row, QString::fromLatin1(f));
        const QString name = QStringLiteral(":") + QString::fromLatin1(f);
        if (qstrcmp(f, "docdate") == 0 || qstrcmp(f, "duedate") == 0)
            header.insert(name, orders::asDateText(v));
        else if (qstrcmp(f, "docno") == 0 || qstrcmp(f, "arcode") == 0 ||
                 qstrcmp(f, "salecode") == 0 || qstrcmp(f, "mydescription") == 0 ||
                 qstrcmp(f, "sostatus") == 0)
            header.insert(name, orders::asText(v));
        else
            header.insert(name, orders::asNumber(v));
    }
    // An SO that was confirmed, cancelled and chosen again may still have its earlier copy, so a
    // row with the same key is overwritten instead of failing the insert. The key itself, docno,
    // is left out of the update part.
    runSql(report,
           "insert into zm_saleorder (docno, docdate, arcode, duedate, salecode, mydescription, "
           "sostatus, sumofitemamount, afterdiscount, beforetaxamount, taxamount, totalamount, "
           "netamount) values (:docno, :docdate, :arcode, :duedate, :salecode, :mydescription, "
           ":sostatus, :sumofitemamount, :afterdiscount, :beforetaxamount, :taxamount, "
           ":totalamount, :netamount) "
           "on duplicate key update docdate = :docdate, arcode = :arcode, duedate = :duedate, "
           "salecode = :salecode, mydescription = :mydescription, sostatus = :sostatus, "
           "sumofitemamount = :sumofitemamount, afterdiscount = :afterdiscount, "
           "beforetaxamount = :beforetaxamount, taxamount = :taxamount, "
           "totalamount = :totalamount, netamount = :netamount",
           header);

    // Read from the ERP and not from lineGrid, because the detail tab may not have been opened or
    // may still show another SO.
    QSqlQuery lines =
        runSql(dataModule->erpConnection, dataModule->erpDialect(),
               [](const Dialect& erp) { return linesStatement(erp); }, {{":DocNO", so}});
    QSqlQuery upsert(report);
    // Prepared once and executed per line. The names that appear in both the insert and the update
    // part are bound once for each line.
    if (!upsert.prepare(
            "insert into zm_saleordersub (roworder, docno, docdate, arcode, mydescription, "
            "itemcode, itemname, qty, price, discountamount, amount, netamount, unitcode, "
            "sostatus) values (:roworder, :docno, :docdate, :arcode, :mydescription, "
            ":itemcode, "
            ":itemname, :qty, :price, :discountamount, :amount, :netamount, :unitcode, "
            ":sostatus) "
            "on duplicate key update docdate = :docdate, arcode = :arcode, "
            "mydescription = :mydescription, itemcode = :itemcode, itemname = :itemname, "
            "qty = :qty, price = :price, discountamount = :discountamount, amount = :amount, "
            "netamount = :netamount, unitcode = :unitcode, sostatus = :sostatus"))
        throw statementError(report, upsert.lastError());
    // Bound values stay in the query from one line to the next, so each pass binds all 14 again.
    // An SO without lines skips the loop and is confirmed with its header alone.
    while (lines.next()) {
        for (const char* f :
             {"roworder", "docno", "arcode", "mydescription", "itemcode", "itemname"})
            upsert.bindValue(QStringLiteral(":") + f, orders::asText(lines.value(f)));
        upsert.bindValue(QStringLiteral(":docdate"), orders::asDateText(lines.value("docdate")));
        for (const char* f : {"qty", "price", "discountamount", "amount", "netamount"})
            upsert.bindValue(QStringLiteral(":") + f, orders::asNumber(lines.value(f)));
        upsert.bindValue(QStringLiteral(":unitcode"), orders::asInteger(lines.value("unitcode")));
        upsert.bindValue(QStringLiteral(":sostatus"), orders::asInteger(lines.value("sostatus")));
        // One failing line throws, which leaves the whole confirmation uncommitted, including the
        // lines already executed.
        if (!upsert.exec())
            throw statementError(report, upsert.lastError());
    }
}

} // namespace zm
