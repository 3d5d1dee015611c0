// The standard groupings of batch records per delivery document, on a small
// fixture in the plant, ERP and report databases.
#include "support/DataModuleFixture.h"

#include "data/BatchGroupings.h"

#include <QSqlRecord>

using namespace zmtest;

namespace {

class BatchGroupings : public DataModuleTest {
protected:
    // The tables are recreated before the connections open, and each test starts from the same
    // rows. The expected sums in the tests are worked out from the numbers inserted here, so a
    // changed quantity has to be followed through to them.
    void SetUp() override {
        DataModuleTest::SetUp();
        dbs().recreate({Db::Plant, Db::Report, Db::Erp});
        connectAll();
        // Docket DV1: two batches, accelerator 12345 ml in all, with a Dockets row.
        // Docket DV2: one batch, no Dockets row, a mix design the ERP does not know.
        const char* batch = "insert into BatchRecords (BatchRecID, DocketID, DocketNum, "
                            "Batch_Date, Batch_Time, MixDesign, Agg1, Agg2, Agg3, Agg4, Cemt1, "
                            "Cemt2, Addmix2) values (?,?,?,?,?,?,?,?,?,?,?,?,?)";
        const QDateTime day(QDate(2026, 12, 1), QTime(0, 0));
        dbs().exec(Db::Plant, batch,
                   {1, "DV1", "SN1", day, "08:00", "2220001", 100, 600, 200, 900, 150, 50, 12000});
        dbs().exec(Db::Plant, batch,
                   {2, "DV1", "SN1", day, "08:10", "2220001", 110, 610, 210, 910, 160, 60, 345});
        dbs().exec(Db::Plant, batch,
                   {3, "DV2", "SN2", day, "09:00", "XX-NONE", 0, 500, 0, 800, 100, 0, 0});
        dbs().exec(Db::Plant, "insert into Dockets (DocketID, DocketNum, QtyDocket, MixGroup) "
                              "values ('DV1', 'SN1', 6.5, '240 KSC')");
        dbs().exec(Db::Erp, "insert into BCItem (Code, Name1) values ('2220001', ?)",
                   {QString::fromUtf8("คอนกรีต 240")});
        // Both rows carry the same dono and must collapse into one delivery order. Stone lies in
        // agg1qnt and agg4qnt: 300 + 200 and 310 + 210, together 1020.
        const char* p1 = "insert into plant1_report (indexid, dono, plantid, mixdate, productid, "
                         "recipeid, customid, agg1qnt, agg2qnt, agg3qnt, agg4qnt, cement1qnt, "
                         "cement2qnt, cement3qnt, admix1qnt, admix2qnt, mixqnt) "
                         "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
        dbs().exec(Db::Report, p1,
                   {1, "044788", "P1", QDateTime(QDate(2026, 12, 2), QTime(7, 0)), "A240", "R240",
                    "C01", 300, 0, 700, 200, 0, 250, 50, 1.5, 2.0, 1.24});
        dbs().exec(Db::Report, p1,
                   {2, "044788", "P1", QDateTime(QDate(2026, 12, 2), QTime(7, 5)), "A240", "R240",
                    "C01", 310, 0, 710, 210, 0, 260, 60, 1.5, 2.0, 1.27});
        dbs().exec(Db::Report, "insert into plant1_customer (code, name1) values ('C01', ?)",
                   {QString::fromUtf8("บริษัท ก")});
    }

    // Reads the whole result into maps keyed by column name, in the order the query returned the
    // rows. The keys are case-sensitive, so a test must spell a name as the query returns it, and
    // of two columns with the same name the later one wins.
    QList<QVariantMap> rowsOf(zm::Connection& c, const QString& sql, const zm::SqlParams& p = {}) {
        QList<QVariantMap> out;
        QSqlQuery q = zm::runSql(c, sql, p);
        while (q.next()) {
            QVariantMap row;
            for (int i = 0; i < q.record().count(); ++i)
                row.insert(q.record().fieldName(i), q.value(i));
            out << row;
        }
        return out;
    }
};

} // namespace

