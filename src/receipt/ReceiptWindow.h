#pragma once
// The goods-receipt screen of sand and stone, one implementation for both
// plants: Plant2ReceiptWindow and Plant1ReceiptWindow hand it their plant's
// configuration and differ in nothing else.
//
// Three material tabs (sand, first stone, second stone), each with its own
// supplier, open purchase-order line and working set of receipt lines. A pull
// lets the user pick delivery dockets not yet posted and builds one priced
// line per docket and material; the save stores the lines in the plant's
// working table, posts them into the ERP (AP invoices with their lines,
// journals, stock-processing requests), marks the dockets and reduces the
// order lines, all or nothing.

#include "receipt/ReceiptPlantConfig.h"
#include "ui/CloseGuard.h"

#include <QSqlDatabase>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <QVector>
#include <QWidget>

#include <array>
#include <functional>

class QPushButton;
class QTabWidget;

namespace zm {

class HeaderStrip;
class Posting;
class ReceiptTab;

class ReceiptWindow : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    ReceiptWindow(ReceiptPlantConfig config, QWidget* parent = nullptr);
    ~ReceiptWindow() override;

    ReceiptTab* tab(int index) const { return tabs_[index]; }
    QTabWidget* tabs() const { return pages_; }

    // --- commands ----------------------------------------------------------
    // Unit list, document dates, document numbers and each tab's default order.
    void loadDefaults();
    // The pull ("ดึงข้อมูลการผลิด"): the batch picker, then the tabs' lines
    // of the dockets picked.
    void pullDockets();
    // The save ("บันทึก").
    void save();
    // A tab's refresh button beside its document number.
    void refreshDocNumber(int tab);
    // A tab's supplier-picker button.
    void pickSupplier(int tab);
    // A tab's PO-picker button.
    void pickOrder(int tab);

    // The dockets with lines in this receipt, over all pulls, in pull order:
    // the ones the save marks.
    const QStringList& receiptDockets() const { return receiptDockets_; }
    // Lines pulled into a tab that no save has stored yet.
    bool hasUnsavedWork() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Loads a tab's order line from its PO number (order lookup), showing a
    // failure in an error box.
    void reloadTabOrder(int tab);
    // The same, failures thrown.
    void loadTabOrder(int tab);
    // The first open order line of the tab's supplier (and item).
    void loadDefaultOrder(int tab);
    void deriveStoneDocNumber(int tab);
    // Builds a tab's lines from the rows of the latest pull; false when a
    // line was refused (over the PO) before the last docket.
    bool buildLines(int tab);
    void loadUnits();
    // Whether the receipt holds a docket (keys compared ignoring case), and
    // adding one it does not hold yet.
    bool holdsDocket(const QString& key) const;
    void addReceiptDocket(const QString& key);

    // The save's steps, each inside the posting's transactions (ReceiptSave.cpp).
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
    // tab's rows); see ReceiptSave.cpp.
    void insertTabRows(Posting& posting, QSqlDatabase db, ReceiptStep step, const QString& table,
                       const QList<posting::InsertColumn>& columns,
                       const std::function<void(int tab, posting::RowInserter&)>& addRows);
    // The tabs' document numbers that table already holds as journals
    // (compared as the ERP compares them), with one statement.
    QSet<QString> journalDocsHeld(Posting& posting, ReceiptStep step, const QString& table);

    ReceiptPlantConfig config_;
    HeaderStrip* header_;
    QPushButton* pullButton_;
    QPushButton* saveButton_;
    QPushButton* closeButton_;
    QTabWidget* pages_;
    std::array<ReceiptTab*, kReceiptTabCount> tabs_{};
    bool shownOnce_ = false;
    // Set by a save that committed: its lines are stored.
    bool saved_ = false;

    // The batch rows of the latest pull, summed per docket.
    QVector<QVariantHash> batchRows_;
    // The docket number of the batch row read last by the latest pull.
    QString lastDocketNumber_;
    QStringList receiptDockets_;
    // The same keys case-folded, for lookups.
    QSet<QString> receiptDocketSet_;
};

} // namespace zm
