// The banded report layer, checked on what it produces: PDF files read with
// pdftotext and pdfinfo, and page images looked at pixel by pixel.

#include "support/ScriptedDialogs.h"
#include "support/ThaiText.h"
#include "ui/ModalRunner.h"
#include "ui/report/Report.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFontInfo>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBoundaryFinder>

using namespace zm::report;
using zmtest::comparableThai;
using zmtest::countThai;
using zmtest::inkBounds;

namespace {

// gtest builds a new fixture object for each test, so every test starts with an empty temporary
// folder that is removed with the object. File names such as "report.pdf" therefore cannot clash
// between tests.
class ReportTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The fonts have to be in place by then,
    // because the tests lay out text in "AngsanaUPC" and judge widths, page texts and pixels by
    // the font that stands in for it.
    static void SetUpTestSuite() {
        installThaiFontFallbacks();
        // The preview keeps its zoom in the user's settings: here in a
        // folder of the test's own.
        static QTemporaryDir settingsDir;
        // QSettings applies a new path only to objects created afterwards, so this has to come
        // before the first preview. The folder is static and lives until the program ends, so a
        // zoom saved by one test is still there for later ones in the same run.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    }
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

// Takes the size pdfinfo prints in points and turns it into whole millimetres: 841.89 x 595.28 pts
// gives "297x210". When the line is missing, for instance because the tool did not run, the result
// is an empty string and the caller's comparison fails.
QString pdfPageSize(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished();
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))
                       .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? QStringLiteral("%1x%2")
                              .arg(qRound(m.captured(1).toDouble() / 72 * 25.4))
                              .arg(qRound(m.captured(2).toDouble() / 72 * 25.4))
                        : QString();
}

// Passed to the footer as a function rather than a fixed text, so it is evaluated for the page
// being drawn. Pages count from 1, and the total is that of the whole report.
QString pageOfPages(const Context& c) {
    return QStringLiteral("หน้า %1 / %2").arg(c.page).arg(c.pageCount);
}

const QStringList kProducts = {QStringLiteral("ปูนผงเอสซีจี ปอร์ตแลนด์ประเภท 1 (P)"),
                               QStringLiteral("กิ๊ฟล๊อกลวดหนาม"),
                               QStringLiteral("ค่าน้ำหนักจริงในการผลิต")};

// Turns a row counted from 0 into a number counted from 1: row 0 is DK64-0001, row 40 is
// DK64-0041. The padding to four digits matters to the tests that count occurrences: without it
// DK64-1 would also be found inside DK64-10.
QString docket(int row) {
    return QStringLiteral("DK64-%1").arg(row + 1, 4, 10, QLatin1Char('0'));
}

// An A4 landscape production report as the plant screens print it: company
// picture, title and form-number box on every page, a heading block once,
// one line per docket, totals, and "หน้า N / M" in the footer.
Report productionReport(int rows) {
    // The printable width is 277 mm, the 297 mm of the page less 10 mm on either side. The
    // header's rules and the footer run over that width, and positions inside a band count from
    // the band's own corner.
    Report r(PageSetup::a4Landscape());
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(QColor(200, 30, 30));
    const TextStyle heading{{"AngsanaUPC", 20, true}, Qt::AlignHCenter | Qt::AlignVCenter};
    r.pageHeader(30)
        .picture({0, 0, 40, 20}, logo)
        .text({45, 0, 180, 12}, QStringLiteral("รายการผลิตคอนกรีตผสมเสร็จ / การใช้วัตถุดิบประจำวัน"),
              heading)
        .text({45, 12, 180, 10}, QStringLiteral("เพล้นท์ 2"), {{}, Qt::AlignHCenter})
        .box({230, 0, 47, 22})
        .text({232, 1, 43, 7}, QStringLiteral("FM-PD-002"))
        .text({232, 8, 43, 7}, QStringLiteral("REV.01"))
        .text({232, 15, 43, 7}, QStringLiteral("บังคับใช้วันที่ 4/8/2564"))
        .line({0, 29}, {277, 29}, 0.3);
    r.title(20)
        .text({0, 0, 60, 10}, QStringLiteral("นามลูกค้า"), {{"AngsanaUPC", 16, true}})
        .text({60, 0, 100, 10}, QStringLiteral("ปริมาณวัตถุดิบที่ใช้"), {{"AngsanaUPC", 16, true}});
    // These functions are called with the row being drawn and capture nothing, so the report can
    // be returned by value and rendered long after this function has ended. The product names
    // repeat every three rows.
    r.detail(8, rows)
        .text({0, 0, 30, 8}, [](const Context& c) { return docket(c.row); })
        .text({30, 0, 120, 8}, [](const Context& c) { return kProducts[c.row % kProducts.size()]; })
        .text({150, 0, 40, 8},
              [](const Context& c) { return QString::number((c.row + 1) * 1.5, 'f', 2); },
              {{}, Qt::AlignRight | Qt::AlignVCenter});
    // The total is the closed form of the rows' quantities, (row + 1) * 1.5 each. For 60 rows that
    // is 60 * 61 / 2 * 1.5 = 2745.00. The integer division is exact, since one of two neighbouring
    // numbers is even.
    r.summary(10)
        .line({0, 0}, {277, 0})
        .text({0, 1, 30, 8}, QStringLiteral("รวม"), {{"AngsanaUPC", 14, true}})
        .text({150, 1, 40, 8}, QString::number(rows * (rows + 1) / 2 * 1.5, 'f', 2),
              {{}, Qt::AlignRight | Qt::AlignVCenter});
    r.pageFooter(10).text({0, 0, 277, 10}, pageOfPages, {{}, Qt::AlignRight | Qt::AlignVCenter});
    return r;
}

