// The plan print-out, from the entry screen's "พิมพ์" through the preview's
// PDF export, read back with pdftotext.

#include "PlanningFixture.h"

#include "plant/PlantTestKit.h"
#include "support/ThaiText.h"

#include <QAction>
#include <QPrintPreviewWidget>
#include <QSettings>
#include <QTemporaryDir>

using namespace plantest;
using zmtest::countThai;
using zmtest::pdfPageCount;
using zmtest::pdfText;

namespace {

// Checks the plan print-out at several depths: the data loadPlanReport reads, the report
// buildPlanReport makes of it, and the resulting pages, PDF text or spreadsheet. Some tests go
// through the entry screen, where the print button opens a modal preview and a ModalScript
// triggers the export from inside it. Others build the report directly, from stored plans or from
// planWith(), which needs no database. The name tests compare pixels inside boxes given in
// millimetres, so those constants have to follow the report's layout.
class PlanPrintTest : public PlanningTest {};

TEST_F(PlanPrintTest, ATwoPagePlanHasItsHeaderOnEveryPageAndTheSignaturesOnceAtTheEnd) {
    // The company name is set before the report is printed, because the loop over the pages looks
    // for it in both headers.
    writeInstallation({"CompanyName=บริษัท เซลโมรัน คอนกรีต จำกัด"});
    const QDate planDate(2026, 12, 14);
    QList<StoredLine> lines;
    // 25 lines are too many for one page and few enough for two, which the page-count checks below
    // depend on.
    for (int i = 1; i <= 25; ++i) {
        StoredLine l;
        // Pads the counter to five digits: 1 gives 1110000000001 and 25 gives 1110000000025, the
        // codes looked for on the first and last page.
        l.item = QString("11100000%1").arg(i, 5, 10, QChar('0'));
        l.itemName = QString("สินค้าทดสอบ %1").arg(i);
        l.order = QString::number(1000 + i) + ".5";
        l.stock = QString::number(i);
        l.deliver = "0";
        l.remain = QString::number(1000 + i - i) + ".5";
        // The last line alone has this customer, so the name marks where that line was printed.
        l.arname = i == 25 ? "บริษัท ลูกค้าสุดท้าย จำกัด" : "บริษัท เพลวันโต จำกัด";
        l.status = 1 + i % 3;
        lines << l;
    }
    storePlan("MP6912-0042", planDate, lines, 2, 2, 2);

    zm::PlanEntryDialog entry;
    entry.openStoredPlan("MP6912-0042");
    entry.show();

    QTemporaryDir dir;
    const QString pdf = dir.filePath("plan.pdf");
    int previewPages = 0;
    {
        ModalScript script;
        script.then("ReportPreview", [&](QDialog& d) {
            if (auto* preview = d.findChild<QPrintPreviewWidget*>()) {
                // Lays the preview out again so that pageCount() reflects the finished report.
                preview->updatePreview();
                previewPages = preview->pageCount();
            }
            auto* exportPdf = d.findChild<QAction*>("ActExportPdf");
            // EXPECT rather than ASSERT: a fatal assertion cannot be used in a lambda that returns
            // a value, and reject() below must still run to leave the modal loop.
            EXPECT_NE(exportPdf, nullptr);
            if (exportPdf) {
                // The file name has to be queued first, because the save dialog is asked for
                // inside trigger().
                dialogs->expectSaveFile(pdf);
                exportPdf->trigger();
            }
            d.reject();
            return d.result();
        });
        entry.printButton->click();
        EXPECT_TRUE(script.done());
    }
    dialogs->expectDone();

    // Fatal, because the texts of pages 1 and 2 are read next. pdfText counts pages from 1, while
    // the loop index starts at 0.
    ASSERT_EQ(pdfPageCount(pdf), 2);
    EXPECT_EQ(previewPages, 2);
    const QString pages[] = {pdfText(pdf, 1), pdfText(pdf, 2)};
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p + 1);
        const QString& t = pages[p];
        // At least once rather than exactly once, because some of these texts occur inside others:
        // "ด่วน" is also the end of "ความเร่งด่วน".
        for (const char* text : {"แผนการผลิต",  "บริษัท เซลโมรัน คอนกรีต จำกัด",
                                 "เลขที่เอกสาร", "MP6912-0042",
                                 "วันที่",        "14/12/2026",
                                 "กำหนดเสร็จ",  "24/12/2026",
                                 "ประเภท",     "ผลิตเก็บสต็อก",
                                 "ความเร่งด่วน", "ด่วน",
                                 "สถานะ",      "กำลังผลิต",
                                 "รหัสสินค้า",    "ชื่อสินค้า",
                                 "หน่วยนับ",     "ยอดสั่ง",
                                 "คงคลัง",      "สั่งแล้ว",
                                 "ผลิตเพิ่ม",     "ลูกค้า",
                                 "พิมพ์เมื่อ"})
            EXPECT_GE(countThai(t, QString::fromUtf8(text)), 1) << text;
        EXPECT_EQ(countThai(t, QString("หน้า %1/2").arg(p + 1)), 1);
        EXPECT_EQ(countThai(t, "ผู้เสนอแผน"), p == 1 ? 1 : 0);
        EXPECT_EQ(countThai(t, "ผู้อนุมัติ"), p == 1 ? 1 : 0);
        // The two blank dates belong to the two signatures and so appear with them on the last
        // page.
        EXPECT_EQ(t.count("____/____/____"), p == 1 ? 2 : 0);
    }
    // The lines in order, the first on the first page and the last on the
    // second, with their counts, quantities and customers.
    EXPECT_TRUE(pages[0].contains("1110000000001"));
    EXPECT_FALSE(pages[1].contains("1110000000001"));
    EXPECT_TRUE(pages[1].contains("1110000000025"));
    EXPECT_FALSE(pages[0].contains("1110000000025"));
    EXPECT_TRUE(pages[0].contains("1,001.50"));
    EXPECT_TRUE(pages[1].contains("1,025.50"));
    EXPECT_GE(countThai(pages[1], "บริษัท ลูกค้าสุดท้าย จำกัด"), 1);
    EXPECT_EQ(countThai(pages[0], "บริษัท ลูกค้าสุดท้าย จำกัด"), 0);
    // The total over both pages shows that no line was lost or printed twice at the page break.
    EXPECT_EQ(countThai(pages[0] + pages[1], "สินค้าทดสอบ"), 25);
    // The surrounding spaces keep the 25 inside 1110000000025 and 1,025.50 from matching.
    EXPECT_TRUE(pages[1].contains(QRegularExpression("(^|\\s)25\\s")));
}

