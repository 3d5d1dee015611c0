#pragma once
// The arithmetic of one receipt line, shared by both plants' receipt screens.
// Prices include 7 % VAT. Every result is rounded once to the nearest
// ten-thousandth, ties to the even one; each line is computed alone and no
// total is rounded again, so the ERP's sums match the lines to the last digit.

#include "core/Money.h"

namespace zm {

struct ReceiptLineAmounts {
    Money amount;         // price × quantity
    Money discount;       // amount × rate ÷ 100
    Money total;          // amount − discount, VAT included
    Money tax;            // the VAT share of the total: total × 7 ÷ 107
    Money beforeVat;      // the total without VAT
    Money priceBeforeVat; // price × 100 ÷ 107
    Money priceAfterVat;  // the price itself
};

// The amounts of a line of the given quantity at the given price, with a
// discount rate in percent. The amount before VAT is total − tax, which is also
// total × 100 ÷ 107 rounded once: the exact shares 7T ÷ 107 and 100T ÷ 107 add
// up to T and neither is ever a tie, so whenever one rounds up the other rounds
// down. Sand and stone tabs therefore share the one form.
ReceiptLineAmounts computeReceiptLine(Money price, Money quantity, Money discountRate);

} // namespace zm
