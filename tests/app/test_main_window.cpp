// The main window: the ribbon's tab, groups and commands, the login timer
// that shows the version and runs the login once, and how commands open
// their screens.
#include "support/DataModuleFixture.h"

#include "app/MainCommands.h"
#include "app/MainWindow.h"
#include "app/Ribbon.h"
#include "app/Version.h"
#include "data/DbError.h"
#include "session/LoginDialog.h"
#include "session/PasswordHash.h"
#include "ui/ModalRunner.h"

#include "zm_version.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace zmtest;
using zm::MainCommandId;

namespace {

// Shared setup for the window tests below. The fixture has the same short name as the class under
// test, so the tests spell the real one zm::MainWindow; a bare MainWindow inside a test body means
// this fixture.
class MainWindow : public DataModuleTest {
protected:
    // The base setup has to come first, since the following lines work through the module, the
    // databases and the dialogs that the base fixture provides.
    void SetUp() override {
        DataModuleTest::SetUp();
        module->openReportDatabase();
        // Emptying the table first leaves the demo user as its only row, whatever the test
        // database held before.
        dbs().exec(Db::Plant, "delete from users");
        // The password column receives the hash of "demo1234", while the login test types the
        // plain text, so a login succeeds only if the dialog checks what was typed against the
        // stored hash.
        dbs().exec(Db::Plant, "insert into users (user_name, password, fullname) values (?, ?, ?)",
                   {"demo", zm::PasswordHash::hash("demo1234"), "ผู้ใช้ทดลอง"});
        dialogs->expectDone();
    }
    void TearDown() override {
        // The handlers the tests install capture locals of the test body by reference. Those
        // locals are gone by now, so the handler is dropped before the base teardown runs and
        // could open a dialog.
        zm::setModalHandler(nullptr);
        DataModuleTest::TearDown();
    }

    // A main window whose login timer is kept from firing.
    static std::unique_ptr<zm::MainWindow> quietWindow() {
        auto w = std::make_unique<zm::MainWindow>();
        // A QTimer fires only while events are processed, so stopping it right after construction
        // is early enough: no login can open during a test that uses this window.
        w->loginTimer->stop();
        return w;
    }

    // Renders the icon at a fixed 32 by 32 pixels and converts it to a QImage, because QImage
    // compares by content whereas QIcon has no equality operator.
    static QImage picture(QToolButton* b) { return b->icon().pixmap(32, 32).toImage(); }
};

// One row of the expected ribbon: the group's objectName, the caption it shows, and the texts of
// its buttons from first to last.
struct Expected {
    const char* group;
    const char* groupCaption;
    QStringList captions;
};

// Collects text(), the caption as declared with its spaces intact, and not the two-line form that
// displayText() gives.
QStringList captionsOf(zm::RibbonGroup* g) {
    QStringList out;
    for (QToolButton* b : g->buttons())
        out << b->text();
    return out;
}

// Looks a button up by objectName. A missing one is recorded with EXPECT_NE, since the ASSERT
// macros can't be used in a function that returns a value, and the caller then receives null.
QToolButton* buttonOf(zm::MainWindow& w, const char* name) {
    auto* b = w.findChild<QToolButton*>(name);
    EXPECT_NE(b, nullptr) << name;
    return b;
}

// Screens made by the opening tests.
QWidget* failingScreen(QWidget*) {
    // Stands in for a screen factory that fails while it builds the screen, so openScreen never
    // gets a widget and has to deal with the exception alone.
    throw zm::DbError("the screen could not load its data");
}
// Returns a bare QWidget with a parent, which Qt treats as an embedded child until it is given a
// window flag. The isWindow() check in the test therefore shows that openScreen turned it into a
// window of its own.
QWidget* plainWindow(QWidget* owner) {
    auto* w = new QWidget(owner);
    w->setObjectName("SideWindow");
    return w;
}

} // namespace

// The numbers are joined without padding, so 456 stays three digits and 0 stays one. The last
// check builds its expectation from the macros of zm_version.h and so needs no edit when the
// version changes.
TEST(Version, IsZMBuildFollowedByTheFourNumbers) {
    EXPECT_EQ(zm::versionText(1, 5, 1, 0), "ZM Build 1.5.1.0");
    EXPECT_EQ(zm::versionText(12, 0, 3, 456), "ZM Build 12.0.3.456");
    EXPECT_EQ(zm::programVersionText(), QString("ZM Build %1.%2.%3.%4")
                                            .arg(ZM_VERSION_MAJOR)
                                            .arg(ZM_VERSION_MINOR)
                                            .arg(ZM_VERSION_PATCH)
                                            .arg(ZM_VERSION_TWEAK));
}