TEST_F(PlanPrintTest, TheReportReadsThePlanWithItsLinesAndNames) {
    const int id = storePlan("MP-R", QDate(2026, 12, 1),
                             {StoredLine{.order = "12.25", .status = 3}, StoredLine{}}, 1, 2, 3);
    // A second plan of the same date, whose line must not turn up among the two lines of MP-R.
    storePlan("MP-OTHER", QDate(2026, 12, 1), {StoredLine{}});
    // Lines another program wrote carry the plan number only, no plan_id (the
    // header is away for a moment so that nothing fills it in).
    dbs().exec(Db::Report, "update zm_plan set doc_no = 'MP-R-away' where doc_no = 'MP-R'");
    dbs().exec(Db::Report, "update zm_plan_detail set plan_id = null where doc_no = 'MP-R'");
    dbs().exec(Db::Report, "update zm_plan set doc_no = 'MP-R' where doc_no = 'MP-R-away'");
    // Confirms the setup. If the lines still had their plan_id, the load below would pass without
    // showing that they are found by plan number.
    ASSERT_EQ(dbs()
                  .scalar(Db::Report, "select count(*) from zm_plan_detail where doc_no = 'MP-R' "
                                      "and plan_id is null")
                  .toInt(),
              2);
    const zm::PlanReportData data = zm::loadPlanReport(module->reportConnection, id);
    EXPECT_EQ(data.docNo, "MP-R");
    EXPECT_EQ(data.typeName, "ผลิตตามคำสั่งซื้อ");
    EXPECT_EQ(data.urgencyName, "ด่วน");
    // The header's status is the first line's (zm_plan_item_status), not the
    // plan's ("เสร็จสิ้น").
    EXPECT_EQ(data.statusName, "ผลิตเสร็จ");
    ASSERT_EQ(data.lines.size(), 2);
    // Parsed on both sides, so amounts are compared and not the way they are written.
    EXPECT_EQ(Money::parse(data.lines[0].orderQty), Money::parse("12.25"));

    // A plan without lines prints its header and the signatures alone.
    const int empty = storePlan("MP-EMPTY", QDate(2026, 12, 1));
    const zm::PlanReportData none = zm::loadPlanReport(module->reportConnection, empty);
    EXPECT_EQ(none.docNo, "MP-EMPTY");
    EXPECT_TRUE(none.lines.isEmpty());
    QTemporaryDir dir;
    const auto report = zm::buildPlanReport(none, QString(), QImage());
    ASSERT_TRUE(report->renderToPdf(dir.filePath("empty.pdf")));
    const QString text = pdfText(dir.filePath("empty.pdf"));
    EXPECT_EQ(countThai(text, "MP-EMPTY"), 1);
    EXPECT_EQ(countThai(text, "ผู้อนุมัติ"), 1);
    EXPECT_EQ(countThai(text, "หน้า 1/1"), 1);
}

