#pragma once
// The standard groupings of batch records per delivery document, as
// statements that the browsers, pickers, receipts and issues share. Each
// takes the caller's condition (with bound placeholders only) and an optional
// ordering; the grouping, the sums and the joins are fixed here.

#include "data/Dialect.h"

#include <QString>

namespace zm::batches {

// Plant 2 docket line: BatchRecords (B) left-joined to Dockets (D) on
// DocketNum and to the ERP item (I) on MixDesign, one row per DocketID,
// Batch_Date, QtyDocket, DocketNum, MixDesign, Name1, MixGroup; columns the
// group keys, qty (batch count), Cemt1, Cemt2, Agg1..Agg4, sand and SanTotal
// (Agg2 + Agg3), sika (litres, two decimals), plastocrete (0), hybirdcement,
// p1cement, documentno (DocketID), and with withThaiDate BatchFullDate.
QString plant2DocketLines(const Dialect& plant, const QString& condition,
                          const QString& orderBy = QString(), bool withThaiDate = false);

// Plant 2 receipt sums: BatchRecords (B) per DocketID, DocketNum, MixDesign,
// Batch_Date with hybirdcement, p1cement and Agg1..Agg4.
QString plant2ReceiptSums(const QString& condition, const QString& orderBy = QString());

// Plant 1 delivery-order line: plant1_report (R) left-joined to
// plant1_customer (C), one row per dono, ordered by mixdate.
QString plant1DeliveryOrderLines(const QString& condition);

// Plant 1 receipt sums: plant1_report (R) per dono, agg1qnt being both bins
// of 3/4-inch stone.
QString plant1ReceiptSums(const QString& condition, const QString& orderBy = QString());

} // namespace zm::batches
