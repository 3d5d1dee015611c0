// Grid columns as a clerk meets them: they fit what they hold, a long free
// text is cut with its whole text in a tooltip, and the widths and order the
// user gives them come back the next time the window opens, per user, until
// "default" in the header's menu forgets them.
#include "ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDate>
#include <QDialog>
#include <QHeaderView>
#include <QMenu>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using zm::DataGrid;
using zm::GridModel;

namespace {

// The longest values of the demo's pickers and lines, as the screens show
// them: a PO number, a remaining quantity, an item code, a date, a price and
// the two cements whose names differ only at their end.
struct Value {
    const char* caption;
    const char* field;
    const char* format;
    bool key;
};
const Value kColumns[] = {
    {"เลขที่ PO", "docno", "", true},
    {"วันที่", "docdate", "dd/MM/yyyy", true},
    {"รหัสสินค้า", "itemcode", "", true},
    {"ชื่อสินค้า", "itemname", "", false},
    {"คงเหลือ", "remainqty", "#,##0.00", true},
    {"ราคา", "price", "#,##0.00", true},
    {"หมายเหตุ", "remark", "", false},
};

class GridColumnsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(settingsDir.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        user = "somchai";
        DataGrid::setLayoutUser([this] { return user; });
    }
    void TearDown() override { DataGrid::setLayoutUser(nullptr); }

    // A window as the screens build theirs, at its default size.
    struct Window {
        std::unique_ptr<QDialog> dialog;
        DataGrid* grid = nullptr;
    };
    Window open() {
        Window w;
        w.dialog = std::make_unique<QDialog>();
        w.dialog->setObjectName("PurchaseOrderPicker");
        w.dialog->resize(1000, 500);
        w.grid = new DataGrid(w.dialog.get());
        w.grid->setObjectName("cxGrid1");
        auto* layout = new QVBoxLayout(w.dialog.get());
        layout->addWidget(w.grid);
        for (const Value& v : kColumns)
            w.grid->addColumn(zm::column(v.caption, v.field, v.format));
        GridModel* m = w.grid->model();
        m->setFields({"docno", "docdate", "itemcode", "itemname", "remainqty", "price", "remark"});
        m->appendRow({"PO6912-00017", QDate(2026, 11, 30), "5550000000120",
                      "ปูนผงเอสซีจี ซีเมนต์ปอร์ตแลนด์ประเภท 1 ชนิดถุง 50 กก. ตราช้างแดง", "3000000.0000",
                      "1234567.5000",
                      "ส่งที่หน้างานโครงการบ้านสวนริมน้ำ เฟส 2 ถนนเลียบคลองสาม ตำบลบางพระ"});
        m->appendRow({"PO6912-00018", QDate(2026, 12, 1), "5550000000121",
                      "ปูนผงเอสซีจี ซีเมนต์ปอร์ตแลนด์ประเภท 1 ชนิดถุง 50 กก. ตราช้างเขียว", "12.5000",
                      "99.0000", ""});
        w.dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.dialog.get()));
        QCoreApplication::processEvents();
        return w;
    }

    static int width(const DataGrid& g, const QString& field) {
        return g.view()->columnWidth(g.columnIndex(field) + 1);
    }

    QTemporaryDir settingsDir;
    QString user;
};

TEST_F(GridColumnsTest, KeyColumnsShowTheirWholeTextAndLongTextsTheRestInATooltip) {
    Window w = open();
    DataGrid& g = *w.grid;
    const QFontMetrics fm(g.view()->font());
    int total = 0;
    for (const Value& v : kColumns) {
        SCOPED_TRACE(v.field);
        int widest = fm.horizontalAdvance(v.caption);
        for (int r = 0; r < g.rowCount(); ++r)
            widest = qMax(widest, fm.horizontalAdvance(g.cellText(r, v.field)));
        total += width(g, v.field);
        if (v.key) {
            EXPECT_GE(width(g, v.field), widest);
            EXPECT_LE(width(g, v.field), DataGrid::kColumnCap);
        } else {
            // Cut, and the whole text is in the tooltip.
            EXPECT_LT(width(g, v.field), widest);
            const QModelIndex cell = g.view()->model()->index(0, g.columnIndex(v.field) + 1);
            EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), g.cellText(0, v.field));
        }
    }
    // The cut texts take the room that is left.
    EXPECT_GE(total, g.view()->viewport()->width() - 2);
    EXPECT_LE(total, g.view()->viewport()->width() + DataGrid::kColumnCap);
}

TEST_F(GridColumnsTest, WidthsAndOrderTheUserGivesComeBackPerUserUntilDefault) {
    QHeaderView* header = nullptr;
    int fitted = 0;
    {
        Window w = open();
        header = w.grid->view()->horizontalHeader();
        fitted = width(*w.grid, "itemcode");
        // The user drags the item code wider and moves the price first.
        header->resizeSection(w.grid->columnIndex("itemcode") + 1, fitted + 57);
        header->moveSection(header->visualIndex(w.grid->columnIndex("price") + 1), 1);
        EXPECT_EQ(header->visualIndex(0), 0) << "the tick column stays first";
    }
    auto priceStandsFirst = [](const DataGrid& g) {
        const QHeaderView* h = g.view()->horizontalHeader();
        return h->logicalIndex(1) == g.columnIndex("price") + 1;
    };
    {
        Window w = open();
        EXPECT_EQ(width(*w.grid, "itemcode"), fitted + 57);
        EXPECT_TRUE(priceStandsFirst(*w.grid));
    }
    {
        user = "wilai";
        Window w = open();
        EXPECT_EQ(width(*w.grid, "itemcode"), fitted);
        EXPECT_FALSE(priceStandsFirst(*w.grid));
        user = "somchai";
    }
    {
        Window w = open();
        ASSERT_EQ(width(*w.grid, "itemcode"), fitted + 57);
        // "default" in the header's menu.
        header = w.grid->view()->horizontalHeader();
        emit header->customContextMenuRequested(QPoint(5, 5));
        auto* menu = w.grid->findChild<QMenu*>("GridHeaderMenu");
        ASSERT_NE(menu, nullptr);
        auto* action = menu->findChild<QAction*>("ActColumnsDefault");
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), "ค่าเริ่มต้น");
        menu->hide();
        action->trigger();
        EXPECT_EQ(width(*w.grid, "itemcode"), fitted);
        EXPECT_FALSE(priceStandsFirst(*w.grid));
    }
    {
        Window w = open();
        EXPECT_EQ(width(*w.grid, "itemcode"), fitted);
        EXPECT_FALSE(priceStandsFirst(*w.grid));
    }
}

} // namespace
