// The Plant 2 data window and the material use window as the user meets them:
// dates typed into the search bar, rows clicked, buttons pressed, the report
// previews exported to PDF and read back with pdftotext, the spreadsheet read
// back by SheetJS.

#include "PlantTestKit.h"

#include "data/PickerChoices.h"
#include "plant/MaterialUseWindow.h"
#include "plant/Plant2DataWindow.h"
#include "plant/ProductionReport.h"
#include "ui/BusyPointer.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>

// Cases name only the fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace planttest;
using zmtest::comparableThai;
using zmtest::containsThai;

namespace {

// The numbers rise with the letters, so a sorted list of found dockets can be compared with A to D
// directly.
const QString kDocketA = "SN0000001", kDocketB = "SN0000002", kDocketC = "SN0000003",
              kDocketD = "SN0000004";

// Four dockets over four days. A: two batches with the accelerator; B: one
// batch without it, weighed at the last second of its day; C: three batches
// whose accelerator sums to 12,345 ml; D: one batch of another product.
void fourDockets() {
    addTwoBatchDocket();
    // Each material has its target, its actual weight and its stored deviation. For water the
    // stored 4 differs from 185 - 180 = 5, which tells a report that calculates the deviation from
    // one that prints the stored value. Cemt2 and the admixtures are left out and must come back
    // as 0.
    addBatch({"DV0000002",
              kDocketB,
              at(2026, 12, 2, 23, 59, 59),
              "10:15:00",
              "2220000000240",
              "48216",
              {{"Agg1", {200, 201, 1}},
               {"Agg2", {468, 475, 7}},
               {"Agg3", {312, 310, -2}},
               {"Agg4", {920, 907, -13}},
               {"Cemt1", {300, 299, -1}},
               {"Cemt3", {50, 52, 2}},
               {"Water", {180, 185, 4}}}});
    // Batches a minute apart with equal weights, except for the last accelerator amount: 4000 +
    // 4000 + 4345 = 12,345 ml. As 12.345 litres it lies halfway between two printable values and
    // so tests the rounding.
    for (int i = 0; i < 3; ++i)
        addBatch({"DV0000003",
                  kDocketC,
                  at(2026, 12, 3),
                  QString("09:0%1:00").arg(i),
                  "2220000000240",
                  QString::number(48300 + i),
                  {{"Agg1", {100, 100, 0}},
                   {"Agg2", {200, 200, 0}},
                   {"Agg3", {100, 100, 0}},
                   {"Agg4", {500, 500, 0}},
                   {"Cemt1", {250, 250, 0}},
                   {"Cemt2", {10, 10, 0}},
                   {"Addmix2", {4000, i == 2 ? 4345 : 4000, 0}}}});
    addBatch({"DV0000004",
              kDocketD,
              at(2026, 12, 4),
              "14:00:00",
              "2220000000180",
              "48400",
              {{"Agg1", {150, 150, 0}},
               {"Agg2", {300, 300, 0}},
               {"Agg3", {200, 200, 0}},
               {"Agg4", {700, 700, 0}},
               {"Cemt1", {220, 220, 0}},
               {"Cemt2", {20, 20, 0}},
               {"Addmix2", {1000, 1000, 0}}}});
    // The dockets below refer to this customer by C1, and the actual weights report prints its
    // name.
    dbs().exec(Db::Plant, "insert into Customers (CustomerID, Name) values "
                          "('C1', 'บริษัท ก่อสร้างไทยเจริญ จำกัด')");
    addDocket({"DV0000001", kDocketA, 1.5, "240 ksc", "C1", 1.5, "T-11", "หมู่บ้านสุขใจ", "op1",
               at(2026, 12, 1), "07:45"});
    // The docket's time is 10:05 while its batch was weighed at 10:15:00. The actual weights
    // report prints both in different places, so the two cannot be mixed up unnoticed.
    addDocket({"DV0000002", kDocketB, 2, "240 ksc", "C1", 2, "T-17", "ถนนเลียบคลอง", "operator1",
               at(2026, 12, 2), "10:05"});
    addDocket({"DV0000003", kDocketC, 2.5, "240 ksc", "C1", 2.5, "T-11", "โรงเรียนบ้านนา", "op1",
               at(2026, 12, 3), "09:00"});
    addDocket({"DV0000004", kDocketD, 1, "180 ksc", "C1", 1, "T-20", "วัดใหม่", "op1",
               at(2026, 12, 4), "14:00", "2220000000180"});
    // The material use window shows these stored summaries, and there are rows for dockets A and B
    // alone. No accelerator is given, so that column is expected blank. B has a GRDocNo and A has
    // none.
    dbs().exec(Db::Plant, "insert into BatchSumDocket (DocketID, DocketNum, Batch_Date, "
                          "Batch_Time, MixDesign, Cemt1, Cemt2, Agg1, Agg2, Agg4, GRDocNo, "
                          "Agg1SP, Agg1Er, Water, WaterSP, WaterEr, CounterBatch) values "
                          "('DV0000001', 'SN0000001', '2026-12-01', '07:49:00', '2220000000240',"
                          " 600, 61, 400, 941, 1836, NULL, 400, 0, 362, 360, 2, '48214'),"
                          "('DV0000002', 'SN0000002', '2026-12-02', '10:15:00', '2220000000240',"
                          " 299, 0, 201, 475, 907, 'GR6912-0007', 200, 1, 185, 180, 4, '48216')");
}

// Keeps the four dockets and an open window ready for each test. The grid stays empty until a test
// searches, which the tests of the empty grid rely on.
class Plant2Test : public BatchBrowserTest {
protected:
    // The dockets are stored before the window is built, so it cannot open on a half-filled
    // database.
    void SetUp() override {
        BatchBrowserTest::SetUp();
        fourDockets();
        window = std::make_unique<zm::Plant2DataWindow>();
        show(*window);
    }
    // Destroys the window before the base class takes down what the window may still be using.
    void TearDown() override {
        window.reset();
        BatchBrowserTest::TearDown();
    }

