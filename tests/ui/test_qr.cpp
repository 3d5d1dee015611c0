// QR codes and labels, read back the way a scanner would: rendered to PNG
// and decoded with zbarimg.

#include "support/ThaiText.h"
#include "ui/qr/QrCode.h"
#include "ui/qr/QrLabel.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

using namespace zm::qr;

namespace {

class QrTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zm::report::installThaiFontFallbacks(); }
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

// Under wine (the Windows build's check sets ZM_TEST_NO_HOST_TOOLS) the
// Linux programs that read the files back (zbarimg, pdftotext, pdfinfo,
// pdffonts) cannot be started: only those checks are left out there.
bool hostTools() {
    return qEnvironmentVariableIsEmpty("ZM_TEST_NO_HOST_TOOLS");
}

// What zbarimg reads from a PNG (UTF-8), without its closing line break.
QString decode(const QString& png) {
    QProcess p;
    p.start(QStringLiteral("zbarimg"),
            {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
             QStringLiteral("-Sqrcode.enable"), png});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << "zbarimg found no code in " << png.toStdString();
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    if (text.endsWith('\n'))
        text.chop(1);
    return text;
}

QString longUrl(int length) {
    QString url =
        QStringLiteral("https://erp.example.co.th/fg/label?doc=IE6301-0002&lot=01%2F08%2F64");
    for (int i = 0; url.size() < length; ++i)
        url += QStringLiteral("&k%1=v%2").arg(i).arg(i * 7919 % 1000);
    return url.left(length);
}

const QString kThai = QStringLiteral("ปูนผงเอสซีจี ปอร์ตแลนด์ประเภท 1 (P) ล็อต 01/08/64 กิ๊ฟล๊อกลวดหนาม");

TEST_F(QrTest, SymbolFillsItsTargetExactlyAndDecodes) {
    for (const QString& text : {longUrl(500), kThai}) {
        SCOPED_TRACE(text.left(40).toStdString());
        // 300 dpi, a 50.2 mm symbol with 5 mm of white around it.
        const double px = 300 / 25.4;
        QImage img(qRound(60.2 * px), qRound(60.2 * px), QImage::Format_RGB32);
        img.fill(Qt::white);
        const QRectF target(5 * px, 5 * px, 50.2 * px, 50.2 * px);
        QString error;
        {
            QPainter p(&img);
            ASSERT_TRUE(paintQr(p, target, text.toUtf8(), &error)) << error.toStdString();
        }
        // No quiet zone: the finder patterns reach the target's corners.
        const QRect ink = zmtest::inkBounds(img);
        EXPECT_LE(std::abs(ink.left() - target.left()), 1);
        EXPECT_LE(std::abs(ink.top() - target.top()), 1);
        EXPECT_LE(std::abs(ink.right() + 1 - target.right()), 1);
        EXPECT_LE(std::abs(ink.bottom() + 1 - target.bottom()), 1);
        ASSERT_TRUE(img.save(path("qr.png")));
        if (hostTools())
            EXPECT_EQ(decode(path("qr.png")), text);
    }

    // Level L: a 500-byte URL needs version 15 (77 modules) at L, 19 at M.
    QrSymbol s;
    ASSERT_TRUE(encodeQr(longUrl(500).toUtf8(), s));
    EXPECT_EQ(s.version, 15);
    EXPECT_EQ(s.width, 77);
    // Automatic mode: digits go in numeric mode, a smaller symbol than 8-bit.
    ASSERT_TRUE(encodeQr(QByteArray(40, '7'), s));
    EXPECT_EQ(s.version, 1);
}

