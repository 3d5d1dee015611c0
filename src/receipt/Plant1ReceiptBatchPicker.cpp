/*
 * Describes the Plant 1 batch list to the shared ReceiptBatchPicker: the report database, the key,
 * mark and date columns, the grouped statement and the grid's columns. plant1Picker() builds the
 * description and the constructor passes it to the base.
 */
#include "receipt/Plant1ReceiptBatchPicker.h"

#include "core/NumberFormat.h"
#include "data/BatchGroupings.h"
#include "data/DataModule.h"

namespace zm {

namespace {

ReceiptBatchPickerConfig plant1Picker() {
    ReceiptBatchPickerConfig c;
    c.windowName = "FindGRBatch2Form";
    c.connection = []() -> Connection& { return dataModule->reportConnection; };
    c.keyColumn = "R.dono";
    c.markColumn = "R.recordsave";
    c.dateColumn = "R.mixdate";
    c.keyField = "dono";
    // One row covers all records of a delivery order, so the rows are ordered by the earliest
    // mixdate of each.
    c.statement = [](const QString& condition) {
        return batches::plant1ReceiptSums(condition, "min(R.mixdate)");
    };
    const QString amount = QLatin1String(kAmountFormat);
    // These are field names of the result, hence without the R. alias used above.
    c.columns = {
        column(QStringLiteral("เลขที่"), "dono"),
        column(QStringLiteral("วันที่"), "mixdate"),
        column(QStringLiteral("ผลิตภัณฑ์"), "productid"),
        column(QStringLiteral("หมายเหตุ"), "recipeid"),
        column(QStringLiteral("หิน 3/4"), "agg1qnt", amount),
        column(QStringLiteral("หิน 1\""), "agg2qnt", amount),
        column(QStringLiteral("ทราย"), "agg3qnt", amount),
    };
    return c;
}

} // namespace

Plant1ReceiptBatchPicker::Plant1ReceiptBatchPicker(QWidget* parent)
    : ReceiptBatchPicker(plant1Picker(), parent) {}

} // namespace zm
