// The connection settings of the three databases: pre-filled from the files,
// each database tried on its own, and "บันทึก" writing only the files that
// changed or could not be used, passwords in the protected form.
#include "support/DataModuleFixture.h"

#include "data/IniFile.h"
#include "data/PasswordProtection.h"
#include "data/Settings.h"
#include "session/ConnectionSetupDialog.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace zmtest;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ConnectionSetup : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        connectAll();
    }
};

} // namespace

TEST_F(ConnectionSetup, IsPrefilledFromTheFilesAndOffersSqlServerOnlyForPlantAndErp) {
    zm::ConnectionSetupDialog setup(*module, {});
    setup.show();
    const struct {
        zm::ConnectionSetupDialog::Section& s;
        Db db;
        QStringList providers;
    } cases[] = {{setup.plant, Db::Plant, {"SQL Server", "MySQL"}},
                 {setup.erp, Db::Erp, {"SQL Server", "MySQL"}},
                 {setup.report, Db::Report, {"MySQL"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s.file.toStdString());
        QStringList providers;
        for (int i = 0; i < c.s.providerBox->count(); ++i)
            providers << c.s.providerBox->itemText(i);
        EXPECT_EQ(providers, c.providers);
        EXPECT_EQ(c.s.providerBox->isEnabled(), c.providers.size() > 1);
        EXPECT_EQ(c.s.providerBox->currentText(), "MySQL");
        EXPECT_EQ(c.s.serverEdit->text(), "127.0.0.1");
        EXPECT_EQ(c.s.portSpinBox->value(), dbs().port());
        EXPECT_EQ(c.s.databaseEdit->text(), dbs().name(c.db));
        EXPECT_EQ(c.s.userNameEdit->text(), dbs().user());
        EXPECT_EQ(c.s.passwordEdit->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(c.s.passwordEdit->displayText().contains(dbs().password()));
        EXPECT_TRUE(c.s.resultLabel->text().isEmpty());
        EXPECT_TRUE(c.s.box->title().contains(c.s.file));
    }
}

TEST_F(ConnectionSetup, ATestSaysPlainlyWhatHappenedAndTouchesNoConnectionOfTheProgram) {
    zm::ConnectionSetupDialog setup(*module, {});
    setup.show();
    setup.erp.serverEdit->setText("no-such-host.invalid");
    QTest::mouseClick(setup.erp.testButton, Qt::LeftButton);
    EXPECT_TRUE(setup.erp.resultLabel->text().startsWith(
        QString("เชื่อมต่อฐานข้อมูล ERP ที่เซิร์ฟเวอร์ no-such-host.invalid พอร์ต %1 ไม่ได้: "
                "ไม่พบเซิร์ฟเวอร์ชื่อนี้ในเครือข่าย")
            .arg(dbs().port())))
        << setup.erp.resultLabel->text().toStdString();
    setup.report.databaseEdit->setText("zm_no_such_db");
    QTest::mouseClick(setup.report.testButton, Qt::LeftButton);
    EXPECT_TRUE(setup.report.resultLabel->text().contains("ไม่พบฐานข้อมูล zm_no_such_db บนเซิร์ฟเวอร์นี้"));
    QTest::mouseClick(setup.plant.testButton, Qt::LeftButton);
    EXPECT_EQ(setup.plant.resultLabel->text(), zm::ConnectionSetupDialog::connectedText());
    // The program's own connections keep their values.
    EXPECT_EQ(module->erpConnection.server(), "127.0.0.1");
    EXPECT_EQ(module->reportConnection.databaseName(), dbs().name(Db::Report));
    EXPECT_TRUE(module->reportConnection.isOpen());
    dialogs->expectDone();
}

TEST_F(ConnectionSetup, SaveWritesOnlyWhatChangedOrCouldNotBeUsedAndAppliesIt) {
    const QString plant = zm::settingsPath("Zelmoran.ini");
    const QString erp = zm::settingsPath("Vaskel.ini");
    const QString report = zm::settingsPath("ZMReport.ini");
    // The ERP file lacks its port: written although its fields are not touched.
    {
        zm::IniFile ini(erp);
        ini.load();
        ini.setValue("SECURITY", "DB_PORT", "");
        ini.save();
    }
    const QByteArray reportBefore = fileBytes(report);
    zm::ConnectionSetupDialog setup(*module, module->connectionProblems());
    setup.show();
    EXPECT_TRUE(
        setup.noteLabel->text().contains("ฐานข้อมูล ERP: ไฟล์การตั้งค่า " + erp + " ไม่มีค่า DB_PORT"))
        << setup.noteLabel->text().toStdString();
    setup.erp.portSpinBox->setValue(dbs().port());
    setup.plant.passwordEdit->setText(dbs().password()); // typed again: the same value
    setup.plant.userNameEdit->setText(dbs().user() + " ");
    QTest::mouseClick(setup.saveButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_EQ(setup.result(), QDialog::Accepted);

    EXPECT_EQ(fileBytes(report), reportBefore);
    for (const QString& path : {plant, erp}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(fileBytes(path).contains(dbs().password().toUtf8()));
        zm::IniFile ini(path);
        ini.load();
        EXPECT_EQ(ini.value("SECURITY", "USERNAME"), dbs().user());
        EXPECT_EQ(ini.value("SECURITY", "DB_PORT"), QString::number(dbs().port()));
        EXPECT_EQ(ini.value("SECURITY", "DB_PROVIDER"), "MySQL");
        EXPECT_EQ(zm::PasswordProtection::unprotect(ini.value("SECURITY", "PASSWORD")),
                  dbs().password());
    }
    // Applied: the ERP connection has its port again and opens.
    EXPECT_EQ(module->erpConnection.port(), dbs().port());
    EXPECT_TRUE(module->runOnPlant("select 1"));
    dialogs->expectDone();
}

TEST_F(ConnectionSetup, ADatabaseWithoutServerIsRefusedBeforeAnythingIsWritten) {
    const QByteArray before = fileBytes(zm::settingsPath("Vaskel.ini"));
    zm::ConnectionSetupDialog setup(*module, {});
    setup.show();
    setup.erp.serverEdit->setText(" ");
    setup.plant.serverEdit->setText("plant.example");
    dialogs->expect(zm::MsgKind::Warning, "กรุณากรอกเซิร์ฟเวอร์ ชื่อฐานข้อมูล และชื่อผู้ใช้ของฐานข้อมูล ERP");
    QTest::mouseClick(setup.saveButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_TRUE(setup.isVisible());
    EXPECT_NE(setup.result(), QDialog::Accepted);
    EXPECT_EQ(fileBytes(zm::settingsPath("Vaskel.ini")), before);
    EXPECT_FALSE(fileBytes(zm::settingsPath("Zelmoran.ini")).contains("plant.example"));
    // Cancel leaves it all as it was.
    QTest::mouseClick(setup.cancelButton, Qt::LeftButton);
    EXPECT_EQ(setup.result(), QDialog::Rejected);
    EXPECT_FALSE(fileBytes(zm::settingsPath("Zelmoran.ini")).contains("plant.example"));
}

TEST_F(ConnectionSetup, SettingsThatStillCannotBeUsedAfterSaveAreToldAndTheDialogStaysOpen) {
    // A key the dialog does not show, written by hand with a value the
    // connection refuses: saving leaves it as it is, so the file stays
    // unusable and the dialog must not report the settings as saved.
    const QString plant = zm::settingsPath("Zelmoran.ini");
    {
        zm::IniFile ini(plant);
        ini.load();
        ini.setValue("SECURITY", "DB_ENCRYPT", "sometimes");
        ini.save();
    }
    zm::ConnectionSetupDialog setup(*module, {});
    setup.show();
    dialogs->expect(zm::MsgKind::Error, "ฐานข้อมูล โรงงาน (plant): DB_ENCRYPT ในไฟล์การตั้งค่า " + plant +
                                            " ต้องเป็น yes, no หรือ strict (ได้ sometimes)");
    QTest::mouseClick(setup.saveButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_TRUE(setup.isVisible());
    EXPECT_NE(setup.result(), QDialog::Accepted);
}

TEST_F(ConnectionSetup, ATestConnectsWithTheEncryptionKeysOfTheDatabasesFile) {
    // The encryption keys are not among the fields but the program connects
    // with them: a test must too, or it says "connected" for settings the
    // program refuses (or the other way round, on Windows' drivers).
    const QString plant = zm::settingsPath("Zelmoran.ini");
    {
        zm::IniFile ini(plant);
        ini.load();
        ini.setValue("SECURITY", "DB_ENCRYPT", "sometimes");
        ini.save();
    }
    zm::ConnectionSetupDialog setup(*module, {});
    setup.show();
    QTest::mouseClick(setup.plant.testButton, Qt::LeftButton);
    EXPECT_EQ(setup.plant.resultLabel->text(),
              "DB_ENCRYPT ในไฟล์การตั้งค่า " + plant + " ต้องเป็น yes, no หรือ strict (ได้ sometimes)");
    // The other databases' files are their own.
    QTest::mouseClick(setup.erp.testButton, Qt::LeftButton);
    EXPECT_EQ(setup.erp.resultLabel->text(), zm::ConnectionSetupDialog::connectedText());
    dialogs->expectDone();
}