TEST_F(MainWindow, RibbonHasOneTabWithTheFourGroupsAndTheirCommandsInOrder) {
    auto w = quietWindow();
    w->show();
    EXPECT_EQ(w->objectName(), "MainForm");
    EXPECT_EQ(w->windowTitle(), "ZM");
    ASSERT_EQ(w->ribbon->count(), 1);
    EXPECT_EQ(w->ribbon->tabText(0), "รายงาน");

    // Spaces count in these captions: the double space in the second receipt caption and the
    // trailing space of the issue captions are compared exactly. How they are drawn is the subject
    // of the next test.
    const Expected expected[] = {
        {"GroupMain",
         "",
         {"รายการ สินค้า", "ข้อมูล ผู้ใช้งาน", "ส่งข้อมูล วัตถุดิบ", "สูตรน้ำ ยาเร่ง", "แผนการ ผลิต", "พิมพ์ QR Code",
          "การใช้ วัตถุดิบ", "สั่งสินค้า เพื่อผลิต"}},
        {"GroupPelvant", "Pelvant", {"ยืนยัน SO Pelvanto"}},
        {"GroupPlant1", "Plant 1", {"รับวัตถุดิบ Plant 1", "ข้อมูล Plant1", "เบิกสินค้า เพื่อผลิต "}},
        {"GroupPlant2",
         "Plant2",
         {"รับวัตถุดิบ  Plant2", "ข้อมูล Plant2", "เบิกสินค้า เพื่อผลิต ", "ทราย", "หิน"}},
    };
    const QList<zm::RibbonGroup*> groups = w->ribbon->page(0)->groups();
    // An ASSERT and not an EXPECT, because the loop indexes groups 0 to 3 and must not run on a
    // shorter list.
    ASSERT_EQ(groups.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].group);
        EXPECT_EQ(groups[i]->objectName(), expected[i].group);
        EXPECT_EQ(groups[i]->caption(), expected[i].groupCaption);
        EXPECT_EQ(captionsOf(groups[i]), expected[i].captions);
        for (QToolButton* b : groups[i]->buttons()) {
            // Every hint repeats its caption; every button is a large one.
            EXPECT_EQ(b->toolTip(), b->text());
            EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            EXPECT_GE(b->iconSize().width(), 32);
            EXPECT_FALSE(b->icon().isNull()) << b->text().toStdString();
        }
    }
}

// Only the first space becomes a line break, so "พิมพ์ QR Code" keeps "QR Code" together on the
// second line. Surplus spaces disappear: the double space before "Plant2" and the trailing space
// of the issue caption leave no trace. A caption without a space stays on one line, and the
// drop-down button gets a small triangle (U+25BE) after its last word.
TEST_F(MainWindow, CaptionsBreakAtTheirFirstSpaceOntoTwoLines) {
    auto w = quietWindow();
    const struct {
        const char* button;
        QString drawn;
    } cases[] = {
        {"BtnGRPlant2", "รับวัตถุดิบ\nPlant2"},
        {"BtnGRPlant1", "รับวัตถุดิบ\nPlant 1"},
        {"BtnICPlant1", "เบิกสินค้า\nเพื่อผลิต"},
        {"BtnQRCode", "พิมพ์\nQR Code"},
        {"BtnSand", "ทราย"},
        {"BtnSendMaterial", "ส่งข้อมูล\nวัตถุดิบ \u25BE"},
    };
    for (const auto& c : cases) {
        // displayText() belongs to RibbonButton, hence the cast. It also yields null when the
        // lookup found nothing, so the ASSERT below covers both cases.
        auto* b = qobject_cast<zm::RibbonButton*>(buttonOf(*w, c.button));
        ASSERT_NE(b, nullptr) << c.button;
        EXPECT_EQ(b->displayText(), c.drawn) << c.button;
    }
}

