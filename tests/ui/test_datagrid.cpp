// The data grid as the user meets it: real widgets on the offscreen
// platform, clicked and typed into with QTest, read back from what the view
// shows and from the model the screens read.
#include "support/TestDatabases.h"
#include "ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTest>

#include <memory>

// Readable failures for Qt values.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
void PrintTo(const QVariant& v, std::ostream* os) {
    *os << v.metaType().name() << '(' << v.toString().toStdString() << ')';
}

using zm::DataGrid;
using zm::GridColumn;
using zm::GridModel;

namespace {

class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid = std::make_unique<DataGrid>();
        grid->resize(900, 500);
    }

    void show() {
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }

    // Ten docket rows: DocketNum DK-00, DK-01 ...; MixDesign alternating.
    void fillDockets(int n = 10) {
        GridModel* m = grid->model();
        m->setFields(
            {"DocketNum", "MixDesign", "Qty", "UnitCode", "lot_no"},
            {QMetaType(), QMetaType(), QMetaType::fromType<double>(), QMetaType(), QMetaType()});
        for (int i = 0; i < n; ++i) {
            m->appendRow({QString("DK-%1").arg(i, 2, 10, QChar('0')),
                          i % 2 ? QString("C240") : QString("C180"), QString::number(i) + ".5000",
                          QString("0%1").arg(i % 3), QString()});
        }
    }

    QTableView* view() const { return grid->view(); }
    QAbstractItemModel* shown() const { return view()->model(); }

    // The view column headed by caption.
    int headed(const QString& caption) const {
        for (int c = 0; c < shown()->columnCount(); ++c) {
            if (shown()->headerData(c, Qt::Horizontal).toString() == caption)
                return c;
        }
        ADD_FAILURE() << "no column headed " << caption.toStdString();
        return -1;
    }

    // The index of the shown row that holds model row `row`.
    QModelIndex at(int row, int viewColumn) const {
        const int shownRow = grid->shownRows().indexOf(row);
        EXPECT_GE(shownRow, 0) << "model row " << row << " is not shown";
        return shown()->index(shownRow, viewColumn);
    }

    void click(const QModelIndex& index) {
        view()->scrollTo(index);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {},
                          view()->visualRect(index).center());
    }

    // As a mouse does it: a click, then the second press that the system
    // turns into a double-click, then its release.
    void doubleClick(const QModelIndex& index) {
        const QPoint pos = view()->visualRect(index).center();
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, pos);
        QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, pos);
        QTest::mouseRelease(view()->viewport(), Qt::LeftButton, {}, pos);
    }

    // The view stores an edited cell once the event loop runs after Enter.
    void pressEnter(QWidget* editor) {
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        // The closed editor goes away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The tick box is the first column of a grid with ticks.
    void clickTick(int row) { click(at(row, 0)); }

    void clickHeaderBox() {
        QHeaderView* h = view()->horizontalHeader();
        QTest::mouseClick(
            h->viewport(), Qt::LeftButton, {},
            QPoint(h->sectionViewportPosition(0) + h->sectionSize(0) / 2, h->height() / 2));
    }

    QString shownText(int row, const QString& caption) const {
        return at(row, headed(caption)).data(Qt::DisplayRole).toString();
    }

    std::unique_ptr<DataGrid> grid;
};

void addDocketColumns(DataGrid& g) {
    g.addColumn("เลขที่เอกสาร", "DocketNum");
    g.addColumn("สินค้า", "MixDesign");
    g.addColumn("จำนวน", "Qty", "#,##0.00");
}

// ---------------------------------------------------------------------------
// Ticks