// The header's "สถานะ" prints the line status the print-out starts with,
// whatever the plan's own status and the other lines' statuses are.
TEST_F(PlanPrintTest, TheHeadersStatusIsTheFirstLinesStatus) {
    // One plan to print. The statuses are picked so that a wrong source shows: in the first case
    // the plan's own status is "รอดำเนินการ" and the second line's "กำลังผลิต". In the second case
    // "ผลิตเสร็จ" is what the plan's 3 would read if it were looked up among the line statuses.
    struct Case {
        int planStatus;
        QList<int> lineStatuses;
        const char* shown;    // next to "สถานะ"
        QStringList notShown; // on no part of the page
    };
    const QList<Case> cases{
        {1, {3, 2}, "ผลิตเสร็จ", {"รอดำเนินการ", "กำลังผลิต"}},
        {3, {1}, "รอผลิต", {"เสร็จสิ้น", "ผลิตเสร็จ"}},
    };
    QTemporaryDir dir;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        QList<StoredLine> lines;
        for (int status : c.lineStatuses)
            lines << StoredLine{.status = status};
        // The running number keeps both the plan numbers and the PDF names apart: MP-S1, then
        // MP-S2.
        const QString docNo = QString("MP-S%1").arg(++n);
        const int id = storePlan(docNo, QDate(2026, 12, 1), lines, 1, 1, c.planStatus);
        const auto report = zm::buildPlanReport(zm::loadPlanReport(module->reportConnection, id),
                                                QString(), QImage());
        const QString pdf = dir.filePath(docNo + ".pdf");
        ASSERT_TRUE(report->renderToPdf(pdf));
        const QString text = pdfText(pdf);
        EXPECT_EQ(countThai(text, "สถานะ"), 1);
        EXPECT_EQ(countThai(text, QString::fromUtf8(c.shown)), 1) << text.toStdString();
        for (const QString& other : c.notShown)
            EXPECT_EQ(countThai(text, other), 0) << other.toStdString();
    }
    // Without lines there is no line status to print.
    const int empty = storePlan("MP-S0", QDate(2026, 12, 1), {}, 1, 1, 2);
    const zm::PlanReportData none = zm::loadPlanReport(module->reportConnection, empty);
    EXPECT_TRUE(none.statusName.isEmpty());
}

// --- long names and Thai marks on the rendered page ------------------------

// The first line's boxes on the page, in millimetres from the paper's corner:
// the 10 mm margins, the 45 mm page header, then the 7 mm rows.
const QRectF kFirstNameBox(10 + 46, 10 + 45, 62, 7);
// Reaches from 228 to 287 mm across and from 55 to 62 mm down, in the same row as the name box,
// which spans 56 to 118 mm.
const QRectF kFirstCustomerBox(10 + 218, 10 + 45, 59, 7);

// Converts millimetres to pixels at 25.4 mm to the inch. toAlignedRect rounds outwards, so the box
// never loses a partly covered pixel: at 200 dpi the name box's edges at 56 and 118 mm, 440.9 and
// 929.1 pixels, become 440 and 930.
QRect pixels(const QRectF& mm, double dpi) {
    const double px = dpi / 25.4;
    return QRectF(mm.left() * px, mm.top() * px, mm.width() * px, mm.height() * px).toAlignedRect();
}

// Builds a one-line plan in memory. Everything but the two names is fixed, so two pages made from
// it can differ only through the names.
zm::PlanReportData planWith(const QString& itemName, const QString& customerName) {
    zm::PlanReportData data;
    data.docNo = "MP6912-0001";
    data.planDate = QDate(2026, 12, 14);
    zm::PlanReportLine line;
    line.itemCode = "1110000000001";
    line.itemName = itemName;
    line.itemUnit = "ชิ้น";
    line.customerName = customerName;
    line.orderQty = line.stockQty = line.deliverQty = line.remainQty = "1";
    data.lines << line;
    return data;
}

// value(0) yields a null image when nothing was rendered, instead of reading past the end of the
// list.
QImage firstPage(const zm::PlanReportData& data, double dpi = 200) {
    return zm::buildPlanReport(data, QString(), QImage())->renderToImages(dpi).value(0);
}

