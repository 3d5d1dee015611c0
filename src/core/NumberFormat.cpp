#include "NumberFormat.h"

#include <algorithm>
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

namespace {

// Significant digits a double holds faithfully.
constexpr int kFaithfulDigits = 15;
// Significant digits of the longest shortest text of a double.
constexpr int kMostDoubleDigits = 17;

bool isNonFinite(double value, QString& text) {
    if (std::isnan(value))
        text = QStringLiteral("NAN");
    else if (std::isinf(value))
        text = value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    else
        return false;
    return true;
}

// "d.ddde±xx" into plain digits: the mantissa's digits moved by the exponent,
// trailing zeros of the fraction dropped.
QString plainFromScientific(const char* first, const char* last) {
    const std::string text(first, last);
    const size_t e = text.find('e');
    const bool negative = text.front() == '-';
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < e; ++i)
        if (text[i] != '.')
            digits.push_back(text[i]);
    const int exponent = std::stoi(text.substr(e + 1));
    // The point stands after digit number exponent + 1.
    int point = exponent + 1;
    while (digits.size() > 1 && digits.back() == '0' && int(digits.size()) > point)
        digits.pop_back();
    std::string out;
    if (point <= 0) {
        out = "0." + std::string(size_t(-point), '0') + digits;
    } else if (point >= int(digits.size())) {
        out = digits + std::string(size_t(point) - digits.size(), '0');
    } else {
        out = digits.substr(0, size_t(point)) + "." + digits.substr(size_t(point));
    }
    if (out == "0")
        return QStringLiteral("0");
    if (negative)
        out.insert(out.begin(), '-');
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

} // namespace

QString shortestDecimal(double value) {
    QString special;
    if (isNonFinite(value, special))
        return special;
    if (value == 0)
        return QStringLiteral("0");
    // Rounded to 15 significant digits, the trailing zeros dropped: for a
    // value written with up to 15 digits that is the text it was written as,
    // which is also the shortest text that reads back as it.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific,
                                 kFaithfulDigits - 1);
    return plainFromScientific(buf, r.ptr);
}

QString shortestDecimal(float value) {
    QString special;
    if (isNonFinite(value, special))
        return special;
    if (value == 0)
        return QStringLiteral("0");
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    return plainFromScientific(buf, r.ptr);
}

bool isFloatingType(QMetaType type) {
    return type.id() == QMetaType::Double || type.id() == QMetaType::Float;
}

bool NumberFormat::parseDecimal(QStringView text, Decimal& out) {
    text = text.trimmed();
    Decimal d;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        d.negative = text[i] == QLatin1Char('-');
        ++i;
    }
    bool anyDigit = false, afterPoint = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            anyDigit = true;
            d.digits.push_back(char(c.unicode()));
            if (afterPoint)
                ++d.scale;
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return false;
    if (i < text.size()) {
        if (text[i] != QLatin1Char('e') && text[i] != QLatin1Char('E'))
            return false;
        bool ok = false;
        const int exponent = text.mid(i + 1).toInt(&ok);
        if (!ok || exponent > 400 || exponent < -400)
            return false;
        d.scale -= exponent;
    }
    if (d.scale < 0) {
        d.digits.append(size_t(-d.scale), '0');
        d.scale = 0;
    }
    const size_t firstNonZero = d.digits.find_first_not_of('0');
    d.digits.erase(0, firstNonZero == std::string::npos ? d.digits.size() : firstNonZero);
    while (d.scale > 0 && !d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
        --d.scale;
    }
    if (d.digits.empty())
        d.negative = false;
    out = std::move(d);
    return true;
}

QString NumberFormat::format(double value) const {
    QString special;
    if (isNonFinite(value, special))
        return special;
    Decimal d;
    parseDecimal(shortestDecimal(value), d);
    d.negative = std::signbit(value) && !d.digits.empty();
    return formatDecimal(std::move(d));
}

QString NumberFormat::format(float value) const {
    QString special;
    if (isNonFinite(value, special))
        return special;
    Decimal d;
    parseDecimal(shortestDecimal(value), d);
    return formatDecimal(std::move(d));
}

QString NumberFormat::formatText(const QString& text, bool* ok) const {
    Decimal d;
    const bool parsed = parseDecimal(text, d);
    if (ok)
        *ok = parsed;
    if (!parsed)
        return {};
    // A floating column's text carries 16 or 17 significant digits where
    // the binary fraction shows through; beyond the 15th they are noise.
    // Longer text is exact decimal (a DECIMAL column), and whole digits are
    // never cut.
    const int excess = int(d.digits.size()) - kFaithfulDigits;
    if (excess > 0 && excess <= kMostDoubleDigits - kFaithfulDigits && d.scale > 0)
        roundHalfAway(d, d.scale - std::min(excess, d.scale));
    return formatDecimal(std::move(d));
}

QString NumberFormat::formatValue(const QVariant& value, bool* ok) const {
    if (ok)
        *ok = true;
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
        return format(value.toDouble());
    case QMetaType::Float:
        return format(value.toFloat());
    case QMetaType::QString:
        return formatText(value.toString(), ok);
    case QMetaType::QByteArray:
        return formatText(QString::fromLatin1(value.toByteArray()), ok);
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
        return format(qint64(value.toLongLong()));
    case QMetaType::ULongLong:
        return formatText(value.toString(), ok);
    default:
        if (value.userType() == qMetaTypeId<Money>())
            return format(value.value<Money>());
        if (ok)
            *ok = false;
        return {};
    }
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
QString formatNumberValue(const QVariant& value, const QString& pattern) {
    bool ok = false;
    const QString text = NumberFormat(pattern).formatValue(value, &ok);
    return ok ? text : value.toString();
}

} // namespace zm
