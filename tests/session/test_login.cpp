// The login dialog: checking users against the plant database, the session
// fields and access log it writes, its messages, and the buttons that end
// the program.
#include "support/ClosedPort.h"
#include "support/DataModuleFixture.h"

#include "data/IniFile.h"
#include "data/Settings.h"
#include "session/LoginDialog.h"
#include "session/PasswordHash.h"
#include "ui/BusyPointer.h"
#include "ui/HeaderStrip.h"

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

using namespace zmtest;

namespace {

// The demo user's stored value: the Argon2id hash of "demo1234", as the demo
// data of the plant database holds it.
const QString kDemoHash = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$MhEl9E8nK0+3VgfqIfNDfA$"
                                         "ltoICCWjo1uCpkAo8JYpT8npvl9ZtB8gJprmq+0JUSs");

// Holds a quote, a semicolon and a comment mark, so it breaks out of any SQL statement built by
// joining strings. It is stored as a real user name: a login with it has to succeed and the users
// table has to survive.
const QString kSqlUser = QStringLiteral("o'neil; drop table users; --");

// Stands in for the desktop's web browser: Qt hands it the addresses that
// QDesktopServices::openUrl would open.
class BrowserSpy : public QObject {
    Q_OBJECT
public:
    // Addresses in the order they arrived. One entry means a single page was opened, an empty list
    // means none was.
    QList<QUrl> opened;
public slots:
    // Has to be a slot taking one QUrl, because setUrlHandler is given its name as the text "open"
    // and Qt finds it through the meta-object. That is also why the class carries Q_OBJECT and the
    // .moc file is included at the end.
    void open(const QUrl& url) { opened.append(url); }
};

// Gives each test the same start: three known users, both access logs empty and the report
// database opened. The row counts in the tests are totals of whole tables, so they hold only
// because of this reset.
class Login : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // A login writes an access row to the report database too, so that connection is opened
        // before any dialog is used.
        module->openReportDatabase();
        // A fixed text, because it is later compared with the version label of the dialog and with
        // the app_version column of the report log.
        module->appVersion = QStringLiteral("ZM Build 1.5.1.0");
        dbs().exec(Db::Plant, "delete from users");
        dbs().exec(Db::Plant, "delete from access_log");
        dbs().exec(Db::Report, "delete from access_log");
        // The three users cover the stored forms a login must handle: an Argon2id hash, an old
        // password in plain text, and a plain password containing quotes and a comment mark.
        addUser("demo", kDemoHash, "ผู้ใช้ทดลอง");
        addUser("legacy", "old-Secret", "สมชาย ใจดี");
        addUser(kSqlUser, "p'w\"d --", "คุณ โอนีล");
        dialogs->expectDone();
    }
    void TearDown() override {
        // The update tests write this file, and removing it keeps their address out of the next
        // test. For tests that never wrote it the removal just fails, and the result is ignored.
        QFile::remove(zm::settingsPath("ZM.ini"));
        DataModuleTest::TearDown();
    }

    // Stores the password text exactly as given, so the caller decides between a hash and plain
    // text. The values are bound to placeholders, which lets names with quotes reach the table
    // unchanged.
    static void addUser(const QString& name, const QString& password, const QString& full) {
        dbs().exec(Db::Plant, "insert into users (user_name, password, fullname) values (?, ?, ?)",
                   {name, password, full});
    }

    static int plantLogRows() {
        return dbs().scalar(Db::Plant, "select count(*) from access_log").toInt();
    }
    static int reportLogRows() {
        return dbs().scalar(Db::Report, "select count(*) from access_log").toInt();
    }

    // The dialog shown and active, as start-up shows it.
    void show(zm::LoginDialog& login) {
        login.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
        // Being visible is not enough: hasFocus() is true only in the active window, and several
        // tests check which field has the focus.
        login.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&login));
    }

    // Sets the texts directly, without key events, so the focus does not move and no login is
    // triggered by typing.
    void type(zm::LoginDialog& login, const QString& user, const QString& password) {
        login.userNameEdit->setText(user);
        login.passwordEdit->setText(password);
    }

    static void setIni(const QString& file, const QString& key, const QString& value) {
        zm::IniFile ini(zm::settingsPath(file));
        // The file is loaded first so that the other keys are still there after save(); only the
        // one key in [SECURITY] changes. An empty value is reported by the login as a missing key.
        ini.load();
        ini.setValue("SECURITY", key, value);
        ini.save();
    }
};

