// A connection that cannot be opened is told in Thai: the database (plant,
// ERP, report), its server and port, and what happened (server not found,
// port closed, login refused, database missing), with the driver's own text
// after it. Judged on real connections to the test server, and on the texts
// of the SQL Server drivers that cannot be reached here.
#include "support/ClosedPort.h"
#include "support/DataModuleFixture.h"

#include "data/ConnectFailure.h"
#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Posting.h"
#include "data/Sql.h"

#include <functional>

using namespace zmtest;

namespace {

class ConnectFailure : public DataModuleTest {};

QString failureOf(zm::Connection& c) {
    try {
        zm::openExplaining(c);
    } catch (const zm::DbError& e) {
        return e.text();
    }
    return {};
}

} // namespace

TEST_F(ConnectFailure, RealConnectionsAreJudgedAndToldInThai) {
    const int closed = closedPort();
    const QString head = "เชื่อมต่อฐานข้อมูล %1 ที่เซิร์ฟเวอร์ %2 พอร์ต %3 ไม่ได้: ";
    struct Case {
        const char* what;
        const char* name;
        std::function<void(zm::Connection&)> change;
        zm::ConnectFailure kind;
        QString text; // the Thai line, before the driver's text
    };
    const QList<Case> cases = {
        {"nothing listens on the port", "plant", [&](zm::Connection& c) { c.setPort(closed); },
         zm::ConnectFailure::PortClosed,
         head.arg("โรงงาน (plant)", "127.0.0.1").arg(closed) +
             "เซิร์ฟเวอร์ไม่รับการเชื่อมต่อที่พอร์ตนี้ (พอร์ตปิดอยู่หรือไม่มีการตอบ)"},
        {"a name that does not resolve", "erp",
         [](zm::Connection& c) { c.setServer("no-such-host.invalid"); },
         zm::ConnectFailure::HostNotFound,
         head.arg("ERP", "no-such-host.invalid").arg(dbs().port()) +
             "ไม่พบเซิร์ฟเวอร์ชื่อนี้ในเครือข่าย (ชื่อเซิร์ฟเวอร์ผิดหรือเครือข่ายไม่พร้อม)"},
        {"a wrong password", "report", [](zm::Connection& c) { c.setPassword("not-the-password"); },
         zm::ConnectFailure::LoginRefused,
         head.arg("รายงาน (report)", "127.0.0.1").arg(dbs().port()) +
             QString("เซิร์ฟเวอร์ไม่ยอมรับชื่อผู้ใช้ %1 หรือรหัสผ่าน").arg(dbs().user())},
        {"a database the server does not have", "plant",
         [](zm::Connection& c) { c.setDatabaseName("zm_no_such_db"); },
         zm::ConnectFailure::DatabaseMissing,
         head.arg("โรงงาน (plant)", "127.0.0.1").arg(dbs().port()) +
             "ไม่พบฐานข้อมูล zm_no_such_db บนเซิร์ฟเวอร์นี้"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zm::Connection conn(c.name, zm::Provider::MySQL, dbs().port(), dbs().name(Db::Plant));
        conn.setServer("127.0.0.1");
        conn.setUserName(dbs().user());
        conn.setPassword(dbs().password());
        c.change(conn);
        const QString text = failureOf(conn);
        EXPECT_FALSE(conn.isOpen());
        const QString thai = text.section('\n', 0, 0);
        const QString driver = text.section('\n', 1);
        EXPECT_EQ(thai, c.text);
        // The driver's words follow, for the administrator; the password never.
        EXPECT_FALSE(driver.trimmed().isEmpty()) << text.toStdString();
        EXPECT_FALSE(text.contains("not-the-password"));
        EXPECT_FALSE(text.contains(dbs().password()));
        EXPECT_EQ(zm::classifyConnectFailure(conn.server(), zm::portInUse(conn), driver), c.kind);
    }
    // A connection that opens has nothing to tell.
    zm::Connection good("plant", zm::Provider::MySQL, dbs().port(), dbs().name(Db::Plant));
    good.setServer("127.0.0.1");
    good.setUserName(dbs().user());
    good.setPassword(dbs().password());
    EXPECT_EQ(failureOf(good), "");
    EXPECT_TRUE(good.isOpen());
}

TEST(ConnectFailureTexts, TheSqlServerDriversWordsAreJudgedToo) {
    const int closed = closedPort();
    const struct {
        const char* text;
        zm::ConnectFailure kind;
    } cases[] = {
        // FreeTDS and Microsoft's drivers: 18456 (28000), 4060 (42000).
        {"[FreeTDS][SQL Server]Login failed for user 'zm'.", zm::ConnectFailure::LoginRefused},
        {"[Microsoft][ODBC Driver 18 for SQL Server][SQL Server]Login failed for user 'zm'.",
         zm::ConnectFailure::LoginRefused},
        {"[FreeTDS][SQL Server]Cannot open database \"RI63\" requested by the login. The login "
         "failed.",
         zm::ConnectFailure::DatabaseMissing},
        {"[Microsoft][ODBC Driver 17 for SQL Server]TCP Provider: No such host is known.",
         zm::ConnectFailure::HostNotFound},
        {"Unknown server host 'x' (-2)", zm::ConnectFailure::HostNotFound},
        // Texts that do not say: the port is tried.
        {"[FreeTDS][SQL Server]Unable to connect to data source", zm::ConnectFailure::PortClosed},
        {"Can't connect to server on '127.0.0.1' (115)", zm::ConnectFailure::PortClosed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(zm::classifyConnectFailure("127.0.0.1", closed, c.text), c.kind);
    }
    EXPECT_EQ(zm::classifyConnectFailure("  ", 1433, "x"), zm::ConnectFailure::NoServer);
    // A named instance is looked for by its host.
    EXPECT_EQ(zm::classifyConnectFailure("127.0.0.1\\SQLEXPRESS", closed, "x"),
              zm::ConnectFailure::PortClosed);

    // Without a port of its own a connection goes to its provider's.
    zm::Connection sqlServer("erp", zm::Provider::SQLServer, 0, "RI63");
    zm::Connection mysql("report", zm::Provider::MySQL, 0, "zm_report");
    EXPECT_EQ(zm::portInUse(sqlServer), 1433);
    EXPECT_EQ(zm::portInUse(mysql), 3306);
}

TEST_F(ConnectFailure, ASaveWhoseConnectionCannotOpenSaysWhichDatabaseServerAndPort) {
    connectAll();
    const int closed = closedPort();
    const struct {
        const char* what;
        zm::Connection& (*broken)(zm::DataModule&);
        QString database;
    } cases[] = {
        {"its working database",
         [](zm::DataModule& m) -> zm::Connection& { return m.reportConnection; },
         "รายงาน (report)"},
        {"the ERP", [](zm::DataModule& m) -> zm::Connection& { return m.erpConnection; }, "ERP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        connectAll();
        c.broken(*module).setPort(closed);
        QString text;
        try {
            zm::Posting posting(module->reportConnection, module->erpConnection);
            ADD_FAILURE() << "the posting opened";
        } catch (const std::exception& e) {
            text = zm::errorText(e);
        }
        EXPECT_TRUE(text.startsWith(QString("เชื่อมต่อฐานข้อมูล %1 ที่เซิร์ฟเวอร์ 127.0.0.1 พอร์ต %2 ไม่ได้: "
                                            "เซิร์ฟเวอร์ไม่รับการเชื่อมต่อที่พอร์ตนี้ (พอร์ตปิดอยู่หรือไม่มีการตอบ)\n")
                                        .arg(c.database)
                                        .arg(closed)))
            << text.toStdString();
        // Nothing is left open for the next save.
        EXPECT_FALSE(zm::Posting::isOpen());
    }
    dialogs->expectDone();
}

// A screen's statement on a shared connection that opens on demand (a list,
// a lookup) is told the same way as a login or a save.
TEST_F(ConnectFailure, AStatementOnASharedConnectionThatCannotOpenSaysWhichDatabaseServerAndPort) {
    connectAll();
    const int closed = closedPort();
    module->plantConnection.close();
    module->plantConnection.setPort(closed);
    QString text;
    try {
        zm::runSql(module->plantConnection, "select 1");
        ADD_FAILURE() << "the statement ran";
    } catch (const std::exception& e) {
        text = zm::errorText(e);
    }
    EXPECT_TRUE(
        text.startsWith(QString("เชื่อมต่อฐานข้อมูล โรงงาน (plant) ที่เซิร์ฟเวอร์ 127.0.0.1 พอร์ต %1 ไม่ได้: "
                                "เซิร์ฟเวอร์ไม่รับการเชื่อมต่อที่พอร์ตนี้ (พอร์ตปิดอยู่หรือไม่มีการตอบ)\n")
                            .arg(closed)))
        << text.toStdString();
    dialogs->expectDone();
}
