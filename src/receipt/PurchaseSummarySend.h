#pragma once
// Sending a sand or stone purchase summary into its table of the report
// database: the table's rows of a date range are replaced by the summary's
// rows, in one transaction, so a failure leaves the earlier summary as it
// was.

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

namespace zm {

// One summary row: an AP invoice with the summed quantity of the item.
struct PurchaseSummaryRow {
    QVariant docNo;
    QVariant docDate; // the invoice's date (its time is dropped)
    QVariant description;
    QVariant amount; // a quantity, exact
};

struct PurchaseSummarySendRequest {
    QString reportTable; // sand_report or stone_report
    // The range whose stored rows are replaced, both whole days included.
    QDate from, to;
    QVector<PurchaseSummaryRow> rows;
};

struct PurchaseSummarySendResult {
    int rowsDeleted = 0;
    int rowsInserted = 0;
};

class PurchaseSummarySend {
public:
    // Throws what the failing statement threw (DbError, PostingError);
    // nothing is changed then.
    PurchaseSummarySendResult run(const PurchaseSummarySendRequest& request);

    // Called with the number of rows inserted so far, after each one. It
    // runs inside the transaction: it may paint, never run the event loop.
    std::function<void(int done)> progress;
};

} // namespace zm
