// What a SQL Server connection relies on, checked on the MariaDB stand-ins:
// every plant and ERP connection starts with the session settings (recorded
// in their SQL Server form, as such a connection would send them first), and
// the watch that stands in for SQL Server's one active result per connection
// and refuses scrollable queries.
#include "support/DataModuleFixture.h"

#include "data/Posting.h"
#include "data/ResultWatch.h"
#include "data/Sql.h"
#include "data/StatementRecorder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>

using zmtest::Db;
using zmtest::dbs;

namespace {

class SqlServerSession : public zmtest::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        connectAll();
        zm::StatementRecorder::clear();
        zm::StatementRecorder::start({dbs().name(Db::Plant), dbs().name(Db::Erp)});
        zm::ResultWatch::clearViolations();
    }
    void TearDown() override {
        zm::StatementRecorder::stop();
        zm::StatementRecorder::clear();
        zm::ResultWatch::clearViolations();
        DataModuleTest::TearDown();
    }

    static QString session(bool quotedIdentifierOff = false) {
        return zm::Connection::sqlServerSessionStatement(quotedIdentifierOff,
                                                         zm::Posting::lockWaitSeconds());
    }
};

TEST_F(SqlServerSession, TheSessionSetsTheDateOrderAndWhatTheStatementsAssumeInOneBatch) {
    EXPECT_EQ(session(), "SET DATEFORMAT ymd; SET ANSI_NULLS, ANSI_WARNINGS, "
                         "CONCAT_NULL_YIELDS_NULL ON; SET XACT_ABORT OFF; SET LOCK_TIMEOUT 30000");
    EXPECT_TRUE(session(true).endsWith("; SET QUOTED_IDENTIFIER OFF"));
    EXPECT_EQ(zm::placeholderCount(session(true)), 0) << "nothing bound: one plain batch";
}

TEST_F(SqlServerSession, EveryPlantAndErpConnectionStartsWithTheSessionAlsoAfterALoss) {
    // The shared connections, opened afresh, and a posting's own.
    struct Kind {
        const char* what;
        zm::Connection* connection;
        Db db;
    } kinds[] = {{"plant", &module->plantConnection, Db::Plant},
                 {"erp", &module->erpConnection, Db::Erp}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        for (const bool lost : {false, true}) {
            SCOPED_TRACE(lost ? "opened again after the server dropped it" : "opened afresh");
            const QString before = k.connection->database().connectionName();
            if (lost) {
                // The server ends the session; the next statement finds the
                // connection lost and opens it again.
                QSqlQuery id = zm::runSql(*k.connection, "select connection_id()");
                ASSERT_TRUE(id.next());
                const qlonglong own = id.value(0).toLongLong();
                id.finish();
                dbs().exec(k.db, QString("kill %1").arg(own));
            } else {
                k.connection->close();
            }
            zm::runSql(*k.connection, "select 1 as one");
            const QString handle = k.connection->database().connectionName();
            EXPECT_NE(handle, before) << "a connection of its own again";
            const QStringList first = zm::StatementRecorder::firstStatements(handle);
            ASSERT_EQ(first.size(), 2) << first.join('\n').toStdString();
            EXPECT_EQ(first[0].toStdString(),
                      session(k.connection->quotedIdentifierOff()).toStdString());
            EXPECT_EQ(first[1], "select 1 as one");
        }
    }
    QStringList own[2];
    const QString ownSession[2] = {session(module->plantConnection.quotedIdentifierOff()),
                                   session(module->erpConnection.quotedIdentifierOff())};
    {
        zm::Posting posting(module->plantConnection, module->erpConnection);
        own[0] = zm::StatementRecorder::firstStatements(posting.workingDatabase().connectionName());
        own[1] = zm::StatementRecorder::firstStatements(posting.erpDatabase().connectionName());
        posting.rollback();
    }
    for (int i = 0; i < 2; ++i) {
        const QStringList& first = own[i];
        ASSERT_GE(first.size(), 2) << first.join('\n').toStdString();
        EXPECT_EQ(first[0].toStdString(), ownSession[i].toStdString())
            << "before the posting's own first statement";
        EXPECT_EQ(first[1], "SET TRANSACTION ISOLATION LEVEL READ COMMITTED");
    }
    EXPECT_TRUE(zm::StatementRecorder::statements().contains(ownSession[1]))
        << "recorded for the T-SQL check like every other statement";
}

TEST_F(SqlServerSession, TheReportConnectionIsMySqlAndGetsNoSqlServerSession) {
    module->reportConnection.close();
    zm::runSql(module->reportConnection, "select 1");
    EXPECT_TRUE(
        zm::StatementRecorder::firstStatements(module->reportConnection.database().connectionName())
            .isEmpty());
}

