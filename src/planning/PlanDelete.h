#pragma once
// Deleting a stored production plan: its lines (by plan number) and then its
// header row, in one transaction on the report database, both or neither.

#include <QString>
#include <QVariant>

namespace zm {

struct PlanDeleteRequest {
    QString docNo;   // the plan number: its lines are deleted by it
    QVariant planId; // the header row's plan_id
};

struct PlanDeleteResult {
    int linesDeleted = 0;
    int headersDeleted = 0;
};

class PlanDelete {
public:
    // Throws PostingError with the text to show: a failure before the header
    // (opening the save's connection, deleting the lines) as the shared
    // runner shows it, "Error" and the database's text; the header's failure
    // with its text alone. Nothing is deleted then.
    PlanDeleteResult run(const PlanDeleteRequest& request);
};

} // namespace zm
