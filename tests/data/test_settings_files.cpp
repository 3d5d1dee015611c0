// Settings files of the three connections: reading, writing, the protected
// password form and the error texts users see.
#include "support/DataModuleFixture.h"

#include "data/IniFile.h"
#include "data/PasswordProtection.h"
#include "data/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>
#include <optional>

#include <sys/stat.h>

using namespace zmtest;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class SettingsFiles : public DataModuleTest {};

} // namespace

TEST_F(SettingsFiles, AFileThatCannotConfigureItsConnectionNamesTheFileAndTheKey) {
    const QString good = QString("[SECURITY]\nDB_PROVIDER=MySQL\nDB_SERVER=127.0.0.1\nDB_NAME=%1\n"
                                 "USERNAME=%2\nPASSWORD=%3\n")
                             .arg(dbs().name(Db::Plant), dbs().user(), dbs().password());
    const QString port = QString("DB_PORT=%1\n").arg(dbs().port());
    const QString path = zm::settingsPath("Zelmoran.ini");
    const QString missing = "PlantConn :ไฟล์การตั้งค่า " + path + " ไม่มีค่า %1 ในหมวด [SECURITY]";
    const QString range =
        "PlantConn :DB_PORT ในไฟล์การตั้งค่า " + path + " ต้องอยู่ระหว่าง 1 ถึง 65535 (ได้ %1)";
    struct Case {
        const char* what;
        std::optional<QString> content; // none: no file at all
        QString message;                // empty: the file is taken
        int port = 0;                   // the port taken
    };
    const QList<Case> cases = {
        {"no file", std::nullopt, "PlantConn :ไม่พบไฟล์การตั้งค่า " + path},
        {"empty file", QString(), missing.arg("DB_SERVER, DB_NAME, USERNAME, DB_PORT")},
        {"other section only", "[OTHER]\nDB_SERVER=x\n",
         missing.arg("DB_SERVER, DB_NAME, USERNAME, DB_PORT")},
        {"no DB_SERVER", QString(good).remove("DB_SERVER=127.0.0.1\n") + port,
         missing.arg("DB_SERVER")},
        // An empty host would let the driver try a local socket or server.
        {"empty DB_SERVER", QString(good).replace("DB_SERVER=127.0.0.1", "DB_SERVER= ") + port,
         missing.arg("DB_SERVER")},
        {"no DB_NAME nor USERNAME",
         QString(good).remove(QRegularExpression("DB_NAME=[^\n]*\n|USERNAME=[^\n]*\n")) + port,
         missing.arg("DB_NAME, USERNAME")},
        {"no DB_PORT", good, missing.arg("DB_PORT")},
        {"empty DB_PORT", good + "DB_PORT=\n", missing.arg("DB_PORT")},
        {"port 0", good + "DB_PORT=0\n", range.arg("0")},
        {"port -1", good + "DB_PORT=-1\n", range.arg("-1")},
        {"port 65536", good + "DB_PORT=65536\n", range.arg("65536")},
        {"port 1", good + "DB_PORT=1\n", {}, 1},
        {"port 65535", good + "DB_PORT=65535\n", {}, 65535},
        {"no PASSWORD (an empty one)",
         QString(good).remove(QRegularExpression("PASSWORD=[^\n]*\n")) + port,
         {},
         dbs().port()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        if (c.content)
            writeFile(path, c.content->toUtf8());
        zm::DataModule fresh;
        if (!c.message.isEmpty())
            dialogs->expect(zm::MsgKind::Error, c.message);
        fresh.readPlantSettings();
        dialogs->expectDone();
        EXPECT_FALSE(fresh.plantConnection.isOpen());
        if (c.message.isEmpty() || c.message.contains("ต้องอยู่ระหว่าง")) {
            // Taken, or refused at the port: the values before it stay, the
            // port keeps the one it had.
            EXPECT_EQ(fresh.plantConnection.port(), c.message.isEmpty() ? c.port : 5300);
            EXPECT_EQ(fresh.plantConnection.server(), "127.0.0.1");
            continue;
        }
        EXPECT_EQ(fresh.plantConnection.server(), "");
        // Refused: the connection has no server to fall back from, so its
        // first statement says so instead of reaching some local server.
        dialogs->expect(
            zm::MsgKind::Error,
            "Errorเชื่อมต่อฐานข้อมูล โรงงาน (plant) ไม่ได้: ยังไม่ได้กำหนดเซิร์ฟเวอร์ (DB_SERVER ว่าง)");
        EXPECT_FALSE(fresh.runOnPlant("select 1"));
        dialogs->expectDone();
    }
}

TEST_F(SettingsFiles, AnUnreadableFileIsNamedWithTheReason) {
    const QString path = zm::settingsPath("Vaskel.ini");
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkdir(path)); // a folder where the file should be: no user can read it
    dialogs->expectPrefix(zm::MsgKind::Error, "Vasken :อ่านไฟล์การตั้งค่า " + path + " ไม่ได้ (");
    module->readErpSettings();
    dialogs->expectDone();
    QDir().rmdir(path);
}

