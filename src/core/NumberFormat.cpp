#include "NumberFormat.h"

#include <charconv>
#include <cmath>

namespace zm {

namespace {

std::string digitsOf(unsigned long long magnitude) {
    if (magnitude == 0)
        return std::string();
    return std::to_string(magnitude);
}

unsigned long long magnitudeOf(qint64 v) {
    return v < 0 ? static_cast<unsigned long long>(-(v + 1)) + 1
                 : static_cast<unsigned long long>(v);
}

bool isPlaceholder(QChar c) {
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

} // namespace

// The number plainly, every decimal, for an empty pattern or positive section.
NumberFormat::Section NumberFormat::plainSection() {
    Section plain;
    plain.present = true;
    plain.minInt = 1;
    plain.maxFrac = -1;
    return plain;
}

QStringList formatSections(const QString& pattern) {
    // Split on ';' outside quotes.
    QStringList parts;
    QString current;
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    parts << current;
    return parts;
}

NumberFormat::NumberFormat(const QString& pattern) : pattern_(pattern) {
    if (pattern.isEmpty()) {
        sections_[0] = plainSection();
        return;
    }
    const QStringList parts = formatSections(pattern);
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        if (!parts[i].isEmpty())
            sections_[i] = parseSection(parts[i]);
    }
    if (!sections_[0].present)
        sections_[0] = plainSection();
}

NumberFormat::Section NumberFormat::parseSection(const QString& text) {
    Section s;
    s.present = true;
    bool seenPlaceholder = false;
    bool afterPoint = false;
    QString pendingLiteral; // literal text since the last placeholder
    QChar quote;
    for (QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                pendingLiteral += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (isPlaceholder(c)) {
            if (!seenPlaceholder)
                s.prefix = pendingLiteral;
            // Literal text between placeholders has no place in the number
            // and is left out.
            pendingLiteral.clear();
            seenPlaceholder = true;
            if (afterPoint) {
                ++s.maxFrac;
                if (c == QLatin1Char('0'))
                    s.minFrac = s.maxFrac;
            } else if (c == QLatin1Char('0')) {
                ++s.minInt;
            }
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            s.grouping = true;
        } else {
            pendingLiteral += c;
        }
    }
    if (seenPlaceholder)
        s.suffix = pendingLiteral;
    else
        s.prefix = pendingLiteral;
    return s;
}

void NumberFormat::roundHalfAway(Decimal& d, int decimals) {
    if (decimals < 0 || d.scale <= decimals)
        return;
    const int drop = d.scale - decimals;
    const int keep = int(d.digits.size()) - drop;
    d.scale = decimals;
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[size_t(keep)] >= '5';
    d.digits.resize(size_t(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[size_t(i)] == '9')
            d.digits[size_t(i--)] = '0';
        if (i >= 0)
            ++d.digits[size_t(i)];
        else
            d.digits.insert(d.digits.begin(), '1');
    }
    const size_t firstNonZero = d.digits.find_first_not_of('0');
    d.digits.erase(0, firstNonZero == std::string::npos ? d.digits.size() : firstNonZero);
}

QString NumberFormat::apply(const Section& s, const Decimal& d) {
    const int length = int(d.digits.size());
    const int intLength = length - d.scale;
    std::string intPart = intLength > 0 ? d.digits.substr(0, size_t(intLength)) : std::string();
    std::string frac;
    if (d.scale > 0) {
        frac = intLength >= 0 ? d.digits.substr(size_t(intLength))
                              : std::string(size_t(-intLength), '0') + d.digits;
    }
    if (int(intPart.size()) < s.minInt)
        intPart.insert(0, size_t(s.minInt) - intPart.size(), '0');
    while (int(frac.size()) > s.minFrac && !frac.empty() && frac.back() == '0')
        frac.pop_back();
    if (int(frac.size()) < s.minFrac)
        frac.append(size_t(s.minFrac) - frac.size(), '0');

    QString out = s.prefix;
    for (size_t i = 0; i < intPart.size(); ++i) {
        if (s.grouping && i > 0 && (intPart.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += QLatin1Char(intPart[i]);
    }
    if (!frac.empty()) {
        out += QLatin1Char('.');
        out += QLatin1String(frac.data(), qsizetype(frac.size()));
    }
    out += s.suffix;
    return out;
}

QString NumberFormat::formatDecimal(Decimal d) const {
    const Section& positive = sections_[0];
    const Section& chosen = d.negative && sections_[1].present ? sections_[1] : positive;
    roundHalfAway(d, chosen.maxFrac);
    if (d.digits.empty()) {
        const Section& zero = sections_[2].present ? sections_[2] : positive;
        return apply(zero, Decimal());
    }
    QString out = apply(chosen, d);
    if (d.negative && !sections_[1].present)
        out.prepend(QLatin1Char('-'));
    return out;
}

QString NumberFormat::format(Money value) const {
    Decimal d;
    d.negative = value.raw() < 0;
    d.digits = digitsOf(magnitudeOf(value.raw()));
    d.scale = Money::kDecimals;
    return formatDecimal(std::move(d));
}

QString NumberFormat::format(qint64 value) const {
    Decimal d;
    d.negative = value < 0;
    d.digits = digitsOf(magnitudeOf(value));
    return formatDecimal(std::move(d));
}

QString NumberFormat::format(double value) const {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Shortest round-trip form, "d.ddde±xx": the digits the value stands for.
    char buf[64];
    const auto r =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const std::string text(buf, r.ptr);
    const size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    const int exponent = std::stoi(text.substr(e + 1));
    Decimal d;
    d.negative = std::signbit(value);
    for (char c : mantissa)
        if (c != '.')
            d.digits.push_back(c);
    d.scale = int(d.digits.size()) - 1 - exponent;
    if (d.scale < 0) {
        d.digits.append(size_t(-d.scale), '0');
        d.scale = 0;
    }
    const size_t firstNonZero = d.digits.find_first_not_of('0');
    d.digits.erase(0, firstNonZero == std::string::npos ? d.digits.size() : firstNonZero);
    // Trailing zeros of the fraction carry nothing.
    while (d.scale > 0 && !d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
        --d.scale;
    }
    return formatDecimal(std::move(d));
}

QString formatNumber(Money value, const QString& pattern) {
    return NumberFormat(pattern).format(value);
}
QString formatNumber(qint64 value, const QString& pattern) {
    return NumberFormat(pattern).format(value);
}
QString formatNumber(int value, const QString& pattern) {
    return NumberFormat(pattern).format(value);
}
QString formatNumber(double value, const QString& pattern) {
    return NumberFormat(pattern).format(value);
}

} // namespace zm
