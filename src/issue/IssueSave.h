#pragma once
// Saving an issue working set, all or nothing, for either plant.
//
// In one report-database transaction: the stored working set of the same
// requisition number is deleted (so a pull never loses it: only a save
// replaces it), the header row is stored, its generated id goes into
// item_id of every line, the lines are stored and the finished product is
// written into product_id. In one ERP transaction: the requisition header
// (BCStkIssue2) and its lines (BCStkIssueSub2): Plant 2 one line per item
// summed over the stored lines, Plant 1 one line per working-set line. Any
// failure rolls back both and carries the failing step's own text (with
// Plant 1's prefixes); the report database commits first, so a failure
// between the two commits can only leave a stored working set that the next
// save replaces, never an ERP requisition without its working set.

#include "data/Posting.h"
#include "issue/IssuePlant.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

namespace zm {
class GridModel;
}

namespace zm::issue {

struct IssueSaveRequest {
    // The requisition number the screen shows; empty: the ERP's next one.
    QString requisitionNumber;
    // Whether it is still the one the ERP offered (the clerk did not change
    // it): such a number gives way to the next one when another workstation
    // took it meanwhile. A typed number is saved as it is, or refused when
    // the ERP holds it already.
    bool offeredNumber = true;
    QDate docDate;       // the document date
    QString remark;      // the remark field: the ERP header's MyDescription
    QString productCode; // the finished product (empty when none is chosen)
    QDateTime now;       // the local time of the save
};

struct IssueSaveResult {
    // The requisition number saved, as settled inside the save.
    QString requisitionNumber;
    // The offered number that another workstation took meanwhile and that
    // gave way to requisitionNumber; empty when the shown one was saved.
    QString replacedNumber;
    int headerId = 0;
    int reportStatements = 0;
    int erpStatements = 0;
};

// A save refused rather than failed (the typed requisition number is the
// ERP's already): the screen shows it as a warning.
class IssueRefusal : public PostingError {
public:
    explicit IssueRefusal(const QString& text) : PostingError(text, false) {}
};

class IssueSave {
public:
    // summary receives Plant 2's per-item summary (read inside the
    // transaction); Plant 1 leaves it untouched.
    IssueSave(const IssuePlant& plant, GridModel& header, GridModel& lines, GridModel& summary);

    // Throws PostingError with the text to show; nothing is stored then
    // (but for PostingError::workingCommitted), IssueRefusal when the
    // typed number is taken. The number is settled under the ERP's number
    // lock: a typed one is kept, an offered one gives way to the next one
    // when the ERP holds it by then.
    IssueSaveResult run(const IssueSaveRequest& request);

    // The requisition number the last run settled (also when it failed after).
    QString takenNumber;

    // Rows sent so far and rows to send, after each statement that sends rows.
    std::function<void(int done, int total)> progress;

private:
    const IssuePlant& plant_;
    GridModel& header_;
    GridModel& lines_;
    GridModel& summary_;
};

// The per-item summary of the stored lines of a requisition, in the order
// the items first appear. Columns a group does not decide are the same on
// all lines of an item except lot_no; MIN() takes one of them, so the
// statement runs under ONLY_FULL_GROUP_BY as well.
QString itemSummaryStatement();

} // namespace zm::issue
