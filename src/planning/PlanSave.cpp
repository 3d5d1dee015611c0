#include "planning/PlanSave.h"

#include "core/Money.h"
#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/Posting.h"
#include "data/Sql.h"

#include <QSet>
#include <QSqlQuery>

#include <stdexcept>

namespace zm {

namespace {

// The report database's serial of plan numbers.
constexpr int kPlanSerial = 1;

// The columns a save writes, in statement order.
const QStringList kWrittenFields = {"item_code",      "item_name",        "item_unit",
                                    "arcode",         "arcode_name",      "item_order_qty",
                                    "item_stock_qty", "item_deliver_qty", "item_remain_qty",
                                    "item_duedate",   "item_status"};

// The value of one field of a line.
QVariant lineValue(const QVariantList& line, const QString& field) {
    const qsizetype i = planLineFields().indexOf(field);
    return i < 0 || i >= line.size() ? QVariant() : line.at(i);
}

// Writes header, lines and counter inside the open transaction. On a failure
// *prefix tells how its text is shown ("Error" for the counter, as the
// shared runner shows it; nothing for the header and the lines).
PlanSaveResult storePlan(Posting& posting, const PlanSaveRequest& request, QString* prefix) {
    QSqlDatabase c = posting.workingDatabase();
    const PlanHeader& h = request.header;
    PlanSaveResult result;
    prefix->clear();
    dataModule->serialProcedure(c); // a database without the counter refuses before any write

    // The plan-number serial is locked first, by every save: a new plan's
    // number is read under the lock through the data module's serial
    // functions, so a planner who saves at the same moment waits here and
    // then reads the number after ours.
    posting.lockName(Posting::Side::Working,
                     PlanSave::numberLockName(posting.workingConnection().databaseName()),
                     QString(), Posting::lockWaitText(QStringLiteral("เลขที่แผนการผลิต")));
    QString number = h.docNo;
    QVariant planId = h.planId;
    if (request.newPlan) {
        number = dataModule->serialNumber(c, kPlanSerial);
        if (number.isEmpty())
            throw DbError(QStringLiteral("get_serial: no number"));
        runSql(c,
               "insert into zm_plan (doc_no, plan_date, plan_due_date, plan_complete_date, "
               "plan_status, plan_type, piority, created_user, created_datetime, "
               "last_updated_user, last_updated_datetime) values (:doc_no, :plan_date, "
               ":plan_due_date, :plan_complete_date, :plan_status, :plan_type, :piority, "
               ":created_user, :created_datetime, :last_updated_user, :last_updated_datetime)",
               {{":doc_no", number},
                {":plan_date", h.planDate},
                {":plan_due_date", h.dueDate},
                {":plan_complete_date", h.completeDate},
                {":plan_status", h.status},
                {":plan_type", h.type},
                {":piority", h.urgency},
                {":created_user", h.createdUser},
                {":created_datetime", h.createdDatetime},
                {":last_updated_user", h.lastUpdatedUser},
                {":last_updated_datetime", h.lastUpdatedDatetime}});
        QSqlQuery id =
            runSql(c, "select plan_id from zm_plan where doc_no = :doc_no", {{":doc_no", number}});
        planId = id.next() ? id.value(0) : QVariant();
    } else {
        // A plan deleted from another workstation since it was opened is not
        // brought back as lines without a header.
        QSqlQuery still =
            runSql(c, "select plan_id from zm_plan where plan_id = :plan_id for update",
                   {{":plan_id", h.planId}});
        if (!still.next())
            throw std::runtime_error(("ไม่พบแผนการผลิต " + number).toStdString());
        runSql(c,
               "update zm_plan set plan_date = :plan_date, plan_due_date = :plan_due_date, "
               "plan_complete_date = :plan_complete_date, plan_status = :plan_status, "
               "plan_type = :plan_type, piority = :piority, "
               "last_updated_user = :last_updated_user, "
               "last_updated_datetime = :last_updated_datetime where plan_id = :plan_id",
               {{":plan_date", h.planDate},
                {":plan_due_date", h.dueDate},
                {":plan_complete_date", h.completeDate},
                {":plan_status", h.status},
                {":plan_type", h.type},
                {":piority", h.urgency},
                {":last_updated_user", h.lastUpdatedUser},
                {":last_updated_datetime", h.lastUpdatedDatetime},
                {":plan_id", h.planId}});
    }

    // The lines: removed ones first, then the changed and the new ones. One
    // pass tells which stored lines the working set keeps and which of its
    // lines are new or changed since the plan was loaded (the rest are left
    // alone).
    QSet<qlonglong> kept;
    QVector<const QVariantList*> written;
    QStringList changedIds;
    for (const QVariantList& line : request.lines) {
        const QVariant id = lineValue(line, "plan_detail_id");
        if (!id.isNull()) {
            kept.insert(id.toLongLong());
            if (line == request.storedLines.value(id.toLongLong()))
                continue;
            changedIds << id.toString();
        }
        written << &line;
    }
    QStringList removedIds;
    for (auto it = request.storedLines.cbegin(); it != request.storedLines.cend(); ++it) {
        if (!kept.contains(it.key()))
            removedIds << QString::number(it.key());
    }
    // The removed lines go in one statement, split only where a part would
    // bind more values than SQL Server takes.
    for (const QStringList& part : keyParts(removedIds, 0)) {
        SqlParams params;
        const QString inList =
            keyListCondition(QStringLiteral("plan_detail_id"), QStringLiteral("k"), part, params);
        runSql(c, "delete from zm_plan_detail where " + inList, params);
    }
    result.linesDeleted = int(removedIds.size());
    // A changed line that another workstation removed since the plan was
    // opened is stored again as a new line: each screen saves what it loaded
    // and changed, and an update of a row that is gone would drop the
    // planner's change without a word. The changed lines still there stay
    // locked to the end of the save.
    QSet<qlonglong> present;
    if (!changedIds.isEmpty()) {
        const SqlRows found = runSqlOverKeys(
            c, dataModule->reportDialect(),
            [](const Dialect&, const QString& condition) {
                return "select plan_detail_id from zm_plan_detail where " + condition +
                       " for update";
            },
            QStringLiteral("plan_detail_id"), changedIds);
        for (const QVariantList& row : found.rows)
            present.insert(row.value(0).toLongLong());
    }
    for (const QVariantList* line : written) {
        SqlParams p;
        for (const QString& f : kWrittenFields) {
            const QVariant v = lineValue(*line, f);
            if (planQuantityFields().contains(f))
                p.insert(':' + f, planQuantityText(v));
            else if (f == "item_duedate")
                p.insert(':' + f, v.toDate());
            else if (f == "item_status")
                p.insert(':' + f, v.toLongLong());
            else
                p.insert(':' + f, v.toString());
        }
        p.insert(":doc_no", number);
        p.insert(":plan_id", planId);
        const QVariant id = lineValue(*line, "plan_detail_id");
        if (id.isNull() || !present.contains(id.toLongLong())) {
            runSql(c,
                   "insert into zm_plan_detail (plan_id, doc_no, item_code, item_name, item_unit, "
                   "arcode, arcode_name, item_order_qty, item_stock_qty, item_deliver_qty, "
                   "item_remain_qty, item_duedate, item_status) values (:plan_id, :doc_no, "
                   ":item_code, :item_name, :item_unit, :arcode, :arcode_name, :item_order_qty, "
                   ":item_stock_qty, :item_deliver_qty, :item_remain_qty, :item_duedate, "
                   ":item_status)",
                   p);
            ++result.linesInserted;
            continue;
        }
        p.insert(":plan_detail_id", id);
        runSql(c,
               "update zm_plan_detail set plan_id = :plan_id, doc_no = :doc_no, "
               "item_code = :item_code, item_name = :item_name, item_unit = :item_unit, "
               "arcode = :arcode, arcode_name = :arcode_name, item_order_qty = :item_order_qty, "
               "item_stock_qty = :item_stock_qty, item_deliver_qty = :item_deliver_qty, "
               "item_remain_qty = :item_remain_qty, item_duedate = :item_duedate, "
               "item_status = :item_status where plan_detail_id = :plan_detail_id",
               p);
        ++result.linesUpdated;
    }

    // Every save advances the plan-number counter, of a new plan or not.
    *prefix = QStringLiteral("Error");
    dataModule->advanceSerial(c, kPlanSerial);
    result.docNo = number;
    result.planId = planId;
    return result;
}

} // namespace

const QStringList& planLineFields() {
    static const QStringList fields = {
        "plan_detail_id",   "plan_id",         "doc_no",       "item_code",      "item_name",
        "item_unit",        "arcode",          "arcode_name",  "item_order_qty", "item_stock_qty",
        "item_deliver_qty", "item_remain_qty", "item_duedate", "item_status"};
    return fields;
}

const QStringList& planQuantityFields() {
    static const QStringList fields = {"item_order_qty", "item_stock_qty", "item_deliver_qty",
                                       "item_remain_qty"};
    return fields;
}

QVariant planQuantityText(const QVariant& v) {
    return Money::fromVariant(v).toString();
}

QString PlanSave::numberLockName(const QString& reportDatabase) {
    return QStringLiteral("ZM serial %1 %2").arg(kPlanSerial).arg(reportDatabase);
}

PlanSaveResult PlanSave::run(const PlanSaveRequest& request) {
    QString prefix;
    PlanSaveResult result;
    // A connection of the save's own (data/Posting.h).
    Posting posting(dataModule->reportConnection);
    posting.step([&](const QString& text) { return prefix + text; },
                 [&] { result = storePlan(posting, request, &prefix); });
    posting.commit();
    return result;
}

} // namespace zm