// One attempt and its expected outcome. fullName is compared only when succeeds is true, so the
// refused cases leave it empty.
struct LoginCase {
    const char* what;
    QString user;
    QString password;
    bool succeeds;
    QString fullName;
};

} // namespace

TEST_F(Login, UserNameAndPasswordAreCheckedAgainstThePlantDatabase) {
    // The hash typed as a password must fail: a stored hash is verified, never compared as text,
    // otherwise a copy of the table would be enough to log in. The quote and comment tricks would
    // match a row if the typed values became part of the SQL text.
    const LoginCase cases[] = {
        {"hashed password", "demo", "demo1234", true, "ผู้ใช้ทดลอง"},
        {"legacy plain password", "legacy", "old-Secret", true, "สมชาย ใจดี"},
        {"quotes and SQL words in both values", kSqlUser, "p'w\"d --", true, "คุณ โอนีล"},
        {"the stored hash text typed as password", "demo", kDemoHash, false, ""},
        {"wrong password of a hashed user", "demo", "demo12345", false, ""},
        {"wrong password of a legacy user", "legacy", "old-Secret!", false, ""},
        {"empty user name and password", "", "", false, ""},
        {"unknown user", "nobody", "demo1234", false, ""},
        {"quote trick in the user name", "x' or '1'='1", "x' or '1'='1", false, ""},
        {"comment trick in the user name", "legacy' -- ", "anything", false, ""},
        {"quote trick in the password", "legacy", "' or '1'='1", false, ""},
    };
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The module outlives the single cases. Without clearing it, the user of an earlier
        // successful case would make a later refused one look logged in.
        module->userName.clear();
        module->fullName.clear();
        dbs().exec(Db::Plant, "delete from access_log");
        dbs().exec(Db::Report, "delete from access_log");

        zm::LoginDialog login;
        show(login);
        type(login, c.user, c.password);
        if (!c.succeeds)
            dialogs->expect(zm::MsgKind::Error, zm::LoginDialog::wrongLoginText());
        QTest::mouseClick(login.loginButton, Qt::LeftButton);
        // The expected box has to be announced before the click, because it appears while the
        // click is being handled. By this line the attempt is over and the dialogs can be checked.
        dialogs->expectDone();

        // Checked for both outcomes, since the pointer has to be released after a refused login as
        // well as after a good one.
        EXPECT_FALSE(zm::BusyPointer::isBusy());
        // Still the three users of SetUp: the "drop table users" in the user name was treated as
        // data and not run.
        EXPECT_EQ(dbs().scalar(Db::Plant, "select count(*) from users").toInt(), 3);
        if (c.succeeds) {
            EXPECT_EQ(login.result(), QDialog::Accepted);
            EXPECT_FALSE(login.isVisible());
            EXPECT_EQ(module->userName, c.user);
            EXPECT_EQ(module->fullName, c.fullName);
            EXPECT_EQ(plantLogRows(), 1);
            EXPECT_EQ(reportLogRows(), 1);
        } else {
            EXPECT_TRUE(login.isVisible());
            // A refused login must not leave the accepted result behind, because the caller can
            // tell the outcomes apart by it.
            EXPECT_NE(login.result(), QDialog::Accepted);
            // The user name stays; the refused password is gone and the
            // next one is typed in its field.
            EXPECT_EQ(login.userNameEdit->text(), c.user);
            EXPECT_EQ(login.passwordEdit->text(), "");
            EXPECT_TRUE(login.passwordEdit->hasFocus());
            EXPECT_TRUE(module->userName.isEmpty());
            EXPECT_EQ(plantLogRows(), 0);
            EXPECT_EQ(reportLogRows(), 0);
        }
    }
}

