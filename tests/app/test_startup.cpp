// Start-up as the program runs it, on real windows and Qt's own boxes: what
// keeps the databases from being used is told once, before the login and as
// the window that takes the input, and leads to the connection settings;
// boxes during the login belong to the login. A first start without any
// settings file is set up there, saved, and then logs in.
#include "support/ClosedPort.h"
#include "support/TestDatabases.h"

#include "app/MainWindow.h"
#include "app/Program.h"
#include "data/DataModule.h"
#include "data/IniFile.h"
#include "data/PasswordProtection.h"
#include "data/Settings.h"
#include "session/ConnectionSetupDialog.h"
#include "session/LoginDialog.h"
#include "session/PasswordHash.h"
#include "ui/ModalRunner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using namespace zmtest;

namespace {

// What appeared, in order: a box (with the window it belongs to, whether it
// took the input, and whether the login was up by then) or a modal dialog.
struct Seen {
    QString what; // "box" or the dialog's objectName
    QString text;
    QString parent;
    bool tookInput = false;
    bool loginUp = false;
    bool boxUp = false; // for dialogs: whether a box was still open
};

bool anyVisible(const char* className) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits(className))
            return true;
    return false;
}

// Answers Qt's real message boxes as a user would, from a queue of buttons,
// and notes each one as it appears.
class BoxAnswerer : public QObject {
public:
    BoxAnswerer(QList<Seen>& seen, QList<QMessageBox::StandardButton> answers)
        : seen_(seen), answers_(std::move(answers)) {
        connect(&timer_, &QTimer::timeout, this, [this] { look(); });
        timer_.start(20);
    }

private:
    void look() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible() || answered_.contains(box))
                continue;
            answered_ << box;
            Seen s;
            s.what = "box";
            s.text = box->text();
            s.parent = box->parentWidget() ? box->parentWidget()->objectName() : QString();
            s.tookInput = QApplication::activeModalWidget() == box;
            s.loginUp = anyVisible("zm::LoginDialog");
            seen_ << s;
            const QMessageBox::StandardButton answer =
                answers_.isEmpty() ? QMessageBox::Ok : answers_.takeFirst();
            QAbstractButton* button = box->button(answer);
            EXPECT_NE(button, nullptr) << s.text.toStdString();
            if (button)
                button->click();
            else
                box->reject();
        }
    }

    QList<Seen>& seen_;
    QList<QMessageBox::StandardButton> answers_;
    QList<QPointer<QMessageBox>> answered_;
    QTimer timer_;
};

Seen dialogSeen(QDialog& d) {
    Seen s;
    s.what = d.objectName();
    s.parent = d.parentWidget() ? d.parentWidget()->objectName() : QString();
    s.boxUp = anyVisible("QMessageBox");
    return s;
}

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        dbs().writeSettingsFiles();
        dbs().exec(Db::Plant, "delete from users");
        dbs().exec(Db::Plant, "insert into users (user_name, password, fullname) values (?, ?, ?)",
                   {"demo", zm::PasswordHash::hash("demo1234"), "ผู้ใช้ทดลอง"});
    }
    void TearDown() override {
        zm::setModalHandler(nullptr);
        dbs().writeSettingsFiles();
    }

    static void removeSettingsFiles() {
        for (const char* f : {"Zelmoran.ini", "Vaskel.ini", "ZMReport.ini"})
            QFile::remove(zm::settingsPath(f));
    }

    static void setIni(const QString& file, const QString& key, const QString& value) {
        zm::IniFile ini(zm::settingsPath(file));
        ini.load();
        ini.setValue("SECURITY", key, value);
        ini.save();
    }

    // Runs start-up until the login ended (by "ปิด" or a login) and returns
    // what appeared. onLogin acts on the login dialog and returns its result.
    QList<Seen> start(QList<QMessageBox::StandardButton> answers,
                      const std::function<int(zm::LoginDialog&)>& onLogin,
                      const std::function<int(zm::ConnectionSetupDialog&)>& onSetup = {}) {
        QList<Seen> seen;
        BoxAnswerer answerer(seen, std::move(answers));
        bool loginEnded = false;
        zm::setModalHandler([&](QDialog& d) {
            seen << dialogSeen(d);
            if (auto* login = qobject_cast<zm::LoginDialog*>(&d)) {
                const int result = onLogin(*login);
                loginEnded = true;
                return result;
            }
            if (auto* setup = qobject_cast<zm::ConnectionSetupDialog*>(&d); setup && onSetup)
                return onSetup(*setup);
            d.reject();
            return d.result();
        });
        parts = std::make_unique<zm::ProgramParts>();
        EXPECT_TRUE(QTest::qWaitFor([&] { return loginEnded; }, 30000));
        zm::setModalHandler(nullptr);
        return seen;
    }

    // The user SetUp made, typed in and sent with the login button.
    static void logInAsDemo(zm::LoginDialog& login) {
        login.userNameEdit->setText("demo");
        login.passwordEdit->setText("demo1234");
        QTest::mouseClick(login.loginButton, Qt::LeftButton);
    }

    static int closeLogin(zm::LoginDialog& login) {
        QTest::mouseClick(login.closeButton, Qt::LeftButton);
        return login.result();
    }

    std::unique_ptr<zm::ProgramParts> parts;
};

} // namespace

