/*
 * Lists a supplier's AP invoices of one item, summed per invoice, and copies the list into a
 * report table. The search reads from the ERP connection into the grid and remembers its date
 * range; the send takes the grid's rows, not a new query, and replaces that range over the report
 * connection. A search must therefore come before a send. Sand and stone share the code and differ
 * only in the PurchaseSummaryKind passed in, which sets the titles, supplier, item and target
 * table.
 */
#include "receipt/SandU.h"

#include "ui/Widgets.h"
#include "core/DateTexts.h"
#include "core/Money.h"
#include "core/NumberFormat.h"
#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/Settings.h"
#include "data/Sql.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"
#include "ui/Dialogs.h"
#include "ui/HeaderStrip.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zm {
namespace {


// One row per invoice: the invoice's lines of the item summed. Cancelled
// invoices stay out.
const char* const kSummarySql = "select o.DocDate, o.DocNo, o.MyDescription, sum(s.Qty) as amount "
                                "from BCAPINVOICE o "
                                "inner join BCAPINVOICESUB s on o.DocNo = s.DocNo "
                                "where o.ApCode = :apcode and s.ItemCode = :itemcode "
                                "and o.DocDate between :d1 and :d2 and o.IsCancel = 0 "
                                "group by o.DocDate, o.DocNo, o.MyDescription "
                                "order by o.DocDate desc, o.DocNo";

} // namespace

// The values are positional and must follow the member order of PurchaseSummaryKind. The false
// makes supplierCode choose the sand supplier.
PurchaseSummaryKind PurchaseSummaryKind::sand() {
    return {QStringLiteral("SandForm"), QStringLiteral("ระบบดึงข้อมูลทราย"), false,
            QStringLiteral("5550000003000"), QStringLiteral("sand_report")};
}

// The true selects the stone supplier; item and table differ as well, so sending stone never
// touches the sand rows.
PurchaseSummaryKind PurchaseSummaryKind::stone() {
    return {QStringLiteral("StoneForm"), QStringLiteral("ระบบดึงข้อมูลหิน"), true,
            QStringLiteral("5550000003001"), QStringLiteral("stone_report")};
}

TPurchaseSummaryForm::TPurchaseSummaryForm(const PurchaseSummaryKind& kind, QWidget* parent)
    : QDialog(parent), kind_(kind) {
    setObjectName(kind_.formName);
    setWindowTitle(kind_.header);

    Header = new HeaderStrip(kind_.header, this);
    SearchBar = new DateRangeBar(this);
    SearchBar->setObjectName(QStringLiteral("SearchBar"));

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Created without a parent; addTab below hands it to the tab widget, which then owns it.
    TabDocuments = new QWidget;
    TabDocuments->setObjectName(QStringLiteral("TabDocuments"));
    cxGrid1 = new DataGrid(TabDocuments);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // The second argument is the field name. These names match the columns of kSummarySql, and
    // Send_data reads the rows by the same names, so a renamed column has to change in all three
    // places.
    cxGrid1->addColumn(QStringLiteral("วันที่"), QStringLiteral("DocDate"));
    cxGrid1->addColumn(QStringLiteral("DocNo"), QStringLiteral("DocNo"));
    cxGrid1->addColumn(QStringLiteral("รายการ"), QStringLiteral("MyDescription"));
    cxGrid1->addColumn(QStringLiteral("ยอดรวม"), QStringLiteral("amount"),
                       QString::fromLatin1(kAmountFormat));
    cxGrid1->setColumnsFitWidth(true);
    auto* tabBox = new QVBoxLayout(TabDocuments);
    tabBox->setContentsMargins(4, 4, 4, 4);
    tabBox->addWidget(cxGrid1);
    PageControl->addTab(TabDocuments, QStringLiteral("รายการเอกสาร"));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);

    BtnSend = makeButton(QStringLiteral("BtnSend"), QStringLiteral("ส่งข้อมูล"), this);
    BtnExit = makeButton(QStringLiteral("BtnExit"), QStringLiteral("ออก"), this);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 6, 10, 10);
    buttons->addWidget(ProgressBar1, 1);
    buttons->addStretch(0);
    buttons->addWidget(BtnSend);
    buttons->addWidget(BtnExit);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Header);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 0);
    body->addWidget(SearchBar);
    body->addWidget(PageControl, 1);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    connect(SearchBar, &DateRangeBar::searchRequested, this, &TPurchaseSummaryForm::BtnFindClick);
    connect(BtnSend, &QPushButton::clicked, this, &TPurchaseSummaryForm::BtnSendClick);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);

    resize(760, 520);
}

// Only the first show sets the dates to today; showing the dialog again keeps the range the user
// chose.
void TPurchaseSummaryForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        SearchBar->resetToToday();
    }
}