    // Covers exactly the four days of the dockets, so tests that call it can count on four rows.
    void searchAll() { search(*window->searchBar, QDate(2026, 12, 1), QDate(2026, 12, 4)); }

    std::unique_ptr<zm::Plant2DataWindow> window;
};

TEST_F(Plant2Test, OpensWithTodayAndItsCaptions) {
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("ข้อมูล Plant2"));
    EXPECT_EQ(window->objectName(), "Plant2Form");
    EXPECT_EQ(window->searchBar->firstDate(), QDate::currentDate());
    EXPECT_EQ(window->searchBar->secondDate(), QDate::currentDate());
    EXPECT_EQ(window->exportButton->text(), "ส่งออก Excel");
    EXPECT_EQ(window->productionReportButton->text(), "พิมพ์iรายงานการผลิด");
    EXPECT_EQ(window->actualWeightsButton->text(), "พิมพ์");
    EXPECT_EQ(window->closeButton->text(), "ปิด");
    QStringList captions;
    for (int c = 1; c < window->docketGrid->view()->model()->columnCount(); ++c)
        captions << window->docketGrid->view()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(captions,
              (QStringList{"เลขที่เอกสาร", "วันที่", "สินค้า", "Name1", "กำลังอัด", "ปริมาณการผลิต", "ปูนไฮบริด",
                           "ปูน p1", "ทราย", "หิน 3/4", "หิน 3/8", "plastocrete", "sika"}));
}

TEST_F(Plant2Test, SearchesTheDaysFromTheFirstDateToTheEndOfTheSecond) {
    const struct {
        QDate first, second;
        QStringList dockets;
    } cases[] = {
        {QDate(2026, 12, 1), QDate(2026, 12, 4), {kDocketA, kDocketB, kDocketC, kDocketD}},
        // The second date first: told and not searched, the list stays.
        {QDate(2026, 12, 4), QDate(2026, 12, 1), {kDocketA, kDocketB, kDocketC, kDocketD}},
        {QDate(2026, 12, 2), QDate(2026, 12, 2), {kDocketB}}, // 23:59:59 is still that day
        {QDate(2026, 12, 3), QDate(2026, 12, 3), {kDocketC}},
        {QDate(2026, 12, 5), QDate(2026, 12, 31), {}},
    };
    for (const auto& c : cases) {
        if (c.second < c.first)
            dialogs->expect(zm::MsgKind::Warning, zm::reversedRangeText());
        search(*window->searchBar, c.first, c.second);
        QStringList got;
        for (int r = 0; r < window->docketGrid->rowCount(); ++r)
            got << window->docketGrid->model()->value(r, "DocketNum").toString();
        got.sort();
        EXPECT_EQ(got, c.dockets) << c.first.toString().toStdString() << " - "
                                  << c.second.toString().toStdString();
        EXPECT_EQ(window->docketGrid->shownRowCount(), int(c.dockets.size()));
    }
    dialogs->expectDone();
    EXPECT_EQ(dialogs->shown().size(), 1);
}