// Rows must be neither lost nor repeated at a page break, so the test looks for every docket on
// every page instead of only checking the first and last line of each.
TEST_F(ReportTest, MultiPageLandscapePdfHasHeaderAndPageNumbersOnEveryPage) {
    // 210 mm high, 10 mm margins, 10 mm footer: the first page has 130 mm
    // under header and title (16 lines of 8 mm), the others 150 mm (18 lines).
    const int rows = 60;
    const Report report = productionReport(rows);
    ASSERT_EQ(report.pageCount(), 4);
    // The last entry is an end mark: page p holds the rows from entry p - 1 up to, not including,
    // entry p. The fourth page thus has rows 52 to 59, eight lines or 64 mm, which leaves room for
    // the 10 mm summary.
    const QList<int> firstRowOfPage = {0, 16, 34, 52, rows};

    QString error;
    ASSERT_TRUE(report.renderToPdf(path("report.pdf"), &error)) << error.toStdString();
    EXPECT_EQ(zmtest::pdfPageCount(path("report.pdf")), 4);
    EXPECT_EQ(pdfPageSize(path("report.pdf")), "297x210");

    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        const QString text = zmtest::pdfText(path("report.pdf"), page);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_EQ(countThai(text, "รายการผลิตคอนกรีตผสมเสร็จ / การใช้วัตถุดิบประจำวัน"), 1);
        EXPECT_EQ(countThai(text, "เพล้นท์ 2"), 1);
        EXPECT_EQ(countThai(text, "FM-PD-002"), 1);
        EXPECT_EQ(countThai(text, "บังคับใช้วันที่ 4/8/2564"), 1);
        EXPECT_EQ(countThai(text, QStringLiteral("หน้า %1 / 4").arg(page)), 1);
        EXPECT_EQ(countThai(text, "นามลูกค้า"), page == 1 ? 1 : 0) << "title printed once";
        EXPECT_EQ(countThai(text, "รวม"), page == 4 ? 1 : 0) << "summary after the last line";
        for (int r = 0; r < rows; ++r) {
            const bool here = r >= firstRowOfPage[page - 1] && r < firstRowOfPage[page];
            EXPECT_EQ(text.count(docket(r)), here ? 1 : 0) << docket(r).toStdString();
        }
        // The dockets are plain Latin; the product names show that Thai text survives too. Each
        // line has exactly one name, so the three counts together must equal the lines of the
        // page, for example 16 on the first.
        const int linesHere = firstRowOfPage[page] - firstRowOfPage[page - 1];
        int productLines = 0;
        for (const QString& p : kProducts)
            productLines += countThai(text, p);
        EXPECT_EQ(productLines, linesHere) << "Thai product names found";
    }
    EXPECT_TRUE(zmtest::pdfText(path("report.pdf"), 4)
                    .contains(QString::number(60 * 61 / 2 * 1.5, 'f', 2)));

    // The images show the same pages at 297 x 210 mm.
    const QList<QImage> images = report.renderToImages(50);
    ASSERT_EQ(images.size(), 4);
    // 297 mm at 50 dpi are 584.6 pixels and 210 mm are 413.4, each rounded to the nearest whole
    // pixel.
    EXPECT_EQ(images[0].size(), QSize(585, 413));
    // The company picture on every page, at 10 mm from the top and the left.
    for (const QImage& img : images) {
        // The point 30 mm across and 15 mm down lies well inside the picture, which covers 10 to
        // 50 mm by 10 to 30 mm. The colour limits are loose so that scaling or blending does not
        // matter, while white paper still fails on green.
        const QColor c = img.pixelColor(qRound(30 / 25.4 * 50), qRound(15 / 25.4 * 50));
        EXPECT_GT(c.red(), 150);
        EXPECT_LT(c.green(), 80);
    }
}

// QFontInfo tells which font is really used, while QFont would only repeat the family asked for.
// The test needs Laksaman to be installed on the machine.
TEST_F(ReportTest, AngsanaFallsBackToAThaiFont) {
    QFont f(QStringLiteral("AngsanaUPC"));
    f.setBold(true);
    const QString family = QFontInfo(f).family();
    EXPECT_EQ(family, QStringLiteral("Laksaman"));
}

// Renders one line of text at 300 dpi into a 100 x 30 mm page.
QImage renderLine(const QString& text, const TextStyle& style = {{"AngsanaUPC", 36}}) {
    // With no margins the box's position is also its position on the page. Since box and style
    // stay the same, two texts rendered this way start from the same place and their images can be
    // compared pixel by pixel.
    Report r(PageSetup::custom({100, 30}, {0, 0, 0, 0}));
    r.title(30).text({5, 5, 90, 20}, text, style);
    return r.renderToImages(300).value(0);
}

