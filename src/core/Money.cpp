#include "Money.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace zm {

namespace {

using i128 = __int128;

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

[[noreturn]] void throwOverflow() {
    throw std::overflow_error("Money: the result is outside the range of a four-decimal number");
}

qint64 narrow(i128 v) {
    if (v > kMax || v < kMin)
        throwOverflow();
    return static_cast<qint64>(v);
}

// n ÷ d rounded to the nearest integer, ties to the even one. The operands
// of every caller stay below 2^127 in magnitude.
i128 divRoundHalfEven(i128 n, i128 d) {
    if (d == 0)
        throw std::domain_error("Money: division by zero");
    if (d < 0) {
        n = -n;
        d = -d;
    }
    i128 q = n / d;
    const i128 r = n % d;
    if (r == 0)
        return q;
    const i128 absR = r < 0 ? -r : r;
    const i128 rest = d - absR;
    if (absR > rest || (absR == rest && q % 2 != 0))
        q += r < 0 ? -1 : 1;
    return q;
}

constexpr qint64 pow10(int e) {
    qint64 p = 1;
    while (e-- > 0)
        p *= 10;
    return p;
}

// Decimal text of a non-negative magnitude with `decimals` digits after the
// point (none when decimals is 0), without sign.
QString magnitudeText(unsigned __int128 mag, int decimals) {
    std::array<char, 64> buf{};
    int n = 0;
    do {
        buf[n++] = char('0' + int(mag % 10));
        mag /= 10;
    } while (mag != 0);
    while (n <= decimals)
        buf[n++] = '0';
    QString out;
    out.reserve(n + 1);
    for (int i = n - 1; i >= 0; --i) {
        out += QLatin1Char(buf[i]);
        if (i == decimals && decimals > 0)
            out += QLatin1Char('.');
    }
    return out;
}

QString signedText(i128 value, int decimals) {
    const bool negative = value < 0;
    const unsigned __int128 mag = negative ? static_cast<unsigned __int128>(-(value + 1)) + 1
                                           : static_cast<unsigned __int128>(value);
    QString text = magnitudeText(mag, decimals);
    if (negative)
        text.prepend(QLatin1Char('-'));
    return text;
}

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

Money failed(bool* ok) {
    if (ok)
        *ok = false;
    return Money();
}

} // namespace

Money Money::fromInt(qint64 units) {
    qint64 raw = 0;
    if (__builtin_mul_overflow(units, kScale, &raw))
        throwOverflow();
    return Money(raw);
}

Money Money::parse(const QString& text, bool* ok) {
    const QStringView s = QStringView(text).trimmed();
    qsizetype pos = 0;
    const qsizetype end = s.size();

    bool negative = false;
    if (pos < end && (s[pos] == QLatin1Char('-') || s[pos] == QLatin1Char('+'))) {
        negative = s[pos] == QLatin1Char('-');
        ++pos;
    }

    // The significant digits without leading zeros, and how many of all the
    // digits stood after the decimal point.
    std::string digits;
    qsizetype fractionDigits = 0;
    bool sawDigit = false;
    bool afterPoint = false;
    for (; pos < end; ++pos) {
        const QChar c = s[pos];
        if (isDigit(c)) {
            sawDigit = true;
            if (afterPoint)
                ++fractionDigits;
            if (!digits.empty() || c != QLatin1Char('0'))
                digits.push_back(char(c.unicode()));
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
        } else {
            break;
        }
    }
    if (!sawDigit)
        return failed(ok);

    // An exponent, as some servers write very small or very large floating
    // values. It is saturated: anything beyond a few hundred is out of range
    // or zero anyway.
    qint64 exponent = 0;
    if (pos < end && (s[pos] == QLatin1Char('e') || s[pos] == QLatin1Char('E'))) {
        ++pos;
        bool expNegative = false;
        if (pos < end && (s[pos] == QLatin1Char('-') || s[pos] == QLatin1Char('+'))) {
            expNegative = s[pos] == QLatin1Char('-');
            ++pos;
        }
        if (pos >= end || !isDigit(s[pos]))
            return failed(ok);
        for (; pos < end && isDigit(s[pos]); ++pos)
            exponent = std::min<qint64>(exponent * 10 + (s[pos].unicode() - '0'), 1000000);
        if (expNegative)
            exponent = -exponent;
    }
    if (pos != end)
        return failed(ok);

    if (ok)
        *ok = true;
    if (digits.empty())
        return Money();

    // value = digits × 10^shift ten-thousandths
    const qint64 shift = exponent - fractionDigits + kDecimals;
    const qint64 length = qint64(digits.size());
    i128 magnitude = 0;
    if (shift >= 0) {
        if (length + shift > 19)
            return failed(ok);
        for (char d : digits)
            magnitude = magnitude * 10 + (d - '0');
        for (qint64 i = 0; i < shift; ++i)
            magnitude *= 10;
    } else {
        // Drop the last -shift digits, rounding half to even on all of them.
        const qint64 keep = length + shift; // may be zero or negative
        if (keep > 19)
            return failed(ok);
        for (qint64 i = 0; i < keep; ++i)
            magnitude = magnitude * 10 + (digits[size_t(i)] - '0');
        const int firstDropped = keep >= 0 ? digits[size_t(keep)] - '0' : 0;
        bool sticky = false;
        for (qint64 i = std::max<qint64>(keep + 1, 0); i < length && !sticky; ++i)
            sticky = digits[size_t(i)] != '0';
        if (keep < 0)
            sticky = true; // every digit is below the first dropped place
        if (firstDropped > 5 || (firstDropped == 5 && (sticky || magnitude % 2 != 0)))
            magnitude += 1;
    }
    if (magnitude > kMax)
        return failed(ok);
    return Money(static_cast<qint64>(negative ? -magnitude : magnitude));
}