// The sand column adds Agg2 and Agg3, for docket A 941 + 624 = 1,565. The accelerator is stored in
// millilitres and shown in litres with halves rounded up: 2,605 ml becomes 2.61. Sums run over all
// batches of a docket, so C shows 3 x 250 = 750.00 for Cemt1.
TEST_F(Plant2Test, ShowsEachDocketsSumsInTheCurrencyFormat) {
    searchAll();
    ASSERT_EQ(window->docketGrid->rowCount(), 4);
    zm::DataGrid& g = *window->docketGrid;
    const struct {
        QString docket;
        QStringList texts; // Batch_Date, Name1, MixGroup, QtyDocket, Cemt1, Cemt2, sand, Agg4,
                           // Agg1, plastocrete, sika
    } cases[] = {
        {kDocketA,
         {"01/12/2026", "คอนกรีตผสมเสร็จ 240 ksc", "240 ksc", "1.50", "600.00", "61.00", "1,565.00",
          "1,836.00", "400.00", "0.00", "2.61"}},
        // No accelerator at all: sika 0.00.
        {kDocketB,
         {"02/12/2026", "คอนกรีตผสมเสร็จ 240 ksc", "240 ksc", "2.00", "299.00", "0.00", "785.00",
          "907.00", "201.00", "0.00", "0.00"}},
        // 12,345 ml of accelerator: 12.35 litres.
        {kDocketC,
         {"03/12/2026", "คอนกรีตผสมเสร็จ 240 ksc", "240 ksc", "2.50", "750.00", "30.00", "900.00",
          "1,500.00", "300.00", "0.00", "12.35"}},
        {kDocketD,
         {"04/12/2026", "คอนกรีตผสมเสร็จ 180 ksc", "180 ksc", "1.00", "220.00", "20.00", "500.00",
          "700.00", "150.00", "0.00", "1.00"}},
    };
    // Same order as the texts of each case, because the two lists are compared by position.
    const QStringList fields = {"Batch_Date", "Name1", "MixGroup", "QtyDocket",   "Cemt1", "Cemt2",
                                "sand",       "Agg4",  "Agg1",     "plastocrete", "sika"};
    for (const auto& c : cases) {
        const int row = rowOf(g, "DocketNum", c.docket);
        QStringList got;
        for (const QString& f : fields)
            got << g.cellText(row, f);
        EXPECT_EQ(got, c.texts) << c.docket.toStdString();
    }
}

TEST_F(Plant2Test, ClickingRowsTogglesTheirTicksAndTheHeaderBoxTicksAll) {
    searchAll();
    zm::DataGrid& g = *window->docketGrid;
    const int a = rowOf(g, "DocketNum", kDocketA), c = rowOf(g, "DocketNum", kDocketC);
    clickRow(g, c);
    clickRow(g, a);
    // Ticked rows come back in the order of the clicks, not of the grid; the production report's
    // keys follow the same order.
    EXPECT_EQ(g.checkedRows(), (QList<int>{c, a}));
    clickRow(g, c); // a second click clears only that row
    EXPECT_EQ(g.checkedRows(), (QList<int>{a}));
    // One row is already ticked here, so the header box must add the other three and not reverse
    // each tick.
    clickHeaderBox(g);
    EXPECT_EQ(g.checkedCount(), 4);
    clickHeaderBox(g);
    EXPECT_EQ(g.checkedCount(), 0);
}