TEST_F(GridTest, TicksAreKeptInTheOrderTheRowsWereTicked) {
    fillDockets();
    addDocketColumns(*grid);
    grid->setCheckable(true);
    show();
    QSignalSpy changed(grid.get(), &DataGrid::checksChanged);

    clickTick(3);
    clickTick(1);
    clickTick(7);
    EXPECT_EQ(grid->checkedRows(), (QList<int>{3, 1, 7}));
    EXPECT_EQ(changed.count(), 3);
    // The box shows the tick.
    EXPECT_EQ(at(3, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(at(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    // Taking one out keeps the order of the others; ticking it again puts it last.
    clickTick(3);
    EXPECT_EQ(grid->checkedRows(), (QList<int>{1, 7}));
    clickTick(3);
    EXPECT_EQ(grid->checkedRows(), (QList<int>{1, 7, 3}));
}

TEST_F(GridTest, HeaderBoxTicksEveryRowAndClearsThemAgain) {
    fillDockets(6);
    addDocketColumns(*grid);
    grid->setCheckable(true);
    show();
    clickTick(4);

    clickHeaderBox();
    // The row ticked by hand stays first; the others follow in row order.
    EXPECT_EQ(grid->checkedRows(), (QList<int>{4, 0, 1, 2, 3, 5}));
    EXPECT_EQ(shown()->headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(), int(Qt::Checked));

    clickHeaderBox();
    EXPECT_TRUE(grid->checkedRows().isEmpty());
    EXPECT_EQ(shown()->headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(),
              int(Qt::Unchecked));

    clickTick(2);
    EXPECT_EQ(shown()->headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(),
              int(Qt::PartiallyChecked));
}

TEST_F(GridTest, HeaderBoxWhileFilteringTicksOnlyTheRowsShown) {
    fillDockets(6); // C240 on the odd rows
    addDocketColumns(*grid);
    grid->setCheckable(true);
    grid->setFindPanelVisible(true);
    show();
    clickTick(4);
    grid->setFindText("C240");
    EXPECT_EQ(shown()->headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(),
              int(Qt::Unchecked));
    clickHeaderBox();
    EXPECT_EQ(grid->checkedRows(), (QList<int>{4, 1, 3, 5}));
    EXPECT_EQ(shown()->headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    clickHeaderBox(); // clears the shown rows, keeps the hidden tick
    EXPECT_EQ(grid->checkedRows(), (QList<int>{4}));
    grid->setFindText("");
    EXPECT_EQ(shown()->headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(),
              int(Qt::PartiallyChecked));
}

TEST_F(GridTest, ClickOnARowTogglesItsTickWhenAskedAndLeavesTheOthers) {
    struct Case {
        bool clickToggles;
        QList<int> afterClicks; // after clicking the rows 2, 5, 2 on a cell
    };
    for (const Case& c : {Case{true, {5}}, Case{false, {}}}) {
        SCOPED_TRACE(c.clickToggles ? "click toggles" : "box only");
        SetUp();
        fillDockets();
        addDocketColumns(*grid);
        grid->setCheckable(true);
        grid->setClickTogglesTick(c.clickToggles);
        show();
        const int product = headed("สินค้า");
        click(at(2, product));
        click(at(5, product));
        if (c.clickToggles) {
            EXPECT_EQ(grid->checkedRows(), (QList<int>{2, 5}));
        }
        click(at(2, product));
        EXPECT_EQ(grid->checkedRows(), c.afterClicks);
        // The box itself toggles either way.
        clickTick(8);
        EXPECT_TRUE(grid->isChecked(8));
        // Clicking moves the focus to the clicked row.
        EXPECT_EQ(grid->currentRow(), 8);
    }
}

TEST_F(GridTest, ClickReportsTheTickStateAfterTheClick) {
    // A screen that warns "no row ticked" on a click sees the click's own tick.
    fillDockets(3);
    addDocketColumns(*grid);
    grid->setCheckable(true);
    grid->setClickTogglesTick(true);
    show();
    QList<int> seen;
    QString field;
    QObject::connect(grid.get(), &DataGrid::cellClicked, grid.get(),
                     [&](int row, const QString& f) {
                         seen << grid->checkedCount();
                         field = f;
                         EXPECT_EQ(row, 1);
                     });
    click(at(1, headed("จำนวน")));
    click(at(1, headed("จำนวน")));
    EXPECT_EQ(seen, (QList<int>{1, 0}));
    EXPECT_EQ(field, "Qty");
}

TEST_F(GridTest, NewRowsAreNotTickedAndRemovedRowsLeaveTheTickOrder) {
    fillDockets(5);
    addDocketColumns(*grid);
    grid->setCheckable(true);
    show();
    clickTick(4);
    clickTick(1);
    clickTick(2);
    grid->model()->removeRowAt(1);
    // Rows after the removed one moved up by one.
    EXPECT_EQ(grid->checkedRows(), (QList<int>{3, 1}));
    grid->model()->appendRow({"DK-99"});
    EXPECT_FALSE(grid->isChecked(4));
    // A new search replaces the rows: the ticks of the earlier one are gone.
    fillDockets(5);
    EXPECT_TRUE(grid->checkedRows().isEmpty());
}

// ---------------------------------------------------------------------------
// Find box and the current row

TEST_F(GridTest, FindBoxFiltersOnVisibleColumnsAndTheCurrentRowIsTheModelRow) {
    fillDockets(12);
    addDocketColumns(*grid);
    grid->addColumn(GridColumn{.caption = "ลับ", .field = "lot_no", .visible = false});
    grid->model()->setValue(0, "lot_no", "C240-hidden");
    grid->setFindPanelVisible(true);
    grid->setFindDelay(50);
    show();

    QLineEdit* box = grid->findChild<QLineEdit*>("FindBox");
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    QTest::keyClicks(box, "c240");
    // The filter applies once typing stops.
    EXPECT_EQ(grid->shownRowCount(), 12);
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->shownRowCount() == 6; }, 2000));
    // Odd rows only: row 0's hidden text does not count.
    EXPECT_EQ(grid->shownRows(), (QList<int>{1, 3, 5, 7, 9, 11}));

    // The focused row is addressed by its model row.
    QSignalSpy current(grid.get(), &DataGrid::currentRowChanged);
    click(shown()->index(2, headed("สินค้า")));
    EXPECT_EQ(grid->currentRow(), 5);
    EXPECT_EQ(grid->value("DocketNum").toString(), "DK-05");
    EXPECT_EQ(grid->value("docketnum").toString(), "DK-05"); // any case
    ASSERT_FALSE(current.isEmpty());
    EXPECT_EQ(current.last().at(0).toInt(), 5);

    grid->setCurrentRow(9);
    EXPECT_EQ(view()->currentIndex().row(), 4);
    EXPECT_EQ(grid->value("DocketNum").toString(), "DK-09");

    // Text of number columns as shown counts too.
    grid->setFindText("3.50");
    EXPECT_EQ(grid->shownRows(), (QList<int>{3}));
    EXPECT_EQ(grid->currentRow(), 3); // the only row left is focused

    grid->setFindText("");
    EXPECT_EQ(grid->shownRowCount(), 12);
    EXPECT_EQ(grid->currentRow(), 3);
}

TEST_F(GridTest, FindBoxSearchesTheTextsAsShown) {
    GridModel* m = grid->model();
    m->setFields({"DocketNum", "Batch_Date", "Amount", "UnitCode"},
                 {QMetaType(), QMetaType::fromType<QDateTime>(), QMetaType::fromType<double>(),
                  QMetaType()});
    m->appendRow({"SN1", QDateTime(QDate(2021, 8, 4), QTime(0, 0)), "1234.5000", "U7"});
    m->appendRow({"SN2", QDateTime(QDate(2021, 9, 4), QTime(0, 0)), "-99.1000", "U8"});
    m->appendRow({"SN3", QDateTime(QDate(2022, 1, 2), QTime(0, 0)), "5", "U7"});
    zm::GridLookup units;
    units.add("U7", "คิว");
    units.add("U8", "ตัน");
    grid->addColumn("เลขที่", "DocketNum");
    grid->addColumn("วันที่", "Batch_Date");
    grid->addColumn("ยอด", "Amount", ",0.00;-,0.00");
    grid->addColumn(GridColumn{.caption = "หน่วย", .field = "UnitCode", .lookup = units});
    struct Case {
        QString text;
        QList<int> rows;
    };
    const QList<Case> cases = {
        {"1,234.5", {0}},
        {"-99.10", {1}},
        {"08/2021", {0}},
        {"/2021", {0, 1}},
        {"ตัน", {1}},
        {"คิว", {0, 2}},
        {"sn3", {2}},
        {"/01/", {2}},
        {"U8", {}}, // the code of a looked-up
                    // column is not shown
        {"C240", {}},
    };
    for (const Case& c : cases) {
        grid->setFindText(c.text);
        EXPECT_EQ(grid->shownRows(), c.rows) << c.text.toStdString();
    }
}

TEST_F(GridTest, TheFirstRowIsCurrentOnceRowsArriveAndNoneWithout) {
    addDocketColumns(*grid);
    show();
    EXPECT_EQ(grid->currentRow(), -1);
    EXPECT_FALSE(grid->value("DocketNum").isValid());
    fillDockets(4);
    EXPECT_EQ(grid->currentRow(), 0);
    grid->setCurrentRow(3);
    EXPECT_EQ(grid->currentRow(), 3);
    grid->model()->clear();
    EXPECT_EQ(grid->currentRow(), -1);
}

// ---------------------------------------------------------------------------
// What cells show

TEST_F(GridTest, CellsShowTheirDisplayFormats) {
    struct Case {
        QVariant value;
        QString format;
        QString shown;
    };
    const QList<Case> cases = {
        {"1234.5000", "#,##0.00", "1,234.50"},
        {"-1234.5", ",0.00;-,0.00", "-1,234.50"},
        {"1234567.125", ",0.00;-,0.00", "1,234,567.13"},
        {"1234.5", "#,##0", "1,235"},
        {"-1234", " ,0;- ,0", "- 1,234"},
        {"1234", " ,0;- ,0", " 1,234"},
        {QVariant(qlonglong(1234567)), "#,##0", "1,234,567"},
        {QVariant(0.125), "#,##0.00", "0.13"},
        {QVariant(0.1 + 0.2), "#,##0.00", "0.30"},
        {"12.5000", "", "12.5"},
        {"3.0000", "", "3"},
        {QVariant(QDate(2021, 8, 4)), "", "04/08/2021"},
        {QVariant(QDateTime(QDate(2021, 8, 4), QTime(0, 0))), "", "04/08/2021"},
        {QVariant(QDateTime(QDate(2021, 8, 4), QTime(13, 5, 9))), "", "04/08/2021 13:05:09"},
        {QVariant(QDateTime(QDate(2021, 8, 4), QTime(13, 5, 9))), "dd/MM/yyyy", "04/08/2021"},
        {QVariant(QMetaType::fromType<QString>()), "#,##0.00", ""},
        {"SN0009130", "", "SN0009130"},
    };
    // A field declared as a double and a decimal field show their values alike.
    for (const QMetaType declared : {QMetaType::fromType<double>(), GridModel::decimalType()}) {
        SCOPED_TRACE(declared.name());
        SetUp();
        GridModel* m = grid->model();
        m->setFields({"v"}, {declared});
        for (const Case& c : cases)
            m->appendRow({c.value});
        for (int i = 0; i < cases.size(); ++i) {
            grid->clearColumns();
            grid->addColumn("ค่า", "v", cases[i].format);
            EXPECT_EQ(shown()->index(i, headed("ค่า")).data().toString(), cases[i].shown)
                << "value " << cases[i].value.toString().toStdString() << " in \""
                << cases[i].format.toStdString() << "\"";
            EXPECT_EQ(grid->cellText(i, "v"), cases[i].shown);
        }
    }
}

TEST_F(GridTest, NumbersAlignRightTextLeftAndCaptionsFallBackToTheFieldName) {
    fillDockets(2);
    grid->addColumn("", "DocketNum");
    grid->addColumn("จำนวน", "Qty", "#,##0.00");
    grid->addColumn(
        GridColumn{.caption = "หน่วย", .field = "UnitCode", .alignment = Qt::AlignCenter});
    EXPECT_EQ(headed("DocketNum"), 1);
    const auto align = [&](const QString& caption) {
        return Qt::Alignment(
                   shown()->index(0, headed(caption)).data(Qt::TextAlignmentRole).toInt()) &
               Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(align("DocketNum"), Qt::AlignLeft);
    EXPECT_EQ(align("จำนวน"), Qt::AlignRight);
    EXPECT_EQ(align("หน่วย"), Qt::AlignHCenter);
}

TEST_F(GridTest, HiddenColumnsAreNotShownButKeepTheirValues) {
    fillDockets(3);
    addDocketColumns(*grid);
    grid->addColumn(GridColumn{.caption = "lot", .field = "lot_no", .visible = false});
    grid->model()->setValue(1, "lot_no", "L-1");
    show();
    EXPECT_TRUE(view()->isColumnHidden(headed("lot")));
    EXPECT_FALSE(view()->isColumnHidden(headed("สินค้า")));
    grid->setCurrentRow(1);
    EXPECT_EQ(grid->value("lot_no").toString(), "L-1");
    grid->setColumnVisible("lot_no", true);
    EXPECT_FALSE(view()->isColumnHidden(headed("lot")));
}

TEST_F(GridTest, LookupColumnsShowTheNameOfTheCode) {
    fillDockets(4);
    GridModel units;
    units.setFields({"Code", "Name"});
    units.appendRow({"00", "ตัน"});
    units.appendRow({"01", "คิว"});
    grid->addColumn("เลขที่เอกสาร", "DocketNum");
    grid->addColumn(GridColumn{.caption = "หน่วยนับ",
                               .field = "UnitCode",
                               .lookup = zm::GridLookup::fromModel(units, "code", "NAME")});
    EXPECT_EQ(shownText(0, "หน่วยนับ"), "ตัน");
    EXPECT_EQ(shownText(1, "หน่วยนับ"), "คิว");
    // A code that the list does not hold shows nothing.
    EXPECT_EQ(shownText(2, "หน่วยนับ"), "");
    EXPECT_EQ(grid->cellText(3, "UnitCode"), "ตัน");
    // A list given later applies at once.
    grid->setColumnLookup("UnitCode", zm::GridLookup::fromHash({{"02", "ถุง"}}));
    EXPECT_EQ(shownText(2, "หน่วยนับ"), "ถุง");
    EXPECT_EQ(shownText(0, "หน่วยนับ"), "");
}

TEST_F(GridTest, LookupCodesReadFromNumberColumnsMatchTheListKeys) {
    // Status codes come back as integers or as decimal text depending on
    // the server; the list keys are plain numbers.
    GridModel* m = grid->model();
    m->setFields({"plan_status"}, {QMetaType::fromType<double>()});
    m->appendRow({QVariant(2)});
    m->appendRow({QVariant("1.0000")});
    zm::GridLookup status;
    status.add("1", "รอผลิต");
    status.add("2", "เสร็จ");
    grid->addColumn(GridColumn{.caption = "สถานะ", .field = "plan_status", .lookup = status});
    EXPECT_EQ(grid->cellText(0, "plan_status"), "เสร็จ");
    EXPECT_EQ(grid->cellText(1, "plan_status"), "รอผลิต");
}

// ---------------------------------------------------------------------------
// Footer

TEST_F(GridTest, FooterSumsAreExactForDecimalText) {
    struct Case {
        QStringList values;
        QString format;
        QString shown;
    };
    const QList<Case> cases = {
        {{"0.1", "0.2"}, "#,##0.00", "0.30"},
        // As doubles these add up to 1.00499999..., which would show 1.00.
        {{"1.0025", "0.0025"}, "#,##0.00", "1.01"},
        {{"1234567.8915", "0.0001", "-0.0016"}, "#,##0.00", "1,234,567.89"},
        {{"-5.5", "2"}, ",0.00;-,0.00", "-3.50"},
        {{"1500", "2500.4"}, "#,##0", "4,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values.join('+').toStdString());
        SetUp();
        GridModel* m = grid->model();
        m->setFields({"Amount"});
        for (const QString& v : c.values)
            m->appendRow({v});
        grid->addColumn("ยอดรวม Vat", "Amount", "#,##0.00");
        grid->setFooterSum("Amount", c.format);
        EXPECT_EQ(grid->footerText("Amount"), c.shown);
    }
}

// Floating values, as doubles and as the text a high-precision query gives
// for them, show their shortest decimal in the column's pattern, in the cell
// and in the footer.
TEST_F(GridTest, FloatingValuesShowTheirShortestDecimalInCellsAndFooter) {
    const struct {
        double value;
        QString plain, amount, footer;
    } cases[] = {
        {6.989999999999999, "6.99", "6.99", "6.99"},
        {4.709999999999999, "4.71", "4.71", "4.71"},
        {0.1 + 0.2, "0.3", "0.30", "0.30"},
        {1e-7, "0.0000001", "0.00", "0.00"},
        {123456789.123, "123456789.123", "123,456,789.12", "123,456,789.12"},
    };
    for (const auto& c : cases) {
        for (const QVariant& stored :
             {QVariant(c.value), QVariant(QString::number(c.value, 'g', 17))}) {
            SCOPED_TRACE(stored.toString().toStdString());
            SetUp();
            GridModel* m = grid->model();
            m->setFields({"plain", "amount"},
                         {QMetaType::fromType<double>(), QMetaType::fromType<double>()});
            m->appendRow({stored, stored});
            grid->addColumn("Plastocrete", "plain");
            grid->addColumn("ยอด", "amount", "#,##0.00");
            grid->setFooterSum("amount");
            show();
            EXPECT_EQ(shownText(0, "Plastocrete"), c.plain);
            EXPECT_EQ(shownText(0, "ยอด"), c.amount);
            EXPECT_EQ(grid->footerText("amount"), c.footer);
        }
    }
}

TEST_F(GridTest, FooterFollowsChangesAndTheFindBox) {
    fillDockets(4); // Qty 0.5, 1.5, 2.5, 3.5
    addDocketColumns(*grid);
    grid->setFooterSum("Qty");
    show();
    EXPECT_TRUE(grid->findChild<QWidget*>("GridFooter")->isVisible());
    EXPECT_EQ(grid->footerText("Qty"), "8.00");
    EXPECT_EQ(grid->footerValue("Qty"), zm::Money::parse("8"));
    grid->model()->setValue(0, "Qty", "10.25");
    EXPECT_EQ(grid->footerText("Qty"), "17.75");
    grid->model()->appendRow({"DK-X", "C300", "0.01"});
    EXPECT_EQ(grid->footerText("Qty"), "17.76");
    grid->setFindText("C240"); // rows 1 and 3
    EXPECT_EQ(grid->footerText("Qty"), "5.00");
    grid->setFindText("");
    grid->model()->clear();
    EXPECT_EQ(grid->footerText("Qty"), "0.00");
}

// A long list: its footer is counted and its texts read while it is shown;
// whatever changes meanwhile, the sums and the find box agree with a plain
// count over the rows, keystroke by keystroke and back.
TEST_F(GridTest, LongListsAgreeWithAPlainCountWhileAndAfterTheyArePrepared) {
    constexpr int kRows = 60000;
    GridModel* m = grid->model();
    m->setFields({"DocketNum", "MixDesign", "Qty"});
    QVector<QVariantList> rows;
    for (int i = 0; i < kRows; ++i)
        rows.append({QString("DK%1").arg(i), i % 7 == 0 ? QString("c240 พิเศษ") : QString("C180"),
                     QString("%1.%2").arg(i % 100).arg(i % 10000, 4, 10, QChar('0'))});
    m->setRows(rows);
    addDocketColumns(*grid);
    grid->setFooterSum("Qty", "#,##0.0000");
    show();
    auto plainSum = [&](const QList<int>& shown) {
        zm::Money total;
        for (int r : shown)
            total += zm::Money::parse(m->value(r, "Qty").toString());
        return total;
    };
    auto plainFind = [&](const QString& text) {
        QList<int> found;
        for (int r = 0; r < m->rowCount(); ++r) {
            for (const char* f : {"DocketNum", "MixDesign"})
                if (grid->cellText(r, f).contains(text, Qt::CaseInsensitive)) {
                    found.append(r);
                    break;
                }
        }
        return found;
    };
    EXPECT_TRUE(grid->isPreparing());
    // Changes among the rows counted and beyond them.
    m->setValue(10, "Qty", "1000.5");
    m->setValue(kRows - 10, "Qty", "-7.25");
    m->removeRows(kRows - 100, 50);
    m->appendRow({"DK-NEW", "C240", "3.0001"});
    m->removeRows(5, 3);
    EXPECT_EQ(grid->footerValue("Qty"), plainSum(grid->shownRows()));
    for (int i = 0; i < 200 && grid->isPreparing(); ++i)
        QTest::qWait(20);
    EXPECT_FALSE(grid->isPreparing());
    m->setValue(20, "Qty", "0.0001");
    EXPECT_EQ(grid->footerValue("Qty"), plainSum(grid->shownRows()));

    for (const QString& typed : {"C", "C2", "C24", "c240 พ", "C24", "DK59", "DK5", ""}) {
        SCOPED_TRACE(typed.toStdString());
        grid->setFindText(typed);
        const QList<int> want = typed.isEmpty() ? grid->shownRows() : plainFind(typed);
        EXPECT_EQ(grid->shownRows(), want);
        EXPECT_EQ(grid->shownRowCount(), want.size());
        EXPECT_EQ(grid->footerValue("Qty"), plainSum(want));
    }
    // Rows arriving while the find box filters are looked at one by one; a
    // changed cell keeps its row where it is until the text changes.
    grid->setFindText("C240");
    const int before = grid->shownRowCount();
    m->appendRow({"DK-C240", "X", "1"});
    m->appendRow({"DK-OTHER", "X", "1"});
    EXPECT_EQ(grid->shownRowCount(), before + 1);
    EXPECT_EQ(grid->shownRows().last(), m->rowCount() - 2);
    m->setValue(grid->shownRows().first(), "MixDesign", "nothing");
    EXPECT_EQ(grid->shownRowCount(), before + 1);
    grid->setFindText("C24");
    grid->setFindText("C240");
    EXPECT_EQ(grid->shownRows(), plainFind("C240"));
}

// A fresh load of many rows is painted before the grid reads it for the find
// box and counts its footer; a grid that is not painted reads and counts
// them a little later all the same, and the sums are the plain ones.
TEST_F(GridTest, FreshRowsAreReadAndCountedAfterTheirFirstPaint) {
    constexpr int kRows = 30000;
    auto load = [](DataGrid& g) {
        g.model()->setFields({"DocketNum", "MixDesign", "Qty"});
        addDocketColumns(g);
        g.setFooterSum("Qty", "#,##0.0000");
        g.setFindPanelVisible(true);
        QVector<QVariantList> rows;
        for (int i = 0; i < kRows; ++i)
            rows.append({QString("DK%1").arg(i), QString("C180"), QString("0.%1").arg(i % 10)});
        g.model()->setRows(rows);
    };
    const zm::Money plain = zm::Money::parse("13500"); // 3,000 of each of 0.0 ... 0.9
    auto settle = [](DataGrid& g) {
        for (int i = 0; i < 300 && (!g.isFooterCounted() || g.isPreparing()); ++i)
            QTest::qWait(10);
    };

    // Never shown: nothing is read during the first passes of the event loop
    // (asked for, the footer would count 20,000 rows a pass).
    DataGrid hidden;
    QElapsedTimer sinceLoad;
    sinceLoad.start();
    load(hidden);
    EXPECT_FALSE(hidden.isFooterCounted());
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    // (Unless the machine stalled for as long as an unpainted grid waits.)
    if (sinceLoad.elapsed() < 200) {
        EXPECT_FALSE(hidden.isFooterCounted());
        EXPECT_TRUE(hidden.isPreparing());
    }
    settle(hidden);
    EXPECT_TRUE(hidden.isFooterCounted());
    EXPECT_FALSE(hidden.isPreparing());
    EXPECT_EQ(hidden.footerValue("Qty"), plain);

    // Shown: the first paint says the footer is being counted, then it is.
    show();
    load(*grid);
    view()->viewport()->repaint();
    EXPECT_FALSE(grid->isFooterCounted());
    settle(*grid);
    EXPECT_TRUE(grid->isFooterCounted());
    EXPECT_FALSE(grid->isPreparing());
    EXPECT_EQ(grid->footerValue("Qty"), plain);
    grid->setFindText("DK2999");
    EXPECT_EQ(grid->shownRowCount(), 11); // DK2999 and DK29990 ... DK29999
}

TEST_F(GridTest, FooterCanSumAnotherFieldUnderAColumn) {
    GridModel* m = grid->model();
    m->setFields({"docno", "totalamount", "netamount"});
    m->appendRow({"PO1", "107.00", "100.00"});
    m->appendRow({"PO2", "53.50", "50.00"});
    grid->addColumn("เลขที่เอกสาร", "docno");
    grid->addColumn("ยอดรวม", "totalamount", "#,##0.00");
    grid->setFooterSum("netamount", "#,##0.00", "totalamount");
    EXPECT_EQ(grid->footerText("netamount"), "150.00");
    EXPECT_EQ(grid->footerText("totalamount"), "");
}

// ---------------------------------------------------------------------------
// In-place editing

TEST_F(GridTest, OnlyEditableColumnsCanBeEditedAndEditsReachTheModel) {
    fillDockets(3);
    addDocketColumns(*grid);
    grid->addColumn(GridColumn{.caption = "lot_no", .field = "lot_no", .editable = true});
    show();
    QSignalSpy edited(grid.get(), &DataGrid::cellEdited);

    // A read-only cell opens no editor, whatever the user types.
    const QModelIndex product = at(1, headed("สินค้า"));
    click(product);
    QTest::keyClicks(view(), "XYZ");
    QTest::keyClick(view(), Qt::Key_F2);
    EXPECT_EQ(grid->findChild<QLineEdit*>("GridTextEditor"), nullptr);
    EXPECT_EQ(grid->model()->value(1, "MixDesign").toString(), "C240");

    // Typing on the lot cell of another row opens its editor with the key
    // typed; Enter stores it.
    const QModelIndex lot = at(2, headed("lot_no"));
    click(lot);
    QTest::keyClick(view(), '0');
    QLineEdit* editor = grid->findChild<QLineEdit*>("GridTextEditor");
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, "1/08/64");
    EXPECT_EQ(editor->text(), "01/08/64");
    pressEnter(editor);
    EXPECT_EQ(grid->model()->value(2, "lot_no").toString(), "01/08/64");
    EXPECT_EQ(lot.data().toString(), "01/08/64");
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.at(0).at(0).toInt(), 2);
    EXPECT_EQ(edited.at(0).at(1).toString(), "lot_no");

    // A click on the focused row's lot cell opens the editor too, once it is
    // clear that the click is not the first half of a double-click.
    QTest::qWait(50); // a user's next click comes a moment after Enter
    click(lot);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return grid->findChild<QLineEdit*>("GridTextEditor"); }, 3000));
    editor = grid->findChild<QLineEdit*>("GridTextEditor");
    EXPECT_EQ(editor->text(), "01/08/64");
    editor->setText("02/08/64");
    pressEnter(editor);
    EXPECT_EQ(grid->model()->value(2, "lot_no").toString(), "02/08/64");
}

