#pragma once
// Saving a production plan: its header row in zm_plan, its lines in
// zm_plan_detail and the plan-number counter, in one transaction on the
// report database, together or not at all.
//
// The plan number's named lock is taken first by every save. A new plan
// takes its number under it through the data module's serial functions, so
// two planners who started new plans at the same time save two different
// numbers; the result tells the number the plan was stored under. A stored
// plan deleted from another workstation since it was opened is refused
// rather than brought back as lines without a header. Every save advances
// the counter, of a new plan or not.

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace zm {

// The header row of a plan (zm_plan) as the entry screen holds it.
struct PlanHeader {
    QVariant planId; // null for a plan not stored yet
    QString docNo;
    QDate planDate, dueDate, completeDate;
    int status = 1, type = 1, urgency = 1;
    QString createdUser;
    QDateTime createdDatetime;
    QString lastUpdatedUser;
    QDateTime lastUpdatedDatetime;
};

// The fields of a plan line, in the order a line's values stand: the columns
// of zm_plan_detail.
const QStringList& planLineFields();
// The four quantities among them.
const QStringList& planQuantityFields();
// A quantity as a plan line keeps it and a save binds it: exact four-decimal
// text.
QVariant planQuantityText(const QVariant& v);

struct PlanSaveRequest {
    bool newPlan = true;
    // The header to store, with the user and time of this save in its
    // lastUpdated fields. A new plan's docNo is only the number offered: the
    // save takes the number itself.
    PlanHeader header;
    // The working set of lines, in grid order, each with the values of
    // planLineFields(); a line without plan_detail_id is new.
    QVector<QVariantList> lines;
    // The stored lines as the plan was loaded, by plan_detail_id: those the
    // working set no longer holds are deleted, those it holds unchanged are
    // left alone.
    QHash<qlonglong, QVariantList> storedLines;
};

struct PlanSaveResult {
    QString docNo;   // the number the plan was stored under
    QVariant planId; // the stored header's plan_id
    int linesInserted = 0;
    int linesUpdated = 0;
    int linesDeleted = 0;
};

class PlanSave {
public:
    // Throws PostingError with the text to show (the counter's failure as
    // the shared runner shows it: "Error" and the database's text), or
    // DbError when the save's connection cannot be opened; nothing is stored
    // then.
    PlanSaveResult run(const PlanSaveRequest& request);

    // The report database's named lock under which a save takes and advances
    // the plan number; a second planner saving meanwhile waits for it.
    static QString numberLockName(const QString& reportDatabase);
};

} // namespace zm
