/*
 * Builds, but does not run, the SQL that sums batch rows into lines and receipt totals per
 * delivery document. Each builder joins a select list, the caller's condition, the grouping and an
 * ordering, with newlines between the clauses so that the next can follow. Condition and ordering
 * go in as written, so they must use the aliases in scope where they land, and binding the
 * placeholders is left to the caller.
 */
#include "data/BatchGroupings.h"

namespace zm::batches {
namespace {

// A blank condition drops the whole clause, so the statement covers every row; a bare "where"
// would be a syntax error.
QString whereClause(const QString& condition) {
    return condition.trimmed().isEmpty() ? QString() : "where " + condition + '\n';
}

QString orderClause(const QString& orderBy) {
    return orderBy.trimmed().isEmpty() ? QString() : "order by " + orderBy + '\n';
}

} // namespace

QString plant2DocketLines(const Dialect& plant, const QString& condition, const QString& orderBy,
                          bool withThaiDate) {
    // The batch rows are summed per docket first and the docket and the ERP
    // item joined to the sums afterwards: grouping the joined rows by their
    // long text columns made a year's list several times slower. The caller's
    // condition sees the batch rows as B, as in every grouping here.
    QString sql =
        "select B.DocketID, B.Batch_Date, D.QtyDocket, B.DocketNum, B.MixDesign, I.Name1, "
        "D.MixGroup,\n"
        " B.qty, B.Cemt1, B.Cemt2, B.Agg1, B.Agg2, B.Agg3, B.Agg4,\n"
        " B.Agg2 + B.Agg3 as sand, B.Agg2 + B.Agg3 as SanTotal,\n"
        // Divide by 1000.0: SQL Server divides two integers as integers.
        " round(B.Addmix2 / 1000.0, 2) as sika, 0 as plastocrete,\n"
        " B.Cemt1 as hybirdcement, B.Cemt2 as p1cement, B.DocketID as documentno";
    if (withThaiDate)
        sql += ",\n " + plant.function("ThaidateFullMounth", "B.Batch_Date") + " as BatchFullDate";
    sql += "\nfrom (select B.DocketID, B.Batch_Date, B.DocketNum, B.MixDesign, count(*) as qty,\n"
           "  sum(B.Cemt1) as Cemt1, sum(B.Cemt2) as Cemt2, sum(B.Agg1) as Agg1,"
           " sum(B.Agg2) as Agg2, sum(B.Agg3) as Agg3, sum(B.Agg4) as Agg4,"
           " sum(B.Addmix2) as Addmix2\n"
           "  from BatchRecords B\n";
    if (!condition.trimmed().isEmpty())
        sql += "  where " + condition + '\n';
    // The sums take the alias B again, so the outer columns, joins and ordering read B.Cemt1 as a
    // total. The left joins keep a line without a docket or item, with nulls in QtyDocket,
    // MixGroup or Name1.
    sql += "  group by B.DocketID, B.Batch_Date, B.DocketNum, B.MixDesign) B\n"
           "left join Dockets D on D.DocketNum = B.DocketNum\n"
           "left join " +
           plant.erpTable("BCITEM") + " I on B.MixDesign = I.Code" + plant.thaiCollate() + '\n';
    sql += orderClause(orderBy);
    return sql;
}

// Batch_Date is part of the key, so a docket with batches under two dates gives two rows.
QString plant2ReceiptSums(const QString& condition, const QString& orderBy) {
    QString sql = "select B.DocketID, B.DocketNum, B.MixDesign, B.Batch_Date,\n"
                  " sum(B.Cemt1) as hybirdcement, sum(B.Cemt2) as p1cement, sum(B.Agg1) as Agg1,"
                  " sum(B.Agg2) as Agg2, sum(B.Agg3) as Agg3, sum(B.Agg4) as Agg4\n"
                  "from BatchRecords B\n";
    sql += whereClause(condition);
    sql += "group by B.DocketID, B.DocketNum, B.MixDesign, B.Batch_Date\n";
    sql += orderClause(orderBy);
    return sql;
}

// Only dono is grouped, so min picks one value where batches differ, for each column on its own:
// driverid and truckid may come from different batches. qnt is rounded after summing: three
// batches of 0.24 give 0.7, not 0.6.
QString plant1DeliveryOrderLines(const QString& condition) {
    QString sql =
        "select min(R.indexid) as indexid, concat('DP', R.dono) as documentno, R.dono,\n"
        " get_thaidate_full_month(min(R.mixdate)) as thaidate,"
        " get_thaidate2(min(R.mixdate)) as thaishortdate,"
        " get_thaidate3(min(R.mixdate)) as lotdate,\n"
        " min(R.mixdate) as mixdate, min(R.productid) as productid, min(R.siteid) as siteid,"
        " min(R.recipeid) as recipeid, min(R.driverid) as driverid, min(R.truckid) as truckid,\n"
        " sum(R.agg1qnt) as agg1qnt, sum(R.agg2qnt) as agg2qnt, sum(R.agg3qnt) as agg3qnt,"
        " sum(R.agg4qnt) as agg4qnt,\n"
        " sum(R.cement1qnt) as cement1qnt, sum(R.cement2qnt) as cement2qnt,"
        " sum(R.cement3qnt) as cement3qnt,\n"
        " sum(R.admix1qnt) as plastocrete, sum(R.admix2qnt) as sika, min(C.name1) as name1,\n"
        " round(sum(R.mixqnt), 1) as qnt, sum(R.agg1qnt) + sum(R.agg4qnt) as stone\n"
        "from plant1_report R\n"
        "left join plant1_customer C on R.customid = C.code\n";
    sql += whereClause(condition);
    sql += "group by R.dono\norder by min(R.mixdate)\n";
    return sql;
}

// Here agg1qnt already includes agg4qnt; in plant1DeliveryOrderLines it is the first bin alone and
// the pair is called stone.
QString plant1ReceiptSums(const QString& condition, const QString& orderBy) {
    QString sql =
        "select R.dono, min(R.plantid) as plantid, min(R.mixdate) as mixdate,"
        " min(R.productid) as productid, min(R.siteid) as siteid, min(R.recipeid) as recipeid,"
        " min(R.driverid) as driverid, min(R.truckid) as truckid,\n"
        " sum(R.agg1qnt) + sum(R.agg4qnt) as agg1qnt, sum(R.agg2qnt) as agg2qnt,"
        " sum(R.agg3qnt) as agg3qnt,\n"
        " sum(R.cement1qnt) as cement1qnt, sum(R.cement2qnt) as cement2qnt,"
        " sum(R.cement3qnt) as cement3qnt\n"
        "from plant1_report R\n";
    sql += whereClause(condition);
    sql += "group by R.dono\n";
    sql += orderClause(orderBy);
    return sql;
}

} // namespace zm::batches