TEST_F(MainWindow, DropDownHoldsTheSameSandAndStoneCommandsAsThePlant2Group) {
    auto w = quietWindow();
    QToolButton* drop = buttonOf(*w, "BtnSendMaterial");
    ASSERT_NE(drop->menu(), nullptr);
    EXPECT_EQ(drop->popupMode(), QToolButton::InstantPopup);
    const QList<QAction*> entries = drop->menu()->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), "ทราย");
    EXPECT_EQ(entries[1]->text(), "หิน");
    // These compare pointers, not texts: the menu entry, the ribbon button and the command share
    // one QAction, so enabling or triggering it in one place holds for the others.
    EXPECT_EQ(entries[0], buttonOf(*w, "BtnSand")->defaultAction());
    EXPECT_EQ(entries[1], buttonOf(*w, "BtnStone")->defaultAction());
    EXPECT_EQ(entries[0], w->commandAction(MainCommandId::SandSummary));
    EXPECT_EQ(entries[1], w->commandAction(MainCommandId::StoneSummary));
}

TEST_F(MainWindow, PairedCommandsShareTheirPicturesAndTheOthersDiffer) {
    auto w = quietWindow();
    const std::pair<const char*, const char*> same[] = {
        {"BtnGRPlant1", "BtnGRPlant2"}, {"BtnICPlant1", "BtnICPlant2"}, {"BtnPlant1", "BtnPlant2"}};
    for (const auto& [a, b] : same)
        EXPECT_EQ(picture(buttonOf(*w, a)), picture(buttonOf(*w, b))) << a << " " << b;
    // One of each kind: all pictures differ from each other.
    const char* distinct[] = {
        "BtnProduct",   "BtnUser",     "BtnSendMaterial", "BtnSika",
        "BtnPlan",      "BtnQRCode",   "BtnMaterialUse",  "BtnProductionOrder",
        "BtnConfirmSO", "BtnGRPlant1", "BtnPlant1",       "BtnICPlant1",
        "BtnSand",      "BtnStone"};
    // The list has 14 names and leaves out the Plant 2 partners of the three pairs above, whose
    // pictures are equal by design. Starting j at i + 1 compares each pair once, 14 * 13 / 2 = 91
    // comparisons, and never a button with itself.
    const int n = int(std::size(distinct));
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            EXPECT_NE(picture(buttonOf(*w, distinct[i])), picture(buttonOf(*w, distinct[j])))
                << distinct[i] << " " << distinct[j];
}

// A command is enabled exactly when it has a factory, on its button and on its action alike.
// Adding a factory to a command therefore changes what this test expects without an edit here.
TEST_F(MainWindow, CommandsWithoutAScreenAreDisabled) {
    auto w = quietWindow();
    for (const zm::MainCommand& c : zm::mainCommands()) {
        QToolButton* b = buttonOf(*w, c.name);
        EXPECT_EQ(b->isEnabled(), c.factory != nullptr) << c.name;
        EXPECT_EQ(w->commandAction(c.id)->isEnabled(), c.factory != nullptr) << c.name;
        EXPECT_EQ(b->text(), c.caption);
    }
    // Pins one command that must have a screen; the loop above would also pass if every factory
    // were null.
    EXPECT_TRUE(buttonOf(*w, "BtnUser")->isEnabled());
    // The drop-down button only opens its menu, so its state follows the entries: one summary with
    // a factory is enough to enable it.
    const bool anySummary = zm::mainCommand(MainCommandId::SandSummary).factory ||
                            zm::mainCommand(MainCommandId::StoneSummary).factory;
    EXPECT_EQ(buttonOf(*w, "BtnSendMaterial")->isEnabled(), anySummary);
    // The two receipts are the guarded commands; the partner orders and the
    // four receipt and issue screens open beside the main window.
    for (const zm::MainCommand& c : zm::mainCommands()) {
        // Both flags are compared for equality over the whole table, so a command that becomes
        // guarded or non-modal without being named here fails just as one that stops being so.
        const bool receipt =
            c.id == MainCommandId::Plant1Receipt || c.id == MainCommandId::Plant2Receipt;
        const bool beside = receipt || c.id == MainCommandId::Plant1Issue ||
                            c.id == MainCommandId::Plant2Issue ||
                            c.id == MainCommandId::ConfirmSaleOrder;
        EXPECT_EQ(c.guarded, receipt) << c.name;
        EXPECT_EQ(c.mode == zm::ScreenMode::NonModal, beside) << c.name;
    }
}