TEST_F(GridTest, EditedNumbersAreStoredExactlyAndBadTextIsRefused) {
    struct Case {
        QVariant before;
        QString typed;
        QVariant stored;
    };
    const QList<Case> cases = {
        {"5.0000", "1,234.5", "1234.5000"},
        {"5.0000", "0.1", "0.1000"},
        {"5.0000", "abc", "5.0000"},                   // refused: the old value stays
        {QVariant(qlonglong(7)), "2.5", qlonglong(2)}, // whole numbers round half to even
        {QVariant(qlonglong(7)), "3.5", qlonglong(4)},
    };
    // A field declared as a double that holds decimal text, and a decimal field.
    for (const QMetaType declared : {QMetaType::fromType<double>(), GridModel::decimalType()})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed.toStdString() + " in a field of " + declared.name());
            SetUp();
            GridModel* m = grid->model();
            m->setFields({"item_code", "item_order_qty"}, {QMetaType(), declared});
            m->appendRow({"111-1", c.before});
            grid->addColumn("รหัสสินค้า", "item_code");
            grid->addColumn(GridColumn{.caption = "จำนวนสั่ง",
                                       .field = "item_order_qty",
                                       .format = ",0.00;-,0.00",
                                       .editable = true});
            show();
            const QModelIndex qty = at(0, headed("จำนวนสั่ง"));
            view()->setCurrentIndex(qty);
            view()->edit(qty);
            QLineEdit* editor = grid->findChild<QLineEdit*>("GridTextEditor");
            ASSERT_TRUE(editor);
            editor->setText(c.typed);
            pressEnter(editor);
            EXPECT_EQ(m->value(0, "item_order_qty"), c.stored);
        }
}

