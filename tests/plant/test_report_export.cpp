// Every table report of the batch browsers exports its detail rows from the
// preview: the screen's print command opens the preview, its "ส่งออก Excel"
// writes the file chosen in the save dialog, and SheetJS reads it back with
// the headings as printed and the values as numbers, not their printed texts.

#include "PlantTestKit.h"

#include "plant/MaterialUseWindow.h"
#include "plant/Plant1DataWindow.h"
#include "plant/Plant2DataWindow.h"
#include "ui/xls/XlsWriter.h"

#include <QLineEdit>

// Cases name only the fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace planttest;

namespace {

// Plant 2: one docket of two batches, its docket and its summary row.
// Plant 1: one delivery order of two batches whose admixtures have more
// decimals than the report prints.
void fixture() {
    addTwoBatchDocket();
    dbs().exec(Db::Plant, "insert into Customers (CustomerID, Name) values "
                          "('C1', 'บริษัท ก่อสร้างไทยเจริญ จำกัด')");
    addDocket({"DV0000001", "SN0000001", 1.5, "240 ksc", "C1", 1.5, "T-11", "หมู่บ้านสุขใจ", "op1",
               at(2026, 12, 1), "07:45"});
    dbs().exec(Db::Plant, "insert into BatchSumDocket (DocketID, DocketNum, Batch_Date, "
                          "Batch_Time, MixDesign, Cemt1, Cemt2, Agg1, Agg2, Agg4, "
                          "Agg1SP, Agg1Er, Water, WaterSP, WaterEr, CounterBatch) values "
                          "('DV0000001', 'SN0000001', '2026-12-01', '07:49:00', '2220000000240',"
                          " 600, 61, 400, 941, 1836, 400, 0, 1362, 1360, 2, '48214')");

    addDeliveryOrder044788(0, 1.2345);
}

// A cell as SheetJS reads it: its type ("s" text, "n" number), its value
// and, where given, the text Excel shows.
struct Cell {
    int column;
    QString type;
    QJsonValue value;
    QString shown;
};

const QDate kPlant2Day(2026, 12, 1), kPlant1Day(2026, 12, 10);

class ReportExportTest : public BatchBrowserTest {
protected:
    void SetUp() override {
        BatchBrowserTest::SetUp();
        fixture();
    }

    // The next report preview exports its table to xls through its own
    // "ส่งออก Excel" and closes.
    void exportNextPreviewToExcel(const QString& xls) {
        dialogs->expectSaveFile(xls);
        zm::setModalHandler([this](QDialog& d) {
            ++previews;
            auto* action = d.findChild<QAction*>(QStringLiteral("ActExportExcel"));
            EXPECT_NE(action, nullptr) << "the preview offers no Excel export";
            if (action) {
                EXPECT_EQ(action->text(), "ส่งออก Excel");
                action->trigger();
            }
            d.reject();
            return 0;
        });
    }

public:
    // Each report as its screen prints it.
    void plant2ProductionReport() {
        zm::Plant2DataWindow w;
        show(w);
        search(*w.searchBar, kPlant2Day, kPlant2Day);
        clickRow(*w.docketGrid, 0);
        click(w.productionReportButton);
    }

    void actualWeightsReport() {
        zm::Plant2DataWindow w;
        show(w);
        search(*w.searchBar, kPlant2Day, kPlant2Day);
        w.docketGrid->setCurrentRow(0);
        click(w.actualWeightsButton);
    }

    void docketSummaryReport() {
        zm::MaterialUseWindow w;
        show(w);
        w.docketNumberEdit->setText("SN0000001");
        click(w.findDocketButton);
        w.summaryGrid->setCurrentRow(0);
        w.docketSummaryAction->trigger();
    }

