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
#include "masterdata/ProductU.h"
#include "masterdata/QRCodeU.h"
#include "masterdata/SikaU.h"
#include "issue/Plant2IssueWindow.h"
#include "orders/SaleOrderConfirmationWindow.h"
#include "orders/ProductionOrderWindow.h"
#include "planning/PlanListWindow.h"
#include "plant/BatchU.h"
#include "plant/Plant1U.h"
#include "plant/Plant2U.h"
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
        {ProductList,      "BtnProduct",          "รายการ สินค้า",          Products,      Modal,    false, false, screen<TProductForm>}, // masterdata/ProductU.h
        {UserList,         "BtnUser",             "ข้อมูล ผู้ใช้งาน",        Users,         Modal,    false, false, screen<UserListWindow>}, // session/UserListWindow.h
        {SandSummary,      "BtnSand",             "ทราย",                    Sand,          Modal,    false, false, screen<SandSummaryWindow>}, // receipt/SandSummaryWindow.h
        {StoneSummary,     "BtnStone",            "หิน",                     Stone,         Modal,    false, false, screen<StoneSummaryWindow>}, // receipt/StoneSummaryWindow.h
        {FormulaList,      "BtnSika",             "สูตรน้ำ ยาเร่ง",           Formula,       Modal,    false, false, screen<TSikaForm>}, // masterdata/SikaU.h
        {PlanList,         "BtnPlan",             "แผนการ ผลิต",             Plan,          Modal,    false, true,  screen<PlanListWindow>}, // planning/PlanListWindow.h
        {QrLabels,         "BtnQRCode",           "พิมพ์ QR Code",           QrCode,        Modal,    false, false, screen<TQRCodeForm>}, // masterdata/QRCodeU.h
        {MaterialUse,      "BtnMaterialUse",      "การใช้ วัตถุดิบ",          UsageChart,    Modal,    false, false, screen<TBatchForm>}, // plant/BatchU.h
        {ProductionOrders, "BtnProductionOrder",  "สั่งสินค้า เพื่อผลิต",      OrderGoods,    Modal,    false, false, screen<ProductionOrderWindow>}, // orders/ProductionOrderWindow.h
        {ConfirmSaleOrder, "BtnConfirmSO",        "ยืนยัน SO Pelvanto",       ConfirmOrder,  NonModal, false, true,  screen<SaleOrderConfirmationWindow>}, // orders/SaleOrderConfirmationWindow.h
        {Plant1Receipt,    "BtnGRPlant1",         "รับวัตถุดิบ Plant 1",      Receipt,       NonModal, true,  false, screen<Plant1ReceiptWindow>},  // receipt/Plant1ReceiptWindow.h
        {Plant1Data,       "BtnPlant1",           "ข้อมูล Plant1",           BatchBrowser,  Modal,    false, false, screen<TPlant1Form>}, // plant/Plant1U.h
        {Plant1Issue,      "BtnICPlant1",         "เบิกสินค้า เพื่อผลิต ",     Issue,         NonModal, false, false, screen<Plant1IssueWindow>}, // issue/Plant1IssueWindow.h
        {Plant2Receipt,    "BtnGRPlant2",         "รับวัตถุดิบ  Plant2",      Receipt,       NonModal, true,  false, screen<Plant2ReceiptWindow>},   // receipt/Plant2ReceiptWindow.h
        {Plant2Data,       "BtnPlant2",           "ข้อมูล Plant2",           BatchBrowser,  Modal,    false, false, screen<TPlant2Form>}, // plant/Plant2U.h
        {Plant2Issue,      "BtnICPlant2",         "เบิกสินค้า เพื่อผลิต ",     Issue,         NonModal, false, false, screen<Plant2IssueWindow>},   // issue/Plant2IssueWindow.h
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