TEST_F(GridTest, LookupAndDateColumnsAreEditedWithAListAndACalendar) {
    GridModel* m = grid->model();
    m->setFields({"item_duedate", "item_status"},
                 {QMetaType::fromType<QDate>(), QMetaType::fromType<int>()});
    m->appendRow({QDate(2026, 12, 1), 1});
    zm::GridLookup status;
    status.add("1", "รอผลิต");
    status.add("2", "ผลิตแล้ว");
    grid->addColumn(GridColumn{.caption = "กำหนดส่ง", .field = "item_duedate", .editable = true});
    grid->addColumn(
        GridColumn{.caption = "สถานะ", .field = "item_status", .editable = true, .lookup = status});
    show();
    QSignalSpy edited(grid.get(), &DataGrid::cellEdited);

    const QModelIndex st = at(0, headed("สถานะ"));
    view()->setCurrentIndex(st);
    view()->edit(st);
    auto* box = grid->findChild<QComboBox*>("GridLookupEditor");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->currentText(), "รอผลิต");
    box->setCurrentIndex(box->findText("ผลิตแล้ว"));
    pressEnter(box);
    EXPECT_EQ(m->value(0, "item_status"), QVariant(qlonglong(2)));
    EXPECT_EQ(st.data().toString(), "ผลิตแล้ว");

    const QModelIndex due = at(0, headed("กำหนดส่ง"));
    view()->setCurrentIndex(due);
    view()->edit(due);
    auto* date = grid->findChild<QDateEdit*>("GridDateEditor");
    ASSERT_TRUE(date);
    EXPECT_TRUE(date->calendarPopup());
    date->setDate(QDate(2026, 12, 24));
    pressEnter(date);
    EXPECT_EQ(m->value(0, "item_duedate"), QVariant(QDate(2026, 12, 24)));
    EXPECT_EQ(due.data().toString(), "24/12/2026");
    EXPECT_EQ(edited.count(), 2);
}

