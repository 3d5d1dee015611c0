// The posting pieces every ERP save is made of: chunked multi-row inserts,
// docket marks re-read under a lock, and a remaining quantity reduced from
// what the database holds.
#include "support/DataModuleFixture.h"

#include "data/PostingRows.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace zmtest;
namespace posting = zm::posting;

namespace {

class PostingRows : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        connectAll();
        dbs().exec(Db::Erp, "delete from processstock");
        dbs().exec(Db::Erp, "delete from BCPurchaseOrderSub");
        dbs().exec(Db::Plant, "delete from BatchRecords");
    }

    QSqlDatabase erp() { return module->erpConnection.database(); }
    QSqlDatabase plant() { return module->plantConnection.database(); }

    // The server's own count of insert statements on a connection.
    static int insertsSent(QSqlDatabase db) {
        QSqlQuery q = zm::runSql(db, "show session status like 'Com_insert'");
        EXPECT_TRUE(q.next());
        return q.value(1).toInt();
    }
};

} // namespace

TEST_F(PostingRows, RepeatedRowsTravelFiftyToAStatementWithEveryValueBound) {
    const int before = insertsSent(erp());
    posting::RowInserter insert(
        erp(), "processstock",
        {"ItemCode", "DocDate", "ProcessFlag", {"CreateDateTime", "CURRENT_TIMESTAMP"}});
    EXPECT_EQ(insert.boundColumnCount(), 3);
    for (int i = 0; i < 120; ++i)
        insert.addRow({i == 7 ? QString("x');drop table bcitem;#") : QString("I%1").arg(i),
                       "2026-12-20 00:00:00", i});
    EXPECT_EQ(insert.statementsSent(), 2);
    insert.flush();
    EXPECT_EQ(insert.statementsSent(), 3);
    EXPECT_EQ(insert.rowsSent(), 120);
    EXPECT_EQ(insertsSent(erp()) - before, 3);
    EXPECT_TRUE(insert.lastStatement().startsWith(
        "insert into processstock (ItemCode,DocDate,ProcessFlag,CreateDateTime) values"));
    EXPECT_EQ(dbs().scalar(Db::Erp, "select count(*) from processstock").toInt(), 120);
    EXPECT_EQ(dbs().scalar(Db::Erp, "select ItemCode from processstock where ProcessFlag = 7"),
              "x');drop table bcitem;#");
    EXPECT_EQ(dbs()
                  .scalar(Db::Erp, "select count(*) from processstock where ProcessFlag = 119 "
                                   "and ItemCode = 'I119' and CreateDateTime is not null")
                  .toInt(),
              1);
    EXPECT_TRUE(dbs().scalar(Db::Erp, "select count(*) from bcitem").isValid());
}

TEST_F(PostingRows, OneRowPerStatementWritesTheSameRowsWithAStatementEach) {
    // The benchmarks' baseline: the same rows as the multi-row inserts, one
    // statement each, as the server counts them.
    auto write = [&](bool perRow, const QString& prefix) {
        posting::RowInserter::setOneRowPerStatement(perRow);
        const int before = insertsSent(erp());
        posting::RowInserter insert(
            erp(), "processstock",
            {"ItemCode", "DocDate", "ProcessFlag", {"CreateDateTime", "CURRENT_TIMESTAMP"}});
        posting::RowInserter::setOneRowPerStatement(false);
        for (int i = 0; i < 60; ++i)
            insert.addRow({prefix + QString::number(i), "2026-12-20 00:00:00", i});
        insert.flush();
        EXPECT_EQ(insert.rowsSent(), 60);
        return std::pair{insert.statementsSent(), insertsSent(erp()) - before};
    };
    EXPECT_EQ(write(false, "M"), (std::pair{2, 2}));
    EXPECT_EQ(write(true, "R"), (std::pair{60, 60}));
    EXPECT_FALSE(posting::RowInserter::oneRowPerStatement());
    const QString rows =
        "select group_concat(concat(substr(ItemCode, 2), '/', ProcessFlag, '/', "
        "DocDate) order by ProcessFlag) from processstock where ItemCode like :pattern";
    QSqlQuery m = zm::runSql(erp(), rows, {{":pattern", "M%"}});
    QSqlQuery r = zm::runSql(erp(), rows, {{":pattern", "R%"}});
    ASSERT_TRUE(m.next() && r.next());
    EXPECT_FALSE(m.value(0).toString().isEmpty());
    EXPECT_EQ(m.value(0).toString(), r.value(0).toString());
}

