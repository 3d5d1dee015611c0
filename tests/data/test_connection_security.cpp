// The SQL Server encryption keys of the plant and ERP settings files, read
// with the rest of the file at login: what a connection takes and what it
// refuses, in the words the user sees.
#include "support/DataModuleFixture.h"

#include "data/Settings.h"
#include "data/SqlServerOdbc.h"

#include <QFile>

using namespace zmtest;
using zm::SqlServerOdbc::Encrypt;
using zm::SqlServerOdbc::Security;

namespace {

// Writes plant and ERP settings files that hold the test database's login values plus the
// encryption keys under test, loads them through a fresh DataModule and compares the security each
// connection then holds. A message box that a bad value should raise is announced to the dialogs
// double before the read, and expectDone checks afterwards that it came. The SQL Server keys are
// judged although the files name MySQL as provider, so the same connection can still be opened
// against the test server.
class ConnectionSecurity : public DataModuleTest {
protected:
    // The extra lines go last and no other section header follows, so they still belong to
    // [SECURITY].
    QString file(const QString& extra) const {
        return QString("[SECURITY]\nDB_PROVIDER=MySQL\nDB_SERVER=127.0.0.1\nDB_NAME=%1\n"
                       "USERNAME=%2\nPASSWORD=%3\nDB_PORT=%4\n%5")
            .arg(dbs().name(Db::Plant), dbs().user(), dbs().password())
            .arg(dbs().port())
            .arg(extra);
    }
    // A failed ASSERT leaves only this helper, not the test that called it. The file is flushed
    // and closed when f goes out of scope, so its content is complete before the settings are
    // read.
    void write(const QString& name, const QString& content) {
        QFile f(zm::settingsPath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content.toUtf8());
    }
};

} // namespace

TEST_F(ConnectionSecurity, TheKeysAreTakenWithTheFileAndABadValueIsNamed) {
    const QString path = zm::settingsPath("Zelmoran.ini");
    struct Case {
        const char* what;
        QString extra;
        Security taken;
        QString message;
    };
    const QList<Case> cases = {
        {"none", "", Security{}, {}},
        {"strict, trusted",
         "DB_ENCRYPT=strict\nDB_TRUST_SERVER_CERTIFICATE=yes\n",
         Security{Encrypt::Strict, true},
         {}},
        {"off", "db_encrypt=no\n", Security{Encrypt::No, false}, {}},
        {"bad encrypt", "DB_ENCRYPT=sometimes\n", Security{},
         "PlantConn :DB_ENCRYPT ในไฟล์การตั้งค่า " + path +
             " ต้องเป็น yes, no หรือ strict (ได้ sometimes)"},
        {"bad trust", "DB_TRUST_SERVER_CERTIFICATE=maybe\n", Security{},
         "PlantConn :DB_TRUST_SERVER_CERTIFICATE ในไฟล์การตั้งค่า " + path +
             " ต้องเป็น yes หรือ no (ได้ maybe)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("Zelmoran.ini", file(c.extra));
        zm::DataModule fresh;
        // The expectation has to stand before the read, because the box comes up during it.
        if (!c.message.isEmpty())
            dialogs->expect(zm::MsgKind::Error, c.message);
        fresh.readPlantSettings();
        dialogs->expectDone();
        EXPECT_EQ(fresh.plantConnection.sqlServerSecurity(), c.taken);
        // The values before the keys stay, and the connection still opens.
        EXPECT_EQ(fresh.plantConnection.port(), dbs().port());
        EXPECT_TRUE(fresh.runOnPlant("select 1"));
    }
}

// The two files set opposite values, so keys landing on the wrong connection would show. The ERP
// file leaves DB_ENCRYPT out and so gets the default, yes.
TEST_F(ConnectionSecurity, TheErpFileHasItsOwnKeysAndAStringOfItsOwn) {
    write("Zelmoran.ini", file("DB_ENCRYPT=no\n"));
    write("Vaskel.ini", file("DB_TRUST_SERVER_CERTIFICATE=true\n"));
    zm::DataModule fresh;
    fresh.readPlantSettings();
    fresh.readErpSettings();
    dialogs->expectDone();
    EXPECT_EQ(fresh.plantConnection.sqlServerSecurity(), (Security{Encrypt::No, false}));
    EXPECT_EQ(fresh.erpConnection.sqlServerSecurity(), (Security{Encrypt::Yes, true}));
#ifdef Q_OS_WIN
    EXPECT_TRUE(fresh.erpConnection.odbcConnectionString().endsWith(
        "Encrypt=yes;TrustServerCertificate=yes"));
#endif
}