TEST_F(Startup, WithoutSettingsFilesOneBoxComesBeforeTheLoginAndTheLoginsBoxBelongsToIt) {
    removeSettingsFiles();
    const QList<Seen> seen = start({QMessageBox::No, QMessageBox::No}, [](zm::LoginDialog& login) {
        logInAsDemo(login);
        return closeLogin(login);
    });
    ASSERT_EQ(seen.size(), 3);

    // Once, in Thai, naming every file looked for, offering the settings.
    const Seen& first = seen[0];
    EXPECT_EQ(first.what, "box");
    EXPECT_TRUE(first.text.startsWith("ยังใช้ฐานข้อมูลไม่ได้:\n")) << first.text.toStdString();
    for (const char* file : {"Zelmoran.ini", "Vaskel.ini", "ZMReport.ini"})
        EXPECT_TRUE(first.text.contains("ไม่พบไฟล์การตั้งค่า " + zm::settingsPath(file))) << file;
    for (const char* db : {"โรงงาน (plant)", "ERP", "รายงาน (report)"})
        EXPECT_TRUE(first.text.contains(QString("ฐานข้อมูล ") + db)) << db;
    EXPECT_TRUE(first.text.endsWith("ต้องการตั้งค่าการเชื่อมต่อฐานข้อมูลตอนนี้หรือไม่"));
    EXPECT_TRUE(first.tookInput);
    EXPECT_FALSE(first.loginUp);
    EXPECT_NE(first.parent, "LoginForm");

    // The login only after the box was answered.
    EXPECT_EQ(seen[1].what, "LoginForm");
    EXPECT_FALSE(seen[1].boxUp);

    // A box of the login is the login's, and takes the input.
    const Seen& atLogin = seen[2];
    EXPECT_EQ(atLogin.what, "box");
    EXPECT_EQ(atLogin.parent, "LoginForm");
    EXPECT_TRUE(atLogin.tookInput);
    EXPECT_TRUE(
        atLogin.text.startsWith("ไม่สามารถ Login ได้ \nฐานข้อมูล โรงงาน (plant): ไม่พบไฟล์การตั้งค่า "))
        << atLogin.text.toStdString();
    EXPECT_TRUE(parts->module->userName.isEmpty());
}

TEST_F(Startup, AnUnreachableReportServerIsToldBeforeTheLoginNamingItsServerAndPort) {
    const int port = closedPort();
    setIni("ZMReport.ini", "DB_PORT", QString::number(port));
    const QList<Seen> seen = start({QMessageBox::No, QMessageBox::No}, [](zm::LoginDialog& login) {
        logInAsDemo(login);
        return closeLogin(login);
    });
    ASSERT_EQ(seen.size(), 3);
    const QString refused =
        QString("เชื่อมต่อฐานข้อมูล รายงาน (report) ที่เซิร์ฟเวอร์ 127.0.0.1 พอร์ต %1 ไม่ได้: "
                "เซิร์ฟเวอร์ไม่รับการเชื่อมต่อที่พอร์ตนี้ (พอร์ตปิดอยู่หรือไม่มีการตอบ)\n")
            .arg(port);
    EXPECT_EQ(seen[0].what, "box");
    EXPECT_TRUE(seen[0].text.startsWith("ยังใช้ฐานข้อมูลไม่ได้:\n" + refused))
        << seen[0].text.toStdString();
    // The plant and ERP files are fine: only the report database is named.
    EXPECT_FALSE(seen[0].text.contains("โรงงาน"));
    EXPECT_TRUE(seen[0].tookInput);
    EXPECT_FALSE(seen[0].loginUp);
    EXPECT_EQ(seen[1].what, "LoginForm");
    EXPECT_FALSE(seen[1].boxUp);
    // The login cannot reach it either: told the same way, in the login's
    // own box, which offers the settings again.
    EXPECT_EQ(seen[2].parent, "LoginForm");
    EXPECT_TRUE(seen[2].tookInput);
    EXPECT_TRUE(seen[2].text.startsWith("ไม่สามารถ Login ได้ \n" + refused))
        << seen[2].text.toStdString();
}