TEST_F(SettingsFiles, AMissingReportFileIsNamedAndTheReportConnectionStaysClosed) {
    const QString path = zm::settingsPath("ZMReport.ini");
    QFile::remove(path);
    dialogs->expect(zm::MsgKind::Error, "Zelmoran :ไม่พบไฟล์การตั้งค่า " + path);
    module->openReportDatabase();
    dialogs->expectDone();
    EXPECT_FALSE(module->reportConnection.isOpen());

    // Its port may be left out (the provider's own), but not be out of range.
    dbs().writeSettingsFiles();
    zm::IniFile ini(path);
    ini.load();
    ini.setValue("SECURITY", "DB_PORT", "65536");
    ini.save();
    zm::DataModule second;
    dialogs->expect(zm::MsgKind::Error, "Zelmoran :DB_PORT ในไฟล์การตั้งค่า " + path +
                                            " ต้องอยู่ระหว่าง 1 ถึง 65535 (ได้ 65536)");
    second.openReportDatabase();
    dialogs->expectDone();
    EXPECT_FALSE(second.reportConnection.isOpen());
}

TEST_F(SettingsFiles, PortThatIsNotANumberKeepsThePreviousPortAndTheValuesBeforeIt) {
    module->readErpSettings();
    const int before = module->erpConnection.port();
    zm::IniFile ini(zm::settingsPath("Vaskel.ini"));
    ini.load();
    ini.setValue("SECURITY", "DB_SERVER", "erp.example");
    ini.setValue("SECURITY", "DB_PORT", "53a0");
    ini.save();
    dialogs->expect(zm::MsgKind::Error, "Vasken :'53a0' is not a valid integer value");
    module->readErpSettings();
    dialogs->expectDone();
    EXPECT_EQ(module->erpConnection.port(), before);
    EXPECT_EQ(module->erpConnection.server(), "erp.example");
    EXPECT_EQ(module->erpConnection.password(), dbs().password());
    EXPECT_FALSE(module->erpConnection.isOpen());
}

TEST_F(SettingsFiles, ConfiguredConnectionStaysClosedUntilItsFirstStatement) {
    module->readPlantSettings();
    EXPECT_FALSE(module->plantConnection.isOpen());
    EXPECT_EQ(module->plantConnection.port(), dbs().port());
    EXPECT_TRUE(module->runOnPlant("select 1"));
    EXPECT_TRUE(module->plantConnection.isOpen());
    dialogs->expectDone();
}