// Ticks C, A and D and leaves B out, then follows the report from the lot prompts to the printed
// page. Ticking order and printing order differ on purpose of the check: the keys keep the clicks,
// the lines go by date.
TEST_F(Plant2Test, ProductionReportOfThreeTickedDockets) {
    searchAll();
    zm::DataGrid& g = *window->docketGrid;
    // Ticked in another order than they are printed.
    clickRow(g, rowOf(g, "DocketNum", kDocketC));
    clickRow(g, rowOf(g, "DocketNum", kDocketA));
    clickRow(g, rowOf(g, "DocketNum", kDocketD));

    const QString pdf = path("production.pdf");
    // Three prompts and no more: no lot is asked for fly ash or Plastocrete, whose columns print
    // 0.00 in every line.
    dialogs->expectInput("Lot ปูน Hybrid", "H-01");
    dialogs->expectInput("Lot ปูน P1", "P1-02");
    dialogs->expectInput("Lot Sika", "S-03");
    exportNextPreviewTo(pdf);
    click(window->productionReportButton);
    dialogs->expectDone();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(previewName, "ReportPreview");
    // Docket numbers quoted and separated by commas, in the order they were ticked.
    EXPECT_EQ(window->reportedKeys, "'SN0000003','SN0000001','SN0000004'");

    ASSERT_EQ(dialogs->inputs().size(), 3);
    for (const auto& in : dialogs->inputs())
        EXPECT_EQ(in.caption, "กรุณากรอก");
    // The first lot starts empty, while the other two are prefilled with the same text.
    EXPECT_EQ(dialogs->inputs()[0].defaultText, "");
    EXPECT_EQ(dialogs->inputs()[1].defaultText, "01/08/64");
    EXPECT_EQ(dialogs->inputs()[2].defaultText, "01/08/64");

    const QString text = pdfRows(pdf);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(zmtest::pdfPageCount(pdf), 1);
    for (const QString& fixed :
         {zm::plant::kProductionTitle, QString("เพล้นท์ 2"), QString("FM-PD-002"), QString("REV.01"),
          QString("บังคับใช้วันที่ 4/8/2564"), QString("นามลูกค้า"), QString("ปริมาณวัตถุดิบที่ใช้"),
          QString("Plastocrete907"), QString("SikamentF2"), QString("เลขที่เอกสาร"),
          QString("ผู้ตรวจสอบ"), QString("ผู้อนุมัติ")})
        EXPECT_TRUE(containsThai(text, fixed)) << fixed.toStdString();
    // The first printed docket's date and product name head the report.
    EXPECT_TRUE(containsThai(text, "วันที่ 1 ธันวาคม 2569")) << text.toStdString();
    EXPECT_TRUE(containsThai(text, "คอนกรีตผสมเสร็จ 240 ksc"));
    // Docket D is of the 180 ksc product, yet the heading names just the first printed docket's
    // product. D's own line still shows its group, 180 ksc.
    EXPECT_FALSE(containsThai(text, "คอนกรีตผสมเสร็จ 180 ksc"));

    // The three lines in date order, and no fourth.
    const QStringList lines = {
        joined({"DV0000001", "240 ksc", "1.50", "600.00", "61.00", "0.00", "941.00", "1,836.00",
                "400.00", "0.00", "2.61"}),
        joined({"DV0000003", "240 ksc", "2.50", "750.00", "30.00", "0.00", "600.00", "1,500.00",
                "300.00", "0.00", "12.35"}),
        joined({"DV0000004", "180 ksc", "1.00", "220.00", "20.00", "0.00", "300.00", "700.00",
                "150.00", "0.00", "1.00"}),
    };
    const QString flat = comparableThai(text);
    // Starting at -1 makes a missing line fail too: indexOf() then gives -1, which is not greater.
    // Each line found must lie behind the one before it, which proves the date order.
    int last = -1;
    for (const QString& line : lines) {
        const int at = flat.indexOf(comparableThai(line));
        EXPECT_GT(at, last) << line.toStdString() << "\n" << text.toStdString();
        last = at;
    }
    EXPECT_FALSE(containsThai(text, "DV0000002"));
    // Their totals; the lots asked, and the last docket's date for the aggregates.
    EXPECT_EQ(countRow(text, joined({"รวม", "5.00", "1,570.00", "111.00", "0.00", "1,841.00",
                                     "4,036.00", "850.00", "0.00", "15.96"})),
              1)
        << text.toStdString();
    // The date here has the Gregorian year, unlike the Buddhist 2569 in the heading. Materials
    // without a prompt leave no text in this row, so S-03 follows the dates directly.
    EXPECT_EQ(countRow(text, joined({"LOT.NO", "H-01", "P1-02", "04/12/2026", "04/12/2026",
                                     "04/12/2026", "S-03"})),
              1);

    // A4 landscape.
    QProcess info;
    // Needs the pdfinfo tool on the machine. It gives the page size in points of 1/72 inch, so 297
    // mm is 841.9 and 210 mm is 595.3.
    info.start("pdfinfo", {pdf});
    info.waitForFinished();
    const QString pdfInfo = QString::fromUtf8(info.readAllStandardOutput());
    const auto size = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+)").match(pdfInfo);
    ASSERT_TRUE(size.hasMatch()) << pdfInfo.toStdString();
    EXPECT_NEAR(size.captured(1).toDouble(), 841.9, 0.5);
    EXPECT_NEAR(size.captured(2).toDouble(), 595.3, 0.5);
}

