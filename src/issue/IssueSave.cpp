/*
 * Stores a pulled working set in the report database and posts it as a requisition to the ERP, as
 * a chain of steps on one Posting object. The requisition number is settled first because every
 * later statement uses it; then come the old rows' deletion, the header, the lines that need the
 * header's id, and the ERP header and lines. With one ERP line per item, the ERP lines are read
 * back from the lines just stored, so that read has to follow their insert. The screen's models
 * receive the new id and number only after the commit.
 */
#include "issue/IssueSave.h"

#include "core/Money.h"
#include "data/DataModule.h"
#include "data/Posting.h"
#include "data/PostingRows.h"
#include "data/Sql.h"
#include "issue/IssueWorkingSet.h"
#include "ui/GridModel.h"

#include <QPair>

namespace zm::issue {
namespace {

using Values = QList<QPair<QString, QVariant>>;

// Goes through the list in the same order as valuesOf(), which is what keeps a name and its value
// at the same position in the insert.
QStringList namesOf(const Values& v) {
    QStringList n;
    for (const auto& p : v)
        n << p.first;
    return n;
}

QVariantList valuesOf(const Values& v) {
    QVariantList l;
    for (const auto& p : v)
        l << p.second;
    return l;
}

// One insert of a single row, every value bound.
void insertRow(QSqlDatabase db, const QString& table, const Values& values) {
    posting::RowInserter one(db, table, namesOf(values));
    one.addRow(valuesOf(values));
    one.flush();
}

// A four-decimal column of the ERP: the working set's exact value rounded
// to four places, halves to even.
QVariant erpMoney(const QVariant& v) {
    return Money::fromVariant(v).toVariant();
}

QString text(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

// Both layouts carry the same leading fields. The per-item layout also writes its flags and its
// zero total explicitly, while the short one leaves those columns out of the insert.
Values erpHeader(const IssuePlant& plant, const IssueSaveRequest& r) {
    Values v{
        {"DocNo", r.requisitionNumber},   {"DocDate", r.docDate},
        {"DepartCode", plant.department}, {"DayOfUse", 0},
        {"MyDescription", r.remark},      {"PersonCode", kPersonCode},
    };
    if (plant.erpLinePerItem) {
        v << QPair<QString, QVariant>{"SumOfAmount", Money().toVariant()};
        for (const char* flag :
             {"IsConfirm", "IsCancel", "GLStartPosting", "BillStatus", "IsPostGL", "IsProcessOK"})
            v << QPair<QString, QVariant>{flag, 0};
        v << QPair<QString, QVariant>{"IsCompleteSave", 1};
        v << QPair<QString, QVariant>{"GLTransData", 0};
        v << QPair<QString, QVariant>{"CreatorCode", kErpCreator};
        v << QPair<QString, QVariant>{"CreateDateTime", r.now};
        for (const char* flag : {"PrintCount", "IsImport", "ISEXPORT"})
            v << QPair<QString, QVariant>{flag, 0};
    } else {
        v << QPair<QString, QVariant>{"IsCompleteSave", 1};
        v << QPair<QString, QVariant>{"CreatorCode", kErpCreator};
        v << QPair<QString, QVariant>{"CreateDateTime", r.now};
    }
    return v;
}

// One ERP line from a row of the summary (Plant 2) or of the line list
// (Plant 1); both carry the same field names.
Values erpLine(const IssuePlant& plant, const IssueSaveRequest& r, const GridModel& m, int row,
               int lineNumber) {
    // One rounded value serves both Qty and RemainQty, so a new line starts with its whole
    // quantity remaining and nothing issued. A quantity of 12.34565 becomes 12.3456 in both.
    const QVariant qty = erpMoney(m.value(row, "qty"));
    Values v{
        {"DocNo", r.requisitionNumber},
        {"ItemCode", text(m.value(row, "itemcode"))},
        {"DocDate", r.docDate},
        {"DepartCode", plant.department},
        {"Personcode", kPersonCode},
        {"MyDescription", text(m.value(row, "lot_no"))},
        {"WHCode", text(m.value(row, "whcode"))},
        {"ShelfCode", text(m.value(row, "shelfcode"))},
        {"Qty", qty},
        {"IssQty", Money().toVariant()},
        {"RemainQty", qty},
        {"SumOfCost", Money().toVariant()},
        {"Price", erpMoney(m.value(row, "price"))},
        {"Amount", erpMoney(m.value(row, "amount"))},
        {"UnitCode", text(m.value(row, "unitcode"))},
    };
    // Which columns are added depends on the plant alone, never on the row. run() relies on this:
    // it takes the column names from the first line and sends the other lines as bare values.
    if (plant.erpLinePerItem)
        v << QPair<QString, QVariant>{"OppositeQty", Money().toVariant()};
    v << QPair<QString, QVariant>{"CategoryCode", text(m.value(row, "categorycode"))};
    v << QPair<QString, QVariant>{"GroupCode", text(m.value(row, "groupcode"))};
    v << QPair<QString, QVariant>{"TypeCode", text(m.value(row, "typecode"))};
    v << QPair<QString, QVariant>{"FormatCode", text(m.value(row, "formatcode"))};
    if (plant.erpLinePerItem) {
        v << QPair<QString, QVariant>{"TransState", 0};
        v << QPair<QString, QVariant>{"IsCancel", 0};
    }
    v << QPair<QString, QVariant>{"LineNumber", lineNumber};
    if (plant.erpLinePerItem) {
        v << QPair<QString, QVariant>{"ISEXPORT", 0};
        v << QPair<QString, QVariant>{"SUMOFCOST2", Money().toVariant()};
    }
    v << QPair<QString, QVariant>{"ITEMNAME", text(m.value(row, "itemname"))};
    return v;
}

// Whether the ERP holds a requisition under number (compared as the ERP
// compares its keys).
bool requisitionHeld(QSqlDatabase erp, const QString& number) {
    QSqlQuery q =
        runSql(erp, "select count(*) from BCStkIssue2 where DocNo = :docno", {{":docno", number}});
    return q.next() && q.value(0).toInt() > 0;
}

} // namespace

// Two stored lines of one item with quantities 1.5 and 2.25 and ids 7 and 9 become one row with
// quantity 3.75, placed by id 7. Price is not summed: min() takes one of the lines' prices, while
// amount is added up like the quantity.
QString itemSummaryStatement() {
    // The working table keeps floating numbers; each line's value is taken
    // back to its exact decimal before summing, so the sum is the sum of what
    // the pull computed.
    return "select itemcode, min(lot_no) as lot_no, min(whcode) as whcode,"
           " min(shelfcode) as shelfcode,\n"
           " sum(cast(qty as decimal(30,8))) as qty,"
           " cast(min(price) as decimal(30,8)) as price,\n"
           " sum(cast(amount as decimal(30,8))) as amount, min(unitcode) as unitcode,\n"
           " min(categorycode) as categorycode, min(groupcode) as groupcode,"
           " min(typecode) as typecode, min(formatcode) as formatcode,"
           " min(itemname) as itemname\n"
           "from icitems_detail where docno = :docno\n"
           "group by itemcode\n"
           "order by min(id)";
}

IssueSave::IssueSave(const IssuePlant& plant, GridModel& header, GridModel& lines,
                     GridModel& summary)
    : plant_(plant), header_(header), lines_(lines), summary_(summary) {}

IssueSaveResult IssueSave::run(const IssueSaveRequest& request) {
    IssueSaveResult result;
    std::unique_ptr<Posting> posting;
    try {
        posting =
            std::make_unique<Posting>(dataModule->reportConnection, dataModule->erpConnection);
    } catch (const PostingError&) {
        // This clause must stay ahead of the general one. A PostingError already carries the text
        // to show, and the clause below would put the prefix in front of it and build a new error.
        throw;
    } catch (const std::exception& e) {
        throw PostingError(plant_.headErrorPrefix + errorText(e), false);
    }
    // The requisition number is settled here, under the ERP's number lock
    // held to the end, so that two workstations saving at the same moment
    // cannot both save one number.
    IssueSaveRequest r = request;
    // Cleared before the number step, so that a run refused there does not leave the number of an
    // earlier run behind.
    takenNumber.clear();
    posting->step(plant_.erpHeadErrorPrefix, [&] {
        // The ERP's next number is taken even when the request brings its own, so the checks below
        // run after that call. It is also the replacement at hand if the offered number turns out
        // to be used.
        const QString erpOffer = posting->takeErpNumber("Get_IKDocno");
        if (r.requisitionNumber.isEmpty()) {
            r.requisitionNumber = erpOffer;
            return;
        }
        // A number the ERP does not hold is kept as it is, whether typed or offered. From here on
        // the number is known to be taken: a typed one is refused, an offered one is replaced.
        if (!requisitionHeld(posting->erpDatabase(), r.requisitionNumber))
            return;
        if (!r.offeredNumber)
            throw IssueRefusal(QStringLiteral("เลขที่ใบขอเบิกสินค้า ") + r.requisitionNumber +
                               QStringLiteral(" มีอยู่แล้วใน ERP กรุณาใช้เลขที่อื่น "
                                              "ไม่ได้บันทึกรายการใด"));
        // Another workstation saved the offered number meanwhile.
        if (requisitionHeld(posting->erpDatabase(), erpOffer))
            throw IssueRefusal(QStringLiteral("เลขที่ใบขอเบิกสินค้า ") + erpOffer +
                               QStringLiteral(" มีอยู่แล้วใน ERP กรุณาขอเลขที่ใหม่ "
                                              "ไม่ได้บันทึกรายการใด"));
        // If the screen offered 0007, the ERP holds it by now and the next number is 0008, then
        // replacedNumber becomes 0007 and the save goes on under 0008.
        result.replacedNumber = r.requisitionNumber;
        r.requisitionNumber = erpOffer;
    });
    takenNumber = r.requisitionNumber;
    result.requisitionNumber = r.requisitionNumber;
    QSqlDatabase report = posting->workingDatabase();
    QSqlDatabase erp = posting->erpDatabase();
    // Bound only after the number step, since that step may have changed the number. The request
    // itself keeps the old one, so the code below has to read r.
    const SqlParams byDocno{{":docno", r.requisitionNumber}};
    const int lineCount = lines_.rowCount();
    // Each line is counted twice, once for the working table and once for the ERP. Where the ERP
    // gets one line per item the total is corrected after the summary is read: 40 lines of 5 items
    // start at 80 and then become 45.
    int total = lineCount * 2;
    int done = 0;
    auto reportProgress = [&](int add) {
        done += add;
        if (progress)
            progress(done, total);
    };

    // Replacing a stored working set of this number is part of the save, so
    // that a pull, or a save that fails, never loses it.
    posting->step(plant_.headErrorPrefix, [&] {
        runSql(report, "delete from icitems_detail where docno = :docno", byDocno);
        runSql(report, "delete from icitems where docno = :docno", byDocno);
        result.reportStatements += 2;
    });

    posting->step(plant_.headErrorPrefix, [&] {
        Values v;
        // id is left to the database to generate, and product_id is written by a later step of its
        // own.
        for (const QString& f : headerFields()) {
            if (f == "id" || f == "product_id")
                continue;
            // An empty header model still gives a complete row, with nulls in all fields but the
            // two number fields.
            QVariant value = header_.rowCount() > 0 ? header_.value(0, f) : QVariant();
            // The number in the model dates from the pull and may differ from the one settled
            // above, so the settled one is written.
            if (f == "docno" || f == "doc_refno")
                value = r.requisitionNumber;
            v << QPair<QString, QVariant>{f, value};
        }
        posting::RowInserter ins(report, "icitems", namesOf(v));
        ins.addRow(valuesOf(v));
        ins.flush();
        ++result.reportStatements;
        bool ok = false;
        // A driver may give no usable id. The conversion then fails or yields zero or less, and
        // the id is looked up by number instead.
        result.headerId = ins.lastInsertId().toInt(&ok);
        if (!ok || result.headerId <= 0) {
            // The old rows of this number were deleted above, so the newest
            // header of the number is the one just stored.
            QSqlQuery q =
                runSql(report, "select max(id) from icitems where docno = :docno", byDocno);
            ++result.reportStatements;
            // max() without a group returns one row even when no header matches, so it is the null
            // that shows a missing header.
            if (!q.next() || q.value(0).isNull())
                throw DbError(QStringLiteral("icitems: no id"));
            result.headerId = q.value(0).toInt();
        }
    });

    posting->step(plant_.detailErrorPrefix, [&] {
        QStringList columns;
        for (const QString& f : lineFields())
            if (f != "id" && f != "gr_id")
                columns << f;
        posting::RowInserter ins(report, "icitems_detail", columns);
        int sent = 0;
        // The inserter's value is treated as a running count, while reportProgress() adds
        // increments. Calls with 100 and then 150 therefore add 100 and 50.
        ins.progress = [&](int rows) {
            reportProgress(rows - sent);
            sent = rows;
        };
        for (int row = 0; row < lineCount; ++row) {
            QVariantList values;
            values.reserve(columns.size());
            for (const QString& f : std::as_const(columns)) {
                // Links the line to the header stored in the step before; the value in the list is
                // ignored, as it is for the two number fields.
                if (f == "item_id")
                    values << result.headerId;
                else if (f == "docno" || f == "refno")
                    values << r.requisitionNumber;
                else
                    values << lines_.value(row, f);
            }
            ins.addRow(values);
        }
        ins.flush();
        result.reportStatements += ins.statementsSent();
    });

    posting->step(plant_.headErrorPrefix, [&] {
        // A null product code is bound as an empty string, so having no product chosen does not
        // write NULL into the column.
        runSql(report, "update icitems set product_id = :product where docno = :docno",
               {{":product", r.productCode.isNull() ? QStringLiteral("") : r.productCode},
                {":docno", r.requisitionNumber}});
        ++result.reportStatements;
    });

    const GridModel* erpSource = &lines_;
    if (plant_.erpLinePerItem) {
        posting->step(QString(), [&] {
            // Reads through the connection that has just inserted the lines, so they are visible
            // here before the commit. The rows land in the caller's summary model, which stays
            // filled if a later step fails; clearing it is up to the caller.
            QSqlQuery q = runSql(report, itemSummaryStatement(), byDocno);
            ++result.reportStatements;
            summary_.loadFrom(q);
        });
        erpSource = &summary_;
        // The lines already sent stay counted in done; only the expected number of ERP rows is
        // replaced.
        total = lineCount + summary_.rowCount();
        if (progress)
            progress(done, total);
    }

    posting->step(plant_.erpHeadErrorPrefix, [&] {
        insertRow(erp, "BCStkIssue2", erpHeader(plant_, r));
        ++result.erpStatements;
    });

    posting->step(plant_.erpDetailErrorPrefix, [&] {
        const int n = erpSource->rowCount();
        // Without lines the requisition consists of its header alone. The check has to come before
        // row 0 is read for the column names.
        if (n == 0)
            return;
        // Line numbers start at 0 and follow the row order of the source, here and in the loop
        // below.
        const Values first = erpLine(plant_, r, *erpSource, 0, 0);
        posting::RowInserter ins(erp, "BCStkIssueSub2", namesOf(first));
        int sent = 0;
        ins.progress = [&](int rows) {
            reportProgress(rows - sent);
            sent = rows;
        };
        ins.addRow(valuesOf(first));
        for (int row = 1; row < n; ++row)
            ins.addRow(valuesOf(erpLine(plant_, r, *erpSource, row, row)));
        ins.flush();
        result.erpStatements += ins.statementsSent();
    });

    // The models are still as the pull left them up to this point, so an exception from any step
    // or from the commit leaves the working set ready for another try.
    posting->commit();

    // What the database now holds.
    if (header_.rowCount() > 0) {
        header_.setValue(0, "id", result.headerId);
        header_.setValue(0, "docno", r.requisitionNumber);
        header_.setValue(0, "doc_refno", r.requisitionNumber);
        header_.setValue(0, "product_id", r.productCode);
    }
    // Gives the lines in the list the same id and number as the stored ones; the loop counts the
    // rows that were sent.
    for (int row = 0; row < lineCount; ++row) {
        lines_.setValue(row, "item_id", result.headerId);
        lines_.setValue(row, "docno", r.requisitionNumber);
        lines_.setValue(row, "refno", r.requisitionNumber);
    }
    return result;
}

} // namespace zm::issue
