#pragma once
// The material use window's print: one A4 page with the summary of one docket as
// BatchSumDocket keeps it (identifiers, date and time, product, processing
// documents, and target, actual and deviation of every weighed material).

#include <QSqlRecord>

#include <memory>

namespace zm::report {
class Report;
}

namespace zm::plant {

inline const QString kDocketSummaryTitle = QStringLiteral("สรุปรายการผลิต");

// row: a BatchSumDocket row, as read (fields by their column names).
std::unique_ptr<report::Report> makeDocketSummaryReport(const QSqlRecord& row);

} // namespace zm::plant