// Prints the same docket twice in one window, first with a picture set in ZM.ini and then with the
// file removed. The file is written after the window has opened, so the setting has to be looked
// up for each report and not once at the start.
TEST_F(Plant2Test, ProductionReportHeadsWithTheInstallationsPictureOrOurOwn) {
    searchAll();
    clickRow(*window->docketGrid, 0);
    QImage logo(200, 120, QImage::Format_RGB32);
    // A strong red that can be counted in the rendered page; the built-in picture must show none
    // of it.
    logo.fill(QColor(220, 20, 20));
    const QString logoPath = path("logo.png");
    ASSERT_TRUE(logo.save(logoPath));
    const QString ini = QDir(dbs().configDir()).filePath("ZM.ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(("[INSTALLATION]\nCompanyLogo=" + logoPath + "\n").toUtf8());
    f.close();

    // The picture's box: 40 x 24 mm at the top left, inside the 10 mm margins.
    auto pictureBox = [](const QImage& page) {
        // Pixels per millimetre, taken from the width of a landscape A4 page, so the box fits
        // whatever resolution the page was rendered at.
        const double px = page.width() / 297.0;
        return QRect(qRound(10 * px), qRound(10 * px), qRound(40 * px), qRound(24 * px));
    };
    auto redPixels = [](const QImage& page, const QRect& box) {
        int n = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = page.pixelColor(x, y);
                // The limits leave room around the fill colour 220, 20, 20 for pixels blended
                // while the picture is scaled.
                if (c.red() > 180 && c.green() < 80 && c.blue() < 80)
                    ++n;
            }
        return n;
    };
    for (bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "installation's picture" : "built-in picture");
        if (!installed)
            QFile::remove(ini);
        // The lots are of no interest here, so any prompt may be answered.
        dialogs->allowAny();
        countPreviews();
        click(window->productionReportButton);
        ASSERT_NE(window->lastReport(), nullptr);
        // value(0) gives a null image when no page was rendered, which the next check reports
        // instead of an index running out of range.
        const QImage page = window->lastReport()->renderToImages(60).value(0);
        ASSERT_FALSE(page.isNull());
        EXPECT_GT(page.width(), page.height());
        const QRect box = pictureBox(page);
        // Something must be drawn in the box in both passes. Without this, an empty corner would
        // pass as the built-in picture, since it has no red either.
        EXPECT_FALSE(zmtest::inkBounds(page, box).isEmpty());
        // The picture and the box both have the ratio 5 to 3, so the red can fill the box; a third
        // of it is enough to pass.
        if (installed)
            EXPECT_GT(redPixels(page, box), box.width() * box.height() / 3);
        else
            EXPECT_EQ(redPixels(page, box), 0);
        if (const QString dir = qEnvironmentVariable("ZM_PLANT_PNG_DIR"); !dir.isEmpty())
            page.save(dir + (installed ? "/production_logo.png" : "/production_builtin.png"));
    }
    QFile::remove(ini);
}

// An empty grid is passed over silently, whereas rows without a tick bring up a message. In both
// cases the report stops before any lot is asked or a preview opens.
TEST_F(Plant2Test, ProductionReportWantsATickAndAnEmptyGridDoesNothing) {
    countPreviews();
    click(window->productionReportButton); // nothing listed yet
    EXPECT_TRUE(dialogs->shown().isEmpty());

    searchAll();
    dialogs->expect(zm::MsgKind::Plain, "กรุณาเลือกงวดงานอย่างน้อย 1 งวดงาน");
    click(window->productionReportButton);
    dialogs->expectDone();
    EXPECT_TRUE(dialogs->inputs().isEmpty());
    EXPECT_EQ(previews, 0);
}

TEST_F(Plant2Test, ExportClosesTheScreenAlsoWhenTheSaveDialogIsCancelled) {
    searchAll();
    // An empty path stands for a cancelled save dialog; the window must close all the same and end
    // as rejected.
    dialogs->expectSaveFile(QString());
    click(window->exportButton);
    dialogs->expectDone();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_EQ(dialogs->lastSaveTitle, "บันทึกเป็น");
    EXPECT_EQ(dialogs->lastSaveDir, QDir::currentPath());
    EXPECT_EQ(dialogs->lastSaveFilter, "Excel 2003 file|*.xls");
    EXPECT_EQ(dialogs->lastSaveSuffix, "xls");
}

TEST_F(Plant2Test, ExportWritesEveryRowWithItsCaptions) {
    searchAll();
    zm::DataGrid& g = *window->docketGrid;
    clickRow(g, 0); // ticks do not narrow the export
    const QString xls = path("plant2.xls");
    dialogs->expectSaveFile(xls);
    click(window->exportButton);
    dialogs->expectDone();
    EXPECT_FALSE(window->isVisible());

    const auto rows = readXlsWithSheetJs(xls);
    // The caption row and all four dockets, although one row alone was ticked.
    ASSERT_EQ(rows.size(), 5);
    QStringList captions;
    for (const QJsonArray& c : rows[0])
        captions << c[1].toString();
    EXPECT_EQ(captions,
              (QStringList{"เลขที่เอกสาร", "วันที่", "สินค้า", "Name1", "กำลังอัด", "ปริมาณการผลิต", "ปูนไฮบริด",
                           "ปูน p1", "ทราย", "หิน 3/4", "หิน 3/8", "plastocrete", "sika"}));
    const QStringList numberFields = {"QtyDocket", "Cemt1", "Cemt2",       "sand",
                                      "Agg4",      "Agg1",  "plastocrete", "sika"};
    for (int r = 0; r < 4; ++r) {
        const QList<QJsonArray>& cells = rows[r + 1];
        ASSERT_EQ(cells.size(), 13);
        // Finds a cell by its caption, which works because the file has its columns in the order
        // of the captions. A cell holds its type, its value and its shown text.
        auto cell = [&](const QString& caption) { return cells[captions.indexOf(caption)]; };
        EXPECT_EQ(cells[0][1].toString(), g.model()->value(r, "DocketNum").toString());
        EXPECT_EQ(cell("สินค้า")[1].toString(), g.model()->value(r, "MixDesign").toString());
        EXPECT_EQ(cell("Name1")[1].toString(), g.model()->value(r, "Name1").toString());
        EXPECT_EQ(cell("กำลังอัด")[1].toString(), g.model()->value(r, "MixGroup").toString());
        EXPECT_EQ(cell("วันที่")[0].toString(), "n"); // a date, shown as the grid shows it
        EXPECT_EQ(cell("วันที่")[2].toString(), g.cellText(r, "Batch_Date"));
        for (const QString& f : numberFields) {
            const QJsonArray c = cells[g.columnIndex(f)];
            EXPECT_EQ(c[0].toString(), "n") << f.toStdString();
            // Compared with the model's value and not with the grid's text, so the file has to
            // carry real numbers and not the formatted strings.
            EXPECT_DOUBLE_EQ(c[1].toDouble(), g.model()->value(r, f).toDouble()) << f.toStdString();
        }
    }
}

