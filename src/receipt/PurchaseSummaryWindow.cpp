/*
 * Shows the invoices of one item and supplier for a date range and sends the listed rows to a
 * report table. PurchaseSummaryKind supplies what differs between sand and stone, so the window
 * code has a single branch on it, in supplierCode(). search() fills the grid from the ERP and
 * remembers the range it read; send() turns the grid and that remembered range into a request for
 * PurchaseSummarySend. A search must therefore have listed rows before anything can be sent.
 */
#include "receipt/PurchaseSummaryWindow.h"

#include "core/DateTexts.h"
#include "core/NumberFormat.h"
#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/Posting.h"
#include "data/Settings.h"
#include "data/Sql.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"
#include "ui/DateSearchPages.h"
#include "ui/Dialogs.h"
#include "ui/HeaderStrip.h"
#include "ui/Widgets.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>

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

// The values follow the field order of PurchaseSummaryKind; the bare bool is stoneSupplier, which
// supplierCode() reads.
PurchaseSummaryKind PurchaseSummaryKind::sand() {
    return {QStringLiteral("SandForm"), QStringLiteral("ระบบดึงข้อมูลทราย"), false,
            QStringLiteral("5550000003000"), QStringLiteral("sand_report")};
}

PurchaseSummaryKind PurchaseSummaryKind::stone() {
    return {QStringLiteral("StoneForm"), QStringLiteral("ระบบดึงข้อมูลหิน"), true,
            QStringLiteral("5550000003001"), QStringLiteral("stone_report")};
}

PurchaseSummaryWindow::PurchaseSummaryWindow(const PurchaseSummaryKind& kind, QWidget* parent)
    : QDialog(parent), kind_(kind) {
    setObjectName(kind_.windowName);
    setWindowTitle(kind_.header);

    header = new HeaderStrip(kind_.header, this);
    searchBar = new DateRangeBar(this);
    searchBar->setObjectName(QStringLiteral("SearchBar"));

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl"));
    const GridPage documents =
        makeGridPage(QStringLiteral("TabDocuments"), QStringLiteral("cxGrid1"));
    documentsTab = documents.page;
    summaryGrid = documents.grid;
    // The second argument of each column is the field name as kSummarySql returns it.
    // sendRequest() reads the model by the same names, so renaming a field or the alias "amount"
    // means changing the query, this list and sendRequest() together.
    summaryGrid->addColumn(QStringLiteral("วันที่"), QStringLiteral("DocDate"));
    summaryGrid->addColumn(QStringLiteral("DocNo"), QStringLiteral("DocNo"));
    summaryGrid->addColumn(QStringLiteral("รายการ"), QStringLiteral("MyDescription"));
    summaryGrid->addColumn(QStringLiteral("ยอดรวม"), QStringLiteral("amount"),
                           QString::fromLatin1(kAmountFormat));
    summaryGrid->setColumnsFitWidth(true);
    pages->addTab(documentsTab, QStringLiteral("รายการเอกสาร"));

    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar->setVisible(false);

    sendButton = makeButton(QStringLiteral("BtnSend"), QStringLiteral("ส่งข้อมูล"), this);
    exitButton = makeButton(QStringLiteral("BtnExit"), QStringLiteral("ออก"), this);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 6, 10, 10);
    buttons->addWidget(progressBar, 1);
    buttons->addStretch(0);
    buttons->addWidget(sendButton);
    buttons->addWidget(exitButton);

    layOutDateSearchPages(this, header, searchBar, pages, buttons);

    connect(searchBar, &DateRangeBar::searchRequested, this, &PurchaseSummaryWindow::search);
    connect(sendButton, &QPushButton::clicked, this, &PurchaseSummaryWindow::send);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);

    resize(760, 520);
}

// The dates are reset on the first show only; hiding and showing the same window again keeps the
// dates the user had entered.
void PurchaseSummaryWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        searchBar->resetToToday();
    }
}