// Each text is rendered twice, with its marks and as its base alone, and the ink of the two is
// compared. In the third case the base keeps its upper vowel, so only the tone mark stacked on it
// counts as the mark.
TEST_F(ReportTest, ThaiMarksSitAboveAndBelowTheirLetters) {
    // Above: over the base letters' ink (their upper vowels included), or
    // over the x-height where tall letters are part of the text.
    enum Where { AboveBase, AboveXHeight, Below };
    struct Case {
        QString text, base;
        Where where;
    };
    const QList<Case> cases = {
        {"ก่", "ก", AboveBase}, // tone mark over a consonant
        {"ปู", "ป", Below},     // vowel under a consonant
        {"กิ๊", "กิ", AboveBase}, // tone mark stacked over an upper vowel
        {"ค่าน้ำหนัก", zmtest::thaiBaseLetters("ค่าน้ำหนัก"), AboveBase},
        {"กิ๊ฟล๊อกลวดหนาม", zmtest::thaiBaseLetters("กิ๊ฟล๊อกลวดหนาม"), AboveXHeight},
    };
    // "ก" has no ascender, so the top of its ink gives the height of the ordinary letters. It is
    // comparable with the other images only because renderLine puts them all in the same box and
    // style.
    const int xHeightTop = inkBounds(renderLine("ก")).top();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const zmtest::MarkInk ink = zmtest::markInk(renderLine(c.text), renderLine(c.base));
        ASSERT_FALSE(ink.base.isNull());
        // If the font dropped the marks, both renderings would look alike and the positions
        // checked below would mean nothing, so the test stops here.
        ASSERT_GT(ink.markPixels, 40) << "the marks are drawn";
        switch (c.where) {
        case AboveBase:
            EXPECT_LE(ink.marks.bottom(), ink.base.top() + 1);
            break;
        case AboveXHeight:
            EXPECT_LE(ink.marks.bottom(), xHeightTop + 1);
            break;
        case Below:
            EXPECT_GE(ink.marks.top(), ink.base.bottom() - 1);
            break;
        }
        // Over the letters, not beside them (as dotted circles or boxes are).
        const int slack = xHeightTop > 0 ? ink.base.height() / 3 : 0;
        // A mark may overhang its letters by up to a third of the height of the base ink: with
        // letters 60 pixels high, 20 pixels on either side.
        EXPECT_GE(ink.marks.left(), ink.base.left() - slack);
        EXPECT_LE(ink.marks.right(), ink.base.right() + slack);
    }
}

// The ink of img (binarised), cut to its bounding box.
QImage inkOnly(const QImage& img) {
    // Cutting to the bounding box drops where the text stood on its page, so that a flat and a
    // turned text can be laid over each other. A page without ink gives an empty image, which
    // overlap() scores as 0.
    const QRect b = inkBounds(img);
    QImage out(b.size(), QImage::Format_Mono);
    out.fill(0);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (zmtest::isInk(img.pixel(b.left() + x, b.top() + y)))
                out.setPixel(x, y, 1);
    return out;
}

// Shared ink divided by the ink of either image, with both aligned at their top left corners: 300
// common pixels out of 400 inked in one or the other give 0.75. Two blank images give 0 rather
// than a division by zero.
double overlap(const QImage& a, const QImage& b) {
    int both = 0, any = 0;
    const int w = std::max(a.width(), b.width()), h = std::max(a.height(), b.height());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The images may differ in size. The bounds are tested first because pixelIndex() may
            // not be asked for a point outside, and such a point counts as blank, so a difference
            // in size lowers the score.
            const bool pa = a.rect().contains(x, y) && a.pixelIndex(x, y);
            const bool pb = b.rect().contains(x, y) && b.pixelIndex(x, y);
            both += pa && pb;
            any += pa || pb;
        }
    return any ? double(both) / any : 0;
}

// The two boxes have their sides swapped, 60 x 9 mm and 9 x 60 mm, so the text has the same room
// along its line in both and is laid out alike.
TEST_F(ReportTest, TurnedTextReadsUpwards) {
    const QString text = QStringLiteral("บริษัท ตัวอย่าง จำกัด ABC");
    const TextStyle flat{{"AngsanaUPC", 14, true, true}};
    TextStyle up = flat;
    up.rotation = Rotation::Up;

    Report a(PageSetup::custom({100, 100}, {0, 0, 0, 0}));
    a.title(100).text({10, 10, 60, 9}, text, flat);
    Report b(PageSetup::custom({100, 100}, {0, 0, 0, 0}));
    b.title(100).text({10, 10, 9, 60}, text, up);
    const QImage flatImg = a.renderToImages(300).value(0);
    const QImage upImg = b.renderToImages(300).value(0);

    // The upward text is the flat one turned a quarter counter-clockwise.
    const QImage expected = inkOnly(flatImg).transformed(QTransform().rotate(-90));
    // The opposite turn is the control. A positive angle turns clockwise because y grows
    // downwards. The two limits are far apart, so glyphs rasterised a little differently when
    // turned still pass, but text reading downwards does not.
    const QImage wrongWay = inkOnly(flatImg).transformed(QTransform().rotate(90));
    const QImage got = inkOnly(upImg);
    EXPECT_GT(overlap(got, expected), 0.6);
    EXPECT_LT(overlap(got, wrongWay), 0.4);

    // It lies in its box, starting at the bottom (left-aligned text).
    const double px = 300 / 25.4;
    const QRect ink = inkBounds(upImg);
    const QRect box(qRound(10 * px), qRound(10 * px), qRound(9 * px), qRound(60 * px));
    EXPECT_TRUE(box.adjusted(-2, -2, 2, 2).contains(ink));
    EXPECT_GT(ink.bottom(), box.bottom() - 2 * px);
    EXPECT_GT(ink.height(), 3 * ink.width());
}

// The unclipped pass is the control: it shows that the text really runs more than 20 mm past its
// box. Without it the clipped check would also pass for a text that was short enough anyway.
TEST_F(ReportTest, ClippingKeepsTextInsideItsBox) {
    const QString text = QStringLiteral("ปูนผงเอสซีจี ปอร์ตแลนด์ประเภท 1 (P) ยาวเกินกล่อง");
    for (bool clip : {true, false}) {
        SCOPED_TRACE(clip);
        TextStyle s{{"AngsanaUPC", 16}};
        s.clip = clip;
        Report r(PageSetup::custom({120, 30}, {0, 0, 0, 0}));
        r.title(30).text({10, 10, 20, 10}, text, s);
        const QImage img = r.renderToImages(200).value(0);
        const double px = 200 / 25.4;
        const QRect box(qRound(10 * px), qRound(10 * px), qRound(20 * px), qRound(10 * px));
        const QRect ink = inkBounds(img);
        if (clip)
            EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(ink));
        else
            EXPECT_GT(ink.right(), box.right() + 20 * px);
    }
}

