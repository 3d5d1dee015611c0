#pragma once
// What the pickers hand back. Each picker keeps its choice in a member of its
// own, and the window that opened it reads that member after runModal: two
// windows side by side never see each other's picks.

#include "core/Money.h"

#include <QDateTime>
#include <QString>

namespace zm {

// The purchase-order line picked in the PO picker.
struct PickedOrderLine {
    QString orderNumber;
    QString itemCode, itemName, unitCode, categoryCode, groupCode, typeCode, formatCode;
    qint64 remainQty = 0;
    Money unitPrice, lastBuyPrice;
};

// The order picked for one receipt tab (the sand order, the first or the
// second stone order); each tab keeps its own.
struct TabOrder {
    QString orderNumber;
    QString itemCode, itemName, unitCode, warehouseCode, shelfCode;
    QString categoryCode, groupCode, typeCode, formatCode;
    Money lastBuyPrice;
};

// The quantities of a plan line as the plan line dialog hands them back.
struct EditedPlanLine {
    int status = 0;
    int orderQty = 0;
    int sentQty = 0;
    int producedQty = 0;
    int inStockQty = 0;
    QDateTime dueDate;
};

// A product or a customer picked for a plan.
struct PickedCodeName {
    QString code, name, unit;
};

} // namespace zm
