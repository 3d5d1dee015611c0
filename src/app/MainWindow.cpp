/*
 * Builds the main window and ties its commands, chat notices and login together. The constructor
 * makes one QAction per command, which the ribbon's buttons and menu entries share and which leads
 * to openCommand. Outbox signals drive two status bar buttons, with chatDamageShown_ deciding
 * which notice may replace or hide the other. The login timer starts runLogin once the event loop
 * runs; a login not accepted, or an accepted close, emits endProgramRequested.
 */
#include "app/MainWindow.h"

#include "app/ChatOutboxDialog.h"
#include "app/Ribbon.h"
#include "app/Version.h"
#include "data/ChatOutbox.h"
#include "data/DataModule.h"
#include "session/ConnectionSetupDialog.h"
#include "session/LoginDialog.h"
#include "ui/CloseGuard.h"
#include "ui/ModalRunner.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

namespace zm {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("ZM"));

    for (const MainCommand& c : mainCommands()) {
        auto* a = new QAction(ribbonIcon(c.picture), c.caption, this);
        // Swaps the first three characters of the name, so "BtnUser" gives the action "ActUser"
        // and leaves "BtnUser" for the button.
        a->setObjectName(QString::fromLatin1(c.name).replace(0, 3, QStringLiteral("Act")));
        a->setToolTip(c.caption);
        a->setStatusTip(c.caption);
        a->setIconText(c.caption);
        // A screen that is not built yet cannot be opened.
        a->setEnabled(c.factory != nullptr);
        const MainCommandId id = c.id;
        connect(a, &QAction::triggered, this, [this, id] { openCommand(id); });
        actions_.insert(c.id, a);
    }
    // Needs actions_ filled, since the buttons and the drop-down menu take their actions from it.
    buildRibbon();

    auto* centre = new QWidget(this);
    centre->setObjectName(QStringLiteral("MainArea"));
    setCentralWidget(centre);

    auto* status = statusBar();
    status->setObjectName(QStringLiteral("StatusBar"));
    chatNoticeButton = new QToolButton(status);
    chatNoticeButton->setObjectName(QStringLiteral("BtnChatNotice"));
    chatNoticeButton->setAutoRaise(true);
    chatNoticeButton->hide();
    status->addWidget(chatNoticeButton, 1);
    chatOutboxButton = new QToolButton(status);
    chatOutboxButton->setObjectName(QStringLiteral("BtnChatOutbox"));
    chatOutboxButton->setAutoRaise(true);
    chatOutboxButton->hide();
    status->addPermanentWidget(chatOutboxButton);
    connect(chatNoticeButton, &QToolButton::clicked, this, &MainWindow::openChatOutbox);
    connect(chatOutboxButton, &QToolButton::clicked, this, &MainWindow::openChatOutbox);
    // Comes after both status bar buttons exist, because attaching sets their text and visibility
    // at once, even for a null outbox.
    attachChatOutbox(chatOutbox);

    loginTimer = new QTimer(this);
    loginTimer->setObjectName(QStringLiteral("StartTimer"));
    loginTimer->setInterval(500);
    connect(loginTimer, &QTimer::timeout, this, &MainWindow::runLogin);
    loginTimer->start();
}

// The button takes its caption, icon, tooltip and enabled state from the shared action, so a
// command placed twice, such as SandSummary, stays the same in both places.
QToolButton* MainWindow::commandButton(MainCommandId id) {
    const MainCommand& c = mainCommand(id);
    auto* b = new RibbonButton;
    b->setDefaultAction(actions_.value(id));
    b->setObjectName(QString::fromLatin1(c.name));
    return b;
}

void MainWindow::buildRibbon() {
    using enum MainCommandId;
    ribbon = new Ribbon(this);
    ribbon->setObjectName(QStringLiteral("dxRibbon1"));
    RibbonPage* page = ribbon->addPage(QStringLiteral("TabReport"), QStringLiteral("รายงาน"));

    RibbonGroup* main = page->addGroup(QStringLiteral("GroupMain"), QString());
    main->addButton(commandButton(ProductList));
    main->addButton(commandButton(UserList));
    {
        // "ส่งข้อมูล วัตถุดิบ": a drop-down with the sand and stone summaries.
        const QString caption = QStringLiteral("ส่งข้อมูล วัตถุดิบ");
        auto* drop = new RibbonButton;
        drop->setObjectName(QStringLiteral("BtnSendMaterial"));
        drop->setText(caption);
        drop->setToolTip(caption);
        drop->setIcon(ribbonIcon(RibbonPicture::SendMaterials));
        // Pressing the button anywhere opens the menu; it has no command of its own to run.
        drop->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(drop);
        menu->setObjectName(QStringLiteral("MnuSendMaterial"));
        menu->addAction(actions_.value(SandSummary));
        menu->addAction(actions_.value(StoneSummary));
        drop->setMenu(menu);
        // Usable as soon as one of the two entries can be opened.
        drop->setEnabled(actions_.value(SandSummary)->isEnabled() ||
                         actions_.value(StoneSummary)->isEnabled());
        main->addButton(drop);
    }
    main->addButton(commandButton(FormulaList));
    main->addButton(commandButton(PlanList));
    main->addButton(commandButton(QrLabels));
    main->addButton(commandButton(MaterialUse));
    main->addButton(commandButton(ProductionOrders));

    RibbonGroup* pelvant =
        page->addGroup(QStringLiteral("GroupPelvant"), QStringLiteral("Pelvant"));
    pelvant->addButton(commandButton(ConfirmSaleOrder));

    RibbonGroup* plant1 = page->addGroup(QStringLiteral("GroupPlant1"), QStringLiteral("Plant 1"));
    plant1->addButton(commandButton(Plant1Receipt));
    plant1->addButton(commandButton(Plant1Data));
    plant1->addButton(commandButton(Plant1Issue));

    RibbonGroup* plant2 = page->addGroup(QStringLiteral("GroupPlant2"), QStringLiteral("Plant2"));
    plant2->addButton(commandButton(Plant2Receipt));
    plant2->addButton(commandButton(Plant2Data));
    plant2->addButton(commandButton(Plant2Issue));
    plant2->addButton(commandButton(SandSummary));
    plant2->addButton(commandButton(StoneSummary));

    // Puts the ribbon where the menu bar would be, and the window takes ownership of it.
    setMenuWidget(ribbon);
}

