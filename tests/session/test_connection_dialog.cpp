// The login dialog's "DB" and "Vaskel" buttons: the connection dialog is
// pre-filled from the settings file, a failed Connect keeps it open with the
// reason, and the file is written (password protected) only after a
// successful Connect.
#include "support/ClosedPort.h"
#include "support/DataModuleFixture.h"

#include "data/IniFile.h"
#include "data/PasswordProtection.h"
#include "data/Settings.h"
#include "session/ConnectionDialog.h"
#include "session/ConnectionSetupDialog.h"
#include "session/LoginDialog.h"
#include "ui/BusyPointer.h"
#include "ui/ModalRunner.h"

#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace zmtest;

namespace {

// Reads raw bytes, without text mode, so line endings count in the comparisons. A file that cannot
// be opened gives the same empty array as an empty file, so a test that needs to know a file is
// absent has to ask QFile::exists.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Ties one settings button of the login dialog to the file it edits, the dialog it opens and the
// connection it sets up, so the tests can run the same steps for both buttons.
struct Target {
    const char* what;
    const char* file;
    const char* dialogName;
    Db db;
    // Functions instead of stored pointers, because the login dialog is made anew for each test,
    // while the table below is built once. The lambdas there capture nothing, which is what lets
    // them convert to plain function pointers.
    zm::Connection& (*connection)(zm::DataModule&);
    QPushButton* (*button)(zm::LoginDialog&);
};

const Target kTargets[] = {
    {"plant", "Zelmoran.ini", "PlantConnectDialog1", Db::Plant,
     [](zm::DataModule& m) -> zm::Connection& { return m.plantConnection; },
     [](zm::LoginDialog& f) { return f.plantSettingsButton; }},
    {"ERP", "Vaskel.ini", "VaskelConnectDialog1", Db::Erp,
     [](zm::DataModule& m) -> zm::Connection& { return m.erpConnection; },
     [](zm::LoginDialog& f) { return f.erpSettingsButton; }},
};

// Puts a visible login dialog on top of the base fixture. The tests install a modal handler that
// acts as the user in whatever dialog a button opens. The click returns after the handler has, so
// the checks after it see the finished result.
class ConnectionDialog : public DataModuleTest {
protected:
    // The base fixture goes first, since the next step already uses module. If the window is never
    // exposed, the fatal assertion makes the test framework skip the test body.
    void SetUp() override {
        DataModuleTest::SetUp();
        module->openReportDatabase();
        login = std::make_unique<zm::LoginDialog>();
        login->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(login.get()));
    }
    // Undoes SetUp in reverse. The handler goes first because the tests' lambdas hold references
    // to locals that ended with the test body; the login dialog is destroyed before the base
    // fixture is taken down.
    void TearDown() override {
        zm::setModalHandler(nullptr);
        login.reset();
        DataModuleTest::TearDown();
    }

    // The dialog passed in must be a ConnectionDialog. The check is an EXPECT because the fatal
    // ASSERT macros work only in functions that return void; its message gives the object name of
    // the dialog that came instead.
    static zm::ConnectionDialog& asConnectionDialog(QDialog& d) {
        auto* c = qobject_cast<zm::ConnectionDialog*>(&d);
        EXPECT_NE(c, nullptr) << d.objectName().toStdString();
        return *c;
    }

    std::unique_ptr<zm::LoginDialog> login;
};

} // namespace

