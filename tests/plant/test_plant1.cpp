// The Plant 1 data screen as the user meets it: delivery orders of the report
// database searched by date, the export, and the production report of the
// focused delivery order with its lots asked in input boxes.

#include "PlantTestKit.h"

#include "plant/Plant1DataWindow.h"
#include "plant/ProductionReport.h"

#include <QMenu>

// Cases name only the fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace planttest;
using zmtest::comparableThai;
using zmtest::containsThai;

namespace {

// Four delivery orders. 044788: two batches with P1 cement and 1-inch stone,
// for a known customer; 044789: neither, for a customer code without a
// customer row; 044790: 1-inch stone without P1 cement, mixed at the last
// second of its day; 044791: the day after.
void deliveryOrders() {
    // The volumes 1.0 and 1.04 add up to 2.04, yet the tests below expect 2 in the grid and 2.00
    // in the report. The uneven pair thus pins that the total is rounded to fewer than two
    // decimals, which two equal volumes would not show.
    addDeliveryOrder044788(100, 0.75, {1.0, 1.04});
    addPlant1Batch({.dono = "044789",
                    .mixdate = at(2026, 12, 10, 13, 0),
                    .productid = "C180",
                    .recipeid = "180 ksc",
                    .customid = "NOPE",
                    .agg1 = 600,
                    .agg3 = 900,
                    .cement2 = 300,
                    .cement3 = 50,
                    .admix1 = 1.5,
                    .admix2 = 0.5,
                    .mixqnt = 1.5});
    // This batch and the next lie one second apart across midnight. A search ending on 11 December
    // must still hold 23:59:59 of that day and must leave out 00:00:00 of the 12th, so an upper
    // limit taken as the start of the last day, or one including the next midnight, fails.
    addPlant1Batch({.dono = "044790",
                    .mixdate = at(2026, 12, 11, 23, 59, 59),
                    .customid = "CU01",
                    .agg1 = 400,
                    .agg2 = 120,
                    .agg3 = 700,
                    .cement2 = 280,
                    .mixqnt = 1.3});
    addPlant1Batch({.dono = "044791",
                    .mixdate = at(2026, 12, 12),
                    .customid = "CU01",
                    .agg3 = 100,
                    .mixqnt = 0.5});
}

// Each test starts with the delivery orders above in the database and a freshly built, visible
// screen whose grid has not been searched yet; a test that needs rows searches for them first.
class Plant1Test : public BatchBrowserTest {
protected:
    // The base SetUp empties the plant tables and connects the databases, so the orders can only
    // be written after it. The screen is built last, on data that is already complete.
    void SetUp() override {
        BatchBrowserTest::SetUp();
        deliveryOrders();
        window = std::make_unique<zm::Plant1DataWindow>();
        show(*window);
    }
    // The screen goes first, while the fixture it was opened on still stands; the base then drops
    // the modal handler and runs the pending deferred deletes.
    void TearDown() override {
        window.reset();
        BatchBrowserTest::TearDown();
    }
    std::unique_ptr<zm::Plant1DataWindow> window;
};

TEST_F(Plant1Test, OpensWithTodayAndItsCaptions) {
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("ข้อมูล Plant1"));
    EXPECT_EQ(window->searchBar->firstDate(), QDate::currentDate());
    EXPECT_EQ(window->searchBar->secondDate(), QDate::currentDate());
    EXPECT_FALSE(window->deliveryOrderGrid->isCheckable());
    EXPECT_EQ(window->findChild<QPushButton*>("BtnPrint"), nullptr);
    QStringList captions;
    // View column 0 is left out because the data columns start at 1, so the 14 captions are those
    // of view columns 1 to 14.
    for (int c = 1; c < window->deliveryOrderGrid->view()->model()->columnCount(); ++c)
        captions
            << window->deliveryOrderGrid->view()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(captions,
              (QStringList{"เลขที่เอกสาร", "วันที่", "รหัส", "ชื่อสินค้า", "คิว", "ปูนไฮบริด", "ปูน p1", "Flyash",
                           "หิน 3/4", "หิน 1", "ทราย", "Plastocrete", "sika", "ลูกค้า"}));
}

