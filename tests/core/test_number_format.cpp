// Display patterns of quantities and money.
#include "core/NumberFormat.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cstdio>
#include <limits>

using zm::Money;

// Each value is parsed into Money first, so the pattern gets exact decimals. Ties round away from
// zero, not to even: 2.5 shows as 3, -2.5 as -3 and 0.005 as 0.01. A value that rounds to zero
// loses its sign, so -0.0049 shows as 0.00.
TEST(NumberFormat, PatternsOfTheScreens) {
    struct Case {
        // Up to three sections split by semicolons: positive, negative, zero. An empty negative
        // section falls back to the first one with a minus in front, so -5 in "#,##0.00;;zero"
        // shows as -5.00.
        const char* pattern;
        const char* value; // four-decimal text
        const char* shown;
    };
    // The section is chosen after rounding: -0.4 in " ,0;- ,0" becomes 0 and takes the first
    // section, giving " 0" without a minus. The blank there is literal text and stays. In "0.0#"
    // the first decimal is required and the second optional, so 1 shows as 1.0 and 1.255 as 1.26.
    // The empty pattern gives plain digits without grouping or trailing zeros.
    const Case cases[] = {
        {"#,##0.00", "0", "0.00"},
        {"#,##0.00", "100", "100.00"},
        {"#,##0.00", "1234567.891", "1,234,567.89"},
        {"#,##0.00", "-1234567.895", "-1,234,567.90"},
        {"#,##0.00", "0.005", "0.01"},
        {"#,##0.00", "0.015", "0.02"},
        {"#,##0.00", "-0.005", "-0.01"},
        {"#,##0.00", "-0.0049", "0.00"},
        {"#,##0.00", "999.995", "1,000.00"},
        {"#,##0.00", "586680", "586,680.00"},
        {"#,##0.00", "922337203685477.5807", "922,337,203,685,477.58"},
        {"#,##0", "1234.5", "1,235"},
        {"#,##0", "2.5", "3"},
        {"#,##0", "-2.5", "-3"},
        {"#,##0", "0.4", "0"},
        {"#,##0", "-0.4", "0"},
        {"#,##0", "999", "999"},
        {"#,##0", "1000", "1,000"},
        {"#,##0", "-100000", "-100,000"},
        {",0.00;-,0.00", "1234.5", "1,234.50"},
        {",0.00;-,0.00", "-1234.5", "-1,234.50"},
        {",0.00;-,0.00", "0", "0.00"},
        {",0.00;-,0.00", "-0.001", "0.00"},
        {",0.00;-,0.00", "0.5", "0.50"},
        {" ,0;- ,0", "1234", " 1,234"},
        {" ,0;- ,0", "-1234", "- 1,234"},
        {" ,0;- ,0", "0", " 0"},
        {" ,0;- ,0", "-0.4", " 0"},
        {" ,0;- ,0", "1234567", " 1,234,567"},
        {"0.0#", "1.5", "1.5"},
        {"0.0#", "1.25", "1.25"},
        {"0.0#", "1.255", "1.26"},
        {"0.0#", "1", "1.0"},
        {"#,##0.00;(#,##0.00);-", "-5", "(5.00)"},
        {"#,##0.00;(#,##0.00);-", "0", "-"},
        {"#,##0.00;;zero", "-5", "-5.00"},
        {"'Qty: '0", "5", "Qty: 5"},
        {"0 \"kg\"", "12.6", "13 kg"},
        {"", "12.34", "12.34"},
        {"", "-0.5", "-0.5"},
        {"", "0", "0"},
    };
    for (const Case& c : cases) {
        const Money v = Money::parse(QString::fromLatin1(c.value));
        EXPECT_EQ(zm::formatNumber(v, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.shown))
            << "pattern \"" << c.pattern << "\" value " << c.value;
    }
}