TEST_F(ConnectionDialog, IsPrefilledFromTheSettingsFileAndCancelLeavesTheFileByteForByte) {
    for (const Target& t : kTargets) {
        SCOPED_TRACE(t.what);
        const QString path = zm::settingsPath(t.file);
        // Extra keys and a comment, so "unchanged" means more than the five keys.
        {
            // The enclosing block closes the file, so the appended bytes are on disk before they
            // are read back as the reference.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write("EXTRA=keep\r\n; note\r\n");
        }
        const QByteArray before = fileBytes(path);
        // The checks inside the handler count for nothing if it never runs, so the calls are
        // counted and compared with 1 after the click.
        int shown = 0;
        zm::setModalHandler([&](QDialog& d) {
            ++shown;
            EXPECT_EQ(d.objectName(), t.dialogName);
            EXPECT_EQ(d.windowTitle(), QString::fromUtf8("การเชื่อมต่อฐานข้อมูล"));
            zm::ConnectionDialog& c = asConnectionDialog(d);
            QStringList labels;
            auto* form = d.findChild<QFormLayout*>();
            // Without a form layout the list stays empty and the comparison below fails, instead
            // of a null pointer being followed. A row without a label item is passed over.
            for (int r = 0; form && r < form->rowCount(); ++r)
                if (auto* item = form->itemAt(r, QFormLayout::LabelRole))
                    labels << qobject_cast<QLabel*>(item->widget())->text();
            EXPECT_EQ(labels, QStringList({"Provider", "Server", "Port", "User Name", "Password",
                                           "Database"}));
            QStringList providers;
            for (int i = 0; i < c.providerBox->count(); ++i)
                providers << c.providerBox->itemText(i);
            // The order of the entries is compared too, not just their presence.
            EXPECT_EQ(providers, QStringList({"SQL Server", "MySQL"}));
            EXPECT_EQ(c.providerBox->currentText(), "MySQL");
            EXPECT_EQ(c.serverEdit->text(), "127.0.0.1");
            EXPECT_EQ(c.portSpinBox->value(), dbs().port());
            EXPECT_EQ(c.userNameEdit->text(), dbs().user());
            EXPECT_EQ(c.passwordEdit->text(), dbs().password());
            EXPECT_EQ(c.passwordEdit->echoMode(), QLineEdit::Password);
            // text() gives the real password whatever the echo mode; displayText() is what the
            // field draws, so this checks the masking itself.
            EXPECT_FALSE(c.passwordEdit->displayText().contains(dbs().password()));
            EXPECT_EQ(c.databaseEdit->text(), dbs().name(t.db));
            EXPECT_EQ(c.connectButton->text(), "Connect");
            EXPECT_EQ(c.cancelButton->text(), "Cancel");
            // Gives Cancel a change to discard; with the fields untouched, a Cancel that saved
            // could go unnoticed.
            c.serverEdit->setText("somewhere.else");
            QTest::mouseClick(c.cancelButton, Qt::LeftButton);
            return d.result();
        });
        QTest::mouseClick(t.button(*login), Qt::LeftButton);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(fileBytes(path), before);
        dialogs->expectDone();
    }
}

TEST_F(ConnectionDialog, SuccessfulConnectWritesTheFileWithTheProtectedPasswordOnly) {
    for (const Target& t : kTargets) {
        SCOPED_TRACE(t.what);
        const QString path = zm::settingsPath(t.file);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write("EXTRA=keep\r\n");
        }
        // The file starts with the password in plain text. Without this, finding it gone after
        // Connect would prove nothing.
        ASSERT_TRUE(fileBytes(path).contains(dbs().password().toUtf8()));
        zm::setModalHandler([&](QDialog& d) {
            zm::ConnectionDialog& c = asConnectionDialog(d);
            // No field is edited, so this also shows that the pre-filled values are enough to
            // connect.
            QTest::mouseClick(c.connectButton, Qt::LeftButton);
            return d.result();
        });
        QTest::mouseClick(t.button(*login), Qt::LeftButton);
        dialogs->expectDone();
        EXPECT_FALSE(zm::BusyPointer::isBusy());
        EXPECT_TRUE(t.connection(*module).isOpen());

        const QByteArray written = fileBytes(path);
        // Searches the whole file, so a plain copy left under another key or in a comment would be
        // found as well.
        EXPECT_FALSE(written.contains(dbs().password().toUtf8())) << written.constData();
        // A new IniFile loaded from disk, so the values compared are those a later start would
        // read.
        zm::IniFile ini(path);
        ini.load();
        EXPECT_TRUE(zm::PasswordProtection::isProtected(ini.value("SECURITY", "PASSWORD")));
        EXPECT_EQ(zm::PasswordProtection::unprotect(ini.value("SECURITY", "PASSWORD")),
                  dbs().password());
        EXPECT_EQ(ini.value("SECURITY", "DB_SERVER"), "127.0.0.1");
        EXPECT_EQ(ini.value("SECURITY", "DB_NAME"), dbs().name(t.db));
        EXPECT_EQ(ini.value("SECURITY", "USERNAME"), dbs().user());
        EXPECT_EQ(ini.value("SECURITY", "DB_PORT"), QString::number(dbs().port()));
        EXPECT_EQ(ini.value("SECURITY", "DB_PROVIDER"), "MySQL");
        // The key was appended without a section header, so it belongs to the last section of the
        // file. Finding it here shows that saving keeps keys the dialog has no field for.
        EXPECT_EQ(ini.value("SECURITY", "EXTRA"), "keep");
    }
    // The written files still log in (a login reads both files again).
    zm::setModalHandler(nullptr);
    dbs().exec(Db::Plant, "delete from users");
    dbs().exec(Db::Plant, "insert into users (user_name, password, fullname) values (?, ?, ?)",
               {"u", "p", "n"});
    // Spoils the passwords held in memory. The last check can then find the right ERP password
    // only if the login took it from the file again.
    module->plantConnection.setPassword("stale");
    module->erpConnection.setPassword("stale");
    login->userNameEdit->setText("u");
    login->passwordEdit->setText("p");
    QTest::mouseClick(login->loginButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_EQ(login->result(), QDialog::Accepted);
    EXPECT_EQ(module->erpConnection.password(), dbs().password());
}