// The margins shift everything by 10 mm to the right and 5 mm down. The box therefore covers 10 to
// 50 mm by 5 to 25 mm on the page, and the line lies at 35 mm.
TEST_F(ReportTest, LinesBoxesAndPicturesLandOnTheirMillimetres) {
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    Report r(PageSetup::custom({100, 100}, {10, 5, 0, 0}));
    r.pageHeader(50)
        .box({0, 0, 40, 20}, 0.5)
        .line({0, 30}, {80, 30}, 0.5)
        .picture({50, 0, 40, 40}, picture);            // kept 2:1, so 40 x 20 centred
    const QImage img = r.renderToImages(254).value(0); // 10 pixels a millimetre
    // Takes millimetres from the page's corner, margins included. The picture's box starts at 60
    // mm by 5 mm; its 20 mm of height are centred in 40, so it covers 15 to 35 mm, and the probe
    // at 12 mm is inside the box but above the picture.
    auto at = [&](double xMm, double yMm) {
        return img.pixelColor(qRound(xMm * 10), qRound(yMm * 10));
    };
    EXPECT_EQ(at(10, 15).value(), 0) << "box's left edge";
    EXPECT_EQ(at(30, 25).value(), 0) << "box's bottom edge";
    EXPECT_EQ(at(30, 15).value(), 255) << "inside the box";
    EXPECT_EQ(at(50, 35).value(), 0) << "the line";
    EXPECT_EQ(at(50, 37).value(), 255) << "under the line";
    EXPECT_EQ(at(80, 25), QColor(Qt::blue)) << "picture centred in its box";
    EXPECT_EQ(at(80, 12), QColor(Qt::white)) << "above the kept proportions";
}

// The order of the pages is what counts: a, b, c, a, b, c and not a, a, b, b, c, c. Page 4 must
// show the first label again, as (4 - 1) % 3 is 0.
TEST_F(ReportTest, PrintingRepeatsTheWholeSetPerCopy) {
    Report r(PageSetup::custom({82, 82}, {5, 5, 0, 0}));
    const QStringList labels = {"ป้าย ก", "ป้าย ข", "ป้าย ค"};
    // The band of 80 mm is higher than the 77 mm left under the top margin, so no two labels share
    // a page. The function holds labels by reference, which therefore has to outlive the printing.
    r.detail(80, int(labels.size())).text({0, 0, 77, 20}, [&](const Context& c) {
        return labels[c.row];
    });
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path("copies.pdf"));
    QString error;
    ASSERT_TRUE(r.print(printer, 2, &error)) << error.toStdString();
    ASSERT_EQ(zmtest::pdfPageCount(path("copies.pdf")), 6);
    EXPECT_EQ(pdfPageSize(path("copies.pdf")), "82x82");
    for (int page = 1; page <= 6; ++page)
        EXPECT_EQ(countThai(zmtest::pdfText(path("copies.pdf"), page), labels[(page - 1) % 3]), 1)
            << page;
}

TEST_F(ReportTest, PrintingToAMissingPrinterFailsWithoutADialog) {
    zmtest::ScriptedDialogs dialogs; // any box would fail the test
    int modals = 0;
    // Stands in for running a dialog modally. It counts the calls and closes the dialog at once,
    // so an unwanted message box shows up as a count instead of blocking the test run.
    zm::setModalHandler([&](QDialog& d) {
        ++modals;
        d.reject();
        return 0;
    });
    Report r(PageSetup::custom({82, 82}, {5, 5, 0, 0}));
    r.detail(80, 1).text({0, 0, 77, 20}, QStringLiteral("ป้าย"));
    QString error;
    EXPECT_FALSE(r.printTo(QStringLiteral("TSC TTP-244 Pro (not here)"), 1, &error));
    EXPECT_EQ(error, QStringLiteral("ไม่พบเครื่องพิมพ์ TSC TTP-244 Pro (not here)"));
    // An empty printer name is refused as well; it does not fall back to a default printer.
    EXPECT_FALSE(r.printTo(QString(), 1, &error));
    EXPECT_EQ(modals, 0);
    dialogs.expectDone();
    // The handler refers to local variables of this test, so it must be taken out before they go.
    // For the same reason the checks while it is installed are EXPECTs: a failing ASSERT would
    // return and leave it behind.
    zm::setModalHandler(nullptr);
}

TEST_F(ReportTest, PreviewShowsThePagesAndExportsPdf) {
    zmtest::ScriptedDialogs dialogs;
    const Report report = productionReport(40);
    // Starts at a value no page count can have, so the comparison after the preview also fails if
    // the handler was never called.
    int previewPages = -1;
    zm::setModalHandler([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("ReportPreview"));
        auto* preview = d.findChild<QPrintPreviewWidget*>();
        // ASSERT macros return without a value and do not compile in a lambda that returns int.
        // Hence the pattern here: an EXPECT reports the missing widget and the if keeps the null
        // pointer from being used.
        EXPECT_NE(preview, nullptr);
        if (preview) {
            // The dialog has not been shown at this point, so the pages have to be generated
            // explicitly before they can be counted or turned.
            preview->updatePreview();
            previewPages = preview->pageCount();
            preview->setCurrentPage(2);
            EXPECT_EQ(preview->currentPage(), 2);
            preview->zoomIn();
        }
        auto* exportPdf = d.findChild<QAction*>(QStringLiteral("ActExportPdf"));
        EXPECT_NE(exportPdf, nullptr);
        if (exportPdf) {
            // The answer has to be queued before the action is triggered, since the export asks
            // for its file name while trigger() is still running.
            dialogs.expectSaveFile(path("exported.pdf"));
            exportPdf->trigger();
        }
        d.reject();
        return int(QDialog::Rejected);
    });
    report.showPreview();
    zm::setModalHandler(nullptr);
    EXPECT_EQ(previewPages, report.pageCount());
    dialogs.expectDone();
    EXPECT_EQ(dialogs.lastSaveFilter, QStringLiteral("PDF file|*.pdf"));
    EXPECT_EQ(zmtest::pdfPageCount(path("exported.pdf")), report.pageCount());
    EXPECT_EQ(countThai(zmtest::pdfText(path("exported.pdf"), 1), "เพล้นท์ 2"), 1);
}

