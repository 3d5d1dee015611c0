#pragma once
// What the pickers hand back: a picker writes its group when the user
// confirms a choice, and the screen that opened it reads it afterwards. Texts
// start empty and numbers at zero; nothing clears them between uses.

#include "core/Money.h"

#include <QDateTime>
#include <QString>

namespace zm {

// The picked dockets' keys in the hand-over form: each in single quotes
// (an embedded quote doubled), joined by "," without blanks, in picking order.
// A display text and hand-over format only: statements bind its keys one by
// one (core/KeyList.h parses it).
inline QString pickedBatchKeys;

// The purchase-order line picked in the PO picker.
inline QString pickedOrderNumber;
struct PickedOrderLine {
    QString itemCode, itemName, unitCode, categoryCode, groupCode, typeCode, formatCode;
    qint64 remainQty = 0;
    Money unitPrice, lastBuyPrice;
};
inline PickedOrderLine pickedOrderLine;

// The supplier picked in the supplier picker.
inline QString pickedSupplierCode;

// The order picked for one receipt tab: the sand order, the first and the
// second stone order.
struct TabOrder {
    QString orderNumber;
    QString itemCode, itemName, unitCode, warehouseCode, shelfCode;
    QString categoryCode, groupCode, typeCode, formatCode;
    Money lastBuyPrice;
};
inline TabOrder sandOrder;
inline TabOrder stoneOrder;
inline TabOrder secondStoneOrder;
// The plan line being edited in the plan line dialog.
struct EditedPlanLine {
    int status = 0;
    int orderQty = 0;
    int sentQty = 0;
    int producedQty = 0;
    int inStockQty = 0;
    QDateTime dueDate;
};
inline EditedPlanLine editedPlanLine;

// The product and the customer picked for a plan.
struct PickedCodeName {
    QString code, name, unit;
};
inline PickedCodeName pickedPlanProduct;
inline PickedCodeName pickedPlanCustomer;

} // namespace zm