TEST_F(ConnectionDialog, FailedConnectShowsTheReasonAndKeepsTheDialogOpenUntilConnectSucceeds) {
    for (const Target& t : kTargets) {
        SCOPED_TRACE(t.what);
        const QString path = zm::settingsPath(t.file);
        const QByteArray before = fileBytes(path);
        // Starts as false, so the test also fails if the handler never runs.
        bool stayedOpen = false;
        QByteArray afterFailure;
        zm::setModalHandler([&](QDialog& d) {
            zm::ConnectionDialog& c = asConnectionDialog(d);
            // Replaces the pre-filled password, which is the right one; the other fields stay
            // correct, so the password is the sole reason for the refusal.
            c.passwordEdit->setText("not-the-password");
            // In Thai, naming the database, server and port; the server's
            // own words after it.
            dialogs->expectPrefix(zm::MsgKind::Error,
                                  QString("เชื่อมต่อฐานข้อมูล %1 ที่เซิร์ฟเวอร์ 127.0.0.1 พอร์ต %2 ไม่ได้: "
                                          "เซิร์ฟเวอร์ไม่ยอมรับชื่อผู้ใช้ %3 หรือรหัสผ่าน\nAccess denied")
                                      .arg(t.db == Db::Plant ? "โรงงาน (plant)" : "ERP")
                                      .arg(dbs().port())
                                      .arg(dbs().user()));
            QTest::mouseClick(c.connectButton, Qt::LeftButton);
            dialogs->expectDone();
            stayedOpen = d.isVisible() && d.result() != QDialog::Accepted;
            // Has to be read between the two tries, because the successful Connect below rewrites
            // the file.
            afterFailure = fileBytes(path);
            EXPECT_FALSE(zm::BusyPointer::isBusy());
            // Another try with the right password.
            c.passwordEdit->setText(dbs().password());
            QTest::mouseClick(c.connectButton, Qt::LeftButton);
            return d.result();
        });
        QTest::mouseClick(t.button(*login), Qt::LeftButton);
        dialogs->expectDone();
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(afterFailure, before);
        // The box named the failure, never the password that was tried.
        EXPECT_FALSE(dialogs->texts().join('\n').contains("not-the-password"));
        const QByteArray written = fileBytes(path);
        // The connection values are the same as before, but the bytes still differ: the password
        // that stood in plain text is now stored protected.
        EXPECT_NE(written, before);
        EXPECT_TRUE(written.contains(zm::PasswordProtection::kMarker));
        EXPECT_TRUE(t.connection(*module).isOpen());
        dialogs->clear();
    }
}

TEST_F(ConnectionDialog, FailedConnectThenCancelWritesNothing) {
    const int port = closedPort();
    const QString path = zm::settingsPath("Zelmoran.ini");
    const QByteArray before = fileBytes(path);
    zm::setModalHandler([&](QDialog& d) {
        zm::ConnectionDialog& c = asConnectionDialog(d);
        // Only the port is changed, so the error must be about the port and not about the account
        // or the database.
        c.portSpinBox->setValue(port);
        dialogs->expectPrefix(zm::MsgKind::Error,
                              QString("เชื่อมต่อฐานข้อมูล โรงงาน (plant) ที่เซิร์ฟเวอร์ 127.0.0.1 พอร์ต %1 "
                                      "ไม่ได้: เซิร์ฟเวอร์ไม่รับการเชื่อมต่อที่พอร์ตนี้ (พอร์ตปิดอยู่หรือไม่มีการตอบ)\n")
                                  .arg(port));
        QTest::mouseClick(c.connectButton, Qt::LeftButton);
        dialogs->expectDone();
        EXPECT_TRUE(d.isVisible());
        QTest::mouseClick(c.cancelButton, Qt::LeftButton);
        return d.result();
    });
    QTest::mouseClick(login->plantSettingsButton, Qt::LeftButton);
    dialogs->expectDone();
    // The port typed for the failed try must not have reached the file.
    EXPECT_EQ(fileBytes(path), before);
}