// Asks for the installation settings at each search instead of keeping the code from construction.
QString TPurchaseSummaryForm::supplierCode() const {
    const Installation inst = Installation::load();
    return kind_.stoneSupplier ? inst.stoneSupplierCode : inst.sandSupplierCode;
}

void TPurchaseSummaryForm::BtnFindClick() {
    const QDate from = SearchBar->firstDate();
    const QDate to = SearchBar->secondDate();
    // The error text is kept until the inner block has ended, so the message box opens after the
    // busy pointer is gone.
    QString failure;
    {
        BusyScope busy;
        try {
            // An invoice with two lines of the item, 10 and 15.5, comes back as one row of 25.5.
            // Both bounds are inclusive, and a first date after the second matches nothing.
            QSqlQuery q = runSql(dataModule->erpConnection, QString::fromLatin1(kSummarySql),
                                 {{":apcode", supplierCode()},
                                  {":itemcode", kind_.itemCode},
                                  {":d1", dayStart(from)},
                                  {":d2", dayEnd(to)}});
            cxGrid1->model()->loadFrom(q);
            // Stored only once the rows are loaded, so the range describes a completed search;
            // Send_data deletes by it.
            searchedFrom_ = from;
            searchedTo_ = to;
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
    }
    if (!failure.isEmpty())
        showDefaultError(failure);
}

void TPurchaseSummaryForm::BtnSendClick() {
    // Also protects the report: a search that found nothing cannot go on to delete the rows stored
    // for its range. It also means searchedFrom_ and searchedTo_ have been set by a search before
    // Send_data uses them.
    if (cxGrid1->rowCount() == 0) {
        showError(QStringLiteral("ไม่พบข้อมูลนำเข้า"));
        return;
    }
    if (!askYesNo(QStringLiteral("ยืนยันการนำเข้าข้อมูล")))
        return;

    QString failure;
    {
        BusyScope busy;
        ProgressBar1->setVisible(true);
        ProgressBar1->setRange(0, cxGrid1->rowCount());
        ProgressBar1->setValue(0);
        try {
            Send_data();
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
        // Placed after the catch block so that the bar disappears on success and failure alike.
        ProgressBar1->setVisible(false);
    }
    if (!failure.isEmpty()) {
        showDefaultError(failure);
        return;
    }
    showInfo(QStringLiteral("นำเข้าสำเร็จ"));
}

// Reports failure by throwing; BtnSendClick turns that into a message. The delete and the inserts
// must use this same connection, or they would fall outside the transaction.
void TPurchaseSummaryForm::Send_data() {
    Connection& report = dataModule->reportConnection;
    // The rows replaced are those of the range the listed summary was read
    // for, whatever the date fields show by now: the rows sent are that
    // range's. All in one transaction, so a failure leaves the earlier
    // summary as it was.
    ScopedTransaction transaction(report);
    runSql(report, "delete from " + kind_.reportTable + " where docdate between :d1 and :d2",
           {{":d1", dayStart(searchedFrom_)}, {":d2", dayEnd(searchedTo_)}});

    // Prepared once and executed per row with new values.
    QSqlQuery insert(report.database());
    if (!insert.prepare("insert into " + kind_.reportTable +
                        " (docno, docdate, description, amount) "
                        "values (:docno, :docdate, :description, :amount)"))
        throw DbError(errorText(insert.lastError()));
    const GridModel* rows = cxGrid1->model();
    for (int row = 0; row < rows->rowCount(); ++row) {
        insert.bindValue(QStringLiteral(":docno"), rows->value(row, QStringLiteral("DocNo")));
        // The time of day is dropped: an invoice of 5 March, 14:30, is stored as 5 March.
        insert.bindValue(QStringLiteral(":docdate"),
                         rows->value(row, QStringLiteral("DocDate")).toDateTime().date());
        insert.bindValue(QStringLiteral(":description"),
                         rows->value(row, QStringLiteral("MyDescription")));
        // Passing through Money gives the amount one decimal form, whatever type the ERP driver
        // returned for the sum.
        insert.bindValue(
            QStringLiteral(":amount"),
            Money::fromVariant(rows->value(row, QStringLiteral("amount"))).toVariant());
        if (!insert.exec())
            throw DbError(errorText(insert.lastError()));
        // Counts finished rows, so the last row brings the bar to its maximum: with three rows it
        // shows 1, 2, 3.
        ProgressBar1->setValue(row + 1);
        // Let the bar repaint; the user's clicks wait until the end.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Reached only when all rows went in; an exception above leaves before the commit.
    transaction.commit();
}

// Presets the sand kind; searching and sending are inherited unchanged.
TSandForm::TSandForm(QWidget* parent) : TPurchaseSummaryForm(PurchaseSummaryKind::sand(), parent) {}

} // namespace zm
