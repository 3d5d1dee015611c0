// Every screen and picker as a clerk first meets it on the demo data (moved
// to today, opened at its default size, filled in as the tour fills it: a
// search over the last week, a pull, a pick): no key column of any grid cuts
// its text. A key is what a clerk reads to tell rows apart or to copy into
// another document: a document number, a code, a lot, a date, a quantity or
// an amount. Long free texts (names, remarks, addresses) may be cut; they
// show their whole text in a tooltip.

#include "support/DemoData.h"
#include "support/TestDatabases.h"

#include "tour/Tour.h"
#include "ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QMap>
#include <QRegularExpression>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>

namespace {

using zm::DataGrid;
using zm::GridColumn;

// A column is a key when its format is a number or date pattern, when its
// field names a document number, a code, a lot, a date or a quantity, or when
// every text it shows is one token of digits, Latin letters and signs (a
// number, a code, a time: "12,500.00", "C240-18", "08:15:00", "30/11/2026
// 08:15"), as quantity columns declared without a format show theirs. A
// column that shows a looked-up name, and a field that names a name, a
// remark, an address or a description, is free text whatever it shows.
bool isFreeTextColumn(const GridColumn& c) {
    static const QRegularExpression freeText(
        QStringLiteral("name|remark|addr|desc|note|memo|comment|telephone"),
        QRegularExpression::CaseInsensitiveOption);
    return !c.lookup.isEmpty() || freeText.match(c.field).hasMatch();
}

bool isKeyColumn(const GridColumn& c, const QStringList& texts) {
    static const QRegularExpression keyField(
        QStringLiteral(
            "docno|doc_no|code|lot|date|(^|_)no$|[a-z]No$|refno|saleorder|qty|qnt|amount|price"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression keyText(
        QStringLiteral("^[-+0-9A-Za-z.,:/#_]*[0-9][-+0-9A-Za-z.,:/#_]*( [0-9:.]+)?$"));
    if (isFreeTextColumn(c))
        return false;
    if (!c.format.trimmed().isEmpty() || keyField.match(c.field).hasMatch())
        return true;
    bool any = false;
    for (const QString& t : texts) {
        if (t.isEmpty())
            continue;
        if (!keyText.match(t).hasMatch())
            return false;
        any = true;
    }
    return any;
}

struct Checked {
    int grids = 0;   // grids with rows
    int columns = 0; // key columns with rows
    QStringList cuts;
    QMap<QString, int> keyColumnsPerWindow;
};

// Each key column of each filled grid of the window is at least as wide as
// the widest text it shows (in the grid's font).
void checkKeyColumns(QWidget& window, Checked& checked) {
    for (DataGrid* grid : window.findChildren<DataGrid*>()) {
        if (!grid->isVisibleTo(&window) || grid->rowCount() == 0)
            continue;
        ++checked.grids;
        const QTableView* view = grid->view();
        const QFontMetrics fm(view->font());
        for (int c = 0; c < grid->columnCount(); ++c) {
            const GridColumn& column = grid->column(c);
            const int viewColumn = c + 1; // after the tick column
            if (!column.visible || view->isColumnHidden(viewColumn))
                continue;
            QStringList texts;
            for (int r : grid->shownRows())
                texts << grid->cellText(r, column.field);
            const bool key = isKeyColumn(column, texts);
            if (!key)
                continue;
            int widest = 0;
            QString widestText;
            for (const QString& text : texts) {
                const int w = fm.horizontalAdvance(text);
                if (w > widest) {
                    widest = w;
                    widestText = text;
                }
            }
            ++checked.columns;
            ++checked.keyColumnsPerWindow[window.objectName()];
            const int width = view->horizontalHeader()->sectionSize(viewColumn);
            if (width < widest)
                checked.cuts << QStringLiteral("%1 / %2 / %3 (%4): %5 px for \"%6\" (%7 px)")
                                    .arg(window.objectName(), grid->objectName(), column.field,
                                         column.caption)
                                    .arg(width)
                                    .arg(widestText)
                                    .arg(widest);
        }
    }
}

TEST(KeyColumns, EveryScreenAndPickerShowsItsKeysWhole) {
    const QString problem = zmtest::loadDemoForToday();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    QTemporaryDir out;
    QTemporaryDir userSettings; // no widths a user gave: the fitted ones
    ASSERT_TRUE(out.isValid() && userSettings.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, userSettings.path());
    ASSERT_TRUE(zmtest::writeDemoSettings(out.path()));

    Checked checked;
    zm::Tour::Options options;
    options.outputDir = out.path();
    options.onShown = [&](QWidget& w) { checkKeyColumns(w, checked); };
    zm::Tour tour(options);
    EXPECT_TRUE(tour.run()) << tour.problems().join('\n').toStdString();

    EXPECT_TRUE(checked.cuts.isEmpty()) << "key columns cut:\n"
                                        << checked.cuts.join('\n').toStdString();
    // The walk met the screens and pickers whose keys the clerks complained
    // of, each with rows in its key columns.
    for (const char* name : {"FindPOForm", "ICForm", "ICPlantForm", "Plant1Form", "Plant2Form",
                             "BatchForm", "MenufacPlanEntryForm", "GRForm", "GR2Form"})
        EXPECT_GT(checked.keyColumnsPerWindow.value(name), 0) << name;
    EXPECT_GT(checked.grids, 20);
}

} // namespace
