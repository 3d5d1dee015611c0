#include "KeyList.h"

namespace zm {

namespace {
constexpr QChar kQuote = QLatin1Char('\'');
constexpr QChar kComma = QLatin1Char(',');
} // namespace

QString quoteKey(const QString& key) {
    QString doubled = key;
    doubled.replace(kQuote, QStringLiteral("''"));
    return kQuote + doubled + kQuote;
}

QString quoteKeys(const QStringList& keys) {
    QString out;
    for (const QString& key : keys) {
        if (!out.isEmpty())
            out += kComma;
        out += quoteKey(key);
    }
    return out;
}

QStringList parseKeys(const QString& text, bool* ok) {
    QStringList keys;
    bool wellFormed = true;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && text[i].isSpace())
            ++i;
        if (i >= n)
            break;
        if (text[i] == kComma) { // an empty item
            ++i;
            continue;
        }
        if (text[i] == kQuote) {
            QString key;
            bool closed = false;
            ++i;
            while (i < n) {
                if (text[i] == kQuote) {
                    if (i + 1 < n && text[i + 1] == kQuote) {
                        key += kQuote;
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                key += text[i++];
            }
            if (!closed)
                wellFormed = false;
            // Up to the next comma only blanks may follow; anything else is
            // kept with the key rather than lost.
            const qsizetype comma = text.indexOf(kComma, i);
            const qsizetype stop = comma < 0 ? n : comma;
            const QString rest = text.mid(i, stop - i).trimmed();
            if (!rest.isEmpty()) {
                wellFormed = false;
                key += rest;
            }
            keys << key;
            i = stop + 1;
        } else {
            const qsizetype comma = text.indexOf(kComma, i);
            const qsizetype stop = comma < 0 ? n : comma;
            keys << text.mid(i, stop - i).trimmed();
            i = stop + 1;
        }
    }
    if (ok)
        *ok = wellFormed;
    return keys;
}

QString removeAllIgnoreCase(const QString& text, const QString& part) {
    if (part.isEmpty())
        return text;
    QString out = text;
    out.remove(part, Qt::CaseInsensitive);
    return out;
}

} // namespace zm
