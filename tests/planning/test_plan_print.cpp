// The plan print-out, from the entry screen's "พิมพ์" through the preview's
// PDF export, read back with pdftotext.

#include "PlanningFixture.h"

#include "support/ThaiText.h"

#include <QAction>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>

using namespace plantest;
using zmtest::countThai;
using zmtest::pdfPageCount;
using zmtest::pdfText;

namespace {

class PlanPrintTest : public PlanningTest {};

TEST_F(PlanPrintTest, ATwoPagePlanHasItsHeaderOnEveryPageAndTheSignaturesOnceAtTheEnd) {
    writeInstallation({"CompanyName=บริษัท เซลโมรัน คอนกรีต จำกัด"});
    const QDate planDate(2026, 12, 14);
    QList<StoredLine> lines;
    for (int i = 1; i <= 25; ++i) {
        StoredLine l;
        l.item = QString("11100000%1").arg(i, 5, 10, QChar('0'));
        l.itemName = QString("สินค้าทดสอบ %1").arg(i);
        l.order = QString::number(1000 + i) + ".5";
        l.stock = QString::number(i);
        l.deliver = "0";
        l.remain = QString::number(1000 + i - i) + ".5";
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
                preview->updatePreview();
                previewPages = preview->pageCount();
            }
            auto* exportPdf = d.findChild<QAction*>("ActExportPdf");
            EXPECT_NE(exportPdf, nullptr);
            if (exportPdf) {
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

    ASSERT_EQ(pdfPageCount(pdf), 2);
    EXPECT_EQ(previewPages, 2);
    const QString pages[] = {pdfText(pdf, 1), pdfText(pdf, 2)};
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p + 1);
        const QString& t = pages[p];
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
    EXPECT_EQ(countThai(pages[0] + pages[1], "สินค้าทดสอบ"), 25);
    EXPECT_TRUE(pages[1].contains(QRegularExpression("(^|\\s)25\\s")));
}

TEST_F(PlanPrintTest, TheReportReadsThePlanWithItsLinesAndNames) {
    const int id = storePlan("MP-R", QDate(2026, 12, 1),
                             {StoredLine{.order = "12.25", .status = 3}, StoredLine{}}, 1, 2, 3);
    storePlan("MP-OTHER", QDate(2026, 12, 1), {StoredLine{}});
    // Lines another program wrote carry the plan number only, no plan_id (the
    // header is away for a moment so that nothing fills it in).
    dbs().exec(Db::Report, "update zm_plan set doc_no = 'MP-R-away' where doc_no = 'MP-R'");
    dbs().exec(Db::Report, "update zm_plan_detail set plan_id = null where doc_no = 'MP-R'");
    dbs().exec(Db::Report, "update zm_plan set doc_no = 'MP-R' where doc_no = 'MP-R-away'");
    ASSERT_EQ(dbs()
                  .scalar(Db::Report, "select count(*) from zm_plan_detail where doc_no = 'MP-R' "
                                      "and plan_id is null")
                  .toInt(),
              2);
    const zm::PlanReportData data = zm::loadPlanReport(module->reportConnection, id);
    EXPECT_EQ(data.docNo, "MP-R");
    EXPECT_EQ(data.typeName, "ผลิตตามคำสั่งซื้อ");
    EXPECT_EQ(data.urgencyName, "ด่วน");
    EXPECT_EQ(data.statusName, "เสร็จสิ้น");
    ASSERT_EQ(data.lines.size(), 2);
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

TEST_F(PlanPrintTest, ANewPlanMustBeSavedBeforeItPrints) {
    zm::PlanEntryDialog entry;
    entry.openNewPlan("MP6912-0100");
    entry.show();
    int previews = 0;
    zm::setModalHandler([&](QDialog& d) {
        ++previews;
        d.reject();
        return d.result();
    });
    dialogs->expect(zm::MsgKind::Warning, "ต้องบันทึกแผนก่อนจึงจะพิมพ์ได้");
    entry.printButton->click();
    zm::setModalHandler(nullptr);
    dialogs->expectDone();
    EXPECT_EQ(previews, 0) << "no blank form";
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}

} // namespace