TEST_F(ConnectionDialog, ChosenProviderIsKeptInTheFile) {
    // SQL Server cannot be reached here, so Connect with it fails; going back
    // to MySQL connects and the file keeps the provider that connected.
    const QString path = zm::settingsPath("Vaskel.ini");
    zm::setModalHandler([&](QDialog& d) {
        zm::ConnectionDialog& c = asConnectionDialog(d);
        c.providerBox->setCurrentText("SQL Server");
        // An empty prefix accepts any wording, so only the kind of box is fixed here.
        dialogs->expectPrefix(zm::MsgKind::Error, "");
        QTest::mouseClick(c.connectButton, Qt::LeftButton);
        dialogs->expectDone();
        // The failed try leaves its provider set on the shared connection. The second Connect
        // therefore has to set it back, which the last line of the test checks.
        EXPECT_EQ(module->erpConnection.provider(), zm::Provider::SQLServer);
        EXPECT_TRUE(d.isVisible());
        c.providerBox->setCurrentText("MySQL");
        QTest::mouseClick(c.connectButton, Qt::LeftButton);
        return d.result();
    });
    QTest::mouseClick(login->erpSettingsButton, Qt::LeftButton);
    dialogs->expectDone();
    // Loaded after the dialog has closed, so it shows what the second, successful Connect saved.
    zm::IniFile ini(path);
    ini.load();
    EXPECT_EQ(ini.value("SECURITY", "DB_PROVIDER"), "MySQL");
    EXPECT_EQ(module->erpConnection.provider(), zm::Provider::MySQL);
}

TEST_F(ConnectionDialog, AFileThatCannotBeUsedOpensTheSettingsOfAllThreeDatabasesInstead) {
    for (const Target& t : kTargets) {
        SCOPED_TRACE(t.what);
        // Each pass deletes one file and Cancel does not bring it back. Without writing them all
        // again, the ERP pass would still lack the plant file, and the check that the other
        // section is filled would fail.
        dbs().writeSettingsFiles();
        const QString path = zm::settingsPath(t.file);
        QFile::remove(path);
        // Collects names instead of a count, so one comparison shows both that a single dialog
        // opened and that it was the setup dialog, not the connection dialog.
        QStringList shown;
        zm::setModalHandler([&](QDialog& d) {
            shown << d.objectName();
            auto* setup = qobject_cast<zm::ConnectionSetupDialog*>(&d);
            EXPECT_NE(setup, nullptr);
            // Ends the handler before the null pointer is used. The cast to int is needed because
            // a lambda without a declared return type must return the same type everywhere, and
            // result() is an int.
            if (!setup)
                return int(QDialog::Rejected);
            // It says what is wrong, naming the file looked for, instead of
            // a box about it; the other databases keep their values.
            EXPECT_TRUE(setup->noteLabel->text().contains("ไม่พบไฟล์การตั้งค่า " + path))
                << setup->noteLabel->text().toStdString();
            // The section of the deleted file must come up empty while the other keeps its values.
            // In the plant pass, missing is the plant section and other the ERP one; in the ERP
            // pass they swap.
            zm::ConnectionSetupDialog::Section& missing =
                t.db == Db::Plant ? setup->plant : setup->erp;
            zm::ConnectionSetupDialog::Section& other =
                t.db == Db::Plant ? setup->erp : setup->plant;
            EXPECT_TRUE(missing.serverEdit->text().isEmpty());
            EXPECT_EQ(other.serverEdit->text(), "127.0.0.1");
            EXPECT_EQ(setup->report.databaseEdit->text(), dbs().name(Db::Report));
            QTest::mouseClick(setup->cancelButton, Qt::LeftButton);
            return d.result();
        });
        QTest::mouseClick(t.button(*login), Qt::LeftButton);
        EXPECT_EQ(shown, QStringList{"ConnectionSetupForm"});
        dialogs->expectDone();
        // The reason stands in the dialog's note, so no message box may have appeared as well.
        EXPECT_TRUE(dialogs->shown().isEmpty());
        // Cancel wrote nothing.
        EXPECT_FALSE(QFile::exists(path));
    }
}