TEST_F(PlanPrintTest, LongNamesEndInAnEllipsisWithWholeCharacters) {
    const QString name =
        QStringLiteral("ปูนผงเอสซีจี ปอร์ตแลนด์ประเภท 1 (P) ชนิดพิเศษสำหรับงานก่อสร้างทั่วไป 50 กก.");
    const QString customer = QStringLiteral("บริษัท เพลวันโต คอนกรีตผสมเสร็จ (ประเทศไทย) จำกัด");
    const zm::PlanReportData data = planWith(name, customer);
    const auto report = zm::buildPlanReport(data, QString(), QImage());

    // What the page draws of the two names: a start of whole characters and "…".
    QStringList shown;
    for (const zm::report::PageText& t : report->pageTexts().value(0))
        if (t.text == name || t.text == customer)
            shown << t.shown;
    // Each name must be drawn exactly once on the page. The loop below also relies on the order,
    // item name before customer, to pair each shown text with its full one.
    ASSERT_EQ(shown.size(), 2);
    const QString full[] = {name, customer};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(shown[i].toStdString());
        ASSERT_TRUE(shown[i].endsWith(QChar(0x2026)));
        // The ellipsis is a single character, so dropping one leaves just the part of the name
        // that was kept.
        const QString start = shown[i].chopped(1);
        // Keeps the next check meaningful, since an empty start would match whatever the name is.
        ASSERT_GT(start.size(), 5);
        EXPECT_TRUE(full[i].startsWith(start));
        // Looks at the first character cut off. Cutting "ปูน" after "ป" would leave the vowel mark
        // first, which has no base letter and gives an empty string.
        EXPECT_NE(zmtest::thaiBaseLetters(full[i].mid(start.size(), 1)), QString())
            << "the next character is a letter, not a mark of the last one shown";
    }

    // On the rendered page the boxes hold exactly those starts drawn whole:
    // the same pixels as the plan whose names are those texts.
    const double dpi = 200;
    const QImage page = firstPage(data, dpi);
    const QImage same = firstPage(planWith(shown[0], shown[1]), dpi);
    for (const QRectF& box : {kFirstNameBox, kFirstCustomerBox}) {
        // The crop is 3 pixels wider than the box on each side, so ink spilling over the edge is
        // seen. The check on the ink's bounds then allows 1 pixel: for the name box the crop
        // starts at 437 and ink may start at 439.
        const QRect r = pixels(box, dpi).adjusted(-3, -3, 3, 3);
        EXPECT_EQ(page.copy(r), same.copy(r));
        EXPECT_TRUE(pixels(box, dpi).adjusted(-1, -1, 1, 1).contains(zmtest::inkBounds(page, r)));
    }
    // The ellipsis is in the PDF's text too.
    QTemporaryDir dir;
    ASSERT_TRUE(report->renderToPdf(dir.filePath("plan.pdf")));
    const QString text = pdfText(dir.filePath("plan.pdf"));
    EXPECT_EQ(text.count(QChar(0x2026)), 2) << text.toStdString();
}

TEST_F(PlanPrintTest, ThaiMarksOfTheLinesArePrinted) {
    // Marks above (tone marks, upper vowels) and below (lower vowels) in
    // names that fit their boxes, against the same names without them.
    const QString name = QStringLiteral("ท่อระบายน้ำคอนกรีต กิ๊ฟล๊อก ปู่");
    const QString customer = QStringLiteral("บริษัท ปูนซู่ จำกัด");
    // The minimum of 60 mark pixels below goes with this resolution; at a lower one the same marks
    // cover fewer pixels.
    const double dpi = 300;
    const QImage marked = firstPage(planWith(name, customer), dpi);
    // The same page with the marks taken out of both names, so what differs between the two crops
    // can be put down to the marks.
    const QImage bare =
        firstPage(planWith(zmtest::thaiBaseLetters(name), zmtest::thaiBaseLetters(customer)), dpi);
    for (const QRectF& box : {kFirstNameBox, kFirstCustomerBox}) {
        SCOPED_TRACE(box.left());
        const QRect r = pixels(box, dpi);
        const zmtest::MarkInk ink = zmtest::markInk(marked.copy(r), bare.copy(r));
        // The base letters' bounds are the reference for the comparisons below, which would mean
        // nothing without them.
        ASSERT_FALSE(ink.base.isNull());
        EXPECT_GT(ink.markPixels, 60);
        // Within the box, over the letters.
        EXPECT_GE(ink.marks.top(), 0);
        // Two pixels of play on either side, since a mark may stand slightly past the outermost
        // letter.
        EXPECT_GE(ink.marks.left(), ink.base.left() - 2);
        EXPECT_LE(ink.marks.right(), ink.base.right() + 2);
        // Image rows count downwards, so a smaller top lies higher. The lower marks are compared
        // with the middle of the letters, not with their bottom edge.
        EXPECT_LT(ink.marks.top(), ink.base.top()) << "marks above the letters";
        EXPECT_GT(ink.marks.bottom(), ink.base.center().y()) << "and below them";
    }
}