void MainWindow::openCommand(MainCommandId id) {
    openScreen(mainCommand(id), this);
}

// Can be called again with another outbox or null: the old one's connections to this window are
// cut first, so its signals no longer change the status bar. The present count and damage notice
// are then fetched directly, since they may date from before the connections. The damage comes
// last so that a count of 0 cannot hide it.
void MainWindow::attachChatOutbox(ChatOutbox* outbox) {
    if (chatOutbox_)
        disconnect(chatOutbox_, nullptr, this, nullptr);
    chatOutbox_ = outbox;
    if (!outbox) {
        showChatWaiting(0);
        return;
    }
    connect(outbox, &ChatOutbox::changed, this, &MainWindow::showChatWaiting);
    connect(outbox, &ChatOutbox::failed, this, &MainWindow::showChatFailure);
    connect(outbox, &ChatOutbox::damaged, this, &MainWindow::showChatDamage);
    showChatWaiting(outbox->waitingCount());
    if (!outbox->damageNotice().isEmpty())
        showChatDamage(outbox->damageNotice());
}

// With a count of 3 the outbox button shows the number; with 0 it disappears, and the failure
// notice with it, unless a damage notice is being kept.
void MainWindow::showChatWaiting(int count) {
    chatOutboxButton->setText(QStringLiteral("ข้อความแชทรอส่ง %1").arg(count));
    chatOutboxButton->setVisible(count > 0);
    // Once nothing waits, the last failure is history.
    if (count == 0 && !chatDamageShown_)
        chatNoticeButton->hide();
}

void MainWindow::showChatFailure(const QString& text) {
    if (chatDamageShown_)
        return; // the damaged file is told until the list has been seen
    chatNoticeButton->setText(QStringLiteral("ส่งข้อความแชทไม่สำเร็จ: ") + text);
    chatNoticeButton->setToolTip(chatNoticeButton->text());
    chatNoticeButton->show();
}

// Replaces a failure notice already on display, and the flag then keeps later failures from
// overwriting this one.
void MainWindow::showChatDamage(const QString& text) {
    chatDamageShown_ = true;
    chatNoticeButton->setText(text);
    chatNoticeButton->setToolTip(text);
    chatNoticeButton->show();
}

void MainWindow::openChatOutbox() {
    if (!chatOutbox_)
        return;
    ChatOutboxDialog dialog(*chatOutbox_, this);
    runModal(dialog);
    // The list told the damaged file too.
    if (chatDamageShown_) {
        // Cleared before the call below, because showChatWaiting hides the notice at a count of 0
        // only while the flag is off. The outbox is tested again since chatOutbox_ is a QPointer,
        // which turns null if the outbox was destroyed while the dialog ran.
        chatDamageShown_ = false;
        showChatWaiting(chatOutbox_ ? chatOutbox_->waitingCount() : 0);
    }
}

// The timer repeats every 500 ms and the dialogs here run event loops of their own, so it has to
// stop first or a further timeout would open a second login over the first.
void MainWindow::runLogin() {
    // Whatever the login does, the timer has done its one job.
    loginTimer->stop();
    const QString version = programVersionText();
    setWindowTitle(version);
    if (dataModule)
        dataModule->appVersion = version;

    // What keeps the databases from being used is told once, here, before
    // the login appears (never behind it), and leads to their settings.
    if (dataModule) {
        const QStringList problems = dataModule->connectionProblems();
        // The setup opens only when there are problems and the user takes up the offer; the login
        // follows in either case.
        if (!problems.isEmpty() &&
            offerConnectionSetup(QStringLiteral("ยังใช้ฐานข้อมูลไม่ได้:"), problems))
            runConnectionSetup(*dataModule, problems, this);
    }

    LoginDialog login(this);
    if (runModal(login) != QDialog::Accepted)
        emit endProgramRequested();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The screens beside this window go first, each asking about what it
    // holds unsaved; one the user keeps keeps the program running.
    if (!closeScreensWithWork(this)) {
        event->ignore();
        return;
    }
    // The base class has its say after the screens have closed; the program's end is requested
    // only if the event is still accepted.
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit endProgramRequested();
}

} // namespace zm