TEST_F(QrTest, TextsThatCannotBeEncodedAreRefused) {
    struct Case {
        QByteArray text;
        QString error;
    };
    const QList<Case> cases = {
        {QByteArray(), QStringLiteral("ไม่มีข้อความสำหรับ QR Code")},
        {QByteArray(3000, 'x'), QStringLiteral("ข้อความยาวเกินกว่าที่ QR Code จะเก็บได้ (3000 ไบต์)")},
    };
    for (const Case& c : cases) {
        QImage img(100, 100, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        QString error;
        EXPECT_FALSE(paintQr(p, QRectF(0, 0, 100, 100), c.text, &error));
        EXPECT_EQ(error, c.error);
        p.end();
        EXPECT_TRUE(zmtest::inkBounds(img).isNull()) << "nothing painted";
    }
    QString error;
    EXPECT_FALSE(checkLabels({{"สินค้า", "บริษัท", QString(3000, 'x'), "", "", ""}}, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("สินค้า: ข้อความยาวเกิน")));
    EXPECT_FALSE(printLabels({{"สินค้า", "บริษัท", QString(3000, 'x'), "", "", ""}},
                             QStringLiteral("TSC TTP-244 Pro"), 1, &error));
}

LabelData label(const QString& qrText) {
    return {QStringLiteral("แผ่นพื้นสำเร็จรูป 3.50 ม."),
            QStringLiteral("บริษัท ตัวอย่าง คอนกรีต จำกัด"),
            qrText,
            QStringLiteral("01/08/64"),
            QStringLiteral("120.00"),
            QStringLiteral("แผ่น")};
}

TEST_F(QrTest, LabelPngDecodesToItsText) {
    for (const QString& text : {longUrl(500), kThai}) {
        SCOPED_TRACE(text.left(40).toStdString());
        const double dpi = 300, px = dpi / 25.4;
        QImage img(qRound(82 * px), qRound(82 * px), QImage::Format_RGB32);
        img.setDotsPerMeterX(qRound(dpi / 0.0254));
        img.setDotsPerMeterY(qRound(dpi / 0.0254));
        img.fill(Qt::white);
        {
            QPainter p(&img);
            QString error;
            ASSERT_TRUE(renderLabel(p, label(text), &error)) << error.toStdString();
        }
        ASSERT_TRUE(img.save(path("label.png")));
        if (hostTools())
            EXPECT_EQ(decode(path("label.png")), text);

        // The symbol: 50.2 mm square at 13.56 mm / 12.62 mm from the band's
        // corner, which lies on the 5 mm margins.
        const QRectF qr((5 + 13.56) * px, (5 + 12.62) * px, 50.2 * px, 50.2 * px);
        // The bottom line's box reaches into the code's lowest rows, so its
        // edges are measured above it; its size is checked on its own above.
        const QRect upper = zmtest::inkBounds(img, qr.adjusted(-3, -3, 3, -8 * px).toAlignedRect());
        EXPECT_LE(std::abs(upper.left() - qr.left()), 1.5);
        EXPECT_LE(std::abs(upper.top() - qr.top()), 1.5);
        EXPECT_LE(std::abs(upper.right() + 1 - qr.right()), 1.5);
        // The company's name lies in its upright box left of the code and
        // the lines of text in their boxes; nothing is drawn past them.
        const QRect company =
            zmtest::inkBounds(img, QRectF(10 * px, 16.2 * px, 9 * px, 50 * px).toAlignedRect());
        EXPECT_GT(company.height(), 3 * company.width()) << "turned to read upwards";
        const QRect all = zmtest::inkBounds(img);
        EXPECT_GE(all.left(), qRound(5 * px) - 1);
        EXPECT_GE(all.top(), qRound(5 * px) - 1);
        EXPECT_LE(all.bottom(), qRound((5 + 68.6) * px) + 1);
    }
}

TEST_F(QrTest, LabelsPrintOnePerPageWithTheirTexts) {
    QList<LabelData> labels;
    for (int i = 0; i < 3; ++i) {
        LabelData l = label(QStringLiteral("https://erp.example.co.th/fg/%1").arg(i));
        l.productName = QStringLiteral("เสาเข็ม %1 เมตร").arg(i + 6);
        l.lotNumber = i == 1 ? QString() : QStringLiteral("LOT-%1").arg(i);
        l.quantity = i == 2 ? QString() : QStringLiteral("%1.00").arg(i + 1);
        labels.append(l);
    }
    const zm::report::Report r = labelReport(labels);
    ASSERT_EQ(r.pageCount(), 3);
    ASSERT_TRUE(r.renderToPdf(path("labels.pdf")));
    const QStringList bottoms = {"Lot NO : LOT-0 (1.00 แผ่น)", "Lot NO :  (2.00 แผ่น)",
                                 "Lot NO : LOT-2 ( แผ่น)"};
    for (int page = 1; hostTools() && page <= 3; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(zmtest::pdfPageCount(path("labels.pdf")), 3);
        const QString text = zmtest::pdfText(path("labels.pdf"), page);
        EXPECT_EQ(zmtest::countThai(text, labels[page - 1].productName), 1);
        EXPECT_EQ(zmtest::countThai(text, bottoms[page - 1]), 1);
        EXPECT_EQ(zmtest::countThai(text, "บริษัท ตัวอย่าง คอนกรีต จำกัด"), 1);
    }
    const QList<QImage> pages = r.renderToImages(300);
    ASSERT_EQ(pages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(pages[i].save(path("page.png")));
        if (hostTools())
            EXPECT_EQ(decode(path("page.png")), labels[i].qrText);
    }
}

TEST_F(QrTest, BottomLineKeepsItsPlacesWhenPartsAreEmpty) {
    struct Case {
        QString lot, qty, unit, line;
    };
    const QList<Case> cases = {
        {"01/08/64", "120.00", "แผ่น", "Lot NO : 01/08/64 (120.00 แผ่น)"},
        {"", "120.00", "แผ่น", "Lot NO :  (120.00 แผ่น)"},
        {"01/08/64", "", "แผ่น", "Lot NO : 01/08/64 ( แผ่น)"},
        {"01/08/64", "120.00", "", "Lot NO : 01/08/64 (120.00 )"},
        {"", "", "", "Lot NO :  ( )"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bottomLine({"", "", "", c.lot, c.qty, c.unit}), c.line);
}

TEST_F(QrTest, PrintingToAMissingLabelPrinterIsAnError) {
    QString error;
    EXPECT_FALSE(printLabels({label("https://erp.example.co.th/fg/1")},
                             QStringLiteral("TSC TTP-244 Pro"), 1, &error));
    EXPECT_EQ(error, QStringLiteral("ไม่พบเครื่องพิมพ์ TSC TTP-244 Pro"));
    EXPECT_TRUE(printLabels({}, QStringLiteral("TSC TTP-244 Pro"), 1, &error))
        << "nothing to print";
}

// --- long texts, the label's font and its Thai marks --------------------------

// The label's boxes in pixels of a 300 dpi page: the band lies on the 5 mm margins.
QRect labelBox(double x, double y, double w, double h) {
    const double px = 300 / 25.4;
    return QRectF((5 + x) * px, (5 + y) * px, w * px, h * px).toAlignedRect();
}
const QRect kProductBox = labelBox(0, 2.3, 76, 8);
// The bottom line's box below the symbol's lowest rows (62.82 mm).
const QRect kBelowSymbol = labelBox(1, 63.1, 75, 5.5);

zm::report::PageText textOn(const zm::report::Report& r, const QString& start) {
    for (const zm::report::PageText& t : r.pageTexts().value(0))
        if (t.text.startsWith(start))
            return t;
    ADD_FAILURE() << "no text " << start.toStdString();
    return {};
}

// The fonts a PDF embeds, as pdffonts names them.
QStringList pdfFonts(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdffonts"), {pdf});
    EXPECT_TRUE(p.waitForFinished(60000));
    QStringList fonts;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
    for (const QString& line : lines.mid(2))
        if (!line.trimmed().isEmpty())
            fonts << line.section(' ', 0, 0);
    return fonts;
}

TEST_F(QrTest, TheBottomLineShrinksToFitItsBoxInTheLabelsThaiFont) {
    struct Case {
        QString lot, qty, unit;
        bool smaller, elided;
    };
    const QList<Case> cases = {
        {"691212-1", "150.00", "ต้น", false, false},
        {"691212-0003/2569", "1,250.50", "แผ่นพื้น", true, false},
        {"LOT-2026-12-31-PLANT-2-0003-A", "1,234,567.50", "แผ่นพื้นสำเร็จรูป 35 x 300 ซม.", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lot.toStdString());
        LabelData l = label("https://erp.example.co.th/fg/1");
        l.lotNumber = c.lot;
        l.quantity = c.qty;
        l.unitName = c.unit;
        const zm::report::Report r = labelReport({l});
        const zm::report::PageText bottom = textOn(r, "Lot NO : ");
        EXPECT_EQ(bottom.text, bottomLine(l));
        EXPECT_EQ(bottom.font.pointSize < 20, c.smaller) << bottom.font.pointSize;
        EXPECT_GE(bottom.font.pointSize, 14);
        EXPECT_EQ(bottom.shown.endsWith(QChar(0x2026)), c.elided) << bottom.shown.toStdString();
        EXPECT_EQ(bottom.font.family, QStringLiteral("AngsanaUPC"));
        EXPECT_TRUE(bottom.font.bold);

        // Drawn inside its box (below the symbol only its ink is there),
        // and not a thin line: it fills most of the width.
        const QImage page = r.renderToImages(300).value(0);
        const QRect ink = zmtest::inkBounds(page, kBelowSymbol.adjusted(-60, 0, 60, 0));
        ASSERT_FALSE(ink.isNull());
        EXPECT_GE(ink.left(), kBelowSymbol.left() - 1);
        EXPECT_LE(ink.right(), kBelowSymbol.right() + 1);
        if (c.smaller)
            EXPECT_GT(ink.width(), kBelowSymbol.width() * 0.8);

        // In the PDF every text of the label is in the one Thai font that
        // stands in for AngsanaUPC: nothing falls back to another font.
        ASSERT_TRUE(r.renderToPdf(path("label.pdf")));
        if (!hostTools())
            continue;
        const QStringList fonts = pdfFonts(path("label.pdf"));
        ASSERT_EQ(fonts.size(), 1) << fonts.join(", ").toStdString();
        QFont angsana(QStringLiteral("AngsanaUPC"));
        angsana.setBold(true);
        const QString family = QFontInfo(angsana).family();
        EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::Thai));
        EXPECT_TRUE(fonts[0].contains(family + "-Bold")) << fonts[0].toStdString();
        const QString text = zmtest::pdfText(path("label.pdf"));
        EXPECT_EQ(zmtest::countThai(text, bottom.shown), 1) << text.toStdString();
    }
}

