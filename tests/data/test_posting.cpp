// The posting piece and the connections under it: a posting runs on
// connections of its own (kept for the next posting after a commit, opened
// again when the server dropped them meanwhile), one posting at a time per thread (later ones wait
// for its end), named locks in both dialects, and a lost connection that is
// opened again outside a transaction and named in Thai inside one.
#include "support/DataModuleFixture.h"

#include "data/Posting.h"
#include "data/PostingRows.h"
#include "data/PreparedStatements.h"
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
    // A counter of the session's own, read without a statement of ZM's.
    static qlonglong sessionStatus(QSqlDatabase db, const char* name) {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QString("show session status like '%1'").arg(name)) && q.next());
        return q.value(1).toLongLong();
    }
    static QString accessLogNames() {
        return dbs()
            .scalar(Db::Report, "select group_concat(username order by username) from access_log "
                                "where username like 'kept%'")
            .toString();
    }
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

// A setting that changed since a connection was kept (the encryption of the
// SQL Server connection, its quoted identifiers) makes the next posting open
// a new one: the kept one was made with the old value.
TEST_F(PostingTest, AKeptConnectionOfOlderSettingsIsNotTakenAgain) {
    zm::Connection& report = module->reportConnection;
    const zm::SqlServerOdbc::Security before = report.sqlServerSecurity();
    const auto handleOfAPosting = [&] {
        zm::Posting posting(report);
        const QString handle = posting.workingDatabase().connectionName();
        posting.commit();
        return handle;
    };
    const QString first = handleOfAPosting();
    EXPECT_EQ(handleOfAPosting(), first) << "the same settings take the kept one";
    zm::SqlServerOdbc::Security changed = before;
    changed.trustServerCertificate = !before.trustServerCertificate;
    report.setSqlServerSecurity(changed);
    const QString second = handleOfAPosting();
    EXPECT_NE(second, first);
    report.setQuotedIdentifierOff(!report.quotedIdentifierOff());
    EXPECT_NE(handleOfAPosting(), second);
    report.setQuotedIdentifierOff(!report.quotedIdentifierOff());
    report.setSqlServerSecurity(before);
    zm::Posting::closeKeptConnections();
}

// A posting's own connections keep what they prepared: the next save on
// them executes the same statements again with its own values, preparing
// nothing (MySQL's driver would spend a round trip on each), and reads
// what other workstations committed meanwhile (READ COMMITTED, set once).
TEST_F(PostingTest, AKeptConnectionRunsTheSameStatementsAgainWithoutPreparingThem) {
    const QString insert =
        "insert into access_log (login_datetime, username) values (now(), :name)";
    const QString count = "select count(*) from access_log where username like :pattern";
    const auto save = [&](const QStringList& names, const QString& pattern) {
        zm::Posting posting(module->reportConnection);
        QSqlDatabase db = posting.workingDatabase();
        const qlonglong prepared = sessionStatus(db, "Com_stmt_prepare");
        zm::runSql(db, insert, {{":name", names[0]}});
        zm::posting::RowInserter rows(db, "access_log", QStringList{"login_datetime", "username"});
        for (qsizetype i = 1; i < names.size(); ++i)
            rows.addRow({QDateTime(QDate(2026, 12, 5), QTime(8, 0)), names[i]});
        rows.flush();
        QSqlQuery seen = zm::runSql(db, count, {{":pattern", pattern}});
        EXPECT_TRUE(seen.next());
        const int counted = seen.value(0).toInt();
        seen.finish();
        posting.commit();
        return std::make_pair(sessionStatus(db, "Com_stmt_prepare") - prepared, counted);
    };
    const auto first = save({"kept1", "kept2", "kept3"}, "kept%");
    EXPECT_EQ(first.second, 3);
    EXPECT_GE(first.first, 3) << "the first save prepares its statements";
    // Another workstation commits between the saves.
    dbs().exec(Db::Report,
               "insert into access_log (login_datetime, username) values (now(), 'kept9')");
    const auto second = save({"kept4", "kept5", "kept6"}, "kept%");
    EXPECT_EQ(second.first, 0) << "every statement was kept from the first save";
    EXPECT_EQ(second.second, 7) << "the new values, and what the other workstation committed";
    EXPECT_EQ(accessLogNames(), "kept1,kept2,kept3,kept4,kept5,kept6,kept9");
    dbs().exec(Db::Report, "delete from access_log where username like 'kept%'");
}

