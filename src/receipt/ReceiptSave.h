#pragma once
// The save of a goods receipt of sand and stone, for either plant: every line
// of the three tabs goes into the plant's working table (GRItems in the plant
// database, gritems in the report database) and into the ERP (one AP invoice
// with its lines per tab, its journal, one stock-processing request per
// line), the dockets are marked and the PO lines the lines came from are
// reduced: in one transaction on each database, or nothing is stored.
//
// The receipt's numbers are settled inside the save, under the ERP's number
// lock: a number the clerk typed is saved as typed, or the save is refused
// when the ERP holds it already; a number the screen offered and another
// workstation took meanwhile gives way to the next one from the ERP's number
// function (the stone numbers after the sand number), so that two
// workstations saving at once get different ones. The working database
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
        // The document number the tab shows; empty: the ERP's next one.
        QString docNumber;
        // Whether docNumber is still the one the screen offered (the sand
        // number from the ERP, the stone numbers after it): such a number
        // gives way to the next one when another workstation took it
        // meanwhile. A number the clerk typed is saved as it is or refused.
        bool offeredNumber = true;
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
    // The document numbers by tab, as settled inside the save.
    std::array<QString, kReceiptTabCount> docNumbers;
    // The numbers saved (of the tabs with lines), in tab order.
    QStringList savedNumbers;
    // Offered numbers that another workstation took meanwhile and that gave
    // way to the next ones, in tab order.
    QStringList replacedNumbers;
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

// What the screen tells after a save: "บันทึกสำเร็จ" and the numbers saved,
// and which shown numbers gave way to the next ones.
QString receiptSavedText(const ReceiptSaveResult& result);

class ReceiptSave {
public:
    explicit ReceiptSave(ReceiptPlantConfig plant);

    // Throws ReceiptRefusal or PostingError with the text to show; nothing
    // is stored then (but for PostingError::workingCommitted). Opening the
    // posting's connections may throw another std::exception.
    ReceiptSaveResult run(const ReceiptSaveRequest& request);

    // The numbers the last run settled, by tab (sand, stone, second stone),
    // all at once: also when the run failed after settling them; all empty
    // when it failed before.
    const std::array<QString, kReceiptTabCount>& takenNumbers() const { return result_.docNumbers; }
    // The number the ERP's number function answered inside the last run (the
    // sand number it offers now); empty when the run did not get that far.
    const QString& erpOffer() const { return erpOffer_; }

private:
    // The save's steps, each inside the posting's transactions.
    // The sand and both stone numbers: as typed, or as offered unless
    // another workstation took them, checked in the ERP under its lock.
    void takeDocNumbers(Posting& posting);
    // The tabs' numbers the ERP holds already (compared as the ERP compares
    // them): as an AP invoice (BCAPINVOICE) always, and in its invoice lines
    // and journals too where journals is set.
    struct NumbersHeld {
        QSet<QString> invoices; // as an AP invoice
        QSet<QString> anywhere; // in any of the tables asked
    };
    NumbersHeld docsHeld(Posting& posting, const QStringList& numbers, bool journals);
    // Refuses dockets another workstation posted since the pull.
    void claimDockets(Posting& posting);
    // The lines into the plant's working table.
    void writeWorkingSets(Posting& posting);
    // One ERP AP invoice per tab with lines (BCAPINVOICE) ...
    void writeInvoiceHeaders(Posting& posting);
    // ... and its lines (BCAPINVOICESUB).
    void writeInvoiceLines(Posting& posting);
    // The journal of each invoice: header (bctrans), debit and credit
    // (bctranssub); a tab whose number held holds is passed over.
    void writeJournalHeaders(Posting& posting, QSet<QString> held);
    // The tabs whose journal is written: those with lines, passing over
    // (where the plant does) a number held holds or an earlier tab took.
    QList<int> journalTabs(QSet<QString> held) const;
    void writeJournalLines(Posting& posting, QSet<QString> held);
    // One stock-processing request per line (processstock).
    void writeStockRequests(Posting& posting);
    // Marks the dockets posted and reduces the order lines.
    void markDocketsAndReduceOrders(Posting& posting);

    void runStep(Posting& posting, ReceiptStep step, int tab, const QString* sql,
                 const std::function<void()>& body);
    // A piece of a step whose failure is told with a text of its own: a
    // tab's rows, or one journal line of a tab.
    struct StepPart {
        ReceiptStep step;
        int tab;
    };
    // Runs the parts of a step on one side at once (all sends every part's
    // rows, in as few statements as fit; sends says what it sends). Where the
    // failure texts of the parts differ, a failure is told with the text of
    // the part that fails: only then, inside the transaction, the parts are
    // sent again one by one (one(i) sends part i) after all's work was
    // undone (Posting::attempt). When the transaction did not survive the
    // failure, nothing is sent again and the first part's text tells it.
    void runParts(Posting& posting, Posting::Side side, const QList<StepPart>& parts,
                  const QString* sql, Posting::Sends sends, const std::function<void()>& all,
                  const std::function<void(int part)>& one);
    // Every tab's rows of one table (addRows appends a tab's rows).
    void insertTabRows(Posting& posting, Posting::Side side, ReceiptStep step, const QString& table,
                       const QList<posting::InsertColumn>& columns,
                       const std::function<void(int tab, QList<QVariantList>& rows)>& addRows);
    // Rows of ERP table, row i being part i of its step.
    void insertParts(Posting& posting, const QString& table,
                     const QList<posting::InsertColumn>& columns, const QList<StepPart>& parts,
                     const QList<QVariantList>& rows);
    // The rows of each part of a step into table on one side.
    void insertPartRows(Posting& posting, Posting::Side side, const QString& table,
                        const QList<posting::InsertColumn>& columns, const QList<StepPart>& parts,
                        const QList<QList<QVariantList>>& rowsOfPart);
    // The tabs' document numbers the ERP already holds as journal headers
    // and as journal lines (compared as the ERP compares them).
    struct JournalsHeld {
        QSet<QString> headers;
        QSet<QString> lines;
    };
    JournalsHeld journalDocsHeld(Posting& posting);

    const ReceiptSaveRequest::Tab& tab(int t) const { return request_->tabs[t]; }
    const QString& docNumber(int t) const { return result_.docNumbers[t]; }

    ReceiptPlantConfig plant_;
    QString erpOffer_;
    // While run() runs.
    const ReceiptSaveRequest* request_ = nullptr;
    ReceiptSaveResult result_;
};

} // namespace zm