TEST_F(MainWindow, LoginTimerShowsTheVersionRunsTheLoginOnceAndLeavesTheRibbonInUse) {
    // Built directly and not through quietWindow(), so that the login timer keeps running.
    zm::MainWindow w;
    QSignalSpy ended(&w, &zm::MainWindow::endProgramRequested);
    w.show();
    EXPECT_EQ(w.windowTitle(), "ZM");
    EXPECT_TRUE(w.loginTimer->isActive());
    EXPECT_EQ(w.loginTimer->interval(), 500);

    int logins = 0;
    // The handler takes the place of the dialog's own event loop and plays the user. The title was
    // still "ZM" after show(), so finding the version here shows that it is set before the login
    // opens.
    zm::setModalHandler([&](QDialog& d) {
        ++logins;
        auto* login = qobject_cast<zm::LoginDialog*>(&d);
        EXPECT_NE(login, nullptr) << d.objectName().toStdString();
        // Both return statements have to yield int for the lambda's return type to be deduced,
        // which is why the enum value is converted.
        if (!login)
            return int(QDialog::Rejected);
        EXPECT_EQ(w.windowTitle(), zm::programVersionText());
        EXPECT_EQ(module->appVersion, zm::programVersionText());
        EXPECT_EQ(login->versionLabel->text(), zm::programVersionText());
        // Time for several more timer periods while the login waits.
        QTest::qWait(1300);
        login->userNameEdit->setText("demo");
        login->passwordEdit->setText("demo1234");
        QTest::mouseClick(login->loginButton, Qt::LeftButton);
        return d.result();
    });
    // 700 ms covers the 500 ms interval. The handler runs nested inside this wait, so the call
    // returns only after the login has finished, even though that takes longer than 700 ms in all.
    QTest::qWait(700);
    EXPECT_EQ(logins, 1);
    // Another two timer periods, in which a timer that was still running would bring up a second
    // login.
    QTest::qWait(1100);
    EXPECT_EQ(logins, 1);
    EXPECT_FALSE(w.loginTimer->isActive());
    EXPECT_EQ(module->userName, "demo");
    EXPECT_EQ(ended.count(), 0);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), zm::programVersionText());
    dialogs->expectDone();
}

// The login is closed with its own close button and not filled in. The request to end the program
// must come exactly once, and no user name may be left in the module. The window is never shown
// here, so the timer does not depend on show().
TEST_F(MainWindow, LoginThatEndsTheProgramEndsIt) {
    zm::MainWindow w;
    QSignalSpy ended(&w, &zm::MainWindow::endProgramRequested);
    zm::setModalHandler([&](QDialog& d) {
        auto* login = qobject_cast<zm::LoginDialog*>(&d);
        if (login)
            QTest::mouseClick(login->closeButton, Qt::LeftButton);
        return d.result();
    });
    QTest::qWait(800);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(module->userName.isEmpty());
    dialogs->expectDone();
}