TEST_F(Plant2Test, ActualWeightsOfAOneBatchDocket) {
    searchAll();
    zm::DataGrid& g = *window->docketGrid;
    // This report follows the focused row; no docket is ticked in this test.
    g.setCurrentRow(rowOf(g, "DocketNum", kDocketB));
    const QString pdf = path("actual.pdf");
    exportNextPreviewTo(pdf);
    click(window->actualWeightsButton);
    dialogs->expectDone();
    ASSERT_EQ(previews, 1);
    const QString text = pdfRows(pdf);
    ASSERT_FALSE(text.isEmpty());

    for (const QString& s :
         {QString("ค่าน้ำหนักจริงในการผลิต (Actual)"), QString("Docket ID : DV0000002"),
          QString("Date Batch :02/12/2026 10:05"), QString("จำนวน (คิว) :2.00"),
          QString("พจส :T-17"), QString("สูตร :2220000000240"), QString("กลุ่ม :240 ksc"),
          QString("GRDocNo :GR6912-0007"), QString("Customer Name : บริษัท ก่อสร้างไทยเจริญ จำกัด"),
          QString("Job Site : ถนนเลียบคลอง"), QString("วันที่ เวลา  : 02/12/2026 10:15:00"),
          QString("หน้า 1/1"), QString("ผู้พิมพ์ operator1"), QString("Water Counter")})
        EXPECT_TRUE(containsThai(text, s)) << s.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(countRow(
        text, joined({"Batch RecID", "Agg1", "Agg2", "Agg3", "SUM", "Agg4", "cemt1", "cemt2",
                      "cemt3", "cemt4", "Admix1", "Admix2", "Admix3", "Admix4"})));

    // The one batch: its targets and actual weights, the sand bins summed.
    EXPECT_EQ(countRow(text, joined({"Tar:", "200", "468", "312", "780", "920", "300", "0", "50",
                                     "0", "0", "0", "0", "0", "180", "48216"})),
              1)
        << text.toStdString();
    EXPECT_EQ(countRow(text,
                       joined({"Act:", "201", "475", "310", "785", "907", "299", "0", "52", "0",
                               "0", "0", "0", "0", "185"}),
                       true),
              1);
    // The sums are that batch's values; water's deviation is its actual
    // minus its target; the percentages have two decimals, 0 where nothing
    // was aimed at, and the sand sum's is the sum of its bins'.
    EXPECT_EQ(countRow(text, joined({"Sum Tar : ", "200", "468", "312", "780", "920", "300", "0",
                                     "50", "0", "0", "0", "0", "0", "180"})),
              1);
    EXPECT_EQ(countRow(text, joined({"Sum Act : ", "201", "475", "310", "785", "907", "299", "0",
                                     "52", "0", "0", "0", "0", "0", "185"})),
              1);
    // Water shows 185 - 180 = 5 and not the 4 stored with the batch. The sand figure adds its
    // bins, 7 - 2 = 5.
    EXPECT_EQ(countRow(text, joined({"Sum Err:", "1", "7", "-2", "5", "-13", "-1", "0", "2", "0",
                                     "0", "0", "0", "0", "5"})),
              1);
    // The sand percentage adds the rounded ones of its bins: 1.50 - 0.64 = 0.86. Dividing the
    // sums, 5 × 100 / 780, would give 0.64, and adding before rounding would give 0.85. Cemt2 has
    // a target of 0 and prints 0.00 instead of dividing by it.
    EXPECT_EQ(
        countRow(text, joined({"% Err:", "0.50", "1.50", "-0.64", "0.86", "-1.41", "-0.33", "0.00",
                               "4.00", "0.00", "0.00", "0.00", "0.00", "0.00", "2.78"})),
        1)
        << text.toStdString();

    // A look at the page itself: A4 portrait, ink where the title and the
    // summary are. ZM_PLANT_PNG_DIR keeps the picture for a person to see.
    ASSERT_NE(window->lastReport(), nullptr);
    const QList<QImage> pages = window->lastReport()->renderToImages(100);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_LT(pages[0].width(), pages[0].height());
    EXPECT_FALSE(zmtest::inkBounds(pages[0], QRect(0, 0, pages[0].width(), 80)).isEmpty());
    // Without the variable nothing is written, so an ordinary run leaves no picture behind.
    if (const QString dir = qEnvironmentVariable("ZM_PLANT_PNG_DIR"); !dir.isEmpty())
        pages[0].save(dir + "/actual_weights.png");
}

