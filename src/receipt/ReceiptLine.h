#pragma once
// The arithmetic of one receipt line, shared by both plants' receipt screens.
// Prices include 7 % VAT. Every result is rounded once to the nearest
// ten-thousandth, ties to the even one; each line is computed alone and no
// total is rounded again, so the ERP's sums match the lines to the last digit.

#include "core/Money.h"

namespace zm {

struct ReceiptLineAmounts {
    Money amount;         // price × quantity
    Money discount;       // AmountDiscount: amount × rate ÷ 100
    Money total;          // TotalAmount: amount − discount
    Money tax;            // TaxAmount: total × 7 ÷ 107
    Money beforeVat;      // AmountBeforVat
    Money priceBeforeVat; // price × 100 ÷ 107
    Money priceAfterVat;  // the price itself
};

// The amounts of a line of quantity q at price p with a discount rate in
// percent. The sand tab takes the amount before VAT as total − tax; the stone
// tabs compute it as total × 100 ÷ 107 (the two can differ in the last digit).
ReceiptLineAmounts computeReceiptLine(Money price, Money quantity, Money discountRate,
                                      bool stoneTab);

} // namespace zm