TEST_F(GridTest, EnterMovesToTheNextCellWhenAskedPassingOverNonFocusableColumns) {
    GridModel* m = grid->model();
    m->setFields({"item_code", "item_name", "qty", "due"});
    m->appendRow({"111-1", "ลวด", "1", "x"});
    m->appendRow({"111-2", "ตะปู", "2", "y"});
    grid->addColumn(GridColumn{.caption = "รหัส", .field = "item_code", .editable = true});
    grid->addColumn(GridColumn{.caption = "ชื่อ", .field = "item_name", .focusable = false});
    grid->addColumn(GridColumn{.caption = "จำนวน", .field = "qty", .editable = true});
    grid->addColumn(GridColumn{.caption = "กำหนด", .field = "due", .editable = true});
    grid->setEnterMovesToNextCell(true);
    show();
    const QModelIndex code = at(0, headed("รหัส"));
    view()->setCurrentIndex(code);
    view()->edit(code);
    auto* editor = grid->findChild<QLineEdit*>("GridTextEditor");
    ASSERT_TRUE(editor);
    editor->setText("111-9");
    pressEnter(editor);
    EXPECT_EQ(m->value(0, "item_code").toString(), "111-9");
    // The name is passed over; the quantity's editor is open.
    EXPECT_EQ(view()->currentIndex(), at(0, headed("จำนวน")));
    editor = grid->findChild<QLineEdit*>("GridTextEditor");
    ASSERT_TRUE(editor);
    editor->setText("5");
    pressEnter(editor);
    EXPECT_EQ(m->value(0, "qty").toString(), "5");
    EXPECT_EQ(view()->currentIndex(), at(0, headed("กำหนด")));
    pressEnter(grid->findChild<QLineEdit*>("GridTextEditor"));
    // From the last column on to the next row.
    EXPECT_EQ(view()->currentIndex(), at(1, headed("รหัส")));

    // Without an open editor, Enter moves on too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (auto* open = grid->findChild<QLineEdit*>("GridTextEditor"))
        pressEnter(open);
    view()->setCurrentIndex(at(1, headed("ชื่อ")));
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(view()->currentIndex(), at(1, headed("จำนวน")));
}