    void plant1ProductionReport() {
        zm::Plant1DataWindow w;
        show(w);
        search(*w.searchBar, kPlant1Day, kPlant1Day);
        w.deliveryOrderGrid->setCurrentRow(0);
        click(w.productionReportButton);
    }
};

QStringList productionCaptions(const QString& quantity, const QString& sixthStone) {
    return {"เลขที่เอกสาร",          "กำลังอัด คอนกรีต",        quantity + " (คิว)", "ปูนไฮบริด (กก.)",
            "ปูน P1 (กก.)",         "Fly Ash (กก.)",        "ทราย (กก.)",       "หิน 3/4 (กก.)",
            sixthStone + " (กก.)", "Plastocrete907 (ลิตร)", "SikamentF2 (ลิตร)"};
}

QStringList actualWeightsCaptions() {
    const QStringList printed = {"Agg1",  "Agg2",  "Agg3",   "SUM",    "Agg4",   "cemt1",  "cemt2",
                                 "cemt3", "cemt4", "Admix1", "Admix2", "Admix3", "Admix4", "Water"};
    QStringList captions = {"Batch RecID", "วันที่", "เวลา"};
    for (const char* row : {"Tar: ", "Act: "})
        for (const QString& c : printed)
            captions << QString::fromLatin1(row) + c;
    return captions << "Counter";
}

TEST_F(ReportExportTest, EveryTableReportExportsItsRowsFromThePreview) {
    const double plant2Day = zm::xls::excelSerial(kPlant2Day);
    const struct {
        const char* report;
        void (ReportExportTest::*print)();
        QStringList prompts; // the lots asked while the report is prepared
        QStringList captions;
        int rows; // detail rows
        int row;  // the row checked, from 1
        QList<Cell> cells;
    } cases[] = {
        {"Plant 2 production",
         &ReportExportTest::plant2ProductionReport,
         {"Lot ปูน Hybrid", "Lot ปูน P1", "Lot Sika"},
         productionCaptions("ปริมาณ คอนกรีต", "หิน 3/8"),
         1,
         1,
         {{0, "s", "DV0000001"},
          {1, "s", "240 ksc"},
          {2, "n", 1.5, "1.50"},
          {3, "n", 600, "600.00"},
          {4, "n", 61},
          {5, "n", 0, "0.00"}, // Plant 2 weighs no fly ash
          {6, "n", 941},
          {7, "n", 1836, "1,836.00"},
          {8, "n", 400},
          {9, "n", 0},
          {10, "n", 2.61, "2.61"}}},
        {"Plant 1 production",
         &ReportExportTest::plant1ProductionReport,
         {"Lot ปูน Hybrid", "Lot Fly Ash", "Lot Plastocrete", "Lot Sika"},
         productionCaptions("ปริมาณคอนกรีต", "หิน 1\""),
         1,
         1,
         {{0, "s", "DP044788"},
          {1, "s", "240 ksc"},
          {2, "n", 2, "2.00"},
          {3, "n", 500, "500.00"},
          {4, "n", 0},
          {5, "n", 80},
          {6, "n", 1600, "1,600.00"},
          {7, "n", 1400},
          {8, "n", 600},
          {9, "n", 2.5, "2.50"},
          // The sum as it is, not as the report rounds it to print.
          {10, "n", 2.469, "2.47"}}},
        {"actual weights",
         &ReportExportTest::actualWeightsReport,
         {},
         actualWeightsCaptions(),
         2,
         2,
         {{1, "n", plant2Day, "01/12/2026"},
          {2, "s", "07:52:18"},
          {3, "n", 200, "200"},  // Tar: Agg1
          {6, "n", 780, "780"},  // Tar: SUM, the two sand bins
          {16, "n", 180},        // Tar: Water
          {17, "n", 198},        // Act: Agg1
          {20, "n", 784, "784"}, // Act: SUM
          {21, "n", 914},        // Act: Agg4
          {30, "n", 179},        // Act: Water
          {31, "s", "48214"}}},
        {"docket summary",
         &ReportExportTest::docketSummaryReport,
         {},
         {"วัตถุดิบ", "เป้าหมาย (SP)", "ค่าจริง", "ผลต่าง (Er)"},
         13,
         13,
         {{0, "s", "Water"}, {1, "n", 1360, "1,360"}, {2, "n", 1362, "1,362"}, {3, "n", 2, "2"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        dialogs->clear();
        previews = 0;
        for (const QString& prompt : c.prompts)
            dialogs->expectInput(prompt, "L-1");
        const QString xls = path(QString::fromLatin1(c.report).replace(' ', '_') + ".xls");
        exportNextPreviewToExcel(xls);
        (this->*c.print)();
        dialogs->expectDone();
        EXPECT_EQ(previews, 1);

        const QList<QList<QJsonArray>> rows = readXlsWithSheetJs(xls);
        ASSERT_EQ(rows.size(), 1 + c.rows);
        ASSERT_EQ(rows[0].size(), c.captions.size());
        for (int i = 0; i < c.captions.size(); ++i)
            EXPECT_EQ(rows[0][i].at(1).toString(), c.captions[i]) << "heading " << i;
        const QList<QJsonArray>& row = rows[c.row];
        for (const Cell& cell : c.cells) {
            SCOPED_TRACE(c.captions.value(cell.column).toStdString());
            ASSERT_LT(cell.column, row.size());
            const QJsonArray got = row[cell.column];
            ASSERT_EQ(got.size(), 3) << "an empty cell";
            EXPECT_EQ(got.at(0).toString(), cell.type);
            if (cell.type == "n") {
                EXPECT_DOUBLE_EQ(got.at(1).toDouble(), cell.value.toDouble());
            } else {
                EXPECT_EQ(got.at(1).toString(), cell.value.toString());
            }
            if (!cell.shown.isEmpty()) {
                EXPECT_EQ(got.at(2).toString(), cell.shown);
            }
        }
    }
}

// A field the summary row leaves empty exports an empty cell, not a 0.
TEST_F(ReportExportTest, AnEmptyFieldOfTheDocketSummaryStaysEmpty) {
    const QString xls = path("summary_empty.xls");
    exportNextPreviewToExcel(xls);
    docketSummaryReport();
    dialogs->expectDone();
    const QList<QList<QJsonArray>> rows = readXlsWithSheetJs(xls);
    ASSERT_EQ(rows.size(), 14);
    // Agg3 (the fourth line) has no target, weight or deviation stored;
    // Agg1 has all three.
    EXPECT_EQ(rows[3].value(0).at(1).toString(), "Agg3");
    for (int c = 1; c < 4; ++c)
        EXPECT_TRUE(rows[3].value(c).isEmpty()) << c;
    EXPECT_EQ(rows[1].value(0).at(1).toString(), "Agg1");
    EXPECT_DOUBLE_EQ(rows[1].value(1).at(1).toDouble(), 400);
    EXPECT_DOUBLE_EQ(rows[1].value(2).at(1).toDouble(), 400);
    EXPECT_EQ(rows[1].value(3).at(0).toString(), "n");
    EXPECT_DOUBLE_EQ(rows[1].value(3).at(1).toDouble(), 0);
}

} // namespace
