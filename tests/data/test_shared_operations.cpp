// The data module's shared operations: statement runners, scalar queries,
// serials, the access log and the date text.
#include "support/DataModuleFixture.h"

#include "ui/BusyPointer.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace zmtest;

namespace {

class SharedOperations : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        connectAll();
        dialogs->expectDone();
    }

    // The server's own message for a statement, as the test's connection gets it.
    static QString serverMessage(Db db, const QString& sql) {
        QSqlQuery q(dbs().connection(db));
        EXPECT_FALSE(q.exec(sql));
        return q.lastError().databaseText();
    }
};

} // namespace

TEST_F(SharedOperations, FailingPlantStatementShowsErrorAndTheServersMessageAndResetsThePointer) {
    const QString sql = "update no_such_table set x = 1";
    const QString message = serverMessage(Db::Plant, sql);
    ASSERT_FALSE(message.isEmpty());
    dialogs->expect(zm::MsgKind::Error, "Error" + message);
    EXPECT_FALSE(module->runOnPlant(sql));
    dialogs->expectDone();
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}

TEST_F(SharedOperations, SuccessfulRunnersLeaveTheNormalPointerEvenWhenItWasBusyBefore) {
    zm::BusyPointer::set();
    EXPECT_TRUE(module->runOnReport("insert into acc_code (debit_gr_acc_code, "
                                    "credit_gr_acc_code) values ('1', '2')"));
    EXPECT_FALSE(zm::BusyPointer::isBusy());
    EXPECT_EQ(dbs().scalar(Db::Report, "select count(*) from acc_code").toInt(), 1);
    dbs().exec(Db::Report, "delete from acc_code");
}

TEST_F(SharedOperations, ScalarQueries) {
    EXPECT_EQ(module->reportText("select username from access_log where 1 = 0"), "");
    EXPECT_EQ(module->reportInteger("select null"), 0);
    EXPECT_EQ(module->reportInteger("select 42"), 42);
    EXPECT_EQ(
        module->reportText("select cast(:t as char(50))", {{":t", QString::fromUtf8("ทราย 'x'")}}),
        QString::fromUtf8("ทราย 'x'"));
    dialogs->expectDone();

    const QString sql = "select nothing from no_such_table";
    const QString message = serverMessage(Db::Report, sql);
    dialogs->expect(zm::MsgKind::Error, message, zm::Yes);
    EXPECT_EQ(module->reportInteger(sql), 0);
    dialogs->expectDone();
    ASSERT_EQ(dialogs->shown().size(), 1);
    EXPECT_EQ(dialogs->shown().last().buttons, zm::Yes | zm::No);
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}

TEST_F(SharedOperations, SerialOneIsWhatTheDatabaseFunctionSaysAndSetSerialAdvancesIt) {
    const QString expected = dbs().scalar(Db::Report, "select get_serial(1)").toString();
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(module->serialNumber(1), expected);
    module->advanceSerial(1);
    dialogs->expectDone();
    const QString next = module->serialNumber(1);
    EXPECT_NE(next, expected);
    EXPECT_EQ(next, dbs().scalar(Db::Report, "select get_serial(1)").toString());
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}

TEST_F(SharedOperations, AccessLogWritesOneRowInEachDatabase) {
    module->userName = QString::fromUtf8("สมชาย");
    module->appVersion = "ZM Build 1.0.0.0";
    module->logAccess("Login");
    const auto plant = dbs().rows(Db::Plant, "select log_user, log_module, log_date is not null, "
                                             "log_time is not null from access_log");
    ASSERT_EQ(plant.size(), 1);
    EXPECT_EQ(plant[0][0].toString(), QString::fromUtf8("สมชาย"));
    EXPECT_EQ(plant[0][1].toString(), "Login");
    EXPECT_EQ(plant[0][2].toInt(), 1);
    EXPECT_EQ(plant[0][3].toInt(), 1);
    const auto report =
        dbs().rows(Db::Report, "select username, module_name, app_version, project_log, "
                               "timestampdiff(second, login_datetime, now()) from access_log");
    ASSERT_EQ(report.size(), 1);
    EXPECT_EQ(report[0][0].toString(), QString::fromUtf8("สมชาย"));
    EXPECT_EQ(report[0][1].toString(), "Login");
    EXPECT_EQ(report[0][2].toString(), "ZM Build 1.0.0.0");
    EXPECT_EQ(report[0][3].toString(), "ZelMoran WinApp");
    EXPECT_LE(qAbs(report[0][4].toInt()), 60);
    dialogs->expectDone();
}

TEST_F(SharedOperations, MissingPlantLogTableIsReportedAndTheReportRowStillWritten) {
    dbs().exec(Db::Plant, "rename table access_log to access_log_away");
    dialogs->expectPrefix(zm::MsgKind::Error, "Error");
    module->logAccess(QString::fromUtf8("Update ระบบ"));
    dialogs->expectDone();
    dbs().exec(Db::Plant, "rename table access_log_away to access_log");
    EXPECT_EQ(dbs()
                  .scalar(Db::Report, "select count(*) from access_log where module_name = ?",
                          {QString::fromUtf8("Update ระบบ")})
                  .toInt(),
              1);
}

TEST_F(SharedOperations, ReportSideLogFailureReachesTheCaller) {
    dbs().exec(Db::Report, "rename table access_log to access_log_away");
    EXPECT_THROW(module->logAccess("Login"), zm::DbError);
    dbs().exec(Db::Report, "rename table access_log_away to access_log");
}

TEST_F(SharedOperations, ErpNumberFunctionsAnswerWithoutSideEffects) {
    for (const char* fn : {"Get_GRDocno", "Get_ICDocno", "Get_IKDocno"}) {
        const QString first = module->erpDocumentNumber(fn);
        EXPECT_FALSE(first.isEmpty()) << fn;
        EXPECT_EQ(module->erpDocumentNumber(fn), first) << fn;
    }
}
