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
    module->Read_INIFile();
    dialogs->expectDone();
    EXPECT_FALSE(module->PlantConn.isOpen());
    EXPECT_TRUE(module->PlantConn.server().isEmpty());
}

TEST_F(SettingsFiles, PortThatIsNotANumberKeepsThePreviousPortAndTheValuesBeforeIt) {
    module->Read_VaskelINIFile();
    const int before = module->VaskelConn.port();
    zm::IniFile ini(zm::settingsPath("Vaskel.ini"));
    ini.load();
    ini.setValue("SECURITY", "DB_SERVER", "erp.example");
    ini.setValue("SECURITY", "DB_PORT", "53a0");
    ini.save();
    dialogs->expect(zm::MsgKind::Error, "Vasken :'53a0' is not a valid integer value");
    module->Read_VaskelINIFile();
    dialogs->expectDone();
    EXPECT_EQ(module->VaskelConn.port(), before);
    EXPECT_EQ(module->VaskelConn.server(), "erp.example");
    EXPECT_EQ(module->VaskelConn.password(), dbs().password());
    EXPECT_FALSE(module->VaskelConn.isOpen());
}

TEST_F(SettingsFiles, ConfiguredConnectionStaysClosedUntilItsFirstStatement) {
    module->Read_INIFile();
    EXPECT_FALSE(module->PlantConn.isOpen());
    EXPECT_EQ(module->PlantConn.port(), dbs().port());
    EXPECT_TRUE(module->Exceute_SQL("select 1"));
    EXPECT_TRUE(module->PlantConn.isOpen());
    dialogs->expectDone();
}

TEST_F(SettingsFiles, PlainPasswordConnectsAndAWriteStoresOnlyTheProtectedForm) {
    const QString path = zm::settingsPath("Vaskel.ini");
    ASSERT_TRUE(fileBytes(path).contains(dbs().password().toUtf8()));
    module->Read_VaskelINIFile();
    QSqlQuery q = zm::runSql(module->VaskelConn, "select 1");
    ASSERT_TRUE(q.next());

    zm::Connection& c = module->VaskelConn;
    module->Write_VaskelINIFile(c.server(), c.databaseName(), c.userName(), c.password(),
                                QString::number(c.port()));
    const QByteArray written = fileBytes(path);
    EXPECT_FALSE(written.contains(dbs().password().toUtf8())) << written.constData();
    EXPECT_TRUE(written.contains(zm::PasswordProtection::kMarker));

    // The protected form reads back and still connects.
    zm::TDBModule again;
    again.Read_VaskelINIFile();
    EXPECT_EQ(again.VaskelConn.password(), dbs().password());
    EXPECT_TRUE(zm::runSql(again.VaskelConn, "select 1").next());
    dialogs->expectDone();
}

TEST_F(SettingsFiles, WriteKeepsOtherKeysAndSectionsAndTheirOrder) {
    const QString path = zm::settingsPath("Zelmoran.ini");
    writeFile(path, "[OTHER]\r\nA=1\r\n\r\n[SECURITY]\r\nDB_SERVER=old\r\nEXTRA=keep me\r\n"
                    "DB_PORT=1\r\n; a comment\r\n");
    module->Write_INIFile("srv", "ZMPlant", "sa", "s3cret,=;x", "5300");
    const QString text = QString::fromUtf8(fileBytes(path));
    EXPECT_TRUE(text.startsWith("[OTHER]\r\nA=1\r\n\r\n[SECURITY]\r\nDB_SERVER=srv\r\nEXTRA=keep me\r\n"
                                "DB_PORT=5300\r\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("; a comment"));
    EXPECT_TRUE(text.contains("DB_NAME=ZMPlant\r\n"));
    EXPECT_TRUE(text.contains("USERNAME=sa\r\n"));
    EXPECT_FALSE(text.contains("s3cret"));
    module->Read_INIFile();
    EXPECT_EQ(module->PlantConn.password(), "s3cret,=;x");
    dialogs->expectDone();
}

TEST_F(SettingsFiles, ReportConnectionOpensAtCreationAndAFailureIsReportedWithItsPrefix) {
    module->DataModuleCreate();
    EXPECT_TRUE(module->ZelmoranConn.isOpen());
    dialogs->expectDone();

    zm::IniFile ini(zm::settingsPath("ZMReport.ini"));
    ini.load();
    ini.setValue("SECURITY", "PASSWORD", "wrong-password");
    ini.save();
    zm::TDBModule second;
    dialogs->expectPrefix(zm::MsgKind::Error, "Zelmoran :Access denied");
    second.DataModuleCreate();
    dialogs->expectDone();
    EXPECT_FALSE(second.ZelmoranConn.isOpen());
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
    module->Read_INIFile();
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
