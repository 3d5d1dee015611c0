/*
 * Supplies the Plant 2 side of the shared receipt screen. plantConfig() gathers database names,
 * texts, accounts and tab settings, and the constructor hands them to ReceiptWindow. Connection,
 * dialect, batch query and picker are functions, so they are resolved when called.
 * plant2StepError() goes along in the same table to word the failures of single steps.
 */
#include "receipt/Plant2ReceiptWindow.h"

#include "data/BatchGroupings.h"
#include "data/DataModule.h"
#include "receipt/Plant2ReceiptBatchPicker.h"

namespace zm {

namespace {

// The tab's word in the error texts of the journal steps.
QString tabWord(int tab) {
    // Ordered like the tabs: sand, first stone, second stone. tab is not checked and must be 0, 1
    // or 2.
    static const char* words[] = {"ทราย", "หิน 3/4", "หิน 3/8"};
    return QString::fromUtf8(words[tab]);
}

// Journal failures carry the statement: a credit failure M on the second stone tab with statement
// S reads "M Credit SQL หิน 3/8 : S". Stock requests get only a word in front, and the remaining
// steps pass the message through.
QString plant2StepError(ReceiptStep step, int tab, const QString& message, const QString& sql) {
    switch (step) {
    case ReceiptStep::JournalHeader:
        return message + " SQL " + tabWord(tab) + " : " + sql;
    case ReceiptStep::JournalDebit:
        return message + " Debit SQL " + tabWord(tab) + " : " + sql;
    case ReceiptStep::JournalCredit:
        return message + " Credit SQL " + tabWord(tab) + " : " + sql;
    case ReceiptStep::StockRequests: {
        static const char* words[] = {"Sand ", "Stone ", "Stone 3/8 "};
        return QString::fromLatin1(words[tab]) + message;
    }
    default:
        return message;
    }
}

} // namespace

ReceiptPlantConfig Plant2ReceiptWindow::plantConfig() {
    ReceiptPlantConfig c;
    c.windowName = "GRForm";
    c.caption = QStringLiteral("รับวัตถุดิบ");
    // The written return type matters: without it the lambda would return a Connection by value
    // instead of the shared one.
    c.workingConnection = []() -> Connection& { return dataModule->plantConnection; };
    c.workingDialect = [] { return dataModule->plantDialect(); };
    c.workingTable = "GRItems";
    c.batchKeyColumn = "B.DocketID";
    c.batchQuery = [](const QString& condition) { return batches::plant2ReceiptSums(condition); };
    c.keyField = "DocketID";
    c.docketNumberField = "DocketNum";
    c.productField = "MixDesign";
    c.createPicker = [](QWidget* parent) -> std::unique_ptr<ReceiptBatchPicker> {
        return std::make_unique<Plant2ReceiptBatchPicker>(parent);
    };
    // RecordSave is also the mark column of the Plant 2 picker, so both must name the same column.
    c.marks = {"BatchRecords", "DocketID", "RecordSave"};
    c.linePrefix = QStringLiteral("แพล้นท์ 2 DP ");
    c.pickerPrefix = QStringLiteral("แพล้นท์ 2 DP ");
    c.invoiceWarehouse = "007";
    c.fixedDebitAccount = "510100";
    c.skipExistingJournal = true;
    c.secondStoneHeaderNeedsAmount = true;
    // Sand is held in two quantity fields here; Plant 1 has one.
    c.tabs[SandTab] = sandTab({"Agg2", "Agg3"});
    c.tabs[StoneTab] = firstStoneTab({"Agg4"}, false);
    c.tabs[Stone2Tab] = secondStoneTab(QStringLiteral("หิน 3/8"), QStringLiteral("หิน 3/8"),
                                       "5550000003003", {"Agg1"}, {});
    c.stepError = plant2StepError;
    return c;
}

// plantConfig() is static, so it can run before the base is constructed.
Plant2ReceiptWindow::Plant2ReceiptWindow(QWidget* parent) : ReceiptWindow(plantConfig(), parent) {}

} // namespace zm