TEST_F(Plant1Test, SearchesByMixDateInMixDateOrder) {
    // The cases build on each other: the reversed range expects the four rows the first case left
    // in the grid, so it has to stay right behind it. The last two cases narrow the list to single
    // days.
    const struct {
        QDate first, second;
        QStringList dono;
    } cases[] = {
        {QDate(2026, 12, 10), QDate(2026, 12, 12), {"044788", "044789", "044790", "044791"}},
        // The second date first: told and not searched, the list stays.
        {QDate(2026, 12, 12), QDate(2026, 12, 10), {"044788", "044789", "044790", "044791"}},
        {QDate(2026, 12, 11), QDate(2026, 12, 11), {"044790"}},
        {QDate(2026, 12, 10), QDate(2026, 12, 10), {"044788", "044789"}},
    };
    for (const auto& c : cases) {
        // The warning has to be announced before the search, because it comes up while the
        // button's click is still being handled.
        if (c.second < c.first)
            dialogs->expect(zm::MsgKind::Warning, zm::reversedRangeText());
        search(*window->searchBar, c.first, c.second);
        QStringList got;
        for (int r = 0; r < window->deliveryOrderGrid->rowCount(); ++r)
            got << window->deliveryOrderGrid->model()->value(r, "dono").toString();
        // The list is compared as a whole in model row order, so a wrong order fails just like a
        // missing or an extra row.
        EXPECT_EQ(got, c.dono) << c.first.toString().toStdString();
    }
    dialogs->expectDone();
    // One message for four searches: only the reversed range may say anything.
    EXPECT_EQ(dialogs->shown().size(), 1);
}

TEST_F(Plant1Test, ShowsEachDeliveryOrderAndAnEmptyCustomerWhereTheCodeIsUnknown) {
    search(*window->searchBar, QDate(2026, 12, 10), QDate(2026, 12, 11));
    ASSERT_EQ(window->deliveryOrderGrid->rowCount(), 3);
    zm::DataGrid& g = *window->deliveryOrderGrid;
    // The fields stand in the order of the grid's captions. Note that cement2qnt comes before
    // cement1qnt, and that stone is not a column of the table but is made up from two of them.
    const QStringList fields = {"documentno", "mixdate",     "productid",  "recipeid", "qnt",
                                "cement2qnt", "cement1qnt",  "cement3qnt", "stone",    "agg2qnt",
                                "agg3qnt",    "plastocrete", "sika",       "name1"};
    // For 044788 each figure is the sum of its two batches: stone is 2 x (agg1 500 + agg4 200) =
    // 1,400, agg3qnt 2 x 800 = 1,600 and sika 2 x 0.75 = 1.5. 044789 is a single batch without
    // agg4, so its stone is agg1 alone, 600. The blank before the stone figures is part of the
    // expected text.
    const struct {
        QString dono;
        QStringList texts;
    } cases[] = {
        {"044788",
         {"DP044788", "10/12/2026", "C240", "240 ksc", "2", "500", "200", "80", " 1,400", "600",
          "1,600", "2.5", "1.5", "บริษัท บ้านสวยพัฒนา จำกัด"}},
        {"044789",
         {"DP044789", "10/12/2026", "C180", "180 ksc", "1.5", "300", "0", "50", " 600", "0", "900",
          "1.5", "0.5", ""}},
    };
    // Rows are found by dono, not by position. 044789 must be there with an empty name1: an
    // unknown customer code may not drop the order from the list.
    for (const auto& c : cases) {
        QStringList got;
        for (const QString& f : fields)
            got << g.cellText(rowOf(g, "dono", c.dono), f);
        EXPECT_EQ(got, c.texts) << c.dono.toStdString();
    }
}

