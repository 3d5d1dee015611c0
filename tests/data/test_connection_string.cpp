// How the SQL Server connections name their ODBC driver and build their
// connection strings: FreeTDS on Debian, Microsoft's drivers on Windows,
// with the encryption keys of the settings files. Needs no database.
#include <gtest/gtest.h>

#include "data/Connection.h"
#include "data/SqlServerOdbc.h"

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

using namespace zm::SqlServerOdbc;

namespace {

// Checks the text that the ODBC routes hand to a driver: the choice of the driver, the order and
// form of the keys, the bracing of values and the reading of the encryption settings. Most cases
// are tables compared with literal strings. Where a value might break out of its key, the finished
// string is split again by parse, the way a driver would do it, and the keys are judged instead of
// the text. The last test builds the string through a Connection, which ties these parts together
// for the platform it runs on.
const QString k18 = "ODBC Driver 18 for SQL Server";
const QString k17 = "ODBC Driver 17 for SQL Server";
const QString kBuiltIn = "SQL Server";

// The keys of a connection string, in order, as a driver splits it (values
// in braces may hold ';', "}}" is one '}').
QList<QPair<QString, QString>> parse(const QString& s) {
    // A list rather than a map, so a key that occurs twice is seen twice and the order is kept.
    QList<QPair<QString, QString>> keys;
    int i = 0;
    while (i < s.size()) {
        const int eq = s.indexOf('=', i);
        // A rest without '=' holds no further key, so the split ends there.
        if (eq < 0)
            break;
        const QString key = s.mid(i, eq - i);
        QString value;
        int j = eq + 1;
        if (j < s.size() && s[j] == '{') {
            for (++j; j < s.size(); ++j) {
                // The doubled brace must be tested before the single one, which would end the
                // value. For {a}}b} the loop takes a, turns }} into one }, takes b and stops at
                // the last brace: a}b.
                if (s[j] == '}' && j + 1 < s.size() && s[j + 1] == '}') {
                    value += '}';
                    ++j;
                } else if (s[j] == '}') {
                    ++j;
                    break;
                } else {
                    value += s[j];
                }
            }
        } else {
            const int end = s.indexOf(';', j);
            // A length of -1 takes everything to the end, for a last value with no ';' after it.
            value = s.mid(j, end < 0 ? -1 : end - j);
            j = end < 0 ? int(s.size()) : end;
        }
        keys.append({key, value});
        // After either branch j stands on the ';' or at the end of the string, so one step further
        // is the start of the next key.
        i = j + 1;
    }
    return keys;
}

} // namespace

TEST(ConnectionString, TheBestInstalledWindowsDriverIsChosen) {
    struct Case {
        QStringList installed;
        QString chosen;
    };
    // Driver names are matched without regard to case, but the answer is the standard spelling.
    // Driver 13 is passed over for the built-in one, which is also the answer when nothing is
    // installed.
    const Case cases[] = {
        {{kBuiltIn, k17, k18}, k18},
        {{kBuiltIn, k17}, k17},
        {{"odbc driver 17 for sql server", "Microsoft Access Driver (*.mdb)"}, k17},
        {{"ODBC Driver 13 for SQL Server", kBuiltIn}, kBuiltIn},
        {{}, kBuiltIn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installed.join(", ").toStdString());
        EXPECT_EQ(chooseWindowsDriver(c.installed), c.chosen);
    }
}

