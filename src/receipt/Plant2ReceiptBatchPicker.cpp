/*
 * Describes the Plant 2 docket list to the shared ReceiptBatchPicker: the plant database, the key,
 * mark and date columns, the grouped statement and the grid's columns. The constructor passes the
 * description built by plant2Picker() to the base.
 */
#include "receipt/Plant2ReceiptBatchPicker.h"

#include "core/NumberFormat.h"
#include "data/BatchGroupings.h"
#include "data/DataModule.h"

namespace zm {

namespace {

ReceiptBatchPickerConfig plant2Picker() {
    ReceiptBatchPickerConfig c;
    c.windowName = "FindGRBatchForm";
    c.connection = []() -> Connection& { return dataModule->plantConnection; };
    c.keyColumn = "B.DocketID";
    c.markColumn = "B.RecordSave";
    c.dateColumn = "B.Batch_Date";
    c.keyField = "DocketID";
    // Batch_Date is one of the grouping columns, so it can order the rows directly, without the
    // min() that Plant 1 needs.
    c.statement = [](const QString& condition) {
        return batches::plant2ReceiptSums(condition, "B.Batch_Date desc");
    };
    const QString amount = QLatin1String(kAmountFormat);
    c.columns = {
        column(QStringLiteral("ผลิตภัณฑ์"), "MixDesign"),
        column(QStringLiteral("วันที่"), "Batch_Date"),
        column(QStringLiteral("หิน 3/8"), "Agg1", amount),
        column(QStringLiteral("ทราย"), "Agg2", amount),
        column(QStringLiteral("หิน 3/4"), "Agg4", amount),
        column(QStringLiteral("หมายเหตุ"), "DocketID"),
    };
    // Set for this picker only; the Plant 1 picker leaves it at its default.
    c.remindOnCellClick = true;
    return c;
}

} // namespace

Plant2ReceiptBatchPicker::Plant2ReceiptBatchPicker(QWidget* parent)
    : ReceiptBatchPicker(plant2Picker(), parent) {}

} // namespace zm