// ---------------------------------------------------------------------------
// Double-click and the context menu

TEST_F(GridTest, DoubleClickReportsTheRow) {
    fillDockets(5);
    addDocketColumns(*grid);
    show();
    QSignalSpy dbl(grid.get(), &DataGrid::rowDoubleClicked);
    const QModelIndex cell = at(3, headed("สินค้า"));
    doubleClick(cell);
    ASSERT_EQ(dbl.count(), 1);
    EXPECT_EQ(dbl.at(0).at(0).toInt(), 3);
    EXPECT_EQ(grid->currentRow(), 3);
}

TEST_F(GridTest, ContextMenuOpensOnTheClickedRowWithItsCommands) {
    fillDockets(5);
    addDocketColumns(*grid);
    auto* print = new QAction("พิมพ์", grid.get());
    grid->addContextAction(print);
    show();
    ASSERT_TRUE(grid->contextMenu()->actions().contains(print));
    const QModelIndex cell = at(2, headed("เลขที่เอกสาร"));
    const QPoint pos = view()->visualRect(cell).center();
    emit view()->customContextMenuRequested(pos);
    EXPECT_EQ(grid->currentRow(), 2);
    QMenu* menu = grid->contextMenu();
    EXPECT_TRUE(menu->isVisible());
    QSignalSpy triggered(print, &QAction::triggered);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_FALSE(menu->isVisible());
}