TEST_F(Plant1Test, ProductionReportAsksTheLotsOfWhatWasUsed) {
    // Only the P1 lot depends on the quantities: 044790 has no cement3, admix1 or admix2 and is
    // still asked for those lots. The lots of sand and stone are not asked but printed as the
    // mixing date in the Buddhist era, 2026 + 543 = 2569. The report's columns run sand, stone,
    // 1-inch stone, unlike the grid's, and an empty lot cell simply drops out of lotRow because
    // the cells are compared joined together.
    const struct {
        QString dono;
        QStringList prompts; // in the order they are asked
        QStringList lotRow;  // the LOT.NO row as printed
        QStringList line;    // the line and the total row repeating it
        QString date, customer;
    } cases[] = {
        {"044788",
         {"Lot ปูน Hybrid", "Lot ปูน P1", "Lot Fly Ash", "Lot Plastocrete", "Lot Sika"},
         {"LOT.NO", "A1", "A2", "A3", "10/12/2569", "10/12/2569", "10/12/2569", "A4", "A5"},
         {"2.00", "500.00", "200.00", "80.00", "1,600.00", "1,400.00", "600.00", "2.50", "1.50"},
         "วันที่  10 ธันวาคม 2569",
         "บริษัท บ้านสวยพัฒนา จำกัด"},
        // Without P1 cement: four lots; without 1-inch stone its lot is empty.
        {"044789",
         {"Lot ปูน Hybrid", "Lot Fly Ash", "Lot Plastocrete", "Lot Sika"},
         {"LOT.NO", "A1", "A2", "10/12/2569", "10/12/2569", "A3", "A4"},
         {"1.50", "300.00", "0.00", "50.00", "900.00", "600.00", "0.00", "1.50", "0.50"},
         "วันที่  10 ธันวาคม 2569",
         ""},
        {"044790",
         {"Lot ปูน Hybrid", "Lot Fly Ash", "Lot Plastocrete", "Lot Sika"},
         {"LOT.NO", "A1", "A2", "11/12/2569", "11/12/2569", "11/12/2569", "A3", "A4"},
         {"1.30", "280.00", "0.00", "0.00", "700.00", "400.00", "120.00", "0.00", "0.00"},
         "วันที่  11 ธันวาคม 2569",
         "บริษัท บ้านสวยพัฒนา จำกัด"},
    };
    search(*window->searchBar, QDate(2026, 12, 10), QDate(2026, 12, 11));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dono.toStdString());
        // The dialog log and the preview count carry on across cases, so both are reset to let the
        // checks below speak for this order alone.
        dialogs->clear();
        previews = 0;
        window->deliveryOrderGrid->setCurrentRow(rowOf(*window->deliveryOrderGrid, "dono", c.dono));
        // Answers are numbered in the order of asking, so a lot printed under the wrong material
        // shows up: A2 is the P1 lot for 044788 but the fly ash lot for the other two.
        for (int i = 0; i < c.prompts.size(); ++i)
            dialogs->expectInput(c.prompts[i], QString("A%1").arg(i + 1));
        const QString pdf = path(c.dono + ".pdf");
        // The preview runs modally inside the click below, so its answer has to be in place
        // beforehand.
        exportNextPreviewTo(pdf);
        click(window->productionReportButton);
        dialogs->expectDone();
        EXPECT_EQ(previews, 1);
        ASSERT_EQ(dialogs->inputs().size(), c.prompts.size());
        for (const auto& in : dialogs->inputs()) {
            EXPECT_EQ(in.caption, "กรุณากรอก");
            EXPECT_EQ(in.defaultText, "08/64");
        }

        const QString text = pdfRows(pdf);
        // pdfRows returns an empty text when pdftotext fails; stopping here avoids a string of
        // misleading failures after it.
        ASSERT_FALSE(text.isEmpty());
        for (const QString& fixed :
             {zm::plant::kProductionTitle, QString("เพล้นท์ 1"), QString("FM-PD-002"),
              QString("REV.01"), QString("บังคับใช้วันที่ 4/8/2564"), QString("ปริมาณคอนกรีต"),
              QString("หิน 1\""), QString("นามลูกค้า"), QString("ผู้ตรวจสอบ"), QString("ผู้อนุมัติ"), c.date})
            EXPECT_TRUE(containsThai(text, fixed)) << fixed.toStdString() << "\n"
                                                   << text.toStdString();
        EXPECT_FALSE(containsThai(text, "เพล้นท์ 2"));
        // 044789 has no customer to look for, so the check turns round: the name belonging to the
        // other orders must not appear on its report.
        if (!c.customer.isEmpty())
            EXPECT_TRUE(containsThai(text, c.customer));
        else
            EXPECT_FALSE(containsThai(text, "บริษัท บ้านสวยพัฒนา จำกัด"));
        const QString recipe = c.dono == "044789" ? "180 ksc" : "240 ksc";
        // The order's row and the total row carry the same figures, so each is told apart by its
        // leading cells: document number and recipe here, the word for total in the next check.
        EXPECT_EQ(countRow(text, joined(QStringList{"DP" + c.dono, recipe} + c.line)), 1)
            << text.toStdString();
        EXPECT_EQ(countRow(text, joined(QStringList{"รวม"} + c.line)), 1);
        EXPECT_EQ(countRow(text, joined(c.lotRow)), 1) << text.toStdString();
    }
}