// --- texts too long for their boxes ------------------------------------------

const QChar kEllipsis(0x2026);

// The Thai characters drawn above or below the letter before them: U+0E31, U+0E34 to U+0E3A and
// U+0E47 to U+0E4E. Vowels that take up their own width, such as U+0E32, are not among them, so a
// cut in front of those is allowed.
bool isThaiMark(QChar c) {
    const char16_t u = c.unicode();
    return u == 0x0E31 || (u >= 0x0E34 && u <= 0x0E3A) || (u >= 0x0E47 && u <= 0x0E4E);
}

// Long names of the demo's kind, with marks above and below their letters
// all along, so that most cuts would fall inside a cluster.
const QStringList kLongThai = {
    QStringLiteral("บริษัท เพลวันโต คอนกรีตผสมเสร็จ จำกัด"),
    QStringLiteral("กิ๊ฟล๊อกลวดหนามชุบสังกะสีพิเศษ"),
    QStringLiteral("ค่าน้ำหนักจริงในการผลิตปูนผงเอสซีจี"),
    QStringLiteral("ผู้ที่ปฏิบัติหน้าที่ผู้ตรวจสอบคุณภาพ"),
};

TEST_F(ReportTest, ElidingCutsOnlyBetweenWholeCharacters) {
    // Only its resolution is used. Font metrics made for this device measure in pixels at 300 dpi,
    // where 14 pt are about 58 pixels, instead of at the resolution of the screen.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(300 / 0.0254));
    device.setDotsPerMeterY(qRound(300 / 0.0254));
    QFont font(QStringLiteral("AngsanaUPC"));
    font.setPointSizeF(14);
    const QFontMetricsF metrics(font, &device);
    for (const QString& text : kLongThai) {
        SCOPED_TRACE(text.toStdString());
        const double full = metrics.horizontalAdvance(text);
        EXPECT_EQ(elideText(text, metrics, full + 1), text) << "what fits stays whole";
        int cutsInsideAWord = 0;
        // Tries about 60 widths from nearly nothing to just under the full text, so the limit
        // falls at many different places within the clusters. Below the full width something
        // always has to be cut.
        for (double width = 5; width < full; width += full / 60) {
            const QString shown = elideText(text, metrics, width);
            if (width < metrics.horizontalAdvance(kEllipsis)) {
                EXPECT_EQ(shown, QString()) << "no room even for the ellipsis";
                continue;
            }
            ASSERT_TRUE(shown.endsWith(kEllipsis)) << width;
            EXPECT_LE(metrics.horizontalAdvance(shown), width + 0.01);
            const QString start = shown.chopped(1);
            ASSERT_TRUE(text.startsWith(start));
            // Only the ellipsis fitted. There is no last letter to check then, and back() must not
            // be called on an empty string.
            if (start.isEmpty())
                continue;
            // The next character of the text is never a mark of the last
            // letter shown: the letter keeps its vowels and tone marks.
            const qsizetype next = start.size();
            // The index is valid: the whole text plus the ellipsis would be wider than full, and
            // width is less than that, so at least one character has been left out.
            EXPECT_FALSE(isThaiMark(text.at(next)))
                << "cut before a mark at " << next << ": " << shown.toStdString();
            EXPECT_FALSE(start.back().isSpace()) << "no blank before the ellipsis";
            cutsInsideAWord += !text.at(next).isSpace();
        }
        // Guards against a version that cuts only at blanks. Such a version would pass the checks
        // above without showing that clusters are respected inside words.
        EXPECT_GT(cutsInsideAWord, 10);
    }
}

// The image of one text item, alone on a page of 100 x 20 mm at 300 dpi.
QImage renderBox(const QString& text, const QRectF& box, TextStyle style) {
    Report r(PageSetup::custom({100, 20}, {0, 0, 0, 0}));
    r.title(20).text(box, text, style);
    return r.renderToImages(300).value(0);
}

