#include "app/MainCommands.h"

#include "data/DbError.h"
#include "ui/Dialogs.h"
#include "ui/ModalRunner.h"

#include <QDialog>
#include <QWidget>

#include <memory>

// The screens of the ribbon. To wire a screen: include its header here and put
// screen<TheClass> in place of nullptr in its row below.
#include "issue/Plant1IssueWindow.h"
#include "issue/Plant2IssueWindow.h"
#include "masterdata/FormulaListWindow.h"
#include "masterdata/ProductListWindow.h"
#include "masterdata/QrLabelWindow.h"
#include "orders/ProductionOrderWindow.h"
#include "orders/SaleOrderConfirmationWindow.h"
#include "planning/PlanListWindow.h"
#include "plant/MaterialUseWindow.h"
#include "plant/Plant1DataWindow.h"
#include "plant/Plant2DataWindow.h"
#include "receipt/Plant1ReceiptWindow.h"
#include "receipt/Plant2ReceiptWindow.h"
#include "receipt/SandSummaryWindow.h"
#include "receipt/StoneSummaryWindow.h"
#include "session/UserListWindow.h"

namespace zm {

using enum MainCommandId;
using enum RibbonPicture;
using enum ScreenMode;

const QList<MainCommand>& mainCommands() {
    // clang-format off
    static const QList<MainCommand> table = {
        // id                name                    caption                     picture        mode      guarded maximized factory
        {ProductList,      "BtnProduct",          "รายการ สินค้า",          Products,      Modal,    false, false, screen<ProductListWindow>},
        {UserList,         "BtnUser",             "ข้อมูล ผู้ใช้งาน",        Users,         Modal,    false, false, screen<UserListWindow>},
        {SandSummary,      "BtnSand",             "ทราย",                    Sand,          Modal,    false, false, screen<SandSummaryWindow>},
        {StoneSummary,     "BtnStone",            "หิน",                     Stone,         Modal,    false, false, screen<StoneSummaryWindow>},
        {FormulaList,      "BtnSika",             "สูตรน้ำ ยาเร่ง",           Formula,       Modal,    false, false, screen<FormulaListWindow>},
        {PlanList,         "BtnPlan",             "แผนการ ผลิต",             Plan,          Modal,    false, true,  screen<PlanListWindow>},
        {QrLabels,         "BtnQRCode",           "พิมพ์ QR Code",           QrCode,        Modal,    false, false, screen<QrLabelWindow>},
        {MaterialUse,      "BtnMaterialUse",      "การใช้ วัตถุดิบ",          UsageChart,    Modal,    false, false, screen<MaterialUseWindow>},
        {ProductionOrders, "BtnProductionOrder",  "สั่งสินค้า เพื่อผลิต",      OrderGoods,    Modal,    false, false, screen<ProductionOrderWindow>},
        {ConfirmSaleOrder, "BtnConfirmSO",        "ยืนยัน SO Pelvanto",       ConfirmOrder,  NonModal, false, true,  screen<SaleOrderConfirmationWindow>},
        {Plant1Receipt,    "BtnGRPlant1",         "รับวัตถุดิบ Plant 1",      Receipt,       NonModal, true,  false, screen<Plant1ReceiptWindow>},
        {Plant1Data,       "BtnPlant1",           "ข้อมูล Plant1",           BatchBrowser,  Modal,    false, false, screen<Plant1DataWindow>},
        {Plant1Issue,      "BtnICPlant1",         "เบิกสินค้า เพื่อผลิต ",     Issue,         NonModal, false, false, screen<Plant1IssueWindow>},
        {Plant2Receipt,    "BtnGRPlant2",         "รับวัตถุดิบ  Plant2",      Receipt,       NonModal, true,  false, screen<Plant2ReceiptWindow>},
        {Plant2Data,       "BtnPlant2",           "ข้อมูล Plant2",           BatchBrowser,  Modal,    false, false, screen<Plant2DataWindow>},
        {Plant2Issue,      "BtnICPlant2",         "เบิกสินค้า เพื่อผลิต ",     Issue,         NonModal, false, false, screen<Plant2IssueWindow>},
    };
    // clang-format on
    return table;
}

const MainCommand& mainCommand(MainCommandId id) {
    for (const MainCommand& c : mainCommands())
        if (c.id == id)
            return c;
    // Every id has its row; the first row keeps the compiler content.
    return mainCommands().first();
}

namespace {

void show(const MainCommand& command, QWidget* owner) {
    std::unique_ptr<QWidget> created(command.factory(owner));
    if (!created)
        return;
    if (command.mode == Modal) {
        auto* dialog = qobject_cast<QDialog*>(created.get());
        if (dialog) {
            if (command.maximized)
                dialog->setWindowState(dialog->windowState() | Qt::WindowMaximized);
            // The closed screen stays with the main window until exit.
            created.release();
            runModal(*dialog);
            return;
        }
        // A screen that is not a dialog still blocks the rest of the program.
        created->setWindowModality(Qt::ApplicationModal);
    }
    QWidget* w = created.get();
    w->setWindowFlag(Qt::Window, true);
    if (command.maximized)
        w->showMaximized();
    else
        w->show();
    created.release();
}

} // namespace

void openScreen(const MainCommand& command, QWidget* owner) {
    if (!command.factory)
        return;
    try {
        show(command, owner);
    } catch (const std::exception& e) {
        if (command.guarded)
            showError(errorText(e));
        else
            showDefaultError(errorText(e));
    }
}

} // namespace zm
