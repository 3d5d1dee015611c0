#pragma once
// Checking Thai text in the reports we render.
//
// Qt's PDF text layer loses some Thai tone and vowel marks ("ค่าน้ำหนัก" comes
// back from pdftotext as "คานํ้าหนัก"), so texts read back from a PDF are
// compared on their base letters: comparableThai() drops the combining marks
// (U+0E31, U+0E34-U+0E3A, U+0E47-U+0E4E; SARA AM counts as NIKHAHIT + SARA AA)
// and white space from both sides. The TLWG fonts draw marks that move aside
// for a tall letter with glyphs of the private-use range U+F701-U+F71A, which
// the text layer may hand back as such: they are dropped too, and the two
// letters of that range without their tails (U+F700, U+F70F) count as the
// letters themselves. The marks themselves are checked on a
// rendered image with markInk(): the ink of a text minus the ink of its base
// letters alone.

#include <QImage>
#include <QRect>
#include <QString>

namespace zmtest {

// The text without Thai combining marks, SARA AM as SARA AA; spaces kept.
QString thaiBaseLetters(const QString& text);
// thaiBaseLetters() without any white space: the form to compare.
QString comparableThai(const QString& text);
// How often expected occurs in text, both compared in their comparable form.
int countThai(const QString& text, const QString& expected);
inline bool containsThai(const QString& text, const QString& expected) {
    return countThai(text, expected) > 0;
}

// pdftotext's text (UTF-8) of one page (from 1) or, with page 0, of all.
QString pdfText(const QString& pdfPath, int page = 0);
// The page count pdfinfo reports; -1 when it cannot read the file.
int pdfPageCount(const QString& pdfPath);

// The bounding box of the dark pixels of image (inside within, when given).
QRect inkBounds(const QImage& image, const QRect& within = QRect());
bool isInk(QRgb pixel);

struct MarkInk {
    QRect base;  // ink of the base letters alone
    QRect marks; // ink that only the text with its marks has
    int markPixels = 0;
};
// Compares two renderings at the same place: withMarks of a text, and
// baseOnly of thaiBaseLetters() of it.
MarkInk markInk(const QImage& withMarks, const QImage& baseOnly);

} // namespace zmtest
