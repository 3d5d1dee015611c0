#pragma once
// Display formats of numbers, written as the screens and reports give them:
// "#,##0.00", "#,##0", ",0.00;-,0.00", " ,0;- ,0".
//
// A pattern has up to three sections separated by ';': for positive numbers,
// for negative numbers (shown without their sign, so the section writes its
// own) and for zero. A missing or empty negative section means the positive
// one with a '-' in front; a missing or empty zero section means the positive
// one. In a section, '0' is a digit always shown and '#' a digit shown when
// significant; the first '.' is the decimal point, and the number of
// placeholders after it is the number of decimals ('0's are kept, '#'s drop
// trailing zeros); a ',' anywhere in the section turns on thousands grouping.
// Text before the first placeholder and after the last is written as it
// stands (a leading blank stays), and text in single or double quotes is
// always literal. An empty pattern shows the number plainly, every decimal.
//
// The thousands separator is always ',' and the decimal point always '.',
// whatever the system's settings (the Thai locale uses the same).
//
// A floating-point value (a DOUBLE column, a sum a database added up in
// floating point) is shown as the shortest decimal that reads back as the
// same value, with at most 15 significant digits: a double holds 15 decimal
// digits faithfully, and what lies beyond them is the noise of binary
// fractions (6.99 summed from 1.12 + 1.1 + … comes back as
// 6.989999999999999 and is shown 6.99, as spreadsheet programs show it).
// The column's pattern then rounds that decimal as it rounds any other.
//
// Display rounding is to the nearest, halves away from zero (0.125 shows as
// 0.13, -0.125 as -0.13), as the grids and printed reports of this trade have
// always shown them and as spreadsheet programs round. It only decides what is
// shown; stored values keep the arithmetic's half-to-even rounding. A number
// that rounds to zero is shown as zero, without a minus sign.

#include "Money.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <string>

namespace zm {

// The patterns the screens use.
inline constexpr const char* kAmountFormat = "#,##0.00";
inline constexpr const char* kWholeFormat = "#,##0";
// Where a column is shown in "the system currency format": the same as
// kAmountFormat on every installation, so prints do not vary by workstation.
inline constexpr const char* kCurrencyFormat = "#,##0.00";

// The shortest plain decimal text of a floating-point value, at most 15
// significant digits, no exponent ("6.99" for 6.989999999999999, "0.3" for
// 0.1 + 0.2, "0.0000001" for 1e-7); "NAN", "INF", "-INF" for the values that
// have none.
QString shortestDecimal(double value);
// The same for a single-precision value (6.99f reads as 6.99, not as the
// double 6.989999771118164 it widens to).
QString shortestDecimal(float value);
// True for the types of floating-point columns and values.
bool isFloatingType(QMetaType type);

// The sections of a pattern (positive, negative, zero), split on the ';'
// that stand outside quotes.
QStringList formatSections(const QString& pattern);

class NumberFormat {
public:
    explicit NumberFormat(const QString& pattern);

    QString format(Money value) const;
    QString format(qint64 value) const;
    QString format(int value) const { return format(qint64(value)); }
    // Formats shortestDecimal(value); "NAN", "INF" and "-INF" for the
    // values that have none.
    QString format(double value) const;
    QString format(float value) const;
    // Formats decimal text as databases return numeric columns ("12.3400",
    // "-0.5", "1e-05", "6.989999999999999"): exactly as written, except that
    // a text of 16 or 17 significant digits (as a floating column's value
    // reads) has the fraction digits beyond the 15th rounded off as noise. Text that is no number
    // gives an empty text and *ok = false.
    QString formatText(const QString& text, bool* ok = nullptr) const;
    // Any value a numeric column holds: Money, an integer, a floating-point
    // number, decimal text. A null value gives an empty text; anything else
    // that is no number gives an empty text and *ok = false.
    QString formatValue(const QVariant& value, bool* ok = nullptr) const;

    const QString& pattern() const { return pattern_; }

private:
    struct Section {
        bool present = false;
        QString prefix;
        QString suffix;
        int minInt = 0;
        int minFrac = 0;
        int maxFrac = 0; // -1: every decimal (the empty pattern)
        bool grouping = false;
    };
    // A decimal number: |value| = digits × 10^-scale, digits without leading
    // zeros (empty for zero).
    struct Decimal {
        bool negative = false;
        std::string digits;
        int scale = 0;
    };

    static Section plainSection();
    static Section parseSection(const QString& text);
    static void roundHalfAway(Decimal& d, int decimals);
    static QString apply(const Section& s, const Decimal& d);
    QString formatDecimal(Decimal d) const;
    // Plain decimal text ("-12.50", "1e-7", ".5") as a Decimal; false for
    // text that is no number.
    static bool parseDecimal(QStringView text, Decimal& out);

    QString pattern_;
    std::array<Section, 3> sections_;
};

// One-off forms; a grid column that formats many values keeps a NumberFormat.
QString formatNumber(Money value, const QString& pattern = QLatin1String(kAmountFormat));
QString formatNumber(qint64 value, const QString& pattern = QLatin1String(kAmountFormat));
QString formatNumber(int value, const QString& pattern = QLatin1String(kAmountFormat));
QString formatNumber(double value, const QString& pattern = QLatin1String(kAmountFormat));
// A value as NumberFormat::formatValue shows it; text that is no number is
// shown as it stands.
QString formatNumberValue(const QVariant& value,
                          const QString& pattern = QLatin1String(kAmountFormat));

} // namespace zm
