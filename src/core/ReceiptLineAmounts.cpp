/*
 * Computes a receipt line in dependent steps: price 107, quantity 2 and discount rate 10 give
 * amount 214, total 192.60, tax 12.60 and beforeVat 180.
 */
#include "core/ReceiptLineAmounts.h"

namespace zm {

ReceiptLineAmounts computeReceiptLine(Money price, Money quantity, Money discountRate) {
    ReceiptLineAmounts a;
    a.amount = Money::mul(price, quantity);
    a.discount = a.amount.percent(discountRate);
    a.total = a.amount - a.discount;
    a.tax = a.total.vatShare();
    a.beforeVat = a.total - a.tax;
    a.priceBeforeVat = price.withoutVat();
    a.priceAfterVat = price;
    return a;
}

} // namespace zm
