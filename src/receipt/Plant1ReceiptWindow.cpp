/*
 * Describes Plant 1 to the shared ReceiptWindow: plantConfig fills a ReceiptPlantConfig with the
 * connection, table and column names, accounts, tabs and callbacks, and the constructor hands it
 * to the base class. The window adds no behaviour of its own beyond these settings.
 */
#include "receipt/Plant1ReceiptWindow.h"

#include "data/BatchGroupings.h"
#include "data/DataModule.h"
#include "receipt/Plant1ReceiptBatchPicker.h"

namespace zm {

namespace {

// Puts the step's label for the tab before the message: InvoiceHeader on tab 1 gives "GR หิน 3/4 "
// and the message. tab indexes three-element arrays unchecked, so it must be 0 to 2; steps without
// labels return the message unchanged.
QString plant1StepError(ReceiptStep step, int tab, const QString& message, const QString&) {
    switch (step) {
    case ReceiptStep::InvoiceHeader: {
        static const char* words[] = {"GR ทราย ", "GR หิน 3/4 ", "GR หิน 1\" "};
        return QString::fromUtf8(words[tab]) + message;
    }
    case ReceiptStep::InvoiceLines: {
        static const char* words[] = {"GRSub ทราย", "GRSub หิน 3/4", "GRSub หิน 1\""};
        return QString::fromUtf8(words[tab]) + message;
    }
    case ReceiptStep::JournalHeader: {
        // The empty entry leaves the 3/4 stone tab's message without a label.
        static const char* words[] = {"bctrans  ทราย", "", "bctrans  หิน 1\""};
        return QString::fromUtf8(words[tab]) + message;
    }
    case ReceiptStep::StockRequests: {
        static const char* words[] = {"ProcessStock Sand ", "ProcessStock Stone 3/4 ",
                                      "ProcessStock Stone 1\" "};
        return QString::fromUtf8(words[tab]) + message;
    }
    default:
        return message;
    }
}

} // namespace

ReceiptPlantConfig Plant1ReceiptWindow::plantConfig() {
    ReceiptPlantConfig c;
    c.windowName = "GR2Form";
    c.caption = QStringLiteral("รับวัตถุดิบ Plant 1");
    // The explicit reference return type matters: without it the lambda would return the
    // connection by value. dataModule is looked up when the callback runs, not when the
    // configuration is built.
    c.workingConnection = []() -> Connection& { return dataModule->reportConnection; };
    c.workingDialect = [] { return dataModule->reportDialect(); };
    c.workingTable = "gritems";
    c.lowerCaseColumns = true;
    c.writesPlantId = true;
    c.batchKeyColumn = "R.dono";
    // Newest mixing time first.
    c.batchQuery = [](const QString& condition) {
        return batches::plant1ReceiptSums(condition, "min(R.mixdate) desc");
    };
    // Names the column that batchQuery sorts by, so a change of order has to be made in both
    // places.
    c.batchOrder = {{"mixdate", true}};
    // The dono serves as both the batch key and the docket number.
    c.keyField = "dono";
    c.docketNumberField = "dono";
    c.productField = "productid";
    c.plantIdField = "plantid";
    c.createPicker = [](QWidget* parent) -> std::unique_ptr<ReceiptBatchPicker> {
        return std::make_unique<Plant1ReceiptBatchPicker>(parent);
    };
    c.marks = {"plant1_report", "dono", "recordsave"};
    c.linePrefix = QStringLiteral("แพล้นท์ 1 DP ");
    c.pickerPrefix = QStringLiteral("แพล้นท์ 1 No ");
    c.invoiceWarehouse = "006";
    c.fixedDebitAccount = "510110";
    c.skipExistingJournal = false;
    c.secondStoneHeaderNeedsAmount = false;
    c.tabs[SandTab] = sandTab({"agg3qnt"});
    // agg1qnt: the Plant 1 sums' two bins of 3/4-inch stone.
    c.tabs[StoneTab] = firstStoneTab({"agg1qnt"}, true);
    c.tabs[Stone2Tab] = secondStoneTab(QStringLiteral("หิน 1"), QStringLiteral("หิน 1\""),
                                       "5550000003002", {"agg2qnt"}, "2.9%");
    c.stepError = plant1StepError;
    return c;
}

// plantConfig is static, so it can be called here before the base class is constructed.
Plant1ReceiptWindow::Plant1ReceiptWindow(QWidget* parent) : ReceiptWindow(plantConfig(), parent) {}

} // namespace zm