// With the login timer stopped, the single signal counted here can only come from closing the
// window.
TEST_F(MainWindow, ClosingTheMainWindowEndsTheProgram) {
    auto w = quietWindow();
    QSignalSpy ended(w.get(), &zm::MainWindow::endProgramRequested);
    w->show();
    w->close();
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(MainWindow, ModalCommandOpensAFreshScreenEachTime) {
    connectAll();
    auto w = quietWindow();
    w->show();
    // The pointers are used after the dialogs have closed. Comparing them is meaningful because
    // the first dialog still exists when the second is made; a freed one could have its address
    // used again.
    QList<QDialog*> opened;
    zm::setModalHandler([&](QDialog& d) {
        opened << &d;
        EXPECT_EQ(d.objectName(), "UserForm");
        EXPECT_TRUE(d.isModal());
        // Rejecting from the handler ends the dialog at once, so each mouse click below returns
        // with its screen already closed.
        d.reject();
        return d.result();
    });
    QTest::mouseClick(buttonOf(*w, "BtnUser"), Qt::LeftButton);
    QTest::mouseClick(buttonOf(*w, "BtnUser"), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_NE(opened[0], opened[1]);
    // Closed screens stay with the main window until exit.
    EXPECT_EQ(opened[0]->parent(), w.get());
    dialogs->expectDone();
}

TEST_F(MainWindow, ScreenThatFailsToOpenShowsOneErrorAndTheRibbonStaysUsable) {
    auto w = quietWindow();
    w->show();
    // Runs the same failure through both error paths, guarded and default; each must show the
    // message once and leave no modal dialog and no disabled main window behind.
    for (bool guarded : {true, false}) {
        SCOPED_TRACE(guarded ? "guarded" : "default error display");
        // A copy of the table entry, so the altered guard and factory affect only this call and
        // not the commands that other tests read.
        zm::MainCommand command = zm::mainCommand(MainCommandId::Plant2Receipt);
        command.guarded = guarded;
        command.factory = &failingScreen;
        // The expected message is registered before the screen is opened, because the error is
        // shown during openScreen itself.
        dialogs->expect(zm::MsgKind::Error, "the screen could not load its data");
        zm::openScreen(command, w.get());
        dialogs->expectDone();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(w->isEnabled());
    }
    // The ribbon still opens screens.
    int opened = 0;
    connectAll();
    zm::setModalHandler([&](QDialog& d) {
        ++opened;
        d.reject();
        return d.result();
    });
    // Triggers the action directly, the same one behind the ribbon button, after two failed
    // openings on the same main window.
    w->commandAction(MainCommandId::UserList)->trigger();
    EXPECT_EQ(opened, 1);
    dialogs->expectDone();
}

TEST_F(MainWindow, NonModalCommandOpensAnotherWindowBesideTheMainWindowEachTime) {
    auto w = quietWindow();
    w->show();
    zm::MainCommand command = zm::mainCommand(MainCommandId::Plant1Issue);
    // Keeps the command's non-modal setting and replaces only the screen, so the test covers how
    // windows are opened without needing the real screen or its data.
    command.factory = &plainWindow;
    zm::openScreen(command, w.get());
    zm::openScreen(command, w.get());
    // plainWindow makes the main window the parent, so both windows are found among its children;
    // two results mean the second call did not reuse the first window.
    const QList<QWidget*> windows = w->findChildren<QWidget*>("SideWindow");
    ASSERT_EQ(windows.size(), 2);
    for (QWidget* s : windows) {
        EXPECT_TRUE(s->isWindow());
        EXPECT_TRUE(s->isVisible());
        EXPECT_EQ(s->windowModality(), Qt::NonModal);
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    dialogs->expectDone();
}

// Every wired command opens its own real screen, modal ones through the modal
// runner and the others as windows beside the main window.
TEST_F(MainWindow, WiredCommandsOpenTheirScreens) {
    connectAll();
    auto w = quietWindow();
    w->show();
    dialogs->allowAny(zm::Ok); // screens may report what their first load finds
    const struct {
        MainCommandId id;
        const char* formName;
    } cases[] = {
        {MainCommandId::Plant2Data, "Plant2Form"},
        {MainCommandId::Plant1Data, "Plant1Form"},
        {MainCommandId::MaterialUse, "BatchForm"},
        {MainCommandId::PlanList, "MenufacPlanForm"},
        {MainCommandId::ProductionOrders, "ZelmoranPOForm"},
        {MainCommandId::Plant2Receipt, "GRForm"},
        {MainCommandId::Plant1Receipt, "GR2Form"},
        {MainCommandId::Plant2Issue, "ICForm"},
        {MainCommandId::Plant1Issue, "ICPlantForm"},
        {MainCommandId::ConfirmSaleOrder, "SOForm"},
        {MainCommandId::ProductList, "ProductForm"},
        {MainCommandId::FormulaList, "SikaForm"},
        {MainCommandId::QrLabels, "QRCodeForm"},
        {MainCommandId::SandSummary, "SandForm"},
        {MainCommandId::StoneSummary, "StoneForm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formName);
        const zm::MainCommand& command = zm::mainCommand(c.id);
        ASSERT_NE(command.factory, nullptr);
        QString modalName;
        // Records the name and rejects at once, so trigger() returns. If no dialog comes up,
        // modalName stays empty and the comparison below fails.
        zm::setModalHandler([&](QDialog& d) {
            modalName = d.objectName();
            d.reject();
            return d.result();
        });
        w->commandAction(c.id)->trigger();
        // Removed in each round, since the handler refers to modalName, which ends with this
        // iteration.
        zm::setModalHandler(nullptr);
        if (command.mode == zm::ScreenMode::Modal) {
            EXPECT_EQ(modalName, c.formName);
        } else {
            QWidget* opened = nullptr;
            // Searches the application's top-level widgets, which include hidden ones, so
            // visibility is checked along with the name.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == c.formName && top->isVisible())
                    opened = top;
            ASSERT_NE(opened, nullptr);
            EXPECT_TRUE(opened->isWindow());
            EXPECT_EQ(opened->isMaximized(), command.maximized);
            // Closed before the next round, so that each command starts from the main window
            // without the previous screen in front of it.
            opened->close();
        }
    }
}