TEST_F(Startup, AFirstStartIsSetUpInOnePlaceSavedAndThenLogsIn) {
    removeSettingsFiles();
    struct Fill {
        zm::ConnectionSetupDialog::Section zm::ConnectionSetupDialog::*section;
        Db db;
    };
    const Fill fills[] = {{&zm::ConnectionSetupDialog::plant, Db::Plant},
                          {&zm::ConnectionSetupDialog::erp, Db::Erp},
                          {&zm::ConnectionSetupDialog::report, Db::Report}};
    QStringList results;
    const QList<Seen> seen = start(
        {QMessageBox::Yes},
        [](zm::LoginDialog& login) {
            logInAsDemo(login);
            return login.result();
        },
        [&](zm::ConnectionSetupDialog& setup) {
            EXPECT_EQ(setup.windowTitle(), "ตั้งค่าการเชื่อมต่อฐานข้อมูล");
            EXPECT_TRUE(setup.isModal());
            EXPECT_TRUE(setup.noteLabel->text().contains("ไม่พบไฟล์การตั้งค่า " +
                                                         zm::settingsPath("Zelmoran.ini")));
            for (const Fill& f : fills) {
                zm::ConnectionSetupDialog::Section& s = setup.*f.section;
                // The connections' own defaults where no file says otherwise.
                EXPECT_TRUE(s.serverEdit->text().isEmpty());
                EXPECT_EQ(s.passwordEdit->echoMode(), QLineEdit::Password);
                EXPECT_EQ(s.testButton->text(), "ทดสอบการเชื่อมต่อ");
                s.providerBox->setCurrentText("MySQL");
                QTest::keyClicks(s.serverEdit, "127.0.0.1");
                s.portSpinBox->setValue(dbs().port());
                s.databaseEdit->setText(dbs().name(f.db));
                QTest::keyClicks(s.userNameEdit, dbs().user());
                QTest::keyClicks(s.passwordEdit, "not-the-password");
                QTest::mouseClick(s.testButton, Qt::LeftButton);
                results << s.resultLabel->text();
                s.passwordEdit->setText(dbs().password());
                QTest::mouseClick(s.testButton, Qt::LeftButton);
                results << s.resultLabel->text();
            }
            EXPECT_EQ(setup.plant.databaseEdit->objectName(), "TxtDatabase");
            QTest::mouseClick(setup.saveButton, Qt::LeftButton);
            return setup.result();
        });
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].what, "box");
    EXPECT_EQ(seen[1].what, "ConnectionSetupForm");
    EXPECT_FALSE(seen[1].boxUp);
    EXPECT_EQ(seen[2].what, "LoginForm");

    // Each test said plainly what happened, and never the password.
    ASSERT_EQ(results.size(), 6);
    const char* names[] = {"โรงงาน (plant)", "ERP", "รายงาน (report)"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(results[2 * i], QString("เชื่อมต่อฐานข้อมูล %1 ที่เซิร์ฟเวอร์ 127.0.0.1 พอร์ต %2 ไม่ได้: "
                                          "เซิร์ฟเวอร์ไม่ยอมรับชื่อผู้ใช้ %3 หรือรหัสผ่าน")
                                          .arg(names[i])
                                          .arg(dbs().port())
                                          .arg(dbs().user()) +
                                      results[2 * i].mid(results[2 * i].indexOf('\n')));
        EXPECT_TRUE(results[2 * i].contains("\nAccess denied")) << results[2 * i].toStdString();
        EXPECT_EQ(results[2 * i + 1], "เชื่อมต่อได้");
    }
    for (const QString& r : results)
        EXPECT_FALSE(r.contains("not-the-password") || r.contains(dbs().password()));

    // Saved into the settings folder, the passwords in the protected form only.
    const struct {
        const char* file;
        Db db;
    } files[] = {
        {"Zelmoran.ini", Db::Plant}, {"Vaskel.ini", Db::Erp}, {"ZMReport.ini", Db::Report}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        const QString path = dbs().configDir() + "/" + f.file;
        QFile raw(path);
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        EXPECT_FALSE(raw.readAll().contains(dbs().password().toUtf8()));
        zm::IniFile ini(path);
        ini.load();
        EXPECT_EQ(ini.value("SECURITY", "DB_SERVER"), "127.0.0.1");
        EXPECT_EQ(ini.value("SECURITY", "DB_NAME"), dbs().name(f.db));
        EXPECT_EQ(ini.value("SECURITY", "USERNAME"), dbs().user());
        EXPECT_EQ(ini.value("SECURITY", "DB_PORT"), QString::number(dbs().port()));
        EXPECT_TRUE(zm::PasswordProtection::isProtected(ini.value("SECURITY", "PASSWORD")));
        EXPECT_EQ(zm::PasswordProtection::unprotect(ini.value("SECURITY", "PASSWORD")),
                  dbs().password());
    }
    // And the login went through on them.
    EXPECT_EQ(parts->module->userName, "demo");
    EXPECT_EQ(
        dbs().scalar(Db::Report, "select count(*) from access_log where username = 'demo'").toInt(),
        1);
}