TEST_F(Login, SuccessWritesOneAccessLogRowInEachDatabaseAndNeverThePassword) {
    zm::LoginDialog login;
    show(login);
    type(login, "demo", "demo1234");
    QTest::mouseClick(login.loginButton, Qt::LeftButton);
    dialogs->expectDone();
    ASSERT_EQ(login.result(), QDialog::Accepted);

    // The server evaluates the conditions, so each comes back as 1 or 0. The date is compared with
    // the server's own now(): a row written 3 seconds ago gives 3 < 120 and so 1, while a
    // difference of 120 seconds or more gives 0.
    const auto plant = dbs().rows(Db::Plant, "select log_user, log_module, log_date is not null, "
                                             "log_time is not null, "
                                             "abs(timestampdiff(second, log_date, now())) < 120 "
                                             "from access_log");
    // ASSERT rather than EXPECT, because plant[0] below may only be read when the row exists.
    ASSERT_EQ(plant.size(), 1);
    EXPECT_EQ(plant[0][0].toString(), "demo");
    EXPECT_EQ(plant[0][1].toString(), "Login");
    EXPECT_EQ(plant[0][2].toInt(), 1);
    EXPECT_EQ(plant[0][3].toInt(), 1);
    EXPECT_EQ(plant[0][4].toInt(), 1);

    const auto report =
        dbs().rows(Db::Report, "select username, module_name, app_version, project_log, "
                               "login_datetime is not null from access_log");
    ASSERT_EQ(report.size(), 1);
    EXPECT_EQ(report[0][0].toString(), "demo");
    EXPECT_EQ(report[0][1].toString(), "Login");
    EXPECT_EQ(report[0][2].toString(), "ZM Build 1.5.1.0");
    EXPECT_EQ(report[0][3].toString(), "ZelMoran WinApp");
    EXPECT_EQ(report[0][4].toInt(), 1);

    // Joins the rows of both databases into one list and searches each selected value, so the
    // typed password would be noticed even inside a longer text.
    for (const auto& row : plant + report)
        for (const QVariant& v : row)
            EXPECT_FALSE(v.toString().contains("demo1234"));
}

TEST_F(Login, EnterInUsernameMovesToPasswordAndOnlyEnterInPasswordLogsIn) {
    zm::LoginDialog login;
    show(login);
    EXPECT_TRUE(login.userNameEdit->hasFocus());
    // Both fields hold valid values on purpose: if Enter in the user name started a login it would
    // succeed, and the checks below would notice.
    type(login, "demo", "demo1234");
    login.userNameEdit->setFocus();
    QTest::keyClick(login.userNameEdit, Qt::Key_Return);
    // The keypad Enter is a different key code from Return. It is sent to the user name field
    // although the focus may already have moved, so both keys are tested on that field.
    QTest::keyClick(login.userNameEdit, Qt::Key_Enter);
    // Lets queued events run first, so that a login started with a delay would also be seen by the
    // checks.
    QCoreApplication::processEvents();
    // No attempt was made: no box, no session, no log, still open.
    dialogs->expectDone();
    EXPECT_TRUE(dialogs->shown().isEmpty());
    EXPECT_TRUE(login.isVisible());
    EXPECT_TRUE(module->userName.isEmpty());
    EXPECT_EQ(plantLogRows(), 0);
    EXPECT_TRUE(login.passwordEdit->hasFocus());

    QTest::keyClick(login.passwordEdit, Qt::Key_Return);
    dialogs->expectDone();
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_EQ(module->userName, "demo");
}

