// The find box's typed text, folded once, and the folding of the texts it is looked for in.

#include "FindNeedle.h"

namespace zm {
namespace {

// Folds one UTF-16 unit to exactly one unit, so folded text keeps its length and positions. ASCII
// takes the short way: 'A' (65) becomes 'a' (97).
char16_t foldedChar(char16_t c) {
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c;
    return QChar::toCaseFolded(c);
}

} // namespace

FindNeedle::FindNeedle(const QString& text) {
    appendFolded(text, folded_);
}

void FindNeedle::appendFolded(QStringView text, QString& out) {
    const qsizetype at = out.size();
    out.resize(at + text.size());
    // The pointer is taken after resize(), which may move the string's buffer.
    char16_t* to = reinterpret_cast<char16_t*>(out.data()) + at;
    const char16_t* from = reinterpret_cast<const char16_t*>(text.data());
    for (qsizetype i = 0; i < text.size(); ++i)
        to[i] = foldedChar(from[i]);
}

bool FindNeedle::isIn(QStringView hay) const {
    const qsizetype n = folded_.size();
    // Negative when hay is shorter than the needle, so the loop below doesn't run. For "Banana"
    // and "nan" last is 6 - 3 = 3, and the match is found at i = 2.
    const qsizetype last = hay.size() - n;
    if (n == 0)
        return true;
    const char16_t* h = reinterpret_cast<const char16_t*>(hay.data());
    const char16_t* f = reinterpret_cast<const char16_t*>(folded_.constData());
    for (qsizetype i = 0; i <= last; ++i) {
        if (foldedChar(h[i]) != f[0])
            continue;
        qsizetype j = 1;
        while (j < n && foldedChar(h[i + j]) == f[j])
            ++j;
        if (j == n)
            return true;
    }
    return false;
}

} // namespace zm