TEST_F(QrTest, ALongProductNameEndsInAnEllipsisWithWholeCharacters) {
    LabelData l = label("https://erp.example.co.th/fg/1");
    l.productName = QStringLiteral("แผ่นพื้นสำเร็จรูปอัดแรงท้องเรียบ ผู้ผลิตคอนกรีตผสมเสร็จ 35 x 300 ซม.");
    const zm::report::Report r = labelReport({l});
    const zm::report::PageText name = textOn(r, l.productName.left(5));
    ASSERT_TRUE(name.shown.endsWith(QChar(0x2026))) << name.shown.toStdString();
    const QString start = name.shown.chopped(1);
    ASSERT_GT(start.size(), 10);
    EXPECT_TRUE(l.productName.startsWith(start));
    EXPECT_NE(zmtest::thaiBaseLetters(l.productName.mid(start.size(), 1)), QString())
        << "not cut before a mark";
    // The box shows that start whole: the same pixels as a label named so.
    LabelData cut = l;
    cut.productName = name.shown;
    const QImage page = r.renderToImages(300).value(0);
    const QImage same = labelReport({cut}).renderToImages(300).value(0);
    const QRect around = kProductBox.adjusted(-20, -20, 20, 0);
    EXPECT_EQ(page.copy(around), same.copy(around));
    EXPECT_TRUE(kProductBox.adjusted(-1, -1, 1, 1).contains(zmtest::inkBounds(page, around)));
}

