#pragma once
// The save of a goods receipt of sand and stone, for either plant: every line
// of the three tabs goes into the plant's working table (GRItems in the plant
// database, gritems in the report database) and into the ERP (one AP invoice
// with its lines per tab, its journal, one stock-processing request per
// line), the dockets are marked and the PO lines the lines came from are
// reduced: in one transaction on each database, or nothing is stored.
//
// The receipt's numbers are taken inside the save (the sand number from the
// ERP's number function under its lock, the stone numbers after it), so that
// two workstations saving at once get different ones. The working database
// commits first, the ERP second: a failure between the two can only leave
// dockets marked but not posted, never a docket posted twice.
//
// The save takes the document as plain values (ReceiptSaveRequest) and reads
// no widget: the receipt screen gathers the request from its tabs, a test or
// a benchmark may build or gather one as well.

#include "core/Money.h"
#include "data/PickerChoices.h"
#include "data/Posting.h"
#include "receipt/ReceiptPlantConfig.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <array>
#include <functional>
#include <optional>

namespace zm {

// The fields of a receipt line, in the order of a line's values: the working
// table's columns (Plant 2 spelling) and the docket key the line came from.
const QStringList& receiptLineFields();
// The line fields that hold amounts: decimals in the grid and in the working table.
const QStringList& receiptDecimalFields();

// The number of a stone tab's document: the one `tab` places after the sand
// number. Throws std::runtime_error with the conversion error when the sand
// number has no number where it should.
QString stoneDocNumber(const QString& sandNumber, int tab);

struct ReceiptSaveRequest {
    // One tab's document as the screen holds it at the save.
    struct Tab {
        // The receipt lines, each with the values of receiptLineFields();
        // each line names the PO it was pulled against (PODocNo).
        QVector<QVariantList> lines;
        // The line the invoice header takes its date and supplier from: the
        // one focused in the tab's grid (after a pull the one added last);
        // -1 for the last line.
        int headerLine = -1;
        // The tab's totals as its grid's footer shows them.
        Money amount;
        Money amountBeforeVat;
        QDate docDate;
        QString supplierCode;
        QString supplierName;
        // The PO line the tab shows: its unit, codes and last price go into
        // the invoice lines.
        TabOrder order;
    };
    std::array<Tab, kReceiptTabCount> tabs;
    // The dockets with lines in the receipt, over all pulls: the ones marked.
    QStringList dockets;
    // The docket number of the batch row read last by the latest pull: the
    // invoice headers' description.
    QString lastDocketNumber;
};

struct ReceiptSaveResult {
    // The document numbers saved, by tab: taken inside the save.
    std::array<QString, kReceiptTabCount> docNumbers;
    int lines = 0;      // working rows, invoice lines and stock requests, each
    int invoices = 0;   // AP invoice headers
    int journals = 0;   // journal headers (each with its two lines)
    int orderLines = 0; // PO lines reduced
};

// A save that is refused rather than failed (dockets posted elsewhere since
// the pull, a PO line that no longer holds a line): the screen shows it as a
// warning.
class ReceiptRefusal : public PostingError {
public:
    explicit ReceiptRefusal(const QString& text) : PostingError(text, false) {}
};

class ReceiptSave {
public:
    explicit ReceiptSave(ReceiptPlantConfig plant);

    // Throws ReceiptRefusal or PostingError with the text to show; nothing
    // is stored then (but for PostingError::workingCommitted). Opening the
    // posting's connections may throw another std::exception.
    ReceiptSaveResult run(const ReceiptSaveRequest& request);

    // The numbers the last run took, by tab, in the order they are taken
    // (sand, stone, second stone); also when the run failed after taking
    // some of them.
    const std::array<std::optional<QString>, kReceiptTabCount>& takenNumbers() const {
        return taken_;
    }

private:
    // The save's steps, each inside the posting's transactions.
    // The sand and both stone numbers, from the ERP at save time.
    void takeDocNumbers(Posting& posting);
    // Refuses dockets another workstation posted since the pull.
    void claimDockets(Posting& posting);
    // The lines into the plant's working table.
    void writeWorkingSets(Posting& posting);
    // One ERP AP invoice per tab with lines (BCAPINVOICE) ...
    void writeInvoiceHeaders(Posting& posting);
    // ... and its lines (BCAPINVOICESUB).
    void writeInvoiceLines(Posting& posting);
    // The journal of each invoice: header (bctrans), debit and credit (bctranssub).
    void writeJournalHeaders(Posting& posting);
    void writeJournalLines(Posting& posting);
    // One stock-processing request per line (processstock).
    void writeStockRequests(Posting& posting);
    // Marks the dockets posted and reduces the order lines.
    void markDocketsAndReduceOrders(Posting& posting);

    void runStep(Posting& posting, ReceiptStep step, int tab, const QString* sql,
                 const std::function<void()>& body);
    // Whether a step's error text differs from tab to tab.
    bool stepTextNamesTab(ReceiptStep step) const;
    // Every tab's rows of one table through one inserter (addRows adds a
    // tab's rows).
    void insertTabRows(Posting& posting, QSqlDatabase db, ReceiptStep step, const QString& table,
                       const QList<posting::InsertColumn>& columns,
                       const std::function<void(int tab, posting::RowInserter&)>& addRows);
    // The tabs' document numbers that table already holds as journals
    // (compared as the ERP compares them), with one statement.
    QSet<QString> journalDocsHeld(Posting& posting, ReceiptStep step, const QString& table);

    const ReceiptSaveRequest::Tab& tab(int t) const { return request_->tabs[t]; }
    const QString& docNumber(int t) const { return result_.docNumbers[t]; }

    ReceiptPlantConfig plant_;
    std::array<std::optional<QString>, kReceiptTabCount> taken_;
    // While run() runs.
    const ReceiptSaveRequest* request_ = nullptr;
    ReceiptSaveResult result_;
};

} // namespace zm