// Runs without a condition and sorted by DocketID, so DV1 comes first. DV2 has neither a Dockets
// row nor an ERP item and must still appear.
TEST_F(BatchGroupings, PlantTwoDocketLines) {
    const auto rows =
        rowsOf(module->plantConnection,
               zm::batches::plant2DocketLines(module->plantDialect(), "", "B.DocketID", true));
    ASSERT_EQ(rows.size(), 2);
    const QVariantMap& a = rows[0];
    EXPECT_EQ(a["DocketID"].toString(), "DV1");
    EXPECT_EQ(a["qty"].toInt(), 2);
    // 12000 + 345 ml are 12.345 litres, shown as text with two decimals.
    EXPECT_EQ(a["sika"].toString(), "12.35"); // 12345 ml
    // Sand is Agg2 plus Agg3 over both batches, 1620 in all.
    EXPECT_EQ(a["sand"].toInt(), 600 + 200 + 610 + 210);
    EXPECT_EQ(a["SanTotal"].toInt(), a["sand"].toInt());
    EXPECT_EQ(a["Agg4"].toInt(), 1810);
    // Cemt1 gives 150 + 160 = 310, and Cemt2 below gives 50 + 60 = 110.
    EXPECT_EQ(a["hybirdcement"].toInt(), 310);
    EXPECT_EQ(a["p1cement"].toInt(), 110);
    // toInt() turns null into 0 as well, so this check accepts either.
    EXPECT_EQ(a["plastocrete"].toInt(), 0);
    EXPECT_EQ(a["Name1"].toString(), QString::fromUtf8("คอนกรีต 240"));
    EXPECT_EQ(a["MixGroup"].toString(), "240 KSC");
    EXPECT_FALSE(a["BatchFullDate"].toString().isEmpty());
    const QVariantMap& b = rows[1];
    EXPECT_EQ(b["DocketID"].toString(), "DV2");
    // A missing partner row has to show as null, which a reader can tell from a real zero.
    EXPECT_TRUE(b["QtyDocket"].isNull()); // no Dockets row
    EXPECT_TRUE(b["MixGroup"].isNull());
    EXPECT_TRUE(b["Name1"].isNull()); // no ERP item
    EXPECT_EQ(b["sika"].toString(), "0.00");
}

TEST_F(BatchGroupings, PlantTwoReceiptSumsForChosenDockets) {
    zm::SqlParams p;
    // Besides returning the condition, this call fills p with the keys, so it must come before the
    // query and the same p must be passed along.
    const QString cond = zm::keyListCondition("B.DocketID", "k", {"DV1"}, p);
    const auto rows = rowsOf(module->plantConnection, zm::batches::plant2ReceiptSums(cond), p);
    ASSERT_EQ(rows.size(), 1);
    // 600 + 200 + 610 + 210. If DV2 slipped in, its Agg2 of 500 would raise the sum to 2120.
    EXPECT_EQ(rows[0]["Agg2"].toInt() + rows[0]["Agg3"].toInt(), 1620);
    EXPECT_EQ(rows[0]["hybirdcement"].toInt(), 310);
}

TEST_F(BatchGroupings, PlantOneLinesAddBothBinsOfStone) {
    const auto lines = rowsOf(module->reportConnection, zm::batches::plant1DeliveryOrderLines(""));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_DOUBLE_EQ(lines[0]["stone"].toDouble(), 300 + 200 + 310 + 210);
    // The number is handled as text: the leading zero of 044788 survives behind the DP prefix.
    EXPECT_EQ(lines[0]["documentno"].toString(), "DP044788");
    // 1.24 + 1.27 = 2.51, given with one decimal.
    EXPECT_DOUBLE_EQ(lines[0]["qnt"].toDouble(), 2.5);
    EXPECT_EQ(lines[0]["name1"].toString(), QString::fromUtf8("บริษัท ก"));
    EXPECT_FALSE(lines[0]["lotdate"].toString().isEmpty());
    // A group covers several mix dates, so the order is given as an aggregate, the earliest of
    // them.
    const auto sums =
        rowsOf(module->reportConnection, zm::batches::plant1ReceiptSums("", "min(R.mixdate) desc"));
    ASSERT_EQ(sums.size(), 1);
    // agg1qnt holds both stone bins here; the first bin alone would be 610.
    EXPECT_DOUBLE_EQ(sums[0]["agg1qnt"].toDouble(), 1020);
    EXPECT_EQ(sums[0]["plantid"].toString(), "P1");
}

// The second key contains quotes and SQL words. Pasted into the statement it would make the
// condition true for every row; as a bound value it is just a docket number that matches nothing.
TEST_F(BatchGroupings, KeyListsAreBoundOneByOne) {
    zm::SqlParams p;
    const QString cond = zm::keyListCondition("B.DocketNum", "k", {"SN1", "x') or ('1'='1"}, p);
    // Placeholders are the given prefix and a running number, so two key lists in one statement
    // need different prefixes.
    EXPECT_EQ(cond, "B.DocketNum in (:k0,:k1)");
    const auto rows = rowsOf(module->plantConnection,
                             zm::batches::plant2DocketLines(module->plantDialect(), cond), p);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["DocketNum"].toString(), "SN1");
    zm::SqlParams none;
    // An empty list gives a condition that is false for every row, so choosing no keys selects
    // nothing rather than everything.
    EXPECT_EQ(zm::keyListCondition("B.DocketNum", "k", {}, none), "1=0");
}
