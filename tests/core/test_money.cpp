// The fixed-point money type: exact parsing, the one half-to-even rounding of
// each operation, the VAT shares, and the issue line arithmetic computed
// with it.
#include "core/Money.h"
#include "support/MoneyText.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QVariant>

#include <limits>
#include <ostream>
#include <stdexcept>

namespace zm {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in Money's own namespace.
// Failed comparisons then print "12.3400" instead of the object's bytes.
void PrintTo(const Money& m, std::ostream* os) {
    *os << m.toString().toStdString();
}
} // namespace zm

using zm::Money;
using zmtest::money;

namespace {

// As raw values these are the ends of Money's range. One raw unit is 0.0001, so kMax stands for
// 922337203685477.5807.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

} // namespace

TEST(MoneyParse, ReadsPlainDecimalTextExactly) {
    // The raw value is the amount times 10 000: "12.34500" is 123450.
    struct Case {
        const char* text;
        qint64 raw;
    };
    // The text may have blanks around it, a sign, an exponent, and no digits on one side of the
    // point. "-0" gives plain 0, as there is no negative zero.
    const Case cases[] = {
        {"123", 1230000},
        {"-0.5", -5000},
        {"+7", 70000},
        {"12.34500", 123450},
        {".5", 5000},
        {"5.", 50000},
        {" 1.25 ", 12500},
        {"0", 0},
        {"-0", 0},
        {"000042.0100", 420100},
        {"586680.0000", 5866800000},
        {"1.5E3", 15000000},
        {"25e-1", 25000},
        {"922337203685477.5807", kMax},
        {"-922337203685477.5807", -kMax},
        // more than four decimals: half to even on all the digits
        {"0.00005", 0},
        {"0.00015", 2},
        {"0.00025", 2},
        {"0.000250001", 3},
        {"0.00024999", 2},
        {"-0.00015", -2},
        {"-0.00005", 0},
        {"0.000005", 0},
        {"0.99995", 10000},
        {"0.99985", 9998},
        {"1e-5", 0},
        {"1.23456789012345678901234567890", 12346},
    };
    for (const Case& c : cases) {
        // Starts with the opposite of the expected result, so a parse that leaves the flag alone
        // is noticed.
        bool ok = false;
        const Money v = Money::parse(QString::fromLatin1(c.text), &ok);
        EXPECT_TRUE(ok) << c.text;
        EXPECT_EQ(v.raw(), c.raw) << c.text;
    }
}

TEST(MoneyParse, RefusesTextThatIsNotAPlainNumber) {
    // Some of these are proper numbers but out of range: "922337203685477.5808" is one raw unit
    // above the largest value, and "1e15" would need the raw value 10^19, while 64 bits end near
    // 9.22 x 10^18. Digit grouping, by comma or blank, is refused and not skipped.
    const char* bad[] = {"",        "   ",
                         "-",       ".",
                         "1,234.5", "abc",
                         "1.2.3",   "12a",
                         "1e",      "1e+",
                         "- 1",     "0x10",
                         "1 000",   "922337203685477.5808",
                         "1e15",    "-99999999999999999999"};
    for (const char* text : bad) {
        bool ok = true;
        const Money v = Money::parse(QString::fromLatin1(text), &ok);
        EXPECT_FALSE(ok) << text;
        // Refused text also has to give zero, not the digits read up to the bad character.
        EXPECT_TRUE(v.isZero()) << text;
    }
}