// What the recording keeps of values: each one's type, and the text only of a
// text that reads as a date (never of a secret), which the T-SQL check judges.
TEST_F(SqlServerSession, TheRecordingKeepsTheFormsOfValuesAndDateTextsOnly) {
    const QString sql = "select :name as a, :day as b, :password as c, :d as d, :n as e";
    zm::runSql(module->plantConnection, sql,
               {{":name", QStringLiteral("Somchai")},
                {":day", QStringLiteral("2026-12-05")},
                {":password", QStringLiteral("05/12/2026")},
                {":d", QDate(2026, 12, 5)},
                {":n", 7}});
    QTemporaryDir dir;
    const QString path = dir.filePath("recorded.json");
    ASSERT_TRUE(zm::StatementRecorder::writeTo(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    EXPECT_FALSE(written.contains("Somchai"));
    EXPECT_FALSE(written.contains("05/12/2026")) << "a secret is never kept";
    QStringList kept;
    for (const QJsonValue& e : QJsonDocument::fromJson(written).array()) {
        if (e["sql"].toString() != sql)
            continue;
        for (const QJsonValue& v : e["values"].toArray())
            kept << v["name"].toString() + ' ' + v["type"].toString() + ' ' + v["text"].toString();
    }
    kept.sort();
    EXPECT_EQ(kept, (QStringList{":d QDate ", ":day QString 2026-12-05", ":n int ",
                                 ":name QString ", ":password QString "}));
}

// The watch itself: a second statement on a connection whose first result is
// still unread is what SQL Server refuses; the same read to its end, finished
// or gone is fine, and so is a statement on another connection.
TEST_F(SqlServerSession, AStatementStartedWhileAnotherResultIsUnreadIsAViolation) {
    zm::Connection& plant = module->plantConnection;
    const QString two = "select 1 as n union all select 2";
    struct Case {
        const char* what;
        QString sql;
        std::function<void(QSqlQuery&)> afterFirst;
        bool violation;
    } cases[] = {
        {"first row read, a row left", two, [](QSqlQuery& q) { q.next(); }, true},
        {"the only row read, its end not seen", "select 1 as n", [](QSqlQuery& q) { q.next(); },
         true},
        {"nothing read", two, [](QSqlQuery&) {}, true},
        {"read to its end", two,
         [](QSqlQuery& q) {
             while (q.next()) {
             }
         },
         false},
        {"finished", two,
         [](QSqlQuery& q) {
             q.next();
             q.finish();
         },
         false},
        {"no rows to read (an update)", "update BatchRecords set DocketNum = DocketNum where 1=0",
         [](QSqlQuery&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zm::ResultWatch::clearViolations();
        QSqlQuery first = zm::runSql(plant, c.sql);
        c.afterFirst(first);
        zm::runSql(plant, "select 3");
        // A statement on another connection is never in the way.
        zm::runSql(module->erpConnection, "select 4");
        const QStringList seen = zm::ResultWatch::violations();
        EXPECT_EQ(seen.size(), c.violation ? 1 : 0) << seen.join('\n').toStdString();
        if (c.violation && !seen.isEmpty()) {
            EXPECT_TRUE(seen[0].contains("unread: " + c.sql));
            EXPECT_TRUE(seen[0].contains("started: select 3"));
        }
    }
    // Gone before the next statement: fine.
    zm::ResultWatch::clearViolations();
    {
        QSqlQuery gone = zm::runSql(plant, two);
        ASSERT_TRUE(gone.next());
        EXPECT_EQ(gone.value(0).toInt(), 1) << "the values read through the watch";
    }
    zm::runSql(plant, "select 3");
    EXPECT_TRUE(zm::ResultWatch::violations().isEmpty());
}

TEST_F(SqlServerSession, EveryQueryIsForwardOnlyAndAScrollableOneIsAViolation) {
    QSqlQuery q = zm::runSql(module->plantConnection, "select 1");
    EXPECT_TRUE(q.isForwardOnly());
    EXPECT_TRUE(zm::forwardQuery(module->reportConnection.database()).isForwardOnly());
    EXPECT_TRUE(zm::ResultWatch::violations().isEmpty());
    QSqlQuery scrollable(module->plantConnection.database());
    zm::ResultWatch::checkForwardOnly(scrollable, "select 2");
    ASSERT_EQ(zm::ResultWatch::violations().size(), 1);
    EXPECT_TRUE(zm::ResultWatch::violations()[0].contains("scrollable"));
}

} // namespace