// Docket A has two batches, so the deviations and percentages must come from the sums over both
// and not from a single batch.
TEST_F(Plant2Test, ActualWeightsPercentagesOverSeveralBatches) {
    searchAll();
    zm::DataGrid& g = *window->docketGrid;
    g.setCurrentRow(rowOf(g, "DocketNum", kDocketA));
    const QString pdf = path("actual_a.pdf");
    exportNextPreviewTo(pdf);
    QAction* print = window->actualWeightsAction; // the right-click entry does the same
    print->trigger();
    dialogs->expectDone();
    const QString text = pdfRows(pdf);
    // Two blocks in Batch_Time order, then the sums over both.
    const QString flat = comparableThai(text);
    EXPECT_LT(flat.indexOf(comparableThai("07:49:00")), flat.indexOf(comparableThai("07:52:18")));
    // Targets of both batches together; the sand again joins its bins, 936 + 624 = 1,560.
    EXPECT_EQ(countRow(text, joined({"Sum Tar : ", "400", "936", "624", "1,560", "1,840", "600",
                                     "60", "0", "0", "0", "2,600", "0", "0", "360"})),
              1)
        << text.toStdString();
    EXPECT_EQ(countRow(text, joined({"Sum Err:", "0", "5", "0", "5", "-4", "0", "1", "0", "0", "0",
                                     "5", "0", "0", "2"})),
              1);
    // 5 × 100 / 936 = 0.534…; 1 × 100 / 60 = 1.666…; 5 × 100 / 2,600 = 0.192…
    EXPECT_EQ(
        countRow(text, joined({"% Err:", "0.00", "0.53", "0.00", "0.53", "-0.22", "0.00", "1.67",
                               "0.00", "0.00", "0.00", "0.19", "0.00", "0.00", "0.56"})),
        1)
        << text.toStdString();
}

TEST_F(Plant2Test, PrintWithAnEmptyGridDoesNothing) {
    countPreviews();
    click(window->actualWeightsButton);
    search(*window->searchBar, QDate(2026, 11, 1), QDate(2026, 11, 2));
    click(window->actualWeightsButton);
    EXPECT_EQ(previews, 0);
    EXPECT_TRUE(dialogs->shown().isEmpty());
}

TEST_F(Plant2Test, ADatabaseErrorGoesToTheDefaultErrorDisplayAndTheScreenStays) {
    searchAll();
    dbs().exec(Db::Plant, "rename table BatchRecords to BatchRecords_away");
    // Armed before the search that is going to fail; the message is expected to begin with the
    // word Table.
    dialogs->expectPrefix(zm::MsgKind::Error, "Table");
    search(*window->searchBar, QDate(2026, 12, 1), QDate(2026, 12, 4));
    // The table must be back under its name before the last search, which shows that the window
    // works on after the error.
    dbs().exec(Db::Plant, "rename table BatchRecords_away to BatchRecords");
    dialogs->expectDone();
    EXPECT_TRUE(window->isVisible());
    // A failed search must also release the busy pointer, or the screen would go on looking
    // occupied.
    EXPECT_FALSE(zm::BusyPointer::isBusy());
    search(*window->searchBar, QDate(2026, 12, 1), QDate(2026, 12, 4));
    EXPECT_EQ(window->docketGrid->rowCount(), 4);
}

// --- the material use window -------------------------------------------------

class MaterialUseTest : public BatchBrowserTest {
protected:
    // Stores the same four dockets as the Plant 2 tests, then opens the material use window on
    // them.
    void SetUp() override {
        BatchBrowserTest::SetUp();
        fourDockets();
        window = std::make_unique<zm::MaterialUseWindow>();
        show(*window);
    }
    void TearDown() override {
        window.reset();
        BatchBrowserTest::TearDown();
    }
    // Searches the way a user does, by typing the number and pressing the button, so the window's
    // own handling of the text is tested too.
    void findDocket(const QString& number) {
        window->docketNumberEdit->setText(number);
        click(window->findDocketButton);
    }
    std::unique_ptr<zm::MaterialUseWindow> window;
};

