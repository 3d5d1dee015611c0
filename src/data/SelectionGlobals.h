#pragma once
// The selection globals: how a picker hands its choice to the screen that
// opened it. A picker writes a group when the user confirms a choice; the
// screen reads it afterwards. Texts start empty and numbers at zero; nothing
// clears them between uses.

#include "core/Money.h"

#include <QDateTime>
#include <QString>

namespace zm {

// The picked dockets' keys in the hand-over form: each in single quotes
// (an embedded quote doubled), joined by "," without blanks, in picking order.
// A display text and hand-over format only: statements bind its keys one by
// one (core/KeyList.h parses it).
inline QString Selected_Batch;

// The purchase-order line picked in the PO picker.
inline QString Selected_PO;
struct PickedOrderLine {
    QString ItemCode, ItemName, UnitCode, CategoryCode, GroupCode, TypeCode, FormatCode;
    qint64 RemainQty = 0;
    Money UnitPrice, LastBuyPrice;
};
inline PickedOrderLine PickedPO;

// The supplier picked in the supplier picker.
inline QString Selected_AP;

// The order of one receipt tab: the sand order (SandOrder: the Sand… globals),
// the first stone order (StoneOrder: Stone…) and the second stone order
// (Stone2Order: Stone2…). SelectedPO stands for
// Selected_SandPO, Selected_StonePO and Selected_Stone2PO; the other fields for
// SandItemCode, StoneItemCode, Stone2ItemCode and their twins.
struct TabOrder {
    QString SelectedPO;
    QString ItemCode, ItemName, UnitCode, WHCode, SHCode;
    QString CategoryCode, GroupCode, TypeCode, FormatCode, DiscountWord;
    qint64 RemainQty = 0;
    Money UnitPrice, LastBuyPrice, DiscountAmount;
};
inline TabOrder SandOrder;
inline TabOrder StoneOrder;
inline TabOrder Stone2Order;
// The order number when the second stone order is picked by hand.
inline QString Selected_Stone2AP;

// The plan line being edited in the plan line dialog.
inline int PlantStatus = 0;
inline int PlanOrderQty = 0;
inline int PlanSendQty = 0;
inline int PlanMenuFacQty = 0;
inline int PlanInstockQty = 0;
inline QDateTime PlanDueDate;

// The product and the customer picked for a plan.
inline QString MFItecmCode, MFItemName, MFUnit;
inline QString MFArCode, MFArName;

} // namespace zm
