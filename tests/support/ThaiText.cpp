/*
 * Two ways of checking rendered Thai: by text and by ink. For text, pdfText() fetches what the PDF
 * holds and countThai() searches it after both sides have gone through comparableThai(). For ink,
 * inkBounds() and markInk() scan images pixel by pixel and share isInk() as their one test for
 * dark. A tool that fails gives empty text or -1 and no test failure, so callers must check for
 * that.
 */
#include "ThaiText.h"

#include <QProcess>
#include <QRegularExpression>

namespace zmtest {

namespace {
bool isThaiMark(char16_t c) {
    return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E);
}
} // namespace

QString thaiBaseLetters(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // SARA AM is tested first because it stands for a mark and a letter. "น้ำ" and the split
        // form "นํ้า" both come out as "นา".
        if (u == 0x0E33) {
            out += QChar(0x0E32); // SARA AM = NIKHAHIT (a mark) + SARA AA
        } else if (u == 0xF700) {
            out += QChar(0x0E10); // THO THAN without its tail
        } else if (u == 0xF70F) {
            // Must come before the range test below, which includes U+F70F and would drop the
            // letter.
            out += QChar(0x0E0D); // YO YING without its tail
        } else if (u >= 0xF701 && u <= 0xF71A) {
            // a mark in one of its shifted forms
        } else if (!isThaiMark(u)) {
            out += c;
        }
    }
    return out;
}

QString comparableThai(const QString& text) {
    QString out = thaiBaseLetters(text);
    out.remove(QRegularExpression(QStringLiteral("\\s+")));
    return out;
}

int countThai(const QString& text, const QString& expected) {
    const QString hay = comparableThai(text), needle = comparableThai(expected);
    // An expected text of only marks or spaces is empty by now. Searching for it would match
    // without moving forward, and the loop would not end.
    if (needle.isEmpty())
        return 0;
    int n = 0;
    // Matches do not overlap: "กก" is found twice in "กกกก".
    for (qsizetype at = hay.indexOf(needle); at >= 0; at = hay.indexOf(needle, at + needle.size()))
        ++n;
    return n;
}

QString pdfText(const QString& pdfPath, int page) {
    QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    args << pdfPath << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    // False when the tool cannot start or takes over a minute. The empty result looks the same as
    // a page without text.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPageCount(const QString& pdfPath) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdfPath});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return -1;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

bool isInk(QRgb pixel) {
    // Transparency is ignored, so a fully transparent black pixel counts as ink; images need a
    // light background painted first.
    return qGray(pixel) < 128;
}

QRect inkBounds(const QImage& image, const QRect& within) {
    // A null rectangle means the whole image. One that lies outside the image leaves nothing to
    // scan and gives a null result.
    const QRect area = within.isNull() ? image.rect() : within.intersected(image.rect());
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isInk(image.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (left == INT_MAX)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

MarkInk markInk(const QImage& withMarks, const QImage& baseOnly) {
    MarkInk m;
    m.base = inkBounds(baseOnly);
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    const QRect area = withMarks.rect().intersected(baseOnly.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!isInk(withMarks.pixel(x, y)))
                continue;
            // Ink the base letters have within a pixel is theirs (edges
            // shift a little when shaping places the letters).
            bool base = false;
            // With base ink at (10, 5) alone, a dark pixel at (11, 6) is put down to the letter
            // and one at (12, 5) to a mark. A mark's edge that touches its letter is therefore not
            // counted.
            for (int dy = -1; dy <= 1 && !base; ++dy)
                for (int dx = -1; dx <= 1 && !base; ++dx) {
                    const QPoint q(x + dx, y + dy);
                    base = area.contains(q) && isInk(baseOnly.pixel(q));
                }
            if (base)
                continue;
            ++m.markPixels;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    if (m.markPixels)
        m.marks = QRect(QPoint(left, top), QPoint(right, bottom));
    return m;
}

} // namespace zmtest
