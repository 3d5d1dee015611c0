// A month and more of dockets under SQL Server's parameter limit: the pulls
// and the pickers run with every plant and ERP statement checked in its SQL
// Server form, as a SQL Server connection would refuse it, on the stand-ins.
#include "issue/IssueTestFixture.h"

#include "core/KeyList.h"
#include "data/BatchGroupings.h"
#include "data/JsonKeys.h"
#include "data/Sql.h"
#include "data/StatementRecorder.h"
#include "issue/Plant2IssueWindow.h"
#include "receipt/Plant2ReceiptBatchPicker.h"

#include <QPointer>
#include <QScopeGuard>

using namespace issuetest;

namespace {

constexpr int kDockets = 5000;

class SqlServerLimits : public IssueTest {
protected:
    void SetUp() override {
        IssueTest::SetUp();
        zm::StatementRecorder::clear();
        zm::StatementRecorder::start({dbs().name(Db::Plant), dbs().name(Db::Erp)});
    }
    void TearDown() override {
        zm::StatementRecorder::stop();
        zm::StatementRecorder::clear();
        IssueTest::TearDown();
    }

    // kDockets dockets of one batch each over August 2021, numbered so that
    // their order by number is not their order by date.
    static QStringList addDockets() {
        QStringList rows;
        QStringList numbers;
        for (int i = 0; i < kDockets; ++i) {
            const QString num = QString("SN%1").arg((i * 7919) % kDockets, 7, 10, QChar('0'));
            numbers << num;
            rows << QString("('DV%1', '%2', '2021-08-%3 00:00:00', '08:00:00', '2220000000240', "
                            "1, 2, 0, 3, 4, 5, 0)")
                        .arg(i, 7, 10, QChar('0'))
                        .arg(num)
                        .arg(1 + i % 28, 2, 10, QChar('0'));
        }
        dbs().exec(Db::Plant, "insert into BatchRecords (DocketID, DocketNum, Batch_Date, "
                              "Batch_Time, MixDesign, Agg1, Agg2, Agg3, Agg4, Cemt1, Cemt2, "
                              "Addmix2) values " +
                                  rows.join(','));
        return numbers;
    }

    // The most values any recorded statement binds, and how many statements
    // named a docket list.
    static std::pair<int, int> recordedValues(const QString& keyList) {
        int most = 0, lists = 0;
        for (const QString& sql : zm::StatementRecorder::statements()) {
            most = qMax(most, zm::placeholderCount(sql));
            if (sql.contains(keyList))
                ++lists;
        }
        return {most, lists};
    }
};

} // namespace

TEST_F(SqlServerLimits, AFiveThousandDocketIssuePullBindsNoStatementOverTheLimit) {
    addDockets();
    // As one JSON array where the server reads JSON tables, and one
    // parameter a key in parts under the limit where it does not.
    for (const bool json : {true, false}) {
        SCOPED_TRACE(json ? "JSON keys" : "one parameter a key");
        zm::setJsonKeysAllowed(json);
        const auto allowAgain = qScopeGuard([] { zm::setJsonKeysAllowed(true); });
        zm::StatementRecorder::clear();
        QPointer<zm::Plant2IssueWindow> form = new zm::Plant2IssueWindow;
        form->show();
        dialogs->expectDone();
        zm::setModalHandler([](QDialog& d) {
            search(d, QDate(2021, 8, 1), QDate(2021, 8, 31));
            auto* picker = dynamic_cast<zm::issue::IssueBatchPicker*>(&d);
            EXPECT_EQ(picker->grid()->rowCount(), kDockets);
            picker->grid()->checkAll(true);
            child<QPushButton>(&d, "BtnOK")->click();
            return d.result();
        });
        form->pullButton->click();
        zm::setModalHandler(nullptr);
        dialogs->expectDone();

        // Every docket pulled, in date order and by number within a day, over
        // the statements the keys took.
        const zm::GridModel& source = form->sourceRows();
        ASSERT_EQ(source.rowCount(), kDockets);
        for (int r = 1; r < source.rowCount(); ++r) {
            const QDateTime a = source.value(r - 1, "Batch_Date").toDateTime();
            const QDateTime b = source.value(r, "Batch_Date").toDateTime();
            ASSERT_TRUE(a < b || (a == b && source.value(r - 1, "DocketNum").toString() <
                                                source.value(r, "DocketNum").toString()))
                << "row " << r;
        }
        EXPECT_GT(form->workingLines().rowCount(), 0);
        const auto [most, lists] = recordedValues("B.DocketNum in (");
        EXPECT_LE(most, zm::kMaxParameters);
        if (json) {
            EXPECT_EQ(lists, 1); // one statement, the keys one value
            const auto [jsonMost, jsonLists] = recordedValues(
                "B.DocketNum in (select value from openjson(cast(:k as nvarchar(max))))");
            EXPECT_EQ(jsonLists, 1);
        } else {
            EXPECT_GT(most, 1000); // the parts are as large as the limit allows
            EXPECT_EQ(lists, 2);   // two full parts of one text, and the rest
        }
        delete form;
    }
}

TEST_F(SqlServerLimits, AReceiptPickerLeavingOutFiveThousandDocketsBindsNoStatementOverTheLimit) {
    addDockets();
    // All but the last ten dockets are held by the receipt already.
    QStringList held;
    for (int i = 0; i < kDockets - 10; ++i)
        held << QString("dv%1 ").arg(i, 7, 10, QChar('0')); // as the database compares keys
    zm::Plant2ReceiptBatchPicker picker(nullptr);
    picker.excludedKeys = zm::quoteKeys(held);
    child<QDateEdit>(&picker, "Dtp1")->setDate(QDate(2021, 8, 1));
    child<QDateEdit>(&picker, "Dtp2")->setDate(QDate(2021, 8, 31));
    picker.search();
    dialogs->expectDone();
    QStringList listed;
    for (int r = 0; r < picker.grid()->rowCount(); ++r)
        listed << picker.grid()->model()->value(r, "DocketID").toString();
    listed.sort();
    QStringList expected;
    for (int i = kDockets - 10; i < kDockets; ++i)
        expected << QString("DV%1").arg(i, 7, 10, QChar('0'));
    EXPECT_EQ(listed, expected);
    EXPECT_LE(recordedValues("BatchRecords").first, zm::kMaxParameters);
}

// The check itself: a statement that binds every docket at once is refused
// under the recorder, as SQL Server would refuse it.
TEST_F(SqlServerLimits, ADocketListInOneStatementIsRefusedInItsSqlServerForm) {
    const QStringList numbers = addDockets();
    zm::SqlParams params;
    const QString condition = zm::keyListCondition("B.DocketNum", "k", numbers, params);
    try {
        zm::runSql(
            module->plantConnection, module->plantDialect(),
            [&](const zm::Dialect& plant) {
                return zm::batches::plant2DocketLines(plant, condition);
            },
            params);
        ADD_FAILURE() << "a statement of 5000 values was sent";
    } catch (const zm::DbError& e) {
        EXPECT_TRUE(e.text().startsWith("คำสั่งมีค่ามากเกินไป: 5000 ค่า")) << e.text().toStdString();
    }
}