// ---------------------------------------------------------------------------
// Rows from the database

TEST_F(GridTest, LoadsAnExecutedQueryWithExactDecimals) {
    using zmtest::Db;
    zmtest::dbs().exec(Db::Report, "create table grid_probe (DocNo varchar(20), "
                                   "Amount decimal(18,4), Qty int, DocDate datetime)");
    zmtest::dbs().exec(Db::Report, "insert into grid_probe values (?,?,?,?), (?,?,?,?), (?,?,?,?)",
                       {"PO-1", "1234.5678", 3, QDateTime(QDate(2026, 12, 1), QTime(0, 0)), "PO-2",
                        "0.1000", 4, QDateTime(QDate(2026, 12, 2), QTime(8, 30)), "PO-3",
                        QVariant(), 5, QVariant()});
    QSqlDatabase db = zmtest::dbs().connection(Db::Report);

    for (const bool forwardOnly : {false, true}) {
        SCOPED_TRACE(forwardOnly ? "forward-only" : "scrollable");
        SetUp();
        QSqlQuery q(db);
        q.setForwardOnly(forwardOnly);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        ASSERT_TRUE(q.exec("select DocNo, Amount as AMOUNT, Qty, DocDate from grid_probe "
                           "order by DocNo"))
            << q.lastError().text().toStdString();
        if (!forwardOnly)
            q.next(); // a query already on its first row reads from the start

        grid->addColumn("เลขที่", "docno");
        grid->addColumn("ยอด", "Amount", "#,##0.00");
        grid->addColumn("จำนวน", "QTY");
        grid->addColumn("วันที่", "DocDate");
        grid->setFooterSum("amount");
        EXPECT_EQ(grid->model()->loadFrom(q), 3);
        GridModel* m = grid->model();
        EXPECT_EQ(m->fields(), (QStringList{"DocNo", "AMOUNT", "Qty", "DocDate"}));
        EXPECT_EQ(m->value(0, "amount").typeId(), QMetaType::QString); // decimal text, as read
        EXPECT_EQ(m->value(0, "Amount").toString(), "1234.5678");
        EXPECT_TRUE(m->isNumericField(m->fieldIndex("amount")));
        EXPECT_EQ(shownText(0, "เลขที่"), "PO-1");
        EXPECT_EQ(shownText(0, "ยอด"), "1,234.57");
        EXPECT_EQ(shownText(2, "ยอด"), "");
        EXPECT_EQ(shownText(1, "จำนวน"), "4");
        EXPECT_EQ(shownText(0, "วันที่"), "01/12/2026");
        EXPECT_EQ(shownText(1, "วันที่"), "02/12/2026 08:30:00");
        EXPECT_EQ(grid->footerValue("Amount"), zm::Money::parse("1234.6678"));
        EXPECT_EQ(grid->footerText("Amount"), "1,234.67");
        EXPECT_EQ(grid->currentRow(), 0);
    }
}

