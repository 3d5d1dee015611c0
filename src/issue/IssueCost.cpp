/*
 * Values one issue line, at average stock cost when the stock figures allow it and at the last
 * purchase price otherwise.
 */
#include "issue/IssueCost.h"

namespace zm::issue {

IssueLineCost issueLineCost(Money q, Money stockValue, Money stockQty, Money lastBuyPrice,
                            bool roundUnitCost) {
    IssueLineCost c;
    const Money zero;
    // Also keeps zero out of the divisor. With q 2, A 300, S 100 the cost is 6; with S 0 and L 4
    // it is 8.
    if (stockValue > zero && stockQty > zero) {
        c.cost = roundUnitCost ? Money::mul(q, Money::div(stockValue, stockQty))
                               : Money::mulDiv(q, stockValue, stockQty);
        c.costAmount = stockValue;
        c.costQty = stockQty;
    } else {
        c.cost = Money::mul(q, lastBuyPrice);
        c.costAmount = lastBuyPrice;
        c.costQty = q;
    }
    c.price = lastBuyPrice;
    c.amount = Money::productText(q, lastBuyPrice);
    return c;
}

} // namespace zm::issue