TEST_F(SettingsFiles, PlainPasswordConnectsAndAWriteStoresOnlyTheProtectedForm) {
    const QString path = zm::settingsPath("Vaskel.ini");
    ASSERT_TRUE(fileBytes(path).contains(dbs().password().toUtf8()));
    module->readErpSettings();
    QSqlQuery q = zm::runSql(module->erpConnection, "select 1");
    ASSERT_TRUE(q.next());

    zm::Connection& c = module->erpConnection;
    module->writeErpSettings(c.server(), c.databaseName(), c.userName(), c.password(),
                             QString::number(c.port()));
    const QByteArray written = fileBytes(path);
    EXPECT_FALSE(written.contains(dbs().password().toUtf8())) << written.constData();
    EXPECT_TRUE(written.contains(zm::PasswordProtection::kMarker));

    // The protected form reads back and still connects.
    zm::DataModule again;
    again.readErpSettings();
    EXPECT_EQ(again.erpConnection.password(), dbs().password());
    EXPECT_TRUE(zm::runSql(again.erpConnection, "select 1").next());
    dialogs->expectDone();
}

TEST_F(SettingsFiles, WriteKeepsOtherKeysAndSectionsAndTheirOrder) {
    const QString path = zm::settingsPath("Zelmoran.ini");
    writeFile(path, "[OTHER]\r\nA=1\r\n\r\n[SECURITY]\r\nDB_SERVER=old\r\nEXTRA=keep me\r\n"
                    "DB_PORT=1\r\n; a comment\r\n");
    module->writePlantSettings("srv", "ZMPlant", "sa", "s3cret,=;x", "5300");
    const QString text = QString::fromUtf8(fileBytes(path));
    EXPECT_TRUE(
        text.startsWith("[OTHER]\r\nA=1\r\n\r\n[SECURITY]\r\nDB_SERVER=srv\r\nEXTRA=keep me\r\n"
                        "DB_PORT=5300\r\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("; a comment"));
    EXPECT_TRUE(text.contains("DB_NAME=ZMPlant\r\n"));
    EXPECT_TRUE(text.contains("USERNAME=sa\r\n"));
    EXPECT_FALSE(text.contains("s3cret"));
    module->readPlantSettings();
    EXPECT_EQ(module->plantConnection.password(), "s3cret,=;x");
    dialogs->expectDone();
}

TEST_F(SettingsFiles, ReportConnectionOpensAtCreationAndAFailureIsReportedWithItsPrefix) {
    module->openReportDatabase();
    EXPECT_TRUE(module->reportConnection.isOpen());
    dialogs->expectDone();

    zm::IniFile ini(zm::settingsPath("ZMReport.ini"));
    ini.load();
    ini.setValue("SECURITY", "PASSWORD", "wrong-password");
    ini.save();
    zm::DataModule second;
    // In Thai, naming the database, its server and port, with the server's
    // own words after it.
    dialogs->expectPrefix(zm::MsgKind::Error,
                          QString("Zelmoran :เชื่อมต่อฐานข้อมูล รายงาน (report) ที่เซิร์ฟเวอร์ 127.0.0.1 "
                                  "พอร์ต %1 ไม่ได้: เซิร์ฟเวอร์ไม่ยอมรับชื่อผู้ใช้ %2 หรือรหัสผ่าน\n"
                                  "Access denied")
                              .arg(dbs().port())
                              .arg(dbs().user()));
    second.openReportDatabase();
    dialogs->expectDone();
    EXPECT_FALSE(second.reportConnection.isOpen());
    // The box names the failure but never the password that was tried.
    EXPECT_FALSE(dialogs->texts().join('\n').contains("wrong-password"));
}

TEST_F(SettingsFiles, ProtectedPasswordFromAnotherUsersKeyIsRefusedClearly) {
    const QString sealed = zm::PasswordProtection::protect("x");
    const QString keyFile = zm::PasswordProtection::keyFilePath();
    const QByteArray key = fileBytes(keyFile);
    QFile::remove(keyFile); // a fresh key stands for another user's
    zm::IniFile ini(zm::settingsPath("Zelmoran.ini"));
    ini.load();
    ini.setValue("SECURITY", "PASSWORD", sealed);
    ini.save();
    dialogs->expectPrefix(zm::MsgKind::Error, "PlantConn :the protected password cannot be opened");
    module->readPlantSettings();
    dialogs->expectDone();
    writeFile(keyFile, key);
    QFile(keyFile).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(SettingsFiles, SectionsAndKeysMatchWithoutRegardToCaseAndAWriteReplacesTheLine) {
    const QString path = zm::settingsPath("Zelmoran.ini");
    writeFile(path, QString("[Security]\r\nDb_Server=127.0.0.1\r\ndb_name=%1\r\nUserName=%2\r\n"
                            "password=%3\r\ndb_port=%4\r\nDB_PROVIDER=MySQL\r\n")
                        .arg(dbs().name(Db::Plant), dbs().user(), dbs().password())
                        .arg(dbs().port())
                        .toUtf8());
    module->readPlantSettings();
    dialogs->expectDone();
    EXPECT_EQ(module->plantConnection.server(), "127.0.0.1");
    EXPECT_EQ(module->plantConnection.databaseName(), dbs().name(Db::Plant));
    EXPECT_EQ(module->plantConnection.port(), dbs().port());
    EXPECT_TRUE(module->runOnPlant("select 1"));

    // A write replaces each key's line where it stands (in the writer's
    // spelling) and adds no second line for it, nor a second section.
    module->writePlantSettings("srv", "db", "u", "p", "5300");
    const QString text = QString::fromUtf8(fileBytes(path));
    EXPECT_TRUE(text.startsWith("[Security]\r\nDB_SERVER=srv\r\nDB_NAME=db\r\nUSERNAME=u\r\n"
                                "PASSWORD=" +
                                QString(zm::PasswordProtection::kMarker)))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("\r\nDB_PORT=5300\r\nDB_PROVIDER=MySQL\r\n")) << text.toStdString();
    EXPECT_EQ(text.count("[", Qt::CaseInsensitive), 1);
    for (const char* key : {"db_server=", "db_name=", "username=", "password=", "db_port="})
        EXPECT_EQ(text.count(key, Qt::CaseInsensitive), 1) << key;

    // The first of two spellings of a section or key is the one read.
    zm::IniFile twice(zm::settingsPath("twice.ini"));
    writeFile(twice.path(), "[a]\nK=1\nk=2\n[A]\nk=3\nX=4\n");
    twice.load();
    EXPECT_EQ(twice.value("A", "k"), "1");
    EXPECT_FALSE(twice.contains("A", "x")) << "only the first [a] section is read";
}

TEST_F(SettingsFiles, EveryInstallationValueHasItsDefaultAndTakesWhatTheFileHolds) {
    using I = zm::Installation;
    const struct {
        const char* key;
        QString I::*field;
        QString defaultValue;
    } values[] = {
        {"UpdatePageUrl", &I::updatePageUrl, ""},
        {"LineNotifyBaseUrl", &I::lineNotifyBaseUrl, "https://notify-api.line.me"},
        {"LineProtocol", &I::lineProtocol, "messaging"},
        {"LineTargetId", &I::lineTargetId, ""},
        {"LineMessagingBaseUrl", &I::lineMessagingBaseUrl, "https://api.line.me"},
        {"SandSupplierCode", &I::sandSupplierCode, ""},
        {"SandSupplierName", &I::sandSupplierName, ""},
        {"StoneSupplierCode", &I::stoneSupplierCode, ""},
        {"StoneSupplierName", &I::stoneSupplierName, ""},
        {"LabelPrinterName", &I::labelPrinterName, "TSC TTP-244 Pro"},
        {"CompanyName", &I::companyName, ""},
        {"CompanyLogo", &I::companyLogo, ""},
        {"PartnerCustomerCode", &I::partnerCustomerCode, "09-พว0001"},
        {"PartnerSupplierCode", &I::partnerSupplierCode, "01-พว0001"},
        {"PlanItemNameFilter", &I::planItemNameFilter, "กิ๊ฟล๊อกลวดหนาม"},
    };
    const QString path = zm::settingsPath("ZM.ini");
    QFile::remove(path);
    const I missing = I::load();
    writeFile(path, "[INSTALLATION]\r\n");
    const I empty = I::load();
    QByteArray filled = "[installation]\r\n";
    QByteArray blank = "[INSTALLATION]\r\n";
    for (const auto& v : values) {
        filled += QString("%1=ค่า %1\r\n").arg(QString(v.key).toLower()).toUtf8();
        blank += QByteArray(v.key) + "=\r\n";
    }
    writeFile(path, filled);
    const I set = I::load();
    writeFile(path, blank);
    const I blanked = I::load();
    QFile::remove(path);
    for (const auto& v : values) {
        SCOPED_TRACE(v.key);
        EXPECT_EQ(missing.*v.field, v.defaultValue) << "without ZM.ini";
        EXPECT_EQ(empty.*v.field, v.defaultValue) << "without the key";
        EXPECT_EQ(set.*v.field, "ค่า " + QString(v.key).toLower()) << "the file's value";
        EXPECT_EQ(blanked.*v.field, "") << "an empty value is taken as it is";
    }
}

// The key file made afresh, never one an earlier test left behind.
class KeyFile : public ::testing::Test {
protected:
    void SetUp() override {
        (void)dbs();
        saved_ = qgetenv("ZM_KEY_FILE");
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.path() + "/new/ZM/connection.key";
        qputenv("ZM_KEY_FILE", path_.toLocal8Bit());
        ASSERT_FALSE(QFileInfo::exists(path_));
    }
    void TearDown() override { qputenv("ZM_KEY_FILE", saved_); }
    static int modeOf(const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    }

    QByteArray saved_;
    QTemporaryDir dir_;
    QString path_;
};

TEST_F(KeyFile, IsMadeOwnerOnlyInOwnerOnlyFoldersEvenUnderAnOpenUmask) {
    const mode_t before = ::umask(0);
    const QString sealed = zm::PasswordProtection::protect("s3cret");
    ::umask(before);
    EXPECT_EQ(modeOf(path_), 0600);
    EXPECT_EQ(modeOf(dir_.path() + "/new/ZM"), 0700);
    EXPECT_EQ(modeOf(dir_.path() + "/new"), 0700);
    EXPECT_EQ(QFileInfo(path_).size(), 32);
    EXPECT_EQ(zm::PasswordProtection::unprotect(sealed), "s3cret");
}

TEST_F(KeyFile, AKeyFileOthersCanReadIsRefusedWithTheCommandThatFixesIt) {
    const QString sealed = zm::PasswordProtection::protect("s3cret");
    const QString refused = "ไฟล์กุญแจ " + path_ +
                            " เปิดให้ผู้อื่นอ่านหรือแก้ได้ ให้จำกัดสิทธิ์ให้เจ้าของเท่านั้น "
                            "ด้วยคำสั่ง chmod 600 " +
                            path_;
    for (int mode : {0640, 0604, 0620, 0602}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(QFile::encodeName(path_).constData(), mode_t(mode)), 0);
        for (auto use : {std::function<void()>([&] { zm::PasswordProtection::unprotect(sealed); }),
                         std::function<void()>([] { zm::PasswordProtection::protect("x"); })}) {
            try {
                use();
                ADD_FAILURE() << "the key file was used";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(QString::fromUtf8(e.what()), refused);
            }
        }
    }
    // Put right as the message says, it serves again.
    ASSERT_EQ(::chmod(QFile::encodeName(path_).constData(), 0600), 0);
    EXPECT_EQ(zm::PasswordProtection::unprotect(sealed), "s3cret");
}