// A kept statement serves one caller at a time: while one still holds it
// (here standing on its last row), the same text runs beside it with its own
// values, and the first caller's row stays what it read.
TEST_F(PostingTest, AKeptStatementStillHeldIsNotTakenByTheNextCaller) {
    dbs().exec(Db::Report,
               "insert into access_log (login_datetime, username) values "
               "(now(), 'kept1'), (now(), 'kept2'), (now(), 'kept3'), (now(), 'kept4')");
    const QString sql =
        "select username from access_log where username in (:a, :b) order by username";
    const auto names = [](QSqlQuery& q) {
        QStringList read;
        while (q.next())
            read << q.value(0).toString();
        return read;
    };
    {
        zm::Posting warm(module->reportConnection);
        QSqlQuery q = zm::runSql(warm.workingDatabase(), sql, {{":a", "kept1"}, {":b", "kept2"}});
        EXPECT_EQ(names(q), (QStringList{"kept1", "kept2"}));
        q = QSqlQuery();
        warm.commit();
    }
    zm::Posting posting(module->reportConnection);
    QSqlDatabase db = posting.workingDatabase();
    EXPECT_GE(zm::PreparedStatements::keptCount(db.connectionName()), 1);
    QSqlQuery held = zm::runSql(db, sql, {{":a", "kept2"}, {":b", "kept3"}});
    ASSERT_TRUE(held.next() && held.next());
    EXPECT_EQ(held.value(0).toString(), "kept3");
    {
        QSqlQuery beside = zm::runSql(db, sql, {{":a", "kept1"}, {":b", "kept4"}});
        EXPECT_EQ(names(beside), (QStringList{"kept1", "kept4"}));
    }
    EXPECT_EQ(held.value(0).toString(), "kept3")
        << "the first caller's statement was not run again";
    held = QSqlQuery();
    // Let go: the kept one runs again.
    QSqlQuery again = zm::runSql(db, sql, {{":a", "kept4"}, {":b", "kept9"}});
    EXPECT_EQ(names(again), QStringList{"kept4"});
    // A caller that runs another text on what it got: that statement is not
    // kept as the first text any more.
    ASSERT_TRUE(again.exec("select 'other' as username"));
    EXPECT_EQ(names(again), QStringList{"other"});
    again = QSqlQuery();
    QSqlQuery last = zm::runSql(db, sql, {{":a", "kept3"}, {":b", "kept1"}});
    EXPECT_EQ(names(last), (QStringList{"kept1", "kept3"}));
    last = QSqlQuery();
    posting.rollback();
    dbs().exec(Db::Report, "delete from access_log where username like 'kept%'");
}

// A part of a step that fails leaves the posting as it was before the part,
// so that the caller may send the same work again in pieces: undone to a
// savepoint, or nothing to undo after a failed single statement or reads.
// A body said to send one statement that sent two is not undone: its
// failure ends the posting, and nothing of it is committed.
TEST_F(PostingTest, AFailedAttemptLeavesThePostingAsItWasOrEndsIt) {
    using Sends = zm::Posting::Sends;
    const QString insert =
        "insert into access_log (login_datetime, username) values (now(), :name)";
    const QString failing = "insert into access_log (no_such_column) values (:name)";
    struct Case {
        const char* what;
        Sends sends;
        QStringList statements; // run in order on the posting's connection
        bool undone;            // attempt() returned false, the posting goes on
        QString stored;         // what the access log holds after the commit
    } cases[] = {
        {"several statements, the second fails",
         Sends::Several,
         {insert, failing},
         true,
         "kept-before"},
        {"one statement that fails", Sends::OneStatement, {failing}, true, "kept-before"},
        {"a read that fails",
         Sends::OnlyReads,
         {"select no_such_column from access_log"},
         true,
         "kept-before"},
        {"said one, sent two", Sends::OneStatement, {insert, failing}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool undone = false;
        try {
            zm::Posting posting(module->reportConnection);
            QSqlDatabase db = posting.workingDatabase();
            posting.step(QString(), [&] { zm::runSql(db, insert, {{":name", "kept-before"}}); });
            posting.step(QString(), [&] {
                undone = !posting.attempt(
                    zm::Posting::Side::Working,
                    [&] {
                        for (const QString& sql : c.statements)
                            zm::runSql(db, sql, {{":name", "kept-inside"}});
                    },
                    c.sends);
            });
            posting.commit();
        } catch (const zm::PostingError&) {
            EXPECT_FALSE(c.undone) << "the posting ended";
        }
        EXPECT_EQ(undone, c.undone);
        EXPECT_EQ(accessLogNames(), c.stored);
        dbs().exec(Db::Report, "delete from access_log where username like 'kept%'");
    }
}

TEST_F(PostingTest, AKeptConnectionLostBetweenSavesIsOpenedAgain) {
    qlonglong sessions[2] = {0, 0};
    {
        zm::Posting first(module->plantConnection, module->erpConnection);
        sessions[0] = sessionOf(first.workingDatabase());
        sessions[1] = sessionOf(first.erpDatabase());
        first.commit();
    }
    // A statement prepared in the first save's session.
    const QString insert = "insert into BatchRecords (DocketID, DocketNum) values (:id, :id)";
    {
        zm::Posting first(module->plantConnection, module->erpConnection);
        zm::runSql(first.workingDatabase(), insert, {{":id", QStringLiteral("KEPT0")}});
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
        zm::runSql(second.workingDatabase(), insert, {{":id", QStringLiteral("KEPT1")}});
        second.commit();
    }
    EXPECT_EQ(dbs()
                  .scalar(Db::Plant, "select group_concat(DocketID order by DocketID) from "
                                     "BatchRecords where DocketID like 'KEPT%'")
                  .toString(),
              "KEPT0,KEPT1");
    dbs().exec(Db::Plant, "delete from BatchRecords where DocketID like 'KEPT%'");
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
