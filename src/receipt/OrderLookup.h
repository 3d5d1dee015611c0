#pragma once
// The order lookup: the one ERP statement behind every order
// question of the receipt screens (a tab's default order, loading a tab from
// its PO number). Only open orders (BillStatus 0) are ever found. Its
// conditions are appended as "and" terms with their values bound as text.

#include "core/Money.h"
#include "data/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zm {

// One order question; empty fields add no condition.
struct OrderQuestion {
    QString supplierCode;       // O.ApCode = :ApCode
    QString orderNumber;        // O.DocNo = :DocNo
    QString itemCode;           // S.ItemCode = :ItemCode
    bool openOnly = false;      // S.RemainQty > 0
    bool bySupplier = false;    // ask by supplier (also when its code is empty)
    bool byOrderNumber = false; // ask by PO number (also when it is empty)
    bool byItemCode = false;
};

struct OrderLine {
    QString orderNumber, itemCode, itemName, unitCode;
    QString warehouseCode, shelfCode, warehouseName, shelfName;
    QString categoryCode, groupCode, typeCode, formatCode;
    Money remainQty, price, lastBuyPrice;
};

// The first row the ERP returns for the question, if any. Throws DbError.
std::optional<OrderLine> findOrderLine(Connection& erp, const OrderQuestion& question);

// The first row of each question, asked in one statement (the questions'
// lookups one after the other, each row marked with its question): what
// the screen asks for its three tabs at once. Throws DbError.
QList<std::optional<OrderLine>> findOrderLines(Connection& erp,
                                               const QList<OrderQuestion>& questions);

} // namespace zm
