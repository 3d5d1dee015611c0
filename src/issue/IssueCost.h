#pragma once
// The two valuations of an issue line. The ERP sees only the last purchase
// price (price, amount); the working set also keeps the line at the average
// stock cost where the ERP has both a stock value and a stock quantity, so
// the cost accounts can be reconciled later.
//
//   A > 0 and S > 0:  C = q × A ÷ S (rounded once), basis A and S. For sand
//                     the unit cost A ÷ S is rounded first and C = q × u,
//                     rounded: sand has always been costed that way.
//   otherwise:        C = q × L (rounded), basis L and q.
//   always:           price = L, amount = q × L exactly (not rounded).

#include "core/Money.h"

#include <QString>

namespace zm::issue {

struct IssueLineCost {
    Money cost;       // sumofcost and item_cost
    Money costAmount; // item_cost_amount
    Money costQty;    // item_cost_qty
    Money price;      // the last purchase price
    QString amount;   // q × L with every decimal of the product
};

// q: the source quantity; stockValue A, stockQty S and lastBuyPrice L from
// the plant-item view.
IssueLineCost issueLineCost(Money q, Money stockValue, Money stockQty, Money lastBuyPrice,
                            bool roundUnitCost);

} // namespace zm::issue