TEST_F(PostingRows, MarkedKeysAreFoundUnderALockInTheOrderGivenAndMarksAreSetForEveryKey) {
    // 2,100 dockets: more than one statement's worth of keys.
    QStringList keys;
    QStringList values;
    for (int i = 0; i < 2100; ++i) {
        keys << QString("DV%1").arg(i, 5, 10, QChar('0'));
        const char* mark = i == 1500 ? "1" : i == 2050 ? "0" : "null";
        values << QString("('%1', %2)").arg(keys.last(), mark);
    }
    keys[3] = "DV'00003";
    values[3] = "('DV''00003', 1)";
    dbs().exec(Db::Plant,
               "insert into BatchRecords (DocketID, RecordSave) values " + values.join(','));
    const posting::MarkTarget target{"BatchRecords", "DocketID", "RecordSave"};
    const zm::Dialect dialect = module->plantDialect();

    // Compared as the database compares: a key in other case still matches.
    QStringList asked = keys;
    asked[1500] = "dv01500";
    ASSERT_TRUE(plant().transaction());
    EXPECT_EQ(posting::findMarkedKeys(plant(), dialect, target, asked),
              (QStringList{"DV'00003", "dv01500", "DV02050"}));

    // The rows stay locked: another connection's locking read gives up.
    QSqlQuery other(dbs().connection(Db::Plant));
    ASSERT_TRUE(other.exec("set session innodb_lock_wait_timeout = 1"));
    EXPECT_FALSE(
        other.exec("select RecordSave from BatchRecords where DocketID = 'DV00010' for update"));
    EXPECT_TRUE(other.lastError().databaseText().contains("Lock wait timeout"))
        << other.lastError().databaseText().toStdString();

    posting::setMarks(plant(), target, keys);
    ASSERT_TRUE(plant().commit());
    EXPECT_EQ(
        dbs().scalar(Db::Plant, "select count(*) from BatchRecords where RecordSave = 1").toInt(),
        2100);
    EXPECT_TRUE(posting::findMarkedKeys(plant(), dialect, target, {}).isEmpty());
}

TEST_F(PostingRows, ARemainingQuantityIsReducedFromTheStoredValueAndNeverBelowZero) {
    struct Case {
        QVariant stored; // invalid: no line
        const char* consumed;
        bool whole;
        bool found, refused;
        const char* after; // stored afterwards
    } cases[] = {
        {"5000", "1200", true, true, false, "3800.0000"},
        {"5000.5", "1200", true, true, false, "3800.0000"}, // 5000.5 counts as 5000
        {"1200", "1200", true, true, false, "0.0000"},
        {"1199", "1200", true, true, true, "1199.0000"},
        {"10.25", "0.5", false, true, false, "9.7500"},
        {{}, "0", true, false, false, nullptr},
        {{}, "1", true, false, true, nullptr},
    };
    const zm::Dialect dialect = module->erpDialect();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.consumed) + " of " + c.stored.toString().toStdString());
        dbs().exec(Db::Erp, "delete from BCPurchaseOrderSub");
        dbs().exec(Db::Erp, "insert into BCPurchaseOrderSub (DocNo, ItemCode, RemainQty) values "
                            "('PO-OTHER', 'I1', 777)");
        if (c.stored.isValid())
            dbs().exec(Db::Erp,
                       "insert into BCPurchaseOrderSub (DocNo, ItemCode, RemainQty) "
                       "values ('PO-1', 'I1', ?)",
                       {c.stored});
        const posting::RemainingTarget target{
            "BCPurchaseOrderSub", "RemainQty", {{"DocNo", "PO-1"}, {"ItemCode", "I1"}}};
        const auto result =
            posting::reduceRemaining(erp(), dialect, target, zm::Money::parse(c.consumed), c.whole);
        EXPECT_EQ(result.found, c.found);
        EXPECT_EQ(result.refused, c.refused);
        if (c.after)
            EXPECT_EQ(dbs()
                          .scalar(Db::Erp, "select cast(RemainQty as char) from "
                                           "BCPurchaseOrderSub where DocNo = 'PO-1'")
                          .toString(),
                      c.after);
        EXPECT_EQ(dbs()
                      .scalar(Db::Erp, "select cast(RemainQty as char) from BCPurchaseOrderSub "
                                       "where DocNo = 'PO-OTHER'")
                      .toString(),
                  "777.0000");
    }
}

TEST_F(PostingRows, LockingReadsAreWrittenForEachDialect) {
    const zm::Dialect sqlServer(zm::Provider::SQLServer, "RI63");
    const zm::Dialect mySql(zm::Provider::MySQL, "RI63");
    EXPECT_EQ(posting::lockedTable(sqlServer, "BatchRecords"),
              "BatchRecords with (updlock, rowlock, holdlock)");
    EXPECT_EQ(posting::lockingSuffix(sqlServer), "");
    EXPECT_EQ(posting::lockedTable(mySql, "BatchRecords"), "BatchRecords");
    EXPECT_EQ(posting::lockingSuffix(mySql), " for update");
}
