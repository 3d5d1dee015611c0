// The posting piece and the connections under it: a posting runs on
// connections of its own (kept for the next posting after a commit, opened
// again when the server dropped them meanwhile), one posting at a time per thread (later ones wait
// for its end), named locks in both dialects, and a lost connection that is
// opened again outside a transaction and named in Thai inside one.
#include "support/DataModuleFixture.h"

#include "data/Posting.h"
#include "data/Sql.h"

#include <QCoreApplication>
#include <QObject>
#include <QSqlQuery>

using zmtest::Db;
using zmtest::dbs;

namespace {

class PostingTest : public zmtest::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        connectAll();
    }

    static qlonglong sessionOf(QSqlDatabase db) {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec("select connection_id()") && q.next());
        return q.value(0).toLongLong();
    }
    static void kill(Db db, qlonglong session) { dbs().exec(db, QString("kill %1").arg(session)); }
};

TEST_F(PostingTest, APostingRunsOnConnectionsOfItsOwnAndKeepsThemForTheNext) {
    const qlonglong shared = sessionOf(module->reportConnection.database());
    QString handle;
    {
        zm::Posting posting(module->reportConnection, module->erpConnection);
        handle = posting.workingDatabase().connectionName();
        EXPECT_NE(sessionOf(posting.workingDatabase()), shared);
        EXPECT_TRUE(handle.startsWith("report#"));
        EXPECT_TRUE(posting.erpDatabase().connectionName().startsWith("erp#"));
        EXPECT_TRUE(zm::Posting::isOpen());
        zm::runSql(posting.workingDatabase(),
                   "insert into access_log (login_datetime, username) values (now(), 'inside')");
        // Nothing of it is seen from the shared connection before the commit.
        QSqlQuery seen = zm::runSql(module->reportConnection,
                                    "select count(*) from access_log where username = 'inside'");
        ASSERT_TRUE(seen.next());
        EXPECT_EQ(seen.value(0).toInt(), 0);
        EXPECT_EQ(
            dbs()
                .scalar(Db::Report, "select count(*) from access_log where username = 'inside'")
                .toInt(),
            0);
        posting.commit();
    }
    EXPECT_FALSE(zm::Posting::isOpen());
    EXPECT_EQ(dbs()
                  .scalar(Db::Report, "select count(*) from access_log where username = 'inside'")
                  .toInt(),
              1);
    // Committed: its connections stay open for the next posting on the same
    // connections, which takes them without a new handshake.
    EXPECT_TRUE(QSqlDatabase::contains(handle));
    EXPECT_EQ(zm::Posting::keptConnectionCount(), 2);
    {
        zm::Posting next(module->reportConnection, module->erpConnection);
        EXPECT_EQ(next.workingDatabase().connectionName(), handle);
        EXPECT_EQ(zm::Posting::keptConnectionCount(), 0) << "no other statement can use them";
        next.commit();
    }
    // A posting that did not commit closes them.
    {
        zm::Posting failed(module->reportConnection, module->erpConnection);
        EXPECT_EQ(failed.workingDatabase().connectionName(), handle);
    }
    EXPECT_FALSE(QSqlDatabase::contains(handle)) << "its connection is gone";
    EXPECT_EQ(zm::Posting::keptConnectionCount(), 0);
    // Another setting of the shared connection: a new one, not the kept one.
    {
        zm::Posting posting(module->reportConnection);
        handle = posting.workingDatabase().connectionName();
        posting.commit();
    }
    ASSERT_EQ(zm::Posting::keptConnectionCount(), 1);
    module->reportConnection.setUserName(module->reportConnection.userName());
    const QString password = module->reportConnection.password();
    module->reportConnection.setPassword(password + "x");
    module->reportConnection.setPassword(password);
    {
        zm::Posting posting(module->reportConnection);
        EXPECT_EQ(posting.workingDatabase().connectionName(), handle) << "same settings";
        posting.commit();
    }
    zm::Posting::closeKeptConnections();
    EXPECT_FALSE(QSqlDatabase::contains(handle));
}

