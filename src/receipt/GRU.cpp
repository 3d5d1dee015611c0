/*
 * Supplies the Plant 2 side of the shared receipt screen. plantConfig() collects names, texts,
 * account numbers and tab settings in one table, which the constructor hands to TReceiptForm. Some
 * entries are functions, so the connection, the dialect, the batch query and the picker are
 * obtained when they are called, not when the table is built. openGRForm() creates the screen
 * through openGuarded().
 */
#include "receipt/GRU.h"

#include "data/BatchGroupings.h"
#include "data/DBM.h"
#include "data/SelectionGlobals.h"
#include "receipt/FindGRBatchU.h"
#include "receipt/ReceiptOpen.h"

namespace zm {

namespace {

// The tab's word in the error texts of the journal steps.
QString tabWord(int tab) {
    // Ordered sand, first stone, second stone. The index is not checked, so tab must be 0, 1 or 2.
    static const char* words[] = {"ทราย", "หิน 3/4", "หิน 3/8"};
    return QString::fromUtf8(words[tab]);
}

// The journal steps add the failed statement to the message. A debit failure on the sand tab with
// message M and statement S reads "M Debit SQL ทราย : S".
QString plant2StepError(ReceiptStep step, int tab, const QString& message, const QString& sql) {
    switch (step) {
    case ReceiptStep::JournalHeader:
        return message + " SQL " + tabWord(tab) + " : " + sql;
    case ReceiptStep::JournalDebit:
        return message + " Debit SQL " + tabWord(tab) + " : " + sql;
    case ReceiptStep::JournalCredit:
        return message + " Credit SQL " + tabWord(tab) + " : " + sql;
    case ReceiptStep::StockRequests: {
        // Plain ASCII words, so fromLatin1 is enough here, while the Thai words of tabWord() need
        // fromUtf8.
        static const char* words[] = {"Sand ", "Stone ", "Stone 3/8 "};
        return QString::fromLatin1(words[tab]) + message;
    }
    default:
        return message;
    }
}

} // namespace

ReceiptPlantConfig TGRForm::plantConfig() {
    ReceiptPlantConfig c;
    c.plant = 2;
    c.formName = "GRForm";
    c.caption = QStringLiteral("รับวัตถุดิบ");
    // The written return type keeps this a reference; without it the lambda would return a
    // Connection by value.
    c.workingConnection = []() -> Connection& { return DBModule->PlantConn; };
    c.workingDialect = [] { return DBModule->plantDialect(); };
    c.workingTable = "GRItems";
    c.batchKeyColumn = "B.DocketID";
    c.batchQuery = [](const QString& condition) { return batches::plant2ReceiptSums(condition); };
    c.keyField = "DocketID";
    c.docketNumberField = "DocketNum";
    c.productField = "MixDesign";
    c.createPicker = [](QWidget* parent) -> std::unique_ptr<TBatchPickerForm> {
        return std::make_unique<TFindGRBatchForm>(parent);
    };
    // Table, key column and mark column of the batch records. The key is the same DocketID that
    // keyField names in the query's result.
    c.marks = {"BatchRecords", "DocketID", "RecordSave"};
    c.linePrefix = QStringLiteral("แพล้นท์ 2 DP ");
    c.pickerPrefix = QStringLiteral("แพล้นท์ 2 DP ");
    c.invoiceWarehouse = "007";
    c.fixedDebitAccount = "510100";
    c.skipExistingJournal = true;
    c.secondStoneHeaderNeedsAmount = true;
    // Sand takes two quantity fields, each stone tab one. The discount stands here twice, as a
    // word and as a rate, so both must change together.
    c.tabs[SandTab] = {.name = "Sand",
                       .caption = QStringLiteral("ทรายหยาบ"),
                       .itemCode = {},
                       .qtyFields = {"Agg2", "Agg3"},
                       .positiveOnly = false,
                       .discountWord = "2.22%",
                       .discountRate = Money::parse("2.22"),
                       .overPoWarning = QStringLiteral("ไม่สามารถบันทึกเกิน PO ได้(ทรายหยาบ)"),
                       .stone = false,
                       .stoneSupplier = false,
                       .order = &SandOrder};
    c.tabs[StoneTab] = {.name = "Stone",
                        .caption = QStringLiteral("หิน 3/4"),
                        .itemCode = "5550000003001",
                        .qtyFields = {"Agg4"},
                        .positiveOnly = false,
                        .discountWord = "2.9%",
                        .discountRate = Money::parse("2.9"),
                        .overPoWarning = QStringLiteral("ไม่สามารถ บันทึกเกิน PO ได้(หิน 3/4)"),
                        .stone = true,
                        .stoneSupplier = true,
                        .order = &StoneOrder};
    // Unlike the other two tabs, this one sets positiveOnly and has no discount: the word is left
    // empty and the rate is a default Money.
    c.tabs[Stone2Tab] = {.name = "Stone2",
                         .caption = QStringLiteral("หิน 3/8"),
                         .itemCode = "5550000003003",
                         .qtyFields = {"Agg1"},
                         .positiveOnly = true,
                         .discountWord = {},
                         .discountRate = Money(),
                         .overPoWarning = QStringLiteral("ไม่สามารถ บันทึกเกิน PO ได้(หิน 3/8)"),
                         .stone = true,
                         .stoneSupplier = true,
                         .order = &Stone2Order};
    c.stepError = plant2StepError;
    return c;
}

// plantConfig() is static, so it can be called here before the base object exists.
TGRForm::TGRForm(QWidget* parent) : TReceiptForm(plantConfig(), parent) {}

// The cast holds because the lambda creates nothing but a TGRForm; a null result stays null
// through it.
TGRForm* openGRForm(QWidget* parent) {
    return static_cast<TGRForm*>(openGuarded([parent] { return new TGRForm(parent); }));
}

} // namespace zm