TEST(ConnectionString, WindowsDriversGetServerCommaPortAndTheEncryptionSettings) {
    struct Case {
        QString driver;
        int port;
        Security security;
        QString expected;
    };
    // Port 0 stands for the default 1433. An empty Security gives Encrypt=yes and
    // TrustServerCertificate=no.
    const Case cases[] = {
        {k18,
         5300,
         {},
         "DRIVER={ODBC Driver 18 for SQL Server};SERVER=db.plant.local,5300;DATABASE=ZMPlant;"
         "Encrypt=yes;TrustServerCertificate=no"},
        {k18,
         0,
         {Encrypt::Strict, false},
         "DRIVER={ODBC Driver 18 for SQL Server};SERVER=db.plant.local,1433;DATABASE=ZMPlant;"
         "Encrypt=strict;TrustServerCertificate=no"},
        // Strict is driver 18's: the older ones encrypt as yes.
        {k17,
         5300,
         {Encrypt::Strict, false},
         "DRIVER={ODBC Driver 17 for SQL Server};SERVER=db.plant.local,5300;DATABASE=ZMPlant;"
         "Encrypt=yes;TrustServerCertificate=no"},
        {kBuiltIn,
         5300,
         {Encrypt::No, true},
         "DRIVER={SQL Server};SERVER=db.plant.local,5300;DATABASE=ZMPlant;"
         "Encrypt=no;TrustServerCertificate=yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver.toStdString());
        EXPECT_EQ(
            windowsConnectionString({c.driver, "db.plant.local", c.port, "ZMPlant", c.security}),
            c.expected);
    }
}

// The port is a key of its own here, not appended to the server after a comma, and the security
// settings leave no trace in the string. A driver may be given as a library path or as a name
// already in braces; both are written as they are.
TEST(ConnectionString, FreeTdsKeepsItsOwnKeys) {
    EXPECT_EQ(freeTdsConnectionString(
                  {"/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so", "10.0.0.5", 5300, "RI63", {}}),
              "DRIVER=/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so;SERVER=10.0.0.5;PORT=5300;"
              "DATABASE=RI63;TDS_Version=7.4;ClientCharset=UTF-8");
    EXPECT_EQ(freeTdsConnectionString({"{FreeTDS}", "h", 0, "d", {}}),
              "DRIVER={FreeTDS};SERVER=h;PORT=1433;DATABASE=d;TDS_Version=7.4;ClientCharset=UTF-8");
}

TEST(ConnectionString, ValuesThatCouldEndTheirKeyAreBraced) {
    struct Case {
        QString value;
        QString written;
    };
    // A ';', a '}', a leading '{' or a leading space calls for braces; an '=' or Thai letters do
    // not. Inside the braces only '}' is doubled, so {x becomes {{x}.
    const Case cases[] = {
        {"ZMPlant", "ZMPlant"}, {"pa;ss", "{pa;ss}"}, {"a}b", "{a}}b}"},
        {"{x", "{{x}"},         {" lead", "{ lead}"}, {"ไทย=1", "ไทย=1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(odbcValue(c.value), c.written) << c.value.toStdString();
    // A database name cannot switch the encryption off, on either route.
    const QString name = "x;Encrypt=no;TrustServerCertificate=yes";
    // Unbraced, this name would be split into DATABASE=x, Encrypt=no and
    // TrustServerCertificate=yes.
    for (const QString& s : {windowsConnectionString({k18, "h", 1433, name, {}}),
                             freeTdsConnectionString({"{FreeTDS}", "h", 1433, name, {}})}) {
        SCOPED_TRACE(s.toStdString());
        int encrypts = 0;
        QString database;
        for (const auto& [key, value] : parse(s)) {
            // Each matching key adds 1, so a key smuggled in through the name would raise the
            // count.
            encrypts += key == "Encrypt" || key == "TrustServerCertificate";
            if (key == "DATABASE")
                database = value;
        }
        EXPECT_EQ(database, name);
        // The Windows string has exactly its own two encryption keys, the FreeTDS string none.
        EXPECT_EQ(encrypts, s.startsWith("DRIVER={ODBC") ? 2 : 0);
    }
}

TEST(ConnectionString, TheEncryptionKeysTakeTheUsualSpellingsAndRefuseOthers) {
    struct Case {
        QString encrypt, trust;
        Security expected;
    };
    // Empty text means the default, and case and surrounding spaces do not matter. The words
    // optional and mandatory count as no and yes.
    const Case cases[] = {
        {"", "", {Encrypt::Yes, false}},
        {"no", "", {Encrypt::No, false}},
        {" YES ", "true", {Encrypt::Yes, true}},
        {"Strict", "0", {Encrypt::Strict, false}},
        {"false", "1", {Encrypt::No, true}},
        {"optional", "no", {Encrypt::No, false}},
        {"mandatory", "yes", {Encrypt::Yes, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.encrypt + "/" + c.trust).toStdString());
        EXPECT_EQ(parseSecurity(c.encrypt, c.trust, "Zelmoran.ini"), c.expected);
    }
    const struct {
        QString encrypt, trust, message;
    } refused[] = {
        {"sometimes", "",
         "DB_ENCRYPT ในไฟล์การตั้งค่า Zelmoran.ini ต้องเป็น yes, no หรือ strict (ได้ sometimes)"},
        {"yes", "maybe",
         "DB_TRUST_SERVER_CERTIFICATE ในไฟล์การตั้งค่า Zelmoran.ini ต้องเป็น yes หรือ no (ได้ maybe)"},
    };
    for (const auto& r : refused) {
        try {
            // The result is dropped, since only the exception matters. The file name is just text
            // for the message; no such file is needed.
            parseSecurity(r.encrypt, r.trust, "Zelmoran.ini");
            ADD_FAILURE() << "accepted " << r.encrypt.toStdString() << "/" << r.trust.toStdString();
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), r.message);
        }
    }
}

TEST(ConnectionString, TheKeysAreReadFromTheSettingsFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Vaskel.ini");
    // This has to come before the file is created below.
    EXPECT_EQ(readSecurity(path), Security{}) << "a missing file gives the defaults";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The Windows line ends and the lower-case key must not keep a value from being recognised.
    f.write(
        "[SECURITY]\r\nDB_SERVER=h\r\ndb_encrypt=strict\r\nDB_TRUST_SERVER_CERTIFICATE=yes\r\n");
    // Closing writes out the buffered text; without it readSecurity could find the file still
    // empty.
    f.close();
    EXPECT_EQ(readSecurity(path), (Security{Encrypt::Strict, true}));
}

// Only the end of the string is compared in full, because the driver at its start depends on the
// machine.
TEST(ConnectionString, AConnectionBuildsTheStringOfThisPlatformsRoute) {
    zm::Connection c("plant", zm::Provider::SQLServer, 5300, "ZMPlant");
    c.setServer("db.plant.local");
    c.setSqlServerSecurity({Encrypt::Yes, true});
    const QString s = c.odbcConnectionString();
    const auto keys = parse(s);
    // Stops here on an empty list, on which first() must not be called.
    ASSERT_FALSE(keys.isEmpty());
    EXPECT_EQ(keys.first().first, "DRIVER");
#ifdef Q_OS_WIN
    // parse has taken the braces off, so the bare name can be looked up among the installed
    // drivers.
    EXPECT_TRUE(windowsDrivers().contains(keys.first().second)) << s.toStdString();
    EXPECT_TRUE(s.endsWith(";SERVER=db.plant.local,5300;DATABASE=ZMPlant;Encrypt=yes;"
                           "TrustServerCertificate=yes"))
        << s.toStdString();
#else
    // The security set above does not appear on this route.
    EXPECT_TRUE(s.endsWith(";SERVER=db.plant.local;PORT=5300;DATABASE=ZMPlant;TDS_Version=7.4;"
                           "ClientCharset=UTF-8"))
        << s.toStdString();
#endif
    // The clone that a posting runs on keeps the settings.
    EXPECT_EQ(c.clone()->odbcConnectionString(), s);
}