TEST_F(ReportTest, ALongTextEndsInAnEllipsisWithItsLastClusterWhole) {
    // Drawn, the box shows exactly its start and "…", as the same start
    // and "…" drawn freely (unclipped) at the same place: no glyph is cut.
    const QRectF box(5, 5, 38, 8);
    const TextStyle clipped{{"AngsanaUPC", 16}};
    // The same font and box without clipping, so the text handed in is drawn as it is. It serves
    // as the reference for what the clipped box should look like.
    TextStyle free = clipped;
    free.clip = false;
    for (const QString& text : kLongThai) {
        SCOPED_TRACE(text.toStdString());
        Report r(PageSetup::custom({100, 20}, {0, 0, 0, 0}));
        r.title(20).text(box, text, clipped);
        // The texts of the first page, each with the full text it was given and the text actually
        // shown. value(0) yields an empty list if there is no page, so the size check fails
        // instead of the access crashing.
        const QList<PageText> drawn = r.pageTexts().value(0);
        ASSERT_EQ(drawn.size(), 1);
        const QString shown = drawn[0].shown;
        EXPECT_EQ(drawn[0].text, text);
        ASSERT_TRUE(shown.endsWith(kEllipsis)) << shown.toStdString();
        ASSERT_GT(shown.size(), 4);
        const QString start = shown.chopped(1);
        EXPECT_TRUE(text.startsWith(start));
        EXPECT_FALSE(isThaiMark(text.at(start.size())));

        const QImage image = r.renderToImages(300).value(0);
        const QImage expected = renderBox(shown, box, free);
        // Whole images are compared, without tolerance: both draw the same characters with the
        // same font at the same place. The next check makes sure that the comparison can fail, as
        // the full text drawn freely must look different.
        EXPECT_EQ(image, expected) << "the start drawn whole, then the ellipsis";
        EXPECT_NE(image, renderBox(text, box, free));
        const double px = 300 / 25.4;
        const QRect boxPx =
            QRectF(box.left() * px, box.top() * px, box.width() * px, box.height() * px)
                .toAlignedRect();
        EXPECT_TRUE(boxPx.adjusted(-1, -1, 1, 1).contains(inkBounds(image)));
        // The ellipsis: three dots at the text's right end, on its baseline.
        const QRect dots = inkBounds(renderBox(QString(kEllipsis), box, free));
        const int dotsWidth = dots.width();
        const QRect ink = inkBounds(image);
        // The strip at the right end of the ink, as wide as the ellipsis alone. QRect's right edge
        // is inclusive, hence the + 1: ink ending at 400 and dots 30 wide give the columns 371 to
        // 400.
        const QRect tail(ink.right() - dotsWidth + 1, ink.top(), dotsWidth, ink.height());
        EXPECT_EQ(inkBounds(image, tail).height(), inkBounds(expected, tail).height());
    }
}

TEST_F(ReportTest, WrappedTextEndsItsLastLineInAnEllipsis) {
    TextStyle wrapped{{"AngsanaUPC", 14}};
    wrapped.wordWrap = true;
    const QString text = QStringLiteral("ปริมาณ คอนกรีต ที่ผลิต ทั้งหมด ของ วันนี้ ที่ส่ง ให้ ลูกค้า แล้ว");
    Report r(PageSetup::custom({100, 30}, {0, 0, 0, 0}));
    r.title(30).text({5, 5, 30, 12}, text, wrapped).text({50, 5, 45, 24}, "สั้น ๆ", wrapped);
    const QList<PageText> drawn = r.pageTexts().value(0);
    ASSERT_EQ(drawn.size(), 2);
    // A wrapped text reports its lines joined by line breaks, so the ellipsis has to be looked for
    // at the end of the last line that is shown.
    const QStringList lines = drawn[0].shown.split('\n');
    EXPECT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(kEllipsis)) << drawn[0].shown.toStdString();
    EXPECT_EQ(drawn[1].shown, "สั้น ๆ") << "what fits is drawn as it is";
    const double px = 200 / 25.4;
    const QImage image = r.renderToImages(200).value(0);
    const QRect box = QRectF(5 * px, 5 * px, 30 * px, 12 * px).toAlignedRect();
    // Searches only the left 45 mm of the page. The second text starts at 50 mm and would
    // otherwise count as ink outside the first one's box.
    const QRect ink = inkBounds(image, QRect(0, 0, qRound(45 * px), image.height()));
    EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(ink));
    // No line is cut at the box's bottom: the last drawn line's lowest ink
    // is above it, with room for the marks below the letters.
    EXPECT_LT(ink.bottom(), box.bottom());
}

TEST_F(ReportTest, AShrinkingTextGetsSmallerBeforeItIsCut) {
    struct Case {
        QString text;
        bool elided;
    };
    const QList<Case> cases = {
        {QStringLiteral("Lot NO : 691212-1 (150.00 ต้น)"), false},
        {QStringLiteral("Lot NO : 691212-0003 (1,250.50 แผ่น)"), false},
        {QStringLiteral("Lot NO : LOT-2026-12-31-PLANT-2-0003 (1,234,567.50 แผ่นพื้นสำเร็จรูป)"), true},
    };
    TextStyle style{{"AngsanaUPC", 20, true}, Qt::AlignCenter};
    style.minPointSize = 14;
    // Just above the largest size, so the first text may be drawn at the full 20 pt. Each later
    // one must be strictly smaller than the one before, so the cases have to stay in order from
    // short to long.
    double lastSize = 21;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Report r(PageSetup::custom({100, 20}, {0, 0, 0, 0}));
        r.title(20).text({1, 5, 75, 8}, c.text, style);
        const PageText t = r.pageTexts().value(0).value(0);
        EXPECT_EQ(t.shown.endsWith(kEllipsis), c.elided) << t.shown.toStdString();
        EXPECT_LE(t.font.pointSize, 20);
        EXPECT_GE(t.font.pointSize, 14);
        EXPECT_LT(t.font.pointSize, lastSize) << "longer texts are drawn smaller";
        lastSize = t.font.pointSize;
        const double px = 300 / 25.4;
        const QImage image = r.renderToImages(300).value(0);
        const QRect ink = inkBounds(image);
        // The box runs from 1 to 76 mm across the page, which is pixel 12 to 898 at 300 dpi, with
        // one pixel allowed on either side for rounding.
        EXPECT_GE(ink.left(), qRound(1 * px) - 1);
        EXPECT_LE(ink.right(), qRound(76 * px) + 1);
        if (!c.elided)
            EXPECT_GT(ink.width(), 60 * px) << "fills its box as far as it can";
    }
}