TEST(MoneyText, FourDecimalsAndRoundTrip) {
    struct Case {
        qint64 raw;
        const char* text;
    };
    // With -5 the whole part is 0 and cannot carry the sign, so the minus has to be written
    // separately. kMin is included because its magnitude does not fit a qint64: plain negation
    // before formatting would overflow.
    const Case cases[] = {
        {-123400, "-12.3400"},
        {0, "0.0000"},
        {5, "0.0005"},
        {-5, "-0.0005"},
        {5866800000, "586680.0000"},
        {383809346, "38380.9346"},
        {kMax, "922337203685477.5807"},
        {kMin, "-922337203685477.5808"},
    };
    for (const Case& c : cases) {
        const Money v = Money::fromRaw(c.raw);
        EXPECT_EQ(v.toString(), QLatin1String(c.text));
        // The smallest value has no positive twin, so its text is out of range.
        if (c.raw != kMin) {
            EXPECT_EQ(Money::parse(v.toString()), v) << c.text;
        }
    }
    // The variant holds text, not a double, so all four decimals are handed on exactly.
    EXPECT_EQ(money("-12.34").toVariant(), QVariant(QStringLiteral("-12.3400")));
}

TEST(MoneyText, PlainStringWithFewerDecimalsRoundsHalfToEven) {
    struct Case {
        const char* value;
        int decimals;
        const char* text;
    };
    // The number of decimals is limited to 0 to 4: 9 acts like 4, and -1 like 0. A tie goes to the
    // even digit, so 1.005 becomes 1.00 and 1.015 becomes 1.02, while 1.0051 lies above the half
    // and becomes 1.01. A negative value that rounds to zero loses its sign: -0.4 gives "0".
    const Case cases[] = {
        {"3800", 0, "3800"},       {"2.5", 0, "2"},       {"3.5", 0, "4"},
        {"-2.5", 0, "-2"},         {"1.005", 2, "1.00"},  {"1.015", 2, "1.02"},
        {"-1.015", 2, "-1.02"},    {"1.0051", 2, "1.01"}, {"12.3456", 4, "12.3456"},
        {"12.3456", 9, "12.3456"}, {"12.3456", -1, "12"}, {"-0.4", 0, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(money(c.value).toPlainString(c.decimals), QLatin1String(c.text))
            << c.value << " to " << c.decimals;
    // rounded() follows the same rule but returns a Money: 1.015 is 101.5 hundredths and goes up
    // to 102, 1.025 is 102.5 and goes down to 102.
    EXPECT_EQ(money("1.015").rounded(2), money("1.02"));
    EXPECT_EQ(money("1.025").rounded(2), money("1.02"));
}

TEST(MoneyRounding, WholeNumbersHalfToEven) {
    struct Case {
        const char* value;
        qint64 whole;
    };
    // Only an exact half looks at the even neighbour. 2.5 gives 2, but 2.5001 gives 3 and 2.4999
    // gives 2; negative values mirror the positive ones.
    const Case cases[] = {
        {"2.5", 2},     {"3.5", 4},          {"-2.5", -2},  {"-3.5", -4},  {"0.5", 0},
        {"1.5", 2},     {"-0.5", 0},         {"2.4999", 2}, {"2.5001", 3}, {"-2.5001", -3},
        {"3800", 3800}, {"4999.9999", 5000}, {"0", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(money(c.value).roundToWhole(), c.whole) << c.value;
}

TEST(MoneyRounding, OperationsRoundOnceHalfToEven) {
    struct Case {
        const char* what;
        Money result;
        const char* expected;
    };
    // Most rows are built to hit a tie: 0.0003 x 0.5 is 0.00015, or 1.5 raw units, and goes to 2,
    // while 0.0001 x 0.5 is half a unit and goes to 0. The row 0.0005 x 0.5 / 0.5 shows why mulDiv
    // must not round in between: the product 0.00025 would become 0.0002 and the quotient 0.0004
    // instead of 0.0005. For percent, 3 at 0.005 % is again 0.00015 and gives 0.0002.
    const Case cases[] = {
        {"0.0001 x 0.5", Money::mul(money("0.0001"), money("0.5")), "0.0000"},
        {"0.0003 x 0.5", Money::mul(money("0.0003"), money("0.5")), "0.0002"},
        {"-0.0003 x 0.5", Money::mul(money("-0.0003"), money("0.5")), "-0.0002"},
        {"-0.0001 x 0.5", Money::mul(money("-0.0001"), money("0.5")), "0.0000"},
        {"1.0005 x 0.5", Money::mul(money("1.0005"), money("0.5")), "0.5002"},
        {"2.0015 x 0.5", Money::mul(money("2.0015"), money("0.5")), "1.0008"},
        {"0.00051 x 0.1 (not a tie)", Money::mul(money("0.0051"), money("0.1")), "0.0005"},
        {"0.0001 / 2", Money::div(money("0.0001"), money("2")), "0.0000"},
        {"0.0003 / 2", Money::div(money("0.0003"), money("2")), "0.0002"},
        {"0.0003 / -2", Money::div(money("0.0003"), money("-2")), "-0.0002"},
        {"1 / 3", Money::div(money("1"), money("3")), "0.3333"},
        {"2 / 3", Money::div(money("2"), money("3")), "0.6667"},
        {"0.0001 x 1 / 2", Money::mulDiv(money("0.0001"), money("1"), money("2")), "0.0000"},
        {"0.0003 x 1 / 2", Money::mulDiv(money("0.0003"), money("1"), money("2")), "0.0002"},
        {"0.0005 x 0.5 / 0.5", Money::mulDiv(money("0.0005"), money("0.5"), money("0.5")),
         "0.0005"},
        {"0.0001 x 1 / 2 scaled", money("0.0001").scaled(1, 2), "0.0000"},
        {"0.0003 x 1 / 2 scaled", money("0.0003").scaled(1, 2), "0.0002"},
        {"0.0003 x 1 / -2 scaled", money("0.0003").scaled(1, -2), "-0.0002"},
        {"0.0001 at 50 %", money("0.0001").percent(money("50")), "0.0000"},
        {"0.0003 at 50 %", money("0.0003").percent(money("50")), "0.0002"},
        {"1 at 0.005 %", money("1").percent(money("0.005")), "0.0000"},
        {"3 at 0.005 %", money("3").percent(money("0.005")), "0.0002"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result.toString(), QLatin1String(c.expected)) << c.what;
}

// The issue line's cost at the average stock cost u = A ÷ S: the sand line
// rounds u before use, the other materials keep it exact (C = q × A ÷ S in
// one rounding).
TEST(MoneyLines, IssueCostArithmetic) {
    // Text fields keep the inputs and both expected costs exact; a is the stock's amount, s its
    // quantity and q the quantity issued.
    struct Case {
        const char* a;
        const char* s;
        const char* q;
        const char* sandCost;
        const char* exactCost;
    };
    // First row: 1000 / 3 is rounded to 333.3333, and times 3 that is 999.9999, whereas 3 x 1000 /
    // 3 in one step is 1000. Second row: 0.5 x 333.3333 is 166.66665, a tie that goes to the even
    // 166.6666; the exact 166.66666... goes to 166.6667. The two ways must therefore not be
    // exchanged for each other.
    const Case cases[] = {
        {"1000", "3", "3", "999.9999", "1000.0000"},
        {"1000", "3", "0.5", "166.6666", "166.6667"},
        {"2000", "3", "7", "4666.6669", "4666.6667"},
        {"123456.7891", "98.7654", "12.5", "15625.0050", "15625.0049"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        const Money a = money(c.a), s = money(c.s), q = money(c.q);
        // Two roundings, one in div and one in mul; the next check does the same sum with a single
        // one.
        EXPECT_EQ(Money::mul(q, Money::div(a, s)).toString(), QLatin1String(c.sandCost));
        EXPECT_EQ(Money::mulDiv(q, a, s).toString(), QLatin1String(c.exactCost));
    }
}

// The VAT share and the amount without VAT of any amount add up to it: both
// are rounded once, and neither is ever half-way between two ten-thousandths.
TEST(MoneyVat, ShareAndAmountWithoutVatAddUpToTheAmount) {
    // An amount of n raw units splits into 7n/107 and 100n/107. As 107 is odd, neither part can
    // end in exactly one half, so when both have a fraction one is rounded up and the other down,
    // and the sum stays n.
    const Money step = money("0.0001");
    for (const char* start : {"0", "-1.0700", "999999.9893", "586680"}) {
        // 2000 steps of one raw unit pass through all 107 possible remainders many times. The
        // starts add negative amounts and a crossing of one million, which 999999.9893 reaches
        // after 107 steps.
        Money a = money(start);
        for (int i = 0; i < 2000; ++i, a += step)
            ASSERT_EQ(a.vatShare() + a.withoutVat(), a) << a.toString().toStdString();
    }
    // 586680 x 7 / 107 is 38380.93457..., and 586680 x 100 / 107 is 548299.06542...; the two
    // rounded values add up to 586680.0000 again.
    EXPECT_EQ(money("586680").vatShare().toString(), QLatin1String("38380.9346"));
    EXPECT_EQ(money("586680").withoutVat().toString(), QLatin1String("548299.0654"));
}

// Values that double arithmetic gets wrong come out exact.
TEST(MoneyExactness, NoBinaryFractions) {
    EXPECT_EQ(money("0.1") + money("0.2"), money("0.3"));
    // A default Money is zero, so it can start a sum. Ten additions of 0.1 in double end just
    // below 1.
    Money tenth;
    for (int i = 0; i < 10; ++i)
        tenth += money("0.1");
    EXPECT_EQ(tenth, Money::fromInt(1));
    // Adding three times, scaling by 3/1 and multiplying by 3 have to give the same value, since
    // none of them needs rounding here.
    const Money x = money("1234567.8915");
    EXPECT_EQ(x + x + x, money("3703703.6745"));
    EXPECT_EQ(x.scaled(3, 1), money("3703703.6745"));
    EXPECT_EQ(Money::mul(x, Money::fromInt(3)), money("3703703.6745"));
    // Far beyond what a double holds to the ten-thousandth.
    EXPECT_EQ(money("900000000000000.0001") - money("900000000000000"), money("0.0001"));
    // A product whose intermediate does not fit 64 bits.
    EXPECT_EQ(Money::mulDiv(Money::fromRaw(kMax), money("1000"), money("1000")),
              Money::fromRaw(kMax));
}

TEST(MoneyExactness, ExactProductText) {
    // The product of two values with four decimals has at most eight, and the text shows all of
    // them without rounding: 30000 x 12345 raw is 370350000, written 3.70350000. Even the smallest
    // product, -0.0001 x 0.0001, keeps its digit, where mul() would round it to zero.
    EXPECT_EQ(Money::productText(money("3"), money("1.2345")), QStringLiteral("3.70350000"));
    EXPECT_EQ(Money::productText(money("-0.0001"), money("0.0001")), QStringLiteral("-0.00000001"));
    EXPECT_EQ(Money::productText(money("2.5"), money("0.3333")), QStringLiteral("0.83325000"));
    EXPECT_EQ(Money::productText(Money(), money("5")), QStringLiteral("0.00000000"));
}

TEST(MoneyLimits, OverflowThrowsInsteadOfWrapping) {
    const Money max = Money::fromRaw(kMax);
    EXPECT_THROW(max + Money::fromRaw(1), std::overflow_error);
    // -max is one unit above kMin, so subtracting 1 would still fit and 2 is the first step
    // outside.
    EXPECT_THROW(-max - Money::fromRaw(2), std::overflow_error);
    // The negative side reaches one unit further than the positive one, so kMin has no negation.
    EXPECT_THROW(-Money::fromRaw(kMin), std::overflow_error);
    // kMax / 10000 is 922337203685477, the largest whole amount; it is accepted further down and
    // one more is refused.
    EXPECT_THROW(Money::fromInt(kMax / 10000 + 1), std::overflow_error);
    EXPECT_THROW(Money::mul(max, money("2")), std::overflow_error);
    EXPECT_THROW(Money::div(max, money("0.5")), std::overflow_error);
    EXPECT_THROW(max.scaled(107, 100), std::overflow_error);
    // Rounding alone can leave the range: ...477.5807 would go up to ...478, which is above the
    // largest value.
    EXPECT_THROW(max.rounded(0), std::overflow_error);
    // Division by zero is reported as domain_error, so a caller can tell it from a result that is
    // too large.
    EXPECT_THROW(Money::div(money("1"), Money()), std::domain_error);
    EXPECT_THROW(Money::mulDiv(money("1"), money("1"), Money()), std::domain_error);
    EXPECT_THROW(money("1").scaled(1, 0), std::domain_error);
    EXPECT_NO_THROW(Money::fromInt(kMax / 10000));
    EXPECT_EQ(-max, Money::fromRaw(-kMax));
}

TEST(MoneyCompare, OrderAndPredicates) {
    EXPECT_LT(money("-0.0001"), Money());
    EXPECT_GT(money("1200"), money("1199.9999"));
    EXPECT_EQ(money("1.50"), money("1.5000"));
    // The text is rounded when it is read: 0.00004 is 0.4 raw units and becomes zero.
    EXPECT_TRUE(money("0.00004").isZero());
    EXPECT_TRUE(money("-3").isNegative());
    EXPECT_FALSE(Money().isNegative());
    // -12.5 has an exact binary form, so the conversion loses nothing here.
    EXPECT_DOUBLE_EQ(money("-12.5").toDouble(), -12.5);
}

TEST(MoneyConversions, FromFloatingColumnsAndVariants) {
    struct Case {
        const char* what;
        QVariant value;
        bool ok;
        const char* expected;
    };
    // Null and invalid variants count as zero with ok set to true, so an empty database column is
    // no error; text that is not a number, a date or a value out of range gives zero with ok set
    // to false. A double is taken as the decimal it is written as: 0.00015 has no exact binary
    // form but still rounds as a tie, 1.5 units to 2. Integers are whole amounts, so kMax as a
    // long long is 10 000 times too large.
    const Case cases[] = {
        {"text", QVariant(QStringLiteral("12.5")), true, "12.5000"},
        {"text with six decimals", QVariant(QStringLiteral("0.000150")), true, "0.0002"},
        {"bytes", QVariant(QByteArray("-7.25")), true, "-7.2500"},
        {"int", QVariant(3), true, "3.0000"},
        {"long long", QVariant(qlonglong(-4200)), true, "-4200.0000"},
        {"unsigned", QVariant(quint64(12)), true, "12.0000"},
        {"double 0.1", QVariant(0.1), true, "0.1000"},
        {"double 999.9999", QVariant(999.9999), true, "999.9999"},
        {"double tie 0.00015", QVariant(0.00015), true, "0.0002"},
        {"double 1234567.8915", QVariant(1234567.8915), true, "1234567.8915"},
        {"null text", QVariant(QMetaType::fromType<QString>()), true, "0.0000"},
        {"null double", QVariant(QMetaType::fromType<double>()), true, "0.0000"},
        {"invalid", QVariant(), true, "0.0000"},
        {"money", QVariant::fromValue(Money::fromRaw(123)), true, "0.0123"},
        {"not a number", QVariant(QStringLiteral("abc")), false, "0.0000"},
        {"a date", QVariant(QDate(2024, 3, 1)), false, "0.0000"},
        {"double too large", QVariant(1e300), false, "0.0000"},
        {"long long too large", QVariant(qlonglong(kMax)), false, "0.0000"},
        {"unsigned too large", QVariant(quint64(kMax) + 1), false, "0.0000"},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected flag, so fromVariant has to set it in both cases.
        bool ok = !c.ok;
        const Money v = Money::fromVariant(c.value, &ok);
        EXPECT_EQ(ok, c.ok) << c.what;
        EXPECT_EQ(v.toString(), QLatin1String(c.expected)) << c.what;
    }
    bool ok = true;
    // NaN has no decimal value; it gives zero and clears the flag.
    EXPECT_TRUE(Money::fromDouble(std::numeric_limits<double>::quiet_NaN(), &ok).isZero());
    EXPECT_FALSE(ok);
    Money::fromDouble(-std::numeric_limits<double>::infinity(), &ok);
    EXPECT_FALSE(ok);
}
