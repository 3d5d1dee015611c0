#pragma once
// The commands of the main window's ribbon: for each, its caption, its
// picture, how its screen opens and the function that creates the screen.
// The table itself is in MainCommands.cpp; a command whose factory is still
// null is shown disabled.

#include "app/RibbonPictures.h"

#include <QList>
#include <QString>

class QWidget;

namespace zm {

enum class MainCommandId {
    ProductList, // "รายการ สินค้า"
    UserList,    // "ข้อมูล ผู้ใช้งาน"
    SandSummary, // "ทราย" (drop-down "ส่งข้อมูล วัตถุดิบ" and group Plant2)
    StoneSummary,     // "หิน" (the same)
    FormulaList,      // "สูตรน้ำ ยาเร่ง"
    PlanList,         // "แผนการ ผลิต"
    QrLabels,         // "พิมพ์ QR Code"
    MaterialUse,      // "การใช้ วัตถุดิบ"
    ProductionOrders, // "สั่งสินค้า เพื่อผลิต"
    ConfirmSaleOrder, // "ยืนยัน SO Pelvanto"
    Plant1Receipt,    // "รับวัตถุดิบ Plant 1"
    Plant1Data,       // "ข้อมูล Plant1"
    Plant1Issue,      // "เบิกสินค้า เพื่อผลิต "
    Plant2Receipt,    // "รับวัตถุดิบ  Plant2"
    Plant2Data,       // "ข้อมูล Plant2"
    Plant2Issue,      // "เบิกสินค้า เพื่อผลิต "
};

// How a command shows its screen.
enum class ScreenMode {
    // A new instance run modally (through runModal); the command returns when
    // it closes. The factory must make a QDialog.
    Modal,
    // A new instance as a window of its own beside the main window; pressing
    // the command again opens another one.
    NonModal,
};

// Creates a new instance of a screen owned by the main window.
using ScreenFactory = QWidget* (*)(QWidget* owner);

// The factory of a screen class with a (QWidget* parent) constructor.
template <class Screen> QWidget* screen(QWidget* owner) {
    return new Screen(owner);
}

struct MainCommand {
    MainCommandId id;
    const char* name; // objectName of the command's action and button ("BtnUser")
    QString caption;  // also its hint
    RibbonPicture picture;
    ScreenMode mode;
    // A failure while creating or showing the screen shows an error box of
    // the command's own; otherwise it goes to the default error display.
    bool guarded;
    bool maximized;        // the screen opens maximised
    ScreenFactory factory; // null: not built yet, the command is disabled
};

// Every command, in ribbon order of first appearance.
const QList<MainCommand>& mainCommands();
const MainCommand& mainCommand(MainCommandId id);

// Opens the command's screen as its mode says; failures are reported, never
// thrown. Does nothing for a command without a factory.
void openScreen(const MainCommand& command, QWidget* owner);

} // namespace zm