TEST_F(PostingTest, AKeptConnectionLostBetweenSavesIsOpenedAgain) {
    qlonglong sessions[2] = {0, 0};
    {
        zm::Posting first(module->plantConnection, module->erpConnection);
        sessions[0] = sessionOf(first.workingDatabase());
        sessions[1] = sessionOf(first.erpDatabase());
        first.commit();
    }
    ASSERT_EQ(zm::Posting::keptConnectionCount(), 2);
    // The server drops both sessions while nothing runs on them.
    kill(Db::Plant, sessions[0]);
    kill(Db::Erp, sessions[1]);
    {
        zm::Posting second(module->plantConnection, module->erpConnection);
        EXPECT_NE(sessionOf(second.workingDatabase()), sessions[0]);
        EXPECT_NE(sessionOf(second.erpDatabase()), sessions[1]);
        zm::runSql(second.workingDatabase(),
                   "insert into BatchRecords (DocketID, DocketNum) values ('KEPT1', 'KEPT1')");
        second.commit();
    }
    EXPECT_EQ(dbs()
                  .scalar(Db::Plant, "select count(*) from BatchRecords where DocketID = 'KEPT1'")
                  .toInt(),
              1);
    dbs().exec(Db::Plant, "delete from BatchRecords where DocketID = 'KEPT1'");
}

TEST_F(PostingTest, ASecondPostingWaitsForTheFirstOrIsRefused) {
    QObject context;
    QStringList ran;
    {
        zm::Posting first(module->reportConnection);
        EXPECT_TRUE(zm::Posting::deferWhileOpen(&context, [&] { ran << "later"; }));
        try {
            zm::Posting second(module->reportConnection);
            ADD_FAILURE() << "a second posting in the same thread opened";
        } catch (const zm::PostingError& e) {
            EXPECT_EQ(e.message(), zm::Posting::busyText());
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(ran.isEmpty()) << "nothing runs while the first is open";
    }
    EXPECT_FALSE(zm::Posting::deferWhileOpen(&context, [&] { ran << "now"; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, QStringList{"later"});
}

TEST_F(PostingTest, NamedLocksInBothDialects) {
    // On MySQL the lock is held to the end of the posting, then released.
    const QString name = "ZM test lock " + dbs().name(Db::Report);
    {
        zm::Posting posting(module->reportConnection);
        posting.lockName(zm::Posting::Side::Working, name);
        EXPECT_EQ(dbs().scalar(Db::Report, "select is_free_lock(?)", {name}).toInt(), 0);
        posting.commit();
        EXPECT_EQ(dbs().scalar(Db::Report, "select is_free_lock(?)", {name}).toInt(), 1);
    }
    {
        zm::Posting posting(module->reportConnection);
        posting.lockName(zm::Posting::Side::Working, name);
    }
    EXPECT_EQ(dbs().scalar(Db::Report, "select is_free_lock(?)", {name}).toInt(), 1)
        << "released by the rollback";
}

TEST_F(PostingTest, ALostConnectionIsOpenedAgainOutsideATransactionAndNamedInsideOne) {
    struct Case {
        zm::Connection* connection;
        Db db;
        const char* told;
    } cases[] = {{&module->plantConnection, Db::Plant, "โรงงาน (plant)"},
                 {&module->erpConnection, Db::Erp, "ERP"},
                 {&module->reportConnection, Db::Report, "รายงาน (report)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        kill(c.db, sessionOf(c.connection->database()));
        {
            QSqlQuery q = zm::runSql(*c.connection, "select 7");
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toInt(), 7);
        }

        {
            zm::ScopedTransaction transaction(*c.connection);
            kill(c.db, sessionOf(c.connection->database()));
            try {
                zm::runSql(*c.connection, "select 8");
                ADD_FAILURE() << "a statement ran on a connection lost inside a transaction";
            } catch (const zm::DbError& e) {
                EXPECT_TRUE(e.connectionLost());
                EXPECT_EQ(e.text(), QString("การเชื่อมต่อกับฐานข้อมูล %1 ขาดหาย กรุณาลองใหม่อีกครั้ง")
                                        .arg(QString::fromUtf8(c.told)));
            }
            transaction.rollback();
        }
        EXPECT_TRUE(zm::runSql(*c.connection, "select 9").next()) << "and comes back after";
    }
}

} // namespace