TEST_F(QrTest, TheLabelsThaiMarksArePrinted) {
    // The product name and the unit with marks above and below, against
    // the same label without them.
    LabelData marked = label("https://erp.example.co.th/fg/1");
    marked.productName = QStringLiteral("ท่อระบายน้ำคอนกรีต ปู่ 60 ซม.");
    marked.unitName = QStringLiteral("ท่อน้ำ");
    LabelData bare = marked;
    bare.productName = zmtest::thaiBaseLetters(marked.productName);
    bare.unitName = zmtest::thaiBaseLetters(marked.unitName);
    const QImage withMarks = labelReport({marked}).renderToImages(300).value(0);
    const QImage without = labelReport({bare}).renderToImages(300).value(0);
    struct Box {
        const char* what;
        QRect rect;
        bool below;
    };
    for (const Box& b : {Box{"product", kProductBox.adjusted(0, -10, 0, 10), true},
                         // the unit, right of the symbol
                         Box{"bottom", labelBox(64, 60.6, 12.5, 8.5), false}}) {
        SCOPED_TRACE(b.what);
        const zmtest::MarkInk ink = zmtest::markInk(withMarks.copy(b.rect), without.copy(b.rect));
        ASSERT_FALSE(ink.base.isNull());
        EXPECT_GT(ink.markPixels, 40);
        EXPECT_LT(ink.marks.top(), ink.base.top()) << "marks above the letters";
        if (b.below)
            EXPECT_GT(ink.marks.bottom(), ink.base.center().y()) << "and below them";
        EXPECT_GE(ink.marks.left(), ink.base.left() - 2);
        EXPECT_LE(ink.marks.right(), ink.base.right() + 2);
    }
}

} // namespace
