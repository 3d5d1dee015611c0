// Statement texts of the SQL Server dialect (there is no SQL Server here, so
// its forms are checked as text), the MySQL procedure call, and a SQL Server
// connection that cannot reach its server.
#include "support/DataModuleFixture.h"

#include "data/BatchGroupings.h"
#include "data/Dialect.h"

#include <QElapsedTimer>
#include <QSqlRecord>

using namespace zmtest;

TEST(SqlServerDialect, StatementPieces) {
    const zm::Dialect t(zm::Provider::SQLServer, "RI63");
    EXPECT_EQ(t.function("Get_GRDocno"), "dbo.Get_GRDocno()");
    EXPECT_EQ(t.function("ThaidateFullMounth", "B.Batch_Date"),
              "dbo.ThaidateFullMounth(B.Batch_Date)");
    EXPECT_EQ(t.erpTable("BCITEM"), "RI63.dbo.BCITEM");
    EXPECT_EQ(zm::Dialect(zm::Provider::SQLServer, "RI64").erpTable("BCITEM"), "RI64.dbo.BCITEM");
    EXPECT_EQ(t.thaiCollate(), " COLLATE Thai_CI_AI");
    EXPECT_EQ("SELECT " + t.top(1000) + "roworder", "SELECT TOP (1000) roworder");
    EXPECT_EQ(t.limit(1000), "");
    EXPECT_EQ(t.quoteName("BCSaleOrderSub"), "[BCSaleOrderSub]");
    EXPECT_EQ(t.concat({"code", "'    '", "name1"}), "code+'    '+name1");
    EXPECT_EQ(t.procedureCall("Finishgood", {"DocNo"}), "exec Finishgood @DocNo=:DocNo");
    EXPECT_EQ(t.procedureCall("P", {"A", "B"}), "exec P @A=:A, @B=:B");
}

TEST(MySqlDialect, StatementPieces) {
    const zm::Dialect m(zm::Provider::MySQL, "t1_erp");
    EXPECT_EQ(m.function("Get_GRDocno"), "Get_GRDocno()");
    EXPECT_EQ(m.erpTable("BCITEM"), "`t1_erp`.BCITEM");
    EXPECT_EQ(m.thaiCollate(), "");
    EXPECT_EQ(m.top(5), "");
    EXPECT_EQ(m.limit(5), " LIMIT 5");
    EXPECT_EQ(m.concat({"code", "'    '", "name1"}), "concat(code,'    ',name1)");
}

TEST(SqlServerDialect, PlantDocketLineJoinsTheErpItemByThreePartNameAndCollation) {
    const QString sql = zm::batches::plant2DocketLines(zm::Dialect(zm::Provider::SQLServer, "RI63"),
                                                       "B.DocketNum in (:k0)", "", true);
    EXPECT_TRUE(
        sql.contains("left join RI63.dbo.BCITEM I on B.MixDesign = I.Code COLLATE Thai_CI_AI"))
        << sql.toStdString();
    EXPECT_TRUE(sql.contains("dbo.ThaidateFullMounth(B.Batch_Date) as BatchFullDate"));
    // Integer division would turn 12345 ml into 12 litres on SQL Server.
    EXPECT_TRUE(sql.contains("round(B.Addmix2 / 1000.0, 2) as sika"));
}

TEST(SqlServerConnection, UnreachableServerFailsQuicklyWithAClearError) {
    zm::Connection c("probe", zm::Provider::SQLServer, 5300, "ZMPlant");
    c.setServer("127.0.0.1");
    c.setPort(9); // discard port: nothing listens
    c.setUserName("sa");
    c.setPassword("not-shown");
    QElapsedTimer timer;
    timer.start();
    try {
        c.open();
        FAIL() << "opened a connection to a port where nothing listens";
    } catch (const zm::DbError& e) {
        EXPECT_TRUE(e.text().contains("Unable to connect")) << e.text().toStdString();
        EXPECT_FALSE(e.text().contains("not-shown")) << e.text().toStdString();
    }
    EXPECT_LT(timer.elapsed(), 30000);
    EXPECT_FALSE(c.isOpen());
}

class ProcedureCall : public DataModuleTest {};

TEST_F(ProcedureCall, MySqlCallReturnsTheProceduresRowsWithAnEscapedValue) {
    connectAll();
    dbs().exec(Db::Report, "create procedure echo_text(in t varchar(100)) select t as echoed, "
                           "char_length(t) as len");
    const QString tricky = QString::fromUtf8("ทราย'); drop table access_log; -- \\");
    QSqlQuery q = module->callProcedure(module->reportConnection, "echo_text", {{"t", tricky}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("echoed").toString(), tricky);
    EXPECT_EQ(q.value("len").toInt(), tricky.size());
    q = QSqlQuery();
    // The connection is usable for the next statement (no results left pending).
    EXPECT_EQ(module->reportInteger("select 7"), 7);
    EXPECT_TRUE(dbs().scalar(Db::Report, "select count(*) from access_log").isValid());
    dbs().exec(Db::Report, "drop procedure echo_text");
}
