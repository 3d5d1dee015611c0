#include "app/MainU.h"

#include "app/Ribbon.h"
#include "app/Version.h"
#include "data/DataModule.h"
#include "session/LoginU.h"
#include "ui/ModalRunner.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QTimer>

namespace zm {

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("ZM"));

    for (const MainCommand& c : mainCommands()) {
        auto* a = new QAction(ribbonIcon(c.picture), c.caption, this);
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
    buildRibbon();

    auto* centre = new QWidget(this);
    centre->setObjectName(QStringLiteral("MainArea"));
    setCentralWidget(centre);

    StartTimer = new QTimer(this);
    StartTimer->setObjectName(QStringLiteral("StartTimer"));
    StartTimer->setInterval(500);
    connect(StartTimer, &QTimer::timeout, this, &TMainForm::StartTimerTimer);
    StartTimer->start();
}

QToolButton* TMainForm::commandButton(MainCommandId id) {
    const MainCommand& c = mainCommand(id);
    auto* b = new RibbonButton;
    b->setDefaultAction(actions_.value(id));
    b->setObjectName(QString::fromLatin1(c.name));
    return b;
}

void TMainForm::buildRibbon() {
    using enum MainCommandId;
    dxRibbon1 = new Ribbon(this);
    dxRibbon1->setObjectName(QStringLiteral("dxRibbon1"));
    RibbonPage* page = dxRibbon1->addPage(QStringLiteral("TabReport"), QStringLiteral("รายงาน"));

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
        drop->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(drop);
        menu->setObjectName(QStringLiteral("MnuSendMaterial"));
        menu->addAction(actions_.value(SandSummary));
        menu->addAction(actions_.value(StoneSummary));
        drop->setMenu(menu);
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

    setMenuWidget(dxRibbon1);
}

void TMainForm::openCommand(MainCommandId id) {
    openScreen(mainCommand(id), this);
}

void TMainForm::StartTimerTimer() {
    // Whatever the login does, the timer has done its one job.
    StartTimer->stop();
    const QString version = programVersionText();
    setWindowTitle(version);
    if (dataModule)
        dataModule->appVersion = version;

    TLoginForm login(this);
    if (runModal(login) != QDialog::Accepted)
        emit endProgramRequested();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit endProgramRequested();
}

} // namespace zm