TEST(NumberFormat, IntegerAndFloatingValues) {
    struct Case {
        const char* pattern;
        double value;
        const char* shown;
    };
    // 1e20 is beyond the range of qint64, so the digits can't be produced through a 64-bit
    // integer. Negative zero must not show a minus, and NaN and infinity bypass the pattern
    // altogether.
    const Case cases[] = {
        {"#,##0.00", 0.125, "0.13"},
        {"#,##0.00", -0.125, "-0.13"},
        {"#,##0.00", 1.005, "1.01"}, // the decimal the value was written as
        {"#,##0.00", 2.675, "2.68"},
        {"#,##0.00", 1234.5, "1,234.50"},
        {"#,##0.00", 1e20, "100,000,000,000,000,000,000.00"},
        {"#,##0.00", 1e-9, "0.00"},
        {"#,##0.00", -0.0, "0.00"},
        {"#,##0", 2.5, "3"},
        {",0.00;-,0.00", -1234.567, "-1,234.57"},
        {"", 0.1, "0.1"},
        {"", 1e20, "100000000000000000000"},
        {"#,##0.00", std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {"#,##0.00", -std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zm::formatNumber(c.value, QString::fromLatin1(c.pattern)),
                  QString::fromLatin1(c.shown))
            << "pattern \"" << c.pattern << "\" value " << c.value;

    EXPECT_EQ(zm::formatNumber(qint64(1234567), QStringLiteral("#,##0")),
              QStringLiteral("1,234,567"));
    // The smallest qint64 has no positive counterpart, so code that strips the sign by negating
    // within the type would overflow here.
    EXPECT_EQ(zm::formatNumber(std::numeric_limits<qint64>::min(), QStringLiteral("#,##0")),
              QStringLiteral("-9,223,372,036,854,775,808"));
    // A plain int must be accepted too. The minus comes from the negative section and stands
    // before its literal blank.
    EXPECT_EQ(zm::formatNumber(-42, QStringLiteral(" ,0;- ,0")), QStringLiteral("- 42"));
    EXPECT_EQ(zm::formatNumber(0, QStringLiteral("#,##0.00")), QStringLiteral("0.00"));
}

// Leaving the pattern out has to give the same text as kCurrencyFormat. kWholeFormat rounds rather
// than cuts: 38380.9346 becomes 38,381.
TEST(NumberFormat, DefaultsAndReuse) {
    const Money v = Money::parse(QStringLiteral("38380.9346"));
    EXPECT_EQ(zm::formatNumber(v), QStringLiteral("38,380.93"));
    EXPECT_EQ(zm::formatNumber(v, QLatin1String(zm::kCurrencyFormat)), QStringLiteral("38,380.93"));
    EXPECT_EQ(zm::formatNumber(v, QLatin1String(zm::kWholeFormat)), QStringLiteral("38,381"));

    // One format object serves several values. The negative one goes first, so a sign kept from
    // that call would show up in the next.
    const zm::NumberFormat qty{QStringLiteral(",0.00;-,0.00")};
    EXPECT_EQ(qty.pattern(), QStringLiteral(",0.00;-,0.00"));
    EXPECT_EQ(qty.format(Money::fromInt(-3)), QStringLiteral("-3.00"));
    EXPECT_EQ(qty.format(Money::fromInt(3)), QStringLiteral("3.00"));
}

// German conventions would turn 1234567.5 into 1.234.567,50. The output has to keep comma grouping
// and a decimal point whatever the default locale is.
TEST(NumberFormat, SeparatorsDoNotFollowTheLocale) {
    // A default-constructed QLocale is a copy of the current default, so it has to be taken before
    // the loop changes it.
    const QLocale saved;
    for (const QLocale& locale :
         {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::Thai, QLocale::Thailand),
          QLocale(QLocale::French, QLocale::France)}) {
        QLocale::setDefault(locale);
        EXPECT_EQ(zm::formatNumber(Money::parse(QStringLiteral("1234567.5"))),
                  QStringLiteral("1,234,567.50"))
            << locale.name().toStdString();
        EXPECT_EQ(zm::formatNumber(1234.5, QStringLiteral("#,##0.00")), QStringLiteral("1,234.50"));
    }
    // The default locale is shared by the whole process, and later tests would inherit the last
    // one set. The loop uses EXPECT, not ASSERT, so a failed comparison still reaches this line.
    QLocale::setDefault(saved);
}

// Floating-point values show as the shortest decimal that reads back as them,
// at most 15 significant digits, then in the column's pattern.
TEST(NumberFormat, FloatingValuesShowTheirShortestDecimal) {
    // In decimal the six parts add up to exactly 6.99. Adding them as doubles leaves a small error
    // in the last bits.
    double sum = 0;
    for (double part : {1.17, 1.28, 1.22, 1.08, 1.19, 1.05})
        sum += part;
    ASSERT_NE(sum, 6.99) << "the sum should carry binary noise";
    struct Case {
        double value;
        const char* plain;
        const char* amount; // "#,##0.00"
        const char* fine;   // "#,##0.########"
    };
    // In the last row, 15 significant digits leave 12345.6789012346, and the fine pattern then
    // rounds that to eight decimals, 12,345.67890123. 6.989999999999999 has 16 digits and so
    // collapses to 6.99.
    const Case cases[] = {
        {sum, "6.99", "6.99", "6.99"},
        {6.989999999999999, "6.99", "6.99", "6.99"},
        {4.709999999999999, "4.71", "4.71", "4.71"},
        {0.1 + 0.2, "0.3", "0.30", "0.3"},
        {1e-7, "0.0000001", "0.00", "0.0000001"},
        {123456789.123, "123456789.123", "123,456,789.12", "123,456,789.123"},
        {-2.675, "-2.675", "-2.68", "-2.675"},
        {1e20, "100000000000000000000", "100,000,000,000,000,000,000.00",
         "100,000,000,000,000,000,000"},
        {0.30000000000000004 * 3, "0.9", "0.90", "0.9"},
        {12345.678901234567, "12345.6789012346", "12,345.68", "12,345.67890123"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zm::shortestDecimal(c.value), QString::fromLatin1(c.plain)) << c.value;
        EXPECT_EQ(zm::formatNumber(c.value, QString()), QString::fromLatin1(c.plain)) << c.value;
        EXPECT_EQ(zm::formatNumber(c.value, QStringLiteral("#,##0.00")),
                  QString::fromLatin1(c.amount))
            << c.value;
        EXPECT_EQ(zm::formatNumber(c.value, QStringLiteral("#,##0.########")),
                  QString::fromLatin1(c.fine))
            << c.value;
        // A floating column read as text (a high-precision query) shows the same.
        char text[64];
        // Seventeen digits are enough to read any double back exactly, so the text carries the
        // noise too: 0.1 + 0.2 is written as 0.30000000000000004 and must still show as 0.3.
        std::snprintf(text, sizeof text, "%.17g", c.value);
        EXPECT_EQ(zm::formatNumberValue(QString::fromLatin1(text), QString()),
                  QString::fromLatin1(c.plain))
            << text;
        EXPECT_EQ(zm::formatNumberValue(QVariant(c.value), QStringLiteral("#,##0.00")),
                  QString::fromLatin1(c.amount))
            << c.value;
    }
    // Widened to double, 6.99f is about 6.9899998, and 15 digits would expose that. A float has to
    // be shortened at its own precision, also when it arrives inside a QVariant.
    EXPECT_EQ(zm::shortestDecimal(6.99f), QStringLiteral("6.99"));
    EXPECT_EQ(zm::formatNumberValue(QVariant(4.71f), QString()), QStringLiteral("4.71"));
}

// Decimal text stays exact: nothing goes through double, the pattern rounds
// the digits as written, and a value that is no number is shown as it stands.
TEST(NumberFormat, DecimalTextAndOtherValues) {
    struct Case {
        QVariant value;
        const char* pattern;
        const char* shown;
    };
    // The 20-digit integer exceeds both qint64 and the precision of a double, so its digits must
    // be kept as text. Blanks around a number are dropped and exponents are written out, while
    // text that doesn't parse comes back unchanged. A null value gives empty text, not 0.00.
    const Case cases[] = {
        {QStringLiteral("12.3400"), "", "12.34"},
        {QStringLiteral("3.0000"), "", "3"},
        {QStringLiteral("1.00499"), "#,##0.00", "1.00"}, // not 1.0050 then 1.01
        {QStringLiteral("-0.005"), "#,##0.00", "-0.01"},
        {QStringLiteral("922337203685477.5807"), "#,##0.0000", "922,337,203,685,477.5807"},
        {QStringLiteral("1e-05"), "", "0.00001"},
        {QStringLiteral(" 42 "), "#,##0", "42"},
        {QStringLiteral("12345678901234567890"), "#,##0", "12,345,678,901,234,567,890"},
        {QStringLiteral("abc"), "#,##0", "abc"},
        {QStringLiteral("1.2.3"), "", "1.2.3"},
        {QVariant(qlonglong(-1234567)), "#,##0", "-1,234,567"},
        {QVariant::fromValue(Money::parse(QStringLiteral("38380.9346"))), "#,##0.00", "38,380.93"},
        {QVariant(), "#,##0.00", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zm::formatNumberValue(c.value, QString::fromLatin1(c.pattern)),
                  QString::fromLatin1(c.shown))
            << c.value.toString().toStdString() << " in \"" << c.pattern << "\"";
}