TEST_F(Plant1Test, ProductionReportWithAnEmptyGridAndTheMenuEntryDoNothing) {
    countPreviews();
    // No search has run yet, so the grid has no focused order to report on.
    click(window->productionReportButton);
    search(*window->searchBar, QDate(2026, 12, 10), QDate(2026, 12, 10));
    ASSERT_TRUE(window->deliveryOrderGrid->contextMenu()->actions().contains(window->printAction));
    // The grid has rows by now, so it is the menu entry itself that does nothing. Triggering the
    // action directly spares opening the menu.
    window->printAction->trigger();
    EXPECT_EQ(previews, 0);
    EXPECT_TRUE(dialogs->shown().isEmpty());
    EXPECT_TRUE(dialogs->inputs().isEmpty());
}

TEST_F(Plant1Test, ADatabaseErrorGoesToTheDefaultErrorDisplayAndTheScreenStays) {
    // The rows must be loaded and one focused before the table goes away; with an empty grid the
    // report button would do nothing and raise no error.
    search(*window->searchBar, QDate(2026, 12, 10), QDate(2026, 12, 10));
    window->deliveryOrderGrid->setCurrentRow(0);
    // Renaming the table makes the next queries fail on the server while the connection stays up.
    // Only the start of the message is matched.
    dbs().exec(Db::Report, "rename table plant1_report to plant1_report_away");
    dialogs->expectPrefix(zm::MsgKind::Error, "Table");
    search(*window->searchBar, QDate(2026, 12, 10), QDate(2026, 12, 12));
    dialogs->expectPrefix(zm::MsgKind::Error, "Table");
    click(window->productionReportButton); // the report reads the delivery order afresh
    // The name is put back before the checks, since the search below and the next test's SetUp,
    // which deletes from plant1_report, both need it.
    dbs().exec(Db::Report, "rename table plant1_report_away to plant1_report");
    dialogs->expectDone();
    // The report stops at the failed read, before the first lot is asked.
    EXPECT_TRUE(dialogs->inputs().isEmpty());
    EXPECT_TRUE(window->isVisible());
    search(*window->searchBar, QDate(2026, 12, 10), QDate(2026, 12, 12));
    EXPECT_EQ(window->deliveryOrderGrid->rowCount(), 4);
}

TEST_F(Plant1Test, ExportClosesTheScreenAlsoWhenCancelled) {
    search(*window->searchBar, QDate(2026, 12, 10), QDate(2026, 12, 12));
    dialogs->expectSaveFile(QString());
    click(window->exportButton);
    dialogs->expectDone();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(dialogs->lastSaveTitle, "บันทึกเป็น");
    EXPECT_EQ(dialogs->lastSaveFilter, "Excel 2003 file|*.xls");
}

