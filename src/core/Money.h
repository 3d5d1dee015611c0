#pragma once
// Money and quantities of receipts and issues: fixed-point numbers with four
// decimal places, kept as a signed 64-bit count of ten-thousandths.
//
// The ERP keeps these columns as four-decimal fixed-point numbers, and every
// amount we post must match to the last digit what the ERP itself would have
// computed. A double cannot hold 0.1 or 1234567.8915 exactly, so money never
// goes through double here: values are parsed exactly from the text the
// database returns, products and quotients are computed exactly with 128-bit
// intermediates, and the one rounding of each result goes to the nearest
// ten-thousandth, ties to the even one. toDouble() exists for display and
// benchmarks only.
//
// Every operation that would leave the range (about ±922 trillion) throws
// std::overflow_error instead of wrapping; a division by zero throws
// std::domain_error.

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <compare>

namespace zm {

class Money {
public:
    // Ten-thousandths per unit.
    static constexpr qint64 kScale = 10000;
    static constexpr int kDecimals = 4;

    constexpr Money() = default;

    // A value from its count of ten-thousandths.
    static constexpr Money fromRaw(qint64 raw) { return Money(raw); }
    // A whole number.
    static Money fromInt(qint64 units);

    // Parses plain decimal text as databases return DECIMAL and money values:
    // an optional sign, digits with an optional decimal point, and an optional
    // exponent ("123", "-0.5", "12.34500", ".5", "1e-5"); blanks around it are
    // ignored. Thousands separators are not accepted. More than four decimals
    // round half to even. Invalid or out-of-range text gives zero and *ok =
    // false.
    static Money parse(const QString& text, bool* ok = nullptr);

    // For the few columns that other systems keep as floating numbers: takes
    // the shortest decimal text that reads back as the same double (0.1 gives
    // 0.1, not 0.1000000000000000055) and parses it. NaN, infinities and
    // out-of-range values give zero and *ok = false. Not for arithmetic.
    static Money fromDouble(double value, bool* ok = nullptr);

    // A value read from a query: text (the form QSql::HighPrecision gives),
    // an integer or a floating number. A null value reads as zero, as the
    // program treats empty money columns; anything else that is not a number
    // gives zero and *ok = false.
    static Money fromVariant(const QVariant& value, bool* ok = nullptr);

    constexpr qint64 raw() const { return raw_; }
    constexpr bool isZero() const { return raw_ == 0; }
    constexpr bool isNegative() const { return raw_ < 0; }

    // Plain text with exactly four decimals ("-12.3400"), the form bound as a
    // decimal parameter.
    QString toString() const;
    // Plain text with 0 to 4 decimals, rounded half to even ("3800" for a
    // whole-number column written in plain decimal).
    QString toPlainString(int decimals) const;
    // A QVariant holding toString(), for binding to a DECIMAL column.
    QVariant toVariant() const { return QVariant(toString()); }

    // For display and benchmarks only; see the note above.
    double toDouble() const { return static_cast<double>(raw_) / kScale; }

    // Rounded to a whole number, halves to even (2.5 gives 2, 3.5 gives 4).
    qint64 roundToWhole() const;
    // Rounded to 0 to 4 decimals, halves to even.
    Money rounded(int decimals) const;

    Money operator-() const;
    Money operator+(Money other) const;
    Money operator-(Money other) const;
    Money& operator+=(Money other) { return *this = *this + other; }
    Money& operator-=(Money other) { return *this = *this - other; }

    friend constexpr bool operator==(Money, Money) = default;
    friend constexpr std::strong_ordering operator<=>(Money, Money) = default;

    // a × b, rounded once to four decimals, halves to even.
    static Money mul(Money a, Money b);
    // a ÷ b, rounded once.
    static Money div(Money a, Money b);
    // a × b ÷ c, computed exactly and then rounded once (the unit cost
    // A ÷ S applied to q without rounding it first: q × A ÷ S).
    static Money mulDiv(Money a, Money b, Money c);

    // this × num ÷ den, rounded once (the VAT share T × 7 ÷ 107).
    Money scaled(qint64 num, qint64 den) const;
    // this × rate ÷ 100, rounded once; the rate is itself a four-decimal
    // number (a discount of 2.22 %).
    Money percent(Money rate) const;

    // Prices include 7 % VAT. The VAT share of an amount A is A × 7 ÷ 107 and
    // the amount without VAT is A × 100 ÷ 107, each rounded once. The two
    // always add up to A: neither share of a whole number of ten-thousandths
    // is ever half-way, so when one rounds up the other rounds down.
    Money vatShare() const { return scaled(7, 107); }
    Money withoutVat() const { return scaled(100, 107); }

    // The exact product a × b as plain text with eight decimals, for columns
    // that keep a product unrounded.
    static QString productText(Money a, Money b);

private:
    explicit constexpr Money(qint64 raw) : raw_(raw) {}

    qint64 raw_ = 0;
};

} // namespace zm

Q_DECLARE_METATYPE(zm::Money)