TEST_F(Login, FailedAttemptClearsThePasswordAndTheNextAttemptReadsBothSettingsFilesAgain) {
    zm::LoginDialog login;
    show(login);
    type(login, "legacy", "wrong");
    dialogs->expect(zm::MsgKind::Error, zm::LoginDialog::wrongLoginText());
    QTest::mouseClick(login.loginButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_EQ(login.userNameEdit->text(), "legacy");
    EXPECT_EQ(login.passwordEdit->text(), "");
    EXPECT_TRUE(login.passwordEdit->hasFocus());
    // The next password goes straight into its field.
    QTest::keyClicks(login.passwordEdit, "old-Secret");

    // Both files are read at the next attempt: their faults are told in one
    // question that offers the settings; "No" leaves the login as it was and
    // looks nobody up.
    setIni("Zelmoran.ini", "DB_PORT", "53x0");
    setIni("Vaskel.ini", "DB_PORT", "");
    dialogs->expect(zm::MsgKind::Confirmation,
                    "ไม่สามารถ Login ได้ \n"
                    "ฐานข้อมูล โรงงาน (plant): '53x0' is not a valid integer value\n"
                    "ฐานข้อมูล ERP: ไฟล์การตั้งค่า " +
                        zm::settingsPath("Vaskel.ini") +
                        " ไม่มีค่า DB_PORT ในหมวด [SECURITY]\n\n"
                        "ต้องการตั้งค่าการเชื่อมต่อฐานข้อมูลตอนนี้หรือไม่",
                    zm::No);
    QTest::mouseClick(login.loginButton, Qt::LeftButton);
    dialogs->expectDone();
    // The list covers the whole test: the wrong-password box and the settings question make 2. A
    // separate box for each file would make 3.
    EXPECT_EQ(dialogs->shown().size(), 2);
    EXPECT_TRUE(login.isVisible());
    EXPECT_TRUE(module->userName.isEmpty());

    // Repairs both files while the dialog stays open. The next click succeeds without any
    // retyping, which shows that the files are read at each attempt and that the settings question
    // left the typed password in its field.
    dbs().writeSettingsFiles();
    QTest::mouseClick(login.loginButton, Qt::LeftButton);
    dialogs->expectDone();
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_EQ(module->userName, "legacy");
}

TEST_F(Login, AnUnreachableOrUnsetDatabaseIsToldOnceInThaiAndLeadsToTheSettings) {
    // Fetched once, because the same number is written to the settings file and expected in the
    // message.
    const int closed = closedPort();
    struct Case {
        const char* what;
        // Spoils one thing, run after good settings files have been written. Three cases change
        // the plant file, the last one the password of the module's report connection.
        std::function<void()> breakSettings;
        zm::MsgKind kind;
        QString text; // the whole text, or its start when driverText follows
        // True when the message ends with text from the database driver. That part is not fixed
        // here, so only the start of the message is compared.
        bool driverText;
    } cases[] = {
        {"no Zelmoran.ini", [] { QFile::remove(zm::settingsPath("Zelmoran.ini")); },
         zm::MsgKind::Confirmation,
         "ไม่สามารถ Login ได้ \nฐานข้อมูล โรงงาน (plant): ไม่พบไฟล์การตั้งค่า " +
             zm::settingsPath("Zelmoran.ini") + "\n\nต้องการตั้งค่าการเชื่อมต่อฐานข้อมูลตอนนี้หรือไม่",
         false},
        {"nothing listening on the port",
         [closed] { setIni("Zelmoran.ini", "DB_PORT", QString::number(closed)); },
         zm::MsgKind::Confirmation,
         QString("ไม่สามารถ Login ได้ \nเชื่อมต่อฐานข้อมูล โรงงาน (plant) ที่เซิร์ฟเวอร์ 127.0.0.1 พอร์ต %1 "
                 "ไม่ได้: เซิร์ฟเวอร์ไม่รับการเชื่อมต่อที่พอร์ตนี้ (พอร์ตปิดอยู่หรือไม่มีการตอบ)\n")
             .arg(closed),
         true},
        {"the server refuses the user",
         [] { setIni("Zelmoran.ini", "PASSWORD", "not-the-password"); }, zm::MsgKind::Confirmation,
         QString("ไม่สามารถ Login ได้ \nเชื่อมต่อฐานข้อมูล โรงงาน (plant) ที่เซิร์ฟเวอร์ 127.0.0.1 พอร์ต %1 "
                 "ไม่ได้: เซิร์ฟเวอร์ไม่ยอมรับชื่อผู้ใช้ %2 หรือรหัสผ่าน\nAccess denied")
             .arg(dbs().port())
             .arg(dbs().user()),
         true},
        // The report side is tried before anybody is looked up: the login
        // could not write its access row there.
        {"the report server refuses the user",
         [this] { module->reportConnection.setPassword("not-the-password"); },
         zm::MsgKind::Confirmation,
         QString("ไม่สามารถ Login ได้ \nเชื่อมต่อฐานข้อมูล รายงาน (report) ที่เซิร์ฟเวอร์ 127.0.0.1 พอร์ต "
                 "%1 ไม่ได้: เซิร์ฟเวอร์ไม่ยอมรับชื่อผู้ใช้ %2 หรือรหัสผ่าน\nAccess denied")
             .arg(dbs().port())
             .arg(dbs().user()),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Good files first, then the one fault, so a case never inherits the broken settings of
        // the one before it.
        dbs().writeSettingsFiles();
        c.breakSettings();
        zm::LoginDialog login;
        show(login);
        type(login, "demo", "demo1234");
        if (c.driverText)
            dialogs->expectPrefix(c.kind, c.text, zm::No);
        else
            dialogs->expect(c.kind, c.text, zm::No);
        QTest::mouseClick(login.loginButton, Qt::LeftButton);
        dialogs->expectDone();
        // Exactly one box per attempt. This count relies on the clear() at the end of each pass.
        ASSERT_EQ(dialogs->shown().size(), 1);
        const QString shown = dialogs->shown().last().text;
        // The driver's own text follows for the administrator.
        if (c.driverText)
            EXPECT_GT(shown.section('\n', 1).size(), 0) << shown.toStdString();
        // The driver's text is shown to the user, so neither the real password nor the wrong one
        // set by a case may turn up in it.
        EXPECT_FALSE(shown.contains(dbs().password()));
        EXPECT_FALSE(shown.contains("not-the-password"));
        EXPECT_FALSE(zm::BusyPointer::isBusy());
        EXPECT_TRUE(login.isVisible());
        // Not a refused password: both fields stay as typed.
        EXPECT_EQ(login.passwordEdit->text(), "demo1234");
        EXPECT_TRUE(module->userName.isEmpty());
        EXPECT_EQ(plantLogRows(), 0);
        dialogs->clear();
        // The report connection belongs to the module and not to the dialog, so rewriting the
        // files does not restore it; it is opened again for the next pass.
        module->openReportDatabase();
    }
}

TEST_F(Login, ReportSideLogFailureKeepsTheDialogOpenAfterTheSessionWasSet) {
    // Takes away only the table. The report server still accepts the connection, so the attempt
    // gets past the connection checks and fails when the access row is written.
    dbs().exec(Db::Report, "rename table access_log to access_log_away");
    zm::LoginDialog login;
    show(login);
    type(login, "demo", "demo1234");
    dialogs->expectPrefix(zm::MsgKind::Error, "ไม่สามารถ Login ได้ ");
    QTest::mouseClick(login.loginButton, Qt::LeftButton);
    dialogs->expectDone();
    // Renamed back before the checks, because SetUp of the following tests deletes from this
    // table.
    dbs().exec(Db::Report, "rename table access_log_away to access_log");
    EXPECT_TRUE(login.isVisible());
    // The failure undoes nothing: the session user and the plant row are already in place when the
    // report row fails, and both remain.
    EXPECT_EQ(module->userName, "demo");
    EXPECT_EQ(plantLogRows(), 1);
}

TEST_F(Login, LooksAsItShouldAndMasksThePassword) {
    zm::LoginDialog login;
    show(login);
    EXPECT_EQ(login.objectName(), "LoginForm");
    EXPECT_TRUE(login.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(login.header->title(), "เข้าสู่ระบบ");
    EXPECT_EQ(login.loginButton->text(), "เข้าสู่ระบบ");
    EXPECT_EQ(login.closeButton->text(), "ปิด");
    EXPECT_EQ(login.updateButton->text(), "Update");
    EXPECT_EQ(login.plantSettingsButton->text(), "DB");
    EXPECT_EQ(login.erpSettingsButton->text(), "Vaskel");
    EXPECT_EQ(login.versionLabel->text(), "ZM Build 1.5.1.0");
    EXPECT_FALSE(login.logoLabel->pixmap().isNull());
    // The captions are looked for by their text among all labels inside the dialog, so their order
    // and nesting do not matter.
    QStringList labels;
    for (QLabel* l : login.findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains("Username"));
    EXPECT_TRUE(labels.contains("Password"));
    // The dialog stands in the middle of the screen.
    const QPoint centre = login.screen()->availableGeometry().center();
    // manhattanLength() adds the horizontal and vertical distance, so 1 pixel off in each
    // direction gives 2. The limit of 4 leaves room for rounding of odd sizes.
    EXPECT_LE((login.frameGeometry().center() - centre).manhattanLength(), 4);

    login.passwordEdit->setText("demo1234");
    EXPECT_EQ(login.passwordEdit->echoMode(), QLineEdit::Password);
    // Eight characters typed, eight mask characters shown; displayText() is what the user sees,
    // while text() would still return the password.
    EXPECT_EQ(login.passwordEdit->displayText(), "********");
}

TEST_F(Login, EscapeDoesNotCloseTheDialog) {
    zm::LoginDialog login;
    show(login);
    // QDialog normally rejects itself on Escape, and close() is the path a window manager's close
    // request takes. Both have to leave the login open.
    QTest::keyClick(login.userNameEdit, Qt::Key_Escape);
    login.close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(login.isVisible());
    dialogs->expectDone();
}

TEST_F(Login, CloseEndsTheProgramWithoutLoggingAnything) {
    zm::LoginDialog login;
    show(login);
    // Valid values are typed so that a login started by mistake would succeed and leave rows and a
    // session user behind.
    type(login, "demo", "demo1234");
    QTest::mouseClick(login.closeButton, Qt::LeftButton);
    EXPECT_TRUE(login.endedProgram());
    // A result code of its own lets the caller tell ending the program from a successful login.
    EXPECT_EQ(login.result(), zm::LoginDialog::EndProgram);
    EXPECT_FALSE(login.isVisible());
    EXPECT_EQ(plantLogRows(), 0);
    EXPECT_TRUE(module->userName.isEmpty());
    dialogs->expectDone();
}

TEST_F(Login, UpdateLogsOpensTheConfiguredPageAndEndsTheProgram) {
    BrowserSpy browser;
    // Handlers are registered for each scheme separately. While they are set, openUrl() calls the
    // spy and no real browser starts.
    QDesktopServices::setUrlHandler("https", &browser, "open");
    QDesktopServices::setUrlHandler("http", &browser, "open");
    {
        zm::IniFile ini(zm::settingsPath("ZM.ini"));
        ini.setValue("INSTALLATION", "UpdatePageUrl", "https://updates.example.com/zm/setup.exe");
        ini.save();
    }
    zm::LoginDialog login;
    show(login);
    QTest::mouseClick(login.updateButton, Qt::LeftButton);
    // The handlers apply to the whole process and browser is a local object, so they are removed
    // here, before an ASSERT below could return early and leave them set.
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("http");
    dialogs->expectDone();

    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened[0].toString(), "https://updates.example.com/zm/setup.exe");
    EXPECT_TRUE(login.endedProgram());
    const auto plant = dbs().rows(Db::Plant, "select log_user, log_module from access_log");
    ASSERT_EQ(plant.size(), 1);
    // Nobody has logged in at this point, so the row carries an empty user name and is recognised
    // by its module text.
    EXPECT_EQ(plant[0][0].toString(), "");
    EXPECT_EQ(plant[0][1].toString(), "Update ระบบ");
    EXPECT_EQ(dbs().scalar(Db::Report, "select module_name from access_log").toString(),
              "Update ระบบ");
}

TEST_F(Login, UpdateOpensNothingButAWebPage) {
    BrowserSpy browser;
    // Also covers the schemes that must be refused: an address opened by mistake would end up in
    // the spy's list instead of on the desktop.
    for (const char* scheme : {"http", "https", "file", "ftp", "mailto"})
        QDesktopServices::setUrlHandler(scheme, &browser, "open");
    // In turn: no address, three schemes that are not web pages, an address without a scheme, and
    // an https address without a host. The last shows that checking the scheme alone is not
    // enough.
    const QString addresses[] = {"",
                                 "file:///etc/passwd",
                                 "ftp://updates.example.com/zm",
                                 "mailto:it@example.com",
                                 "updates.example.com/zm",
                                 "https:///no-host"};
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        zm::IniFile ini(zm::settingsPath("ZM.ini"));
        ini.setValue("INSTALLATION", "UpdatePageUrl", address);
        ini.save();
        zm::LoginDialog login;
        show(login);
        dialogs->expectPrefix(zm::MsgKind::Error, "ไม่สามารถเปิดหน้า Update ได้ ");
        QTest::mouseClick(login.updateButton, Qt::LeftButton);
        dialogs->expectDone();
        EXPECT_TRUE(login.isVisible());
        // An address that cannot be opened must not end the program, so the user can still log in.
        EXPECT_FALSE(login.endedProgram());
    }
    for (const char* scheme : {"http", "https", "file", "ftp", "mailto"})
        QDesktopServices::unsetUrlHandler(scheme);
    // Checked once after all passes, since the spy collects over the whole loop.
    EXPECT_TRUE(browser.opened.isEmpty());
    EXPECT_EQ(plantLogRows(), 0);
}

// Needs no fixture, because hashing and verifying work on strings alone, without a database.
TEST(PasswordHash, EverySaltIsFreshAndOnlyTheRightPasswordVerifies) {
    const QString a = zm::PasswordHash::hash("ร้านคอนกรีต 1");
    const QString b = zm::PasswordHash::hash("ร้านคอนกรีต 1");
    EXPECT_TRUE(a.startsWith("$argon2id$"));
    // The same password gives two different texts because of the salt. Hashes can therefore not be
    // compared with each other; a password is checked only through verify().
    EXPECT_NE(a, b);
    EXPECT_LE(a.size(), 255);
    EXPECT_TRUE(zm::PasswordHash::verify(a, "ร้านคอนกรีต 1"));
    EXPECT_TRUE(zm::PasswordHash::verify(b, "ร้านคอนกรีต 1"));
    EXPECT_FALSE(zm::PasswordHash::verify(a, "ร้านคอนกรีต 2"));
    EXPECT_FALSE(zm::PasswordHash::verify(a, a));
    // The hash text carries its own parameters and salt, so verify() needs nothing but this string
    // and the password.
    EXPECT_TRUE(zm::PasswordHash::verify(kDemoHash, "demo1234"));
    // A stored value that is not a hash never verifies, even when it equals the password. Old
    // plain passwords therefore need a comparison of their own, and isHash() tells the two forms
    // apart.
    EXPECT_FALSE(zm::PasswordHash::verify("demo1234", "demo1234"));
    EXPECT_FALSE(zm::PasswordHash::isHash("demo1234"));
}

#include "test_login.moc"