// --- the preview: find, pages, zoom, Excel -----------------------------------

// The number of pixels of image of about the colour c.
int pixelsOf(const QImage& image, QColor c) {
    // A pixel counts when each channel is less than 20 away from the one wanted: for (255, 150,
    // 0), the colour (240, 165, 10) counts and (255, 175, 0) does not. This lets slightly blended
    // edges of a mark count too.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            n += std::abs(p.red() - c.red()) < 20 && std::abs(p.green() - c.green()) < 20 &&
                 std::abs(p.blue() - c.blue()) < 20;
        }
    return n;
}

// The pointers belong to the dialog and may be used only while it exists, which here means inside
// the modal handler.
struct PreviewParts {
    QPrintPreviewWidget* preview = nullptr;
    QLineEdit* find = nullptr;
    QAction* next = nullptr;
    QAction* previous = nullptr;
    QLabel* matches = nullptr;
    bool complete() const { return preview && find && next && previous && matches; }
};

// Looks the widgets up by their object names. A renamed or missing one leaves a null pointer, so
// callers check complete() before touching the parts.
PreviewParts partsOf(QDialog& d) {
    PreviewParts p;
    p.preview = d.findChild<QPrintPreviewWidget*>();
    p.find = d.findChild<QLineEdit*>("EdtFind");
    p.next = d.findChild<QAction*>("ActFindNext");
    p.previous = d.findChild<QAction*>("ActFindPrevious");
    p.matches = d.findChild<QLabel*>("LblFindMatches");
    return p;
}