QString PurchaseSummaryWindow::supplierCode() const {
    const Installation inst = Installation::load();
    return kind_.stoneSupplier ? inst.stoneSupplierCode : inst.sandSupplierCode;
}

// The error text is kept in failure and shown after the inner block, so the BusyScope has ended
// before the message box opens. send() follows the same pattern.
void PurchaseSummaryWindow::search() {
    const QDate from = searchBar->firstDate();
    const QDate to = searchBar->secondDate();
    QString failure;
    {
        BusyScope busy;
        try {
            // The sum is taken per invoice: one with two lines of the item, of 10 and 5, is listed
            // once with 15, and its lines of other items do not count. dayStart and dayEnd widen
            // the two dates to whole days, so an invoice stamped in the afternoon of the last day
            // is included.
            QSqlQuery q = runSql(dataModule->erpConnection, QString::fromLatin1(kSummarySql),
                                 {{":apcode", supplierCode()},
                                  {":itemcode", kind_.itemCode},
                                  {":d1", dayStart(from)},
                                  {":d2", dayEnd(to)}});
            summaryGrid->model()->loadFrom(q);
            // The range is taken over only after the rows were loaded. If the query fails, the
            // earlier list stays together with the range it belongs to, and send() still replaces
            // the right days.
            searchedFrom_ = from;
            searchedTo_ = to;
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
    }
    if (!failure.isEmpty())
        showDefaultError(failure);
}

// A deferred call starts again from the top, so the row count and the confirmation are taken when
// the save really begins, not when the button was clicked.
void PurchaseSummaryWindow::send() {
    // Another save of this program still open: this one follows when it ended.
    if (Posting::deferWhileOpen(this, [this] { send(); }))
        return;
    // An empty list must stop here: with no rows to insert, the send would only delete what the
    // report table holds for the range. Before the first successful search the range would also be
    // made of invalid dates.
    if (summaryGrid->rowCount() == 0) {
        showError(QStringLiteral("ไม่พบข้อมูลนำเข้า"));
        return;
    }
    if (!askYesNo(QStringLiteral("ยืนยันการนำเข้าข้อมูล")))
        return;

    QString failure;
    {
        BusyScope busy;
        progressBar->setVisible(true);
        // The callback reports 1 up to the row count, so with 40 rows the bar runs from 0 to 40
        // and is full after the last insert, shortly before the commit.
        progressBar->setRange(0, summaryGrid->rowCount());
        progressBar->setValue(0);
        try {
            PurchaseSummarySend sending;
            sending.progress = [this](int done) {
                progressBar->setValue(done);
                // The bar is painted here and now: the event loop does not
                // run while a save is open (data/Posting.h).
                progressBar->repaint();
            };
            // run() works synchronously, so the callback's captured this and the local sending
            // object both outlive every call of it.
            sending.run(sendRequest());
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
        // Placed after the catch so that the bar is hidden on success and on failure alike.
        progressBar->setVisible(false);
    }
    if (!failure.isEmpty()) {
        showDefaultError(failure);
        return;
    }
    showInfo(QStringLiteral("นำเข้าสำเร็จ"));
}

PurchaseSummarySendRequest PurchaseSummaryWindow::sendRequest() const {
    // The rows replaced are those of the range the listed summary was read
    // for, whatever the date fields show by now: the rows sent are that
    // range's.
    PurchaseSummarySendRequest request;
    request.reportTable = kind_.reportTable;
    request.from = searchedFrom_;
    request.to = searchedTo_;
    const GridModel* rows = summaryGrid->model();
    request.rows.reserve(rows->rowCount());
    // The values are given in the field order of PurchaseSummaryRow, number before date, which is
    // not the column order of the grid. All four fields are QVariant, so a swapped pair would
    // still compile.
    for (int row = 0; row < rows->rowCount(); ++row)
        request.rows.append({rows->value(row, QStringLiteral("DocNo")),
                             rows->value(row, QStringLiteral("DocDate")),
                             rows->value(row, QStringLiteral("MyDescription")),
                             rows->value(row, QStringLiteral("amount"))});
    return request;
}

} // namespace zm
