// Settings files of the three connections: reading, writing, the protected
// password form and the error texts users see.
#include "support/DataModuleFixture.h"

#include "data/IniFile.h"
#include "data/PasswordProtection.h"
#include "data/Settings.h"

#include <QFile>
#include <QSqlQuery>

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

TEST_F(SettingsFiles, MissingPlantFileReportsTheConversionErrorAndLeavesTheConnectionClosed) {
    QFile::remove(zm::settingsPath("Zelmoran.ini"));
    dialogs->expect(zm::MsgKind::Error, "PlantConn :'' is not a valid integer value");
    module->readPlantSettings();
    dialogs->expectDone();
    EXPECT_FALSE(module->plantConnection.isOpen());
    EXPECT_TRUE(module->plantConnection.server().isEmpty());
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
    dialogs->expectPrefix(zm::MsgKind::Error, "Zelmoran :Access denied");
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

TEST(PasswordProtection, KeyFileIsReadableByItsOwnerOnly) {
    (void)dbs();
    zm::PasswordProtection::protect("x");
    const QFile::Permissions p = QFile(zm::PasswordProtection::keyFilePath()).permissions();
    EXPECT_TRUE(p & QFile::ReadOwner);
    EXPECT_FALSE(p & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther));
}