TEST_F(ReportTest, FindInThePreviewTurnsToThePageOfEachMatchAndMarksIt) {
    zmtest::ScriptedDialogs dialogs;
    const Report report = productionReport(60); // four pages, rows 34-51 on the third
    const QColor current(255, 150, 0);
    bool ran = false;
    zm::setModalHandler([&](QDialog& d) {
        ran = true;
        const PreviewParts p = partsOf(d);
        EXPECT_TRUE(p.complete());
        if (!p.complete())
            return 0;
        // grab() sees only what is on the screen. The dialog is shown, the page fitted into the
        // view and the pending events handled, so that a mark anywhere on the page can be counted.
        d.resize(1000, 800);
        d.show();
        p.preview->updatePreview();
        p.preview->setZoomMode(QPrintPreviewWidget::FitInView);
        QCoreApplication::processEvents();
        EXPECT_EQ(p.preview->currentPage(), 1);
        EXPECT_EQ(pixelsOf(p.preview->grab().toImage(), current), 0) << "nothing marked yet";

        // One docket of the third page: Return in the box finds it.
        p.find->setText(docket(40));
        // Row 40 is DK64-0041, which lies on the third page with rows 34 to 51. It occurs once in
        // the report, hence "1/1".
        QTest::keyClick(p.find, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(p.preview->currentPage(), 3);
        EXPECT_EQ(p.matches->text(), "1/1");
        EXPECT_GT(pixelsOf(p.preview->grab().toImage(), current), 50) << "the match is marked";

        // The plant on every page: next goes page by page and round again,
        // previous back.
        p.find->setText(QStringLiteral("เพล้นท์ 2"));
        QList<int> pages;
        for (int i = 0; i < 5; ++i) {
            p.next->trigger();
            pages << p.preview->currentPage();
        }
        // A new text is searched from the page on view, which is still the third. The first step
        // therefore finds the match on that page, then goes on to 4 and wraps round to 1. The
        // label gives the match's place in the whole report, so page 3 is "3/4".
        EXPECT_EQ(pages, QList<int>({3, 4, 1, 2, 3})) << "from the page shown on";
        EXPECT_EQ(p.matches->text(), "3/4");
        p.previous->trigger();
        EXPECT_EQ(p.preview->currentPage(), 2);
        EXPECT_EQ(p.matches->text(), "2/4");

        // A text that is nowhere.
        p.find->setText(QStringLiteral("DK99-9999"));
        p.next->trigger();
        EXPECT_EQ(p.matches->text(), QStringLiteral("ไม่พบ"));
        EXPECT_EQ(p.preview->currentPage(), 2) << "the page stays";

        // The marks are the preview's: printing the pages leaves them out.
        p.find->setText(docket(40));
        // A match has to be marked at the moment of printing, or its absence from the printed page
        // would prove nothing.
        p.next->trigger();
        EXPECT_EQ(p.preview->currentPage(), 3);
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(&d);
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            // Sends the dialog's own printer to a PDF file, so that print() takes the preview's
            // real way to the printer without needing a device.
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(path("printed.pdf"));
            p.preview->print();
        }
        d.reject();
        return int(QDialog::Rejected);
    });
    report.showPreview();
    // Taken out before the ASSERTs below, which may leave the test early while the handler still
    // refers to its local variables.
    zm::setModalHandler(nullptr);
    EXPECT_TRUE(ran);
    dialogs.expectDone();
    ASSERT_EQ(zmtest::pdfPageCount(path("printed.pdf")), 4);
    QProcess p;
    // Draws only the third page, the one that had the mark, at 40 dpi. With -singlefile the image
    // is named printed.png, without a page number added.
    p.start("pdftoppm", {"-r", "40", "-f", "3", "-l", "3", "-singlefile", "-png",
                         path("printed.pdf"), path("printed")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QImage printed(path("printed.png"));
    ASSERT_FALSE(printed.isNull());
    EXPECT_EQ(pixelsOf(printed, current), 0);
    EXPECT_EQ(pixelsOf(printed, QColor(255, 235, 60)), 0);
    // The docket itself must still be printed: only the marking is left out, not the text under
    // it.
    EXPECT_EQ(zmtest::pdfText(path("printed.pdf"), 3).count(docket(40)), 1);
}

TEST_F(ReportTest, PageKeysTurnThePreviewsPages) {
    const Report report = productionReport(60);
    zm::setModalHandler([&](QDialog& d) {
        const PreviewParts p = partsOf(d);
        EXPECT_TRUE(p.complete());
        if (!p.complete())
            return 0;
        p.preview->updatePreview();
        // The keys go to the graphics view inside the preview widget, the child that shows the
        // pages, as they would when the user has clicked on a page.
        auto* view = p.preview->findChild<QGraphicsView*>();
        EXPECT_NE(view, nullptr);
        if (!view)
            return 0;
        struct Step {
            Qt::Key key;
            int page;
        };
        // The steps build on one another, each starting from the page the last one reached. PgDn
        // on page 4 and PgUp on page 1 must stay there and not wrap round.
        const QList<Step> steps = {
            {Qt::Key_PageDown, 2}, {Qt::Key_PageDown, 3}, {Qt::Key_PageUp, 2}, {Qt::Key_End, 4},
            {Qt::Key_PageDown, 4}, {Qt::Key_Home, 1},     {Qt::Key_PageUp, 1}};
        for (const Step& s : steps) {
            QTest::keyClick(view, s.key);
            EXPECT_EQ(p.preview->currentPage(), s.page) << s.key;
        }
        // In the find box Home and End move in its text; PgDn still turns.
        p.find->setText("DK64");
        // Places the cursor in the middle of the four characters, so that End has somewhere to
        // move: from 2 to 4, with the preview still on page 1.
        p.find->setCursorPosition(2);
        QTest::keyClick(p.find, Qt::Key_End);
        EXPECT_EQ(p.find->cursorPosition(), 4);
        EXPECT_EQ(p.preview->currentPage(), 1);
        QTest::keyClick(p.find, Qt::Key_PageDown);
        EXPECT_EQ(p.preview->currentPage(), 2);
        d.reject();
        return int(QDialog::Rejected);
    });
    report.showPreview();
    zm::setModalHandler(nullptr);
}

TEST_F(ReportTest, ThePreviewRemembersItsZoom) {
    const Report report = productionReport(5);
    // Opens a new preview, runs act on it and closes it again. Whatever one call leaves behind
    // reaches the next only through the saved settings, so the three calls below depend on their
    // order.
    auto open = [&](const std::function<void(QPrintPreviewWidget&)>& act) {
        zm::setModalHandler([&](QDialog& d) {
            auto* preview = d.findChild<QPrintPreviewWidget*>();
            EXPECT_NE(preview, nullptr);
            if (preview) {
                d.show(); // the preview's own first show must not undo it
                QCoreApplication::processEvents();
                act(*preview);
            }
            d.reject();
            return int(QDialog::Rejected);
        });
        report.showPreview();
        zm::setModalHandler(nullptr);
    };
    open([](QPrintPreviewWidget& p) { p.setZoomFactor(1.7); });
    open([](QPrintPreviewWidget& p) {
        EXPECT_EQ(p.zoomMode(), QPrintPreviewWidget::CustomZoom);
        // A factor of 1.7 is compared with a small tolerance, since it is a floating-point value
        // that has been through the settings.
        EXPECT_NEAR(p.zoomFactor(), 1.7, 1e-9);
        p.setZoomMode(QPrintPreviewWidget::FitToWidth);
    });
    open([](QPrintPreviewWidget& p) { EXPECT_EQ(p.zoomMode(), QPrintPreviewWidget::FitToWidth); });
    // In the user's settings of the program.
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "ZM", "ZM");
    // Created with the same format and scope as the path set for the suite, so this looks in the
    // test's own folder. The file must exist there, which shows that the zoom was really saved.
    EXPECT_TRUE(QFile::exists(settings.fileName())) << settings.fileName().toStdString();
    EXPECT_EQ(settings.value("ReportPreview/ZoomMode").toInt(),
              int(QPrintPreviewWidget::FitToWidth));
}

TEST_F(ReportTest, OnlyATableReportOffersExcel) {
    Report table = productionReport(3);
    // Gives the report one column: its heading and a function that returns the value of a row.
    // This is the sole difference between the two reports, so the Excel action must depend on it.
    table.setTable({{"เลขที่", {}, [](int row) { return QVariant(docket(row)); }}});
    Report plain = productionReport(3);
    zmtest::ScriptedDialogs dialogs;
    for (const Report* r : {&table, &plain}) {
        // Installed anew for each report, as it compares r with &table to know whether the action
        // should be there. The file name is queued only when the action exists, so the plain
        // report must not ask for one.
        zm::setModalHandler([&](QDialog& d) {
            auto* excel = d.findChild<QAction*>("ActExportExcel");
            EXPECT_EQ(excel != nullptr, r == &table);
            if (excel) {
                dialogs.expectSaveFile(path("rows.xls"));
                excel->trigger();
            }
            d.reject();
            return int(QDialog::Rejected);
        });
        r->showPreview();
    }
    zm::setModalHandler(nullptr);
    dialogs.expectDone();
    EXPECT_EQ(dialogs.lastSaveFilter, QStringLiteral("Excel 2003 file|*.xls"));
    QFile xls(path("rows.xls"));
    ASSERT_TRUE(xls.open(QIODevice::ReadOnly));
    // An OLE2 compound file holding the three dockets (BIFF8 keeps plain
    // Latin texts as one byte a character).
    const QByteArray bytes = xls.readAll();
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")));
    // The docket numbers are pure ASCII, so they can be searched for directly in the raw bytes
    // without reading the workbook's structure.
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(bytes.contains(docket(row).toLatin1())) << row;
}

} // namespace
