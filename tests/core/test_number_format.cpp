// Display patterns of quantities and money.
#include "core/NumberFormat.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <limits>

using zm::Money;

TEST(NumberFormat, PatternsOfTheScreens) {
    struct Case {
        const char* pattern;
        const char* value; // four-decimal text
        const char* shown;
    };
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
    EXPECT_EQ(zm::formatNumber(std::numeric_limits<qint64>::min(), QStringLiteral("#,##0")),
              QStringLiteral("-9,223,372,036,854,775,808"));
    EXPECT_EQ(zm::formatNumber(-42, QStringLiteral(" ,0;- ,0")), QStringLiteral("- 42"));
    EXPECT_EQ(zm::formatNumber(0, QStringLiteral("#,##0.00")), QStringLiteral("0.00"));
}

TEST(NumberFormat, DefaultsAndReuse) {
    const Money v = Money::parse(QStringLiteral("38380.9346"));
    EXPECT_EQ(zm::formatNumber(v), QStringLiteral("38,380.93"));
    EXPECT_EQ(zm::formatNumber(v, QLatin1String(zm::kCurrencyFormat)), QStringLiteral("38,380.93"));
    EXPECT_EQ(zm::formatNumber(v, QLatin1String(zm::kWholeFormat)), QStringLiteral("38,381"));

    const zm::NumberFormat qty{QStringLiteral(",0.00;-,0.00")};
    EXPECT_EQ(qty.pattern(), QStringLiteral(",0.00;-,0.00"));
    EXPECT_EQ(qty.format(Money::fromInt(-3)), QStringLiteral("-3.00"));
    EXPECT_EQ(qty.format(Money::fromInt(3)), QStringLiteral("3.00"));
}

TEST(NumberFormat, SeparatorsDoNotFollowTheLocale) {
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
    QLocale::setDefault(saved);
}