TEST_F(PlanPrintTest, ThePreviewExportsTheLinesToExcel) {
    // setPath applies to the whole process and stays in force after this test, so the directory is
    // static and outlives it.
    static QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QList<StoredLine> lines;
    for (int i = 1; i <= 3; ++i) {
        StoredLine l;
        l.item = QString("11100000%1").arg(i, 5, 10, QChar('0'));
        l.itemName = QString("สินค้าทดสอบ %1").arg(i);
        l.order = QString::number(1000 + i) + ".25";
        l.remain = "0.5";
        lines << l;
    }
    storePlan("MP6912-0043", QDate(2026, 12, 14), lines);
    zm::PlanEntryDialog entry;
    entry.openStoredPlan("MP6912-0043");
    entry.show();

    QTemporaryDir dir;
    const QString xls = dir.filePath("plan.xls");
    {
        ModalScript script;
        script.then("ReportPreview", [&](QDialog& d) {
            auto* excel = d.findChild<QAction*>("ActExportExcel");
            EXPECT_NE(excel, nullptr);
            if (excel) {
                dialogs->expectSaveFile(xls);
                excel->trigger();
            }
            d.reject();
            return d.result();
        });
        entry.printButton->click();
        EXPECT_TRUE(script.done());
    }
    dialogs->expectDone();
    // Read back by an independent reader: one sheet, the captions, three rows.
    const QList<QList<QJsonArray>> rows = planttest::readXlsWithSheetJs(xls);
    ASSERT_EQ(rows.size(), 4);
    const QStringList captions = {"รหัสสินค้า", "ชื่อสินค้า", "หน่วยนับ", "ยอดสั่ง",
                                  "คงคลัง",   "สั่งแล้ว",  "ผลิตเพิ่ม", "ลูกค้า"};
    // value(c) gives an empty array for a missing cell, so a short caption row fails the
    // comparison instead of reading out of range.
    for (int c = 0; c < captions.size(); ++c)
        EXPECT_EQ(rows[0].value(c).at(1).toString(), captions[c]) << c;
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].at(0).at(1).toString(), lines[i - 1].item);
        EXPECT_EQ(rows[i].at(1).at(1).toString(), lines[i - 1].itemName);
        EXPECT_EQ(rows[i].at(3).at(0).toString(), "n") << "a number";
        // Quarters are exact in binary, so 1001.25 survives the file unchanged.
        EXPECT_DOUBLE_EQ(rows[i].at(3).at(1).toDouble(), 1000 + i + 0.25);
        // The pattern gives "1,001.25" to "1,003.25" and holds for single-digit i.
        EXPECT_EQ(rows[i].at(3).at(2).toString(), QString("1,00%1.25").arg(i));
        EXPECT_DOUBLE_EQ(rows[i].at(6).at(1).toDouble(), 0.5);
        EXPECT_EQ(rows[i].at(7).at(1).toString(), "บริษัท เพลวันโต จำกัด");
    }
}

TEST_F(PlanPrintTest, ANewPlanMustBeSavedBeforeItPrints) {
    zm::PlanEntryDialog entry;
    // The number is merely shown; no plan is stored under it, so there is nothing for the report
    // to read.
    entry.openNewPlan("MP6912-0100");
    entry.show();
    int previews = 0;
    // Counts and closes a preview that should not appear, so the test fails instead of hanging.
    zm::setModalHandler([&](QDialog& d) {
        ++previews;
        d.reject();
        return d.result();
    });
    dialogs->expect(zm::MsgKind::Warning, "ต้องบันทึกแผนก่อนจึงจะพิมพ์ได้");
    entry.printButton->click();
    // Taken out before the test returns, because the handler refers to the local counter.
    zm::setModalHandler(nullptr);
    dialogs->expectDone();
    EXPECT_EQ(previews, 0) << "no blank form";
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}

} // namespace
