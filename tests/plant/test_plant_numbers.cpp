// Floating-point quantities as the clerk reads them: the Plant 1 batch
// records keep admixtures as DOUBLE and the screen shows their sums per
// delivery order. A sum like 1.17 + 1.28 + … comes back from the database as
// 6.989999999999999; the grid and the production report show 6.99, and the
// exported cell keeps the value exactly.

#include "PlantTestKit.h"

#include "core/NumberFormat.h"
#include "plant/Plant1DataWindow.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace planttest;

namespace {

struct FloatCase {
    QString dono;
    QList<double> parts; // the admixture of each batch
    QString shown;       // in the grid (no pattern)
    QString printed;     // on the production report ("#,##0.00")
};

const QList<FloatCase>& floatCases() {
    static const QList<FloatCase> cases = {
        {"045001", {1.17, 1.28, 1.22, 1.08, 1.19, 1.05}, "6.99", "6.99"},
        {"045002", {0.83, 0.95, 1.2, 0.8, 0.93}, "4.71", "4.71"},
        {"045003", {0.1, 0.2}, "0.3", "0.30"},
        {"045004", {1e-7}, "0.0000001", "0.00"},
        {"045005", {123456789.123}, "123456789.123", "123,456,789.12"},
    };
    return cases;
}

class PlantNumbersTest : public BatchBrowserTest {
protected:
    void SetUp() override {
        BatchBrowserTest::SetUp();
        int minute = 0;
        for (const FloatCase& c : floatCases()) {
            for (double part : c.parts)
                addPlant1Batch({.dono = c.dono,
                                .mixdate = at(2026, 12, 10, 8, minute++),
                                .agg3 = 100,
                                .cement2 = 250,
                                .admix1 = part,
                                .mixqnt = 1.0});
        }
        window = std::make_unique<zm::Plant1DataWindow>();
        show(*window);
        search(*window->searchBar, QDate(2026, 12, 10), QDate(2026, 12, 10));
    }
    void TearDown() override {
        window.reset();
        BatchBrowserTest::TearDown();
    }
    std::unique_ptr<zm::Plant1DataWindow> window;
};

TEST_F(PlantNumbersTest, SumsOfFloatingColumnsShowTheirShortestDecimal) {
    zm::DataGrid& g = *window->deliveryOrderGrid;
    ASSERT_EQ(g.rowCount(), floatCases().size());
    for (const FloatCase& c : floatCases()) {
        SCOPED_TRACE(c.dono.toStdString());
        const int r = rowOf(g, "dono", c.dono);
        if (c.parts.size() > 1 && c.dono != "045003")
            ASSERT_NE(g.model()->value(r, "plastocrete").toString(), c.shown)
                << "the database's sum should carry binary noise";
        EXPECT_EQ(g.cellText(r, "plastocrete"), c.shown);
        const QModelIndex shown =
            g.view()->model()->index(g.shownRows().indexOf(r), g.columnIndex("plastocrete") + 1);
        EXPECT_EQ(shown.data().toString(), c.shown);
    }
}

TEST_F(PlantNumbersTest, TheProductionReportPrintsTheShortestDecimalInItsFormat) {
    zm::DataGrid& g = *window->deliveryOrderGrid;
    for (const FloatCase& c : floatCases()) {
        SCOPED_TRACE(c.dono.toStdString());
        dialogs->clear();
        g.setCurrentRow(rowOf(g, "dono", c.dono));
        for (const char* prompt : {"Lot ปูน Hybrid", "Lot Fly Ash", "Lot Plastocrete", "Lot Sika"})
            dialogs->expectInput(prompt, "L1");
        const QString pdf = path(c.dono + ".pdf");
        exportNextPreviewTo(pdf);
        click(window->productionReportButton);
        dialogs->expectDone();
        const QString text = pdfRows(pdf);
        // quantity, hybrid, P1, fly ash, sand, stone 3/4, stone 1", plastocrete, sika
        const QString qty = QString::number(c.parts.size()) + ".00";
        const QString hybrid = zm::formatNumber(250.0 * c.parts.size(), "#,##0.00");
        const QString sand = zm::formatNumber(100.0 * c.parts.size(), "#,##0.00");
        EXPECT_EQ(countRow(text, joined({"DP" + c.dono, "240 ksc", qty, hybrid, "0.00", "0.00",
                                         sand, "0.00", "0.00", c.printed, "0.00"})),
                  1)
            << text.toStdString();
    }
}

TEST_F(PlantNumbersTest, TheExportKeepsTheExactValue) {
    zm::DataGrid& g = *window->deliveryOrderGrid;
    const QString xls = path("numbers.xls");
    dialogs->expectSaveFile(xls);
    click(window->exportButton);
    dialogs->expectDone();
    const auto rows = readXlsWithSheetJs(xls);
    ASSERT_EQ(rows.size(), floatCases().size() + 1);
    const int col = g.columnIndex("plastocrete");
    for (int r = 0; r < g.rowCount(); ++r) {
        const QJsonArray cell = rows[r + 1][col];
        ASSERT_EQ(cell[0].toString(), "n");
        // Bit for bit what the database returned.
        EXPECT_EQ(cell[1].toDouble(), g.model()->value(r, "plastocrete").toString().toDouble())
            << g.model()->value(r, "dono").toString().toStdString();
    }
}

} // namespace

namespace {

// At the window's default size every key column shows its whole text (the
// names may be cut: they show whole in a tooltip).
TEST_F(PlantNumbersTest, KeyColumnsShowTheirWholeTextAtTheDefaultSize) {
    zm::DataGrid& g = *window->deliveryOrderGrid;
    QCoreApplication::processEvents();
    const QFontMetrics fm(g.view()->font());
    for (int i = 0; i < g.columnCount(); ++i) {
        const zm::GridColumn& c = g.column(i);
        if (c.field == "recipeid" || c.field == "name1")
            continue;
        SCOPED_TRACE(c.field.toStdString());
        int widest = 0;
        for (int r = 0; r < g.rowCount(); ++r)
            widest = std::max(widest, fm.horizontalAdvance(g.cellText(r, c.field)));
        EXPECT_GE(g.view()->columnWidth(i + 1), widest);
        EXPECT_LE(g.view()->columnWidth(i + 1), zm::DataGrid::kColumnCap);
    }
}

} // namespace