Money Money::fromDouble(double value, bool* ok) {
    if (!std::isfinite(value))
        return failed(ok);
    std::array<char, 64> buf{};
    const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    if (result.ec != std::errc())
        return failed(ok);
    return parse(QString::fromLatin1(buf.data(), result.ptr - buf.data()), ok);
}

Money Money::fromVariant(const QVariant& value, bool* ok) {
    if (value.isNull()) {
        if (ok)
            *ok = true;
        return Money();
    }
    switch (value.typeId()) {
    case QMetaType::QString:
        return parse(value.toString(), ok);
    case QMetaType::QByteArray:
        return parse(QString::fromLatin1(value.toByteArray()), ok);
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble(), ok);
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        bool converted = false;
        const qlonglong units = value.toLongLong(&converted);
        if (!converted ||
            (value.typeId() == QMetaType::ULongLong && value.toULongLong() > quint64(kMax)) ||
            units > kMax / kScale || units < kMin / kScale)
            return failed(ok);
        if (ok)
            *ok = true;
        return fromInt(units);
    }
    default:
        if (value.userType() == qMetaTypeId<Money>()) {
            if (ok)
                *ok = true;
            return value.value<Money>();
        }
        return failed(ok);
    }
}

QString Money::toString() const {
    return signedText(raw_, kDecimals);
}

QString Money::toPlainString(int decimals) const {
    decimals = std::clamp(decimals, 0, kDecimals);
    return signedText(rounded(decimals).raw_ / pow10(kDecimals - decimals), decimals);
}

qint64 Money::roundToWhole() const {
    return narrow(divRoundHalfEven(raw_, kScale));
}

Money Money::rounded(int decimals) const {
    decimals = std::clamp(decimals, 0, kDecimals);
    const qint64 unit = pow10(kDecimals - decimals);
    return Money(narrow(divRoundHalfEven(raw_, unit) * unit));
}

Money Money::operator-() const {
    if (raw_ == kMin)
        throwOverflow();
    return Money(-raw_);
}

Money Money::operator+(Money other) const {
    qint64 sum = 0;
    if (__builtin_add_overflow(raw_, other.raw_, &sum))
        throwOverflow();
    return Money(sum);
}

Money Money::operator-(Money other) const {
    qint64 difference = 0;
    if (__builtin_sub_overflow(raw_, other.raw_, &difference))
        throwOverflow();
    return Money(difference);
}

Money Money::mul(Money a, Money b) {
    return Money(narrow(divRoundHalfEven(i128(a.raw_) * b.raw_, kScale)));
}

Money Money::div(Money a, Money b) {
    return Money(narrow(divRoundHalfEven(i128(a.raw_) * kScale, b.raw_)));
}

Money Money::mulDiv(Money a, Money b, Money c) {
    // (a/S)(b/S)/(c/S) units = a·b/c ten-thousandths
    return Money(narrow(divRoundHalfEven(i128(a.raw_) * b.raw_, c.raw_)));
}

Money Money::scaled(qint64 num, qint64 den) const {
    return Money(narrow(divRoundHalfEven(i128(raw_) * num, den)));
}

Money Money::percent(Money rate) const {
    return Money(narrow(divRoundHalfEven(i128(raw_) * rate.raw_, i128(kScale) * 100)));
}

QString Money::productText(Money a, Money b) {
    return signedText(i128(a.raw_) * b.raw_, 2 * kDecimals);
}

} // namespace zm