TEST_F(MaterialUseTest, ListsTheSummariesOfTheRangeWithTheirBatchCounts) {
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("การใช้ วัตถุดิบ"));
    EXPECT_EQ(window->docketNumberLabel->text(), "ค้นหา  SN");
    search(*window->searchBar, QDate(2026, 12, 1), QDate(2026, 12, 2));
    zm::DataGrid& g = *window->summaryGrid;
    ASSERT_EQ(g.rowCount(), 2);
    const int a = rowOf(g, "DocketNum", kDocketA);
    QStringList got;
    for (const char* f : {"DocketID", "DocketNum", "Batch_Date", "Batch_Time", "MixDesign", "bqty",
                          "hybirdcement", "p1cement", "Agg2", "Agg4", "Agg1", "accelerator"})
        got << g.cellText(a, f);
    EXPECT_EQ(got, (QStringList{"DV0000001", kDocketA, "01/12/2026", "07:49:00", "2220000000240",
                                "2", "600", "61", "941", "1,836", "400", ""}));
    EXPECT_EQ(g.cellText(rowOf(g, "DocketNum", kDocketB), "bqty"), "1");
    // A reversed range is told and not searched.
    dialogs->expect(zm::MsgKind::Warning, zm::reversedRangeText());
    search(*window->searchBar, QDate(2026, 12, 2), QDate(2026, 12, 1));
    dialogs->expectDone();
    EXPECT_EQ(g.rowCount(), 2);
    search(*window->searchBar, QDate(2026, 11, 1), QDate(2026, 11, 2));
    EXPECT_EQ(g.rowCount(), 0);
    EXPECT_FALSE(g.isCheckable());
}

// The number has to match as a whole: SN00000 begins all four docket numbers and still finds
// nothing, and an empty field does not list everything. The hit comes first, so the later cases
// also show that its row is taken away again.
TEST_F(MaterialUseTest, DocketNumberSearch) {
    const struct {
        QString typed;
        int rows;
    } cases[] = {{kDocketB, 1}, {"SN9999999", 0}, {"", 0}, {"SN00000", 0}};
    for (const auto& c : cases) {
        findDocket(c.typed);
        EXPECT_EQ(window->summaryGrid->rowCount(), c.rows) << c.typed.toStdString();
        if (c.rows == 1) {
            EXPECT_EQ(window->summaryGrid->model()->value(0, "DocketNum").toString(), c.typed);
        }
    }
    // No message of any kind.
    EXPECT_TRUE(dialogs->shown().isEmpty());
}

TEST_F(MaterialUseTest, PrintShowsTheFocusedDocketsSummary) {
    // Docket B is the one whose summary has a GRDocNo, targets and deviations, so each of these
    // can be looked for on the page.
    findDocket(kDocketB);
    ASSERT_EQ(window->summaryGrid->rowCount(), 1);
    window->summaryGrid->setCurrentRow(0);
    const QString pdf = path("summary.pdf");
    exportNextPreviewTo(pdf);
    ASSERT_TRUE(
        window->summaryGrid->contextMenu()->actions().contains(window->docketSummaryAction));
    EXPECT_EQ(window->docketSummaryAction->text(), "พิมพ์");
    window->docketSummaryAction->trigger();
    dialogs->expectDone();
    ASSERT_EQ(previews, 1);
    const QString text = pdfRows(pdf);
    EXPECT_EQ(zmtest::pdfPageCount(pdf), 1);
    // Label and figures of a row are joined without spaces in these texts: Agg1, 200, 201 and 1
    // make Agg12002011. Water ends in the stored deviation 4, whereas the actual weights report
    // calculates 5. Agg2 and Agg4 have no stored target, so their actual weight follows the label
    // directly.
    for (const QString& s :
         {QString("สรุปรายการผลิต"), QString("DocketIDDV0000002"), QString("DocketNumSN0000002"),
          QString("วันที่02/12/2026"), QString("เวลา10:15:00"), QString("GRDocNoGR6912-0007"),
          QString("CounterBatch48216"), QString("Agg12002011"), QString("Water1801854"),
          QString("Agg2475"), QString("Agg4907")})
        EXPECT_TRUE(containsThai(text, s)) << s.toStdString() << "\n" << text.toStdString();
}

// No search has run, so there is no focused row, and the entry must do nothing and stay silent.
TEST_F(MaterialUseTest, PrintWithoutRowsDoesNothing) {
    countPreviews();
    window->docketSummaryAction->trigger();
    EXPECT_EQ(previews, 0);
    EXPECT_TRUE(dialogs->shown().isEmpty());
}

} // namespace
