#pragma once
// What makes the Plant 2 and the Plant 1 receipt screen differ: where their
// batch records and working table live, their third material, their posting
// constants and their error texts. The screens share every behaviour
// (ReceiptWindow) and differ only in the configuration they hand it.

#include "core/Money.h"
#include "data/Connection.h"
#include "data/Dialect.h"
#include "data/PostingRows.h"
#include "data/Sql.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QWidget;

namespace zm {

class ReceiptBatchPicker;
// The three material tabs, in their order on the screen.
enum ReceiptTabIndex { SandTab = 0, StoneTab = 1, Stone2Tab = 2 };
inline constexpr int kReceiptTabCount = 3;

struct ReceiptTabConfig {
    QString name;          // "Sand", "Stone", "Stone2": prefix of the tab's control names
    QString caption;       // "ทรายหยาบ", "หิน 3/4", ...
    QString itemCode;      // the PO line's item; empty: not filtered by item
    QStringList qtyFields; // batch-query fields whose sum is the line quantity
    bool positiveOnly = false;
    QString discountWord; // "2.22%", "2.9%" or empty
    Money discountRate;   // 2.22, 2.9 or 0
    QString overPoWarning;
    bool stone = false; // a stone tab: the stone supplier, item from the order
};

// The tabs both plants have alike but for the batch fields they sum (and, for
// the first stone tab, whether dockets without that stone are passed over).
ReceiptTabConfig sandTab(const QStringList& qtyFields);
ReceiptTabConfig firstStoneTab(const QStringList& qtyFields, bool positiveOnly);
// The second stone tab, which differs between the plants.
ReceiptTabConfig secondStoneTab(const QString& caption, const QString& warningName,
                                const QString& itemCode, const QStringList& qtyFields,
                                const QString& discountWord);

// The steps of a save, for their error texts.
enum class ReceiptStep {
    WorkingSet,      // the working-table rows
    InvoiceHeader,   // writeInvoiceHeaders
    InvoiceLines,    // writeInvoiceLines
    JournalHeader,   // writeJournalHeaders
    JournalDebit,    // writeJournalLines, debit row
    JournalCredit,   // writeJournalLines, credit row
    JournalAccounts, // reading acc_code
    StockRequests,   // writeStockRequests
    Marks,           // markDocketsAndReduceOrders: marks and PO quantities
};

struct ReceiptPlantConfig {
    QString windowName; // objectName: "GRForm", "GR2Form"
    QString caption;    // window title
    // The database of the batch records, the working table and the marks.
    std::function<Connection&()> workingConnection;
    std::function<Dialect()> workingDialect;
    QString workingTable; // "GRItems", "gritems"
    bool lowerCaseColumns = false;
    bool writesPlantId = false;

    // The pull: the batch query for a condition on the docket keys.
    QString batchKeyColumn; // "B.DocketID", "R.dono"
    std::function<QString(const QString& condition)> batchQuery;
    // The order batchQuery gives its rows, kept when the keys take more
    // than one statement.
    QList<SortKey> batchOrder;
    QString keyField;          // the key in the query's rows: "DocketID", "dono"
    QString docketNumberField; // "DocketNum", "dono"
    QString productField;      // "MixDesign", "productid"
    QString plantIdField;      // "plantid" or empty
    std::function<std::unique_ptr<ReceiptBatchPicker>(QWidget* parent)> createPicker;
    posting::MarkTarget marks;

    QString linePrefix;       // "แพล้นท์ 2 DP "
    QString pickerPrefix;     // removed from the remark before the picker
    QString invoiceWarehouse; // "007", "006"
    QString fixedDebitAccount;
    QString fixedCreditAccount = QStringLiteral("212002");
    bool skipExistingJournal = false; // Plant 2 passes over a journal the ERP holds
    bool secondStoneHeaderNeedsAmount = false;

    std::array<ReceiptTabConfig, kReceiptTabCount> tabs;

    // The text of a failed step: the database's message (and the statement
    // text, for the steps that show it) with the plant's words for the tab.
    std::function<QString(ReceiptStep, int tab, const QString& message, const QString& sql)>
        stepError;
};

} // namespace zm