TEST_F(Plant1Test, ExportWritesEveryRowWithItsCaptions) {
    search(*window->searchBar, QDate(2026, 12, 10), QDate(2026, 12, 12));
    // The reference stays usable after the export closes the screen, because closing only hides it
    // and the fixture owns it until TearDown.
    zm::DataGrid& g = *window->deliveryOrderGrid;
    ASSERT_EQ(g.rowCount(), 4);
    const QString xls = path("plant1.xls");
    dialogs->expectSaveFile(xls);
    click(window->exportButton);
    dialogs->expectDone();
    EXPECT_FALSE(window->isVisible());

    const auto rows = readXlsWithSheetJs(xls);
    // One caption row and four orders. The reader strings the rows of all sheets together, so a
    // further sheet with cells would raise this count too.
    ASSERT_EQ(rows.size(), 5);
    QStringList captions;
    for (const QJsonArray& c : rows[0])
        captions << c[1].toString();
    EXPECT_EQ(captions,
              (QStringList{"เลขที่เอกสาร", "วันที่", "รหัส", "ชื่อสินค้า", "คิว", "ปูนไฮบริด", "ปูน p1", "Flyash",
                           "หิน 3/4", "หิน 1", "ทราย", "Plastocrete", "sika", "ลูกค้า"}));
    // A cell is [type, value, shown text]. Sheet row r + 1 belongs to model row r, as the captions
    // take row 0. The date is compared by its shown text, the other cells by value.
    for (int r = 0; r < 4; ++r) {
        const QList<QJsonArray>& cells = rows[r + 1];
        ASSERT_EQ(cells.size(), 14);
        EXPECT_EQ(cells[0][1].toString(), g.model()->value(r, "documentno").toString());
        EXPECT_EQ(cells[1][2].toString(), g.cellText(r, "mixdate"));
        EXPECT_EQ(cells[3][1].toString(), g.model()->value(r, "recipeid").toString());
        for (const char* f : {"qnt", "cement2qnt", "cement1qnt", "cement3qnt", "stone", "agg2qnt",
                              "agg3qnt", "plastocrete", "sika"}) {
            // The grid's column index serves directly as the sheet column. Type n means the
            // quantity was written as a number and not as text, so it can be calculated with in
            // the spreadsheet.
            const QJsonArray c = cells[g.columnIndex(f)];
            EXPECT_EQ(c[0].toString(), "n") << f;
            EXPECT_DOUBLE_EQ(c[1].toDouble(), g.model()->value(r, f).toDouble()) << f;
        }
        const QString customer = g.model()->value(r, "name1").toString();
        // An empty cell comes from the reader as null, which turns into an empty array; there is
        // no value at index 1 to compare then.
        if (customer.isEmpty())
            EXPECT_TRUE(cells[13].isEmpty());
        else
            EXPECT_EQ(cells[13][1].toString(), customer);
    }
}

} // namespace

namespace {

// A product named in full, as Plant 1's recipes are: the report's strength
// cell shows all of it, the strength at its end included.
TEST_F(Plant1Test, TheReportShowsTheWholeProductName) {
    const QString name = QString::fromUtf8("คอนกรีตผสมเสร็จ 240 ksc");
    // The order has a date of its own, so the search below finds it alone and row 0 is certain to
    // be it. Without cement1 the P1 lot is not asked, which leaves the four prompts announced
    // below.
    addPlant1Batch({.dono = "044799",
                    .mixdate = at(2026, 12, 20, 9, 0),
                    .productid = "C240",
                    .recipeid = name,
                    .customid = "CU01",
                    .agg3 = 500,
                    .cement2 = 300,
                    .mixqnt = 1.0});
    search(*window->searchBar, QDate(2026, 12, 20), QDate(2026, 12, 20));
    ASSERT_EQ(window->deliveryOrderGrid->rowCount(), 1);
    window->deliveryOrderGrid->setCurrentRow(0);
    for (const char* prompt : {"Lot ปูน Hybrid", "Lot Fly Ash", "Lot Plastocrete", "Lot Sika"})
        dialogs->expectInput(QString::fromUtf8(prompt), "L1");
    const QString pdf = path("044799.pdf");
    exportNextPreviewTo(pdf);
    click(window->productionReportButton);
    dialogs->expectDone();
    const QString text = pdfRows(pdf);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(containsThai(text, name)) << text.toStdString();
    EXPECT_FALSE(text.contains(QChar(0x2026))) << "nothing cut with an ellipsis\n"
                                               << text.toStdString();
    // Still one printed row: the document, the whole name and the quantity.
    EXPECT_EQ(countRow(text, joined({"DP044799", name, "1.00"})), 1) << text.toStdString();
}

} // namespace
