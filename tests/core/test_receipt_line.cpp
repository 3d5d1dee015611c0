// The amounts of one receipt line, with expected values worked out by hand:
// the worked examples of the sand and stone tabs, lines without discount or
// quantity, and lines whose amount or discount falls exactly half-way at the
// fourth decimal. Sand and stone tabs compute a line alike.
#include "core/ReceiptLineAmounts.h"
#include "support/MoneyText.h"

#include <gtest/gtest.h>

using zm::Money;
using zmtest::money;

TEST(ReceiptLine, AmountsOfTheTable) {
    struct Case {
        const char* what;
        const char* price;
        const char* qty;
        const char* rate;
        const char* amount;
        const char* discount;
        const char* total;
        const char* tax;
        const char* beforeVat;
        const char* priceBeforeVat;
    };
    const Case cases[] = {
        // 500 × 1200 = 600000; 2.22 % of it 13320; 586680 × 7 ÷ 107 = 38380.93457…;
        // 586680 − 38380.9346; 500 × 100 ÷ 107 = 467.28971…
        {"sand at 2.22 %", "500", "1200", "2.22", "600000.0000", "13320.0000", "586680.0000",
         "38380.9346", "548299.0654", "467.2897"},
        // 700000 less 2.9 % (20300) = 679700; × 7 ÷ 107 = 44466.35514…;
        // × 100 ÷ 107 = 635233.64485…; 35000 ÷ 107 = 327.10280…
        {"stone 3/4 at 2.9 %", "350", "2000", "2.9", "700000.0000", "20300.0000", "679700.0000",
         "44466.3551", "635233.6449", "327.1028"},
        // 1400000 ÷ 107 = 13084.11214…; 20000000 ÷ 107 = 186915.88785…, which
        // is 200000 − 13084.1121 as well; 40000 ÷ 107 = 373.83177…
        {"stone 3/8 without discount", "400", "500", "0", "200000.0000", "0.0000", "200000.0000",
         "13084.1121", "186915.8879", "373.8318"},
        // A line of no quantity still carries the price before VAT:
        // 35000 ÷ 107 = 327.10280…
        {"stone 3/8 of nothing", "350", "0", "0", "0.0000", "0.0000", "0.0000", "0.0000", "0.0000",
         "327.1028"},
        // 0.4815 × 1000.5 = 481.74075, half-way: to the even 481.7408.
        // 481.7408 × 0.0222 = 10.69464576; 471.0462 × 7 ÷ 107 = 30.81610…;
        // 471.0462 − 30.8161; 48.15 ÷ 107 = 0.45 exactly.
        {"amount half-way, rounded up to even", "0.4815", "1000.5", "2.22", "481.7408", "10.6946",
         "471.0462", "30.8161", "440.2301", "0.4500"},
        // 0.4825 × 1000.5 = 482.74125, half-way: to the even 482.7412.
        // 482.7412 × 7 ÷ 107 = 31.5812 and × 100 ÷ 107 = 451.16, both exact;
        // 48.25 ÷ 107 = 0.45093…
        {"amount half-way, rounded down to even", "0.4825", "1000.5", "0", "482.7412", "0.0000",
         "482.7412", "31.5812", "451.1600", "0.4509"},
        // 2.22 % of 125.25 = 2.78055, half-way: to the even 2.7806.
        // 122.4694 × 7 ÷ 107 = 8.01201…; 122.4694 − 8.0120; 12525 ÷ 107 = 117.05607…
        {"discount half-way, rounded up to even", "125.25", "1", "2.22", "125.2500", "2.7806",
         "122.4694", "8.0120", "114.4574", "117.0561"},
        // 2.9 % of 100.05 = 2.90145, half-way: to the even 2.9014.
        // 97.1486 × 7 ÷ 107 = 6.35551…; × 100 ÷ 107 = 90.79308…; 10005 ÷ 107 = 93.50467…
        {"discount half-way, rounded down to even", "100.05", "1", "2.9", "100.0500", "2.9014",
         "97.1486", "6.3555", "90.7931", "93.5047"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const zm::ReceiptLineAmounts a =
            zm::computeReceiptLine(money(c.price), money(c.qty), money(c.rate));
        EXPECT_EQ(a.amount.toString(), QLatin1String(c.amount));
        EXPECT_EQ(a.discount.toString(), QLatin1String(c.discount));
        EXPECT_EQ(a.total.toString(), QLatin1String(c.total));
        EXPECT_EQ(a.tax.toString(), QLatin1String(c.tax));
        EXPECT_EQ(a.beforeVat.toString(), QLatin1String(c.beforeVat));
        EXPECT_EQ(a.priceBeforeVat.toString(), QLatin1String(c.priceBeforeVat));
        EXPECT_EQ(a.priceAfterVat, money(c.price));
    }
}