// ---------------------------------------------------------------------------
// Export

// SheetJS, an independent reader of Excel 97-2003 files, reads the file back.
QString nodeModules() {
    const QString env = qEnvironmentVariable("ZM_NODE_MODULES");
    if (!env.isEmpty())
        return env;
    return QDir(QCoreApplication::applicationDirPath() + "/../node/node_modules").absolutePath();
}

// Each cell as [type, value, number format, shown text]; null for no cell.
QJsonArray readXls(const QString& path) {
    const char* script = R"JS(
const XLSX = require(require('path').join(process.argv[1], 'xlsx'));
const ws = XLSX.readFile(process.argv[2], {cellNF: true}).Sheets['Sheet1'];
const range = XLSX.utils.decode_range(ws['!ref']);
const rows = [];
for (let r = 0; r <= range.e.r; ++r) {
  const row = [];
  for (let c = 0; c <= range.e.c; ++c) {
    const cell = ws[XLSX.utils.encode_cell({r, c})];
    row.push(cell ? [cell.t, cell.v, cell.z || '', cell.w || ''] : null);
  }
  rows.push(row);
}
console.log(JSON.stringify(rows));
)JS";
    const QString node = QStandardPaths::findExecutable("node");
    if (node.isEmpty() || !QFile::exists(nodeModules() + "/xlsx/package.json")) {
        ADD_FAILURE() << "node and the npm package xlsx are needed in "
                      << nodeModules().toStdString() << " (tools/zm installs them)";
        return {};
    }
    QProcess p;
    p.start(node, {"-e", script, nodeModules(), path});
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

TEST_F(GridTest, ExportWritesEveryRowOfTheVisibleColumnsWithTheirCaptions) {
    GridModel* m = grid->model();
    m->setFields({"DocketNum", "Batch_Date", "Qty", "Cemt1", "UnitCode", "secret"},
                 {QMetaType(), QMetaType::fromType<QDateTime>(), QMetaType::fromType<double>(),
                  QMetaType::fromType<double>(), QMetaType(), QMetaType()});
    m->appendRow(
        {"SN0009130", QDateTime(QDate(2026, 12, 1), QTime(0, 0)), "1234.5000", "-2500", "01", "x"});
    m->appendRow(
        {"SN0009135", QDateTime(QDate(2026, 12, 2), QTime(0, 0)), "0.1000", "12", "02", "y"});
    m->appendRow({"SN0009140", QVariant(QMetaType::fromType<QDateTime>()), "2", "0", "01", "z"});
    zm::GridLookup units;
    units.add("01", "คิว");
    units.add("02", "ตัน");
    grid->addColumn("เลขที่เอกสาร", "DocketNum");
    grid->addColumn("วันที่", "Batch_Date");
    grid->addColumn("ปริมาณการผลิต", "Qty", "#,##0.00");
    grid->addColumn("", "Cemt1", ",0.00;-,0.00");
    grid->addColumn(GridColumn{.caption = "หน่วยนับ", .field = "UnitCode", .lookup = units});
    grid->addColumn(GridColumn{.caption = "ลับ", .field = "secret", .visible = false});
    grid->setCheckable(true);
    grid->setChecked(1, true);
    grid->setFindText("SN0009135"); // neither the filter nor the ticks limit the file
    ASSERT_EQ(grid->shownRowCount(), 1);

    QTemporaryDir dir;
    const QString path = dir.filePath("grid.xls");
    QString error;
    ASSERT_TRUE(grid->exportToXls(path, &error)) << error.toStdString();

    const QJsonArray rows = readXls(path);
    ASSERT_EQ(rows.size(), 4);
    auto cell = [&](int r, int c) { return rows.at(r).toArray().at(c).toArray(); };
    const QStringList captions = {"เลขที่เอกสาร", "วันที่", "ปริมาณการผลิต", "Cemt1", "หน่วยนับ"};
    ASSERT_EQ(rows.at(0).toArray().size(), captions.size()); // the hidden column stays out
    for (int c = 0; c < captions.size(); ++c)
        EXPECT_EQ(cell(0, c).at(1).toString(), captions[c]);

    EXPECT_EQ(cell(1, 0).at(1).toString(), "SN0009130");
    EXPECT_EQ(cell(3, 0).at(1).toString(), "SN0009140");
    // Dates are date cells, shown as the grid shows them.
    EXPECT_EQ(cell(1, 1).at(0).toString(), "n");
    EXPECT_EQ(cell(1, 1).at(3).toString(), "01/12/2026");
    EXPECT_EQ(cell(2, 1).at(3).toString(), "02/12/2026");
    EXPECT_TRUE(rows.at(3).toArray().at(1).isNull()); // no date: no cell
    // Numbers are number cells in the column's pattern.
    EXPECT_EQ(cell(1, 2).at(0).toString(), "n");
    EXPECT_DOUBLE_EQ(cell(1, 2).at(1).toDouble(), 1234.5);
    EXPECT_EQ(cell(1, 2).at(3).toString(), "1,234.50");
    EXPECT_EQ(cell(2, 2).at(3).toString(), "0.10");
    EXPECT_EQ(cell(1, 3).at(3).toString(), "-2,500.00");
    EXPECT_EQ(cell(2, 3).at(3).toString(), "12.00");
    // Looked-up columns carry the names.
    EXPECT_EQ(cell(1, 4).at(1).toString(), "คิว");
    EXPECT_EQ(cell(2, 4).at(1).toString(), "ตัน");
}

TEST_F(GridTest, ExportReportsAFileThatCannotBeWritten) {
    fillDockets(2);
    addDocketColumns(*grid);
    QString error;
    EXPECT_FALSE(grid->exportToXls("/nonexistent-dir/grid.xls", &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
