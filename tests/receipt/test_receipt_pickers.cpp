// The receipt pickers as the receipt screens open them: the batch pickers of
// both plants, the supplier picker and the PO picker.
#include "ReceiptFixture.h"

#include "data/PickerChoices.h"
#include "receipt/Plant1ReceiptBatchPicker.h"
#include "receipt/Plant1ReceiptWindow.h"
#include "receipt/Plant2ReceiptBatchPicker.h"
#include "receipt/Plant2ReceiptWindow.h"
#include "receipt/PurchaseOrderPicker.h"
#include "receipt/SupplierPicker.h"

#include <QLineEdit>
#include <QTableView>

using namespace rt;
using zm::SandTab;

namespace {

// Runs the pickers in two ways: alone through runPicker, or opened by a receipt window's own
// button with a modal handler that the test installs. Either way the handler does the clicking
// while the dialog is up, and its return value is the result the opener gets.
class ReceiptPickers : public ReceiptTest {
protected:
    // Dates count back from today, so the ranges set below, which end today, hold on whatever day
    // the tests run: at(10, 9) is nine o'clock ten days ago.
    static QDateTime at(int daysAgo, int hour) {
        return QDateTime(QDate::currentDate().addDays(-daysAgo), QTime(hour, 0));
    }

    // Clicks a cell of the grid with the mouse (column 0 is the tick box).
    static void clickCell(zm::DataGrid* grid, int row, int viewColumn) {
        // visualRect answers in viewport coordinates, so the click has to go to the viewport and
        // not to the view. For a cell that does not exist the rectangle is invalid, and the
        // assertion then leaves this helper but not the test that called it.
        QTableView* view = grid->view();
        const QRect rect = view->visualRect(view->model()->index(row, viewColumn));
        ASSERT_TRUE(rect.isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Runs a picker the way the screens do, acting on it with act.
    static int runPicker(QDialog& d, const std::function<void(QDialog&)>& act) {
        // Returning the dialog's own result lets runModal report what the clicks in act led to.
        // The handler holds act by reference, so it has to be removed before this function
        // returns.
        zm::setModalHandler([&](QDialog& shown) {
            act(shown);
            return shown.result();
        });
        const int result = zm::runModal(d);
        zm::setModalHandler(nullptr);
        return result;
    }
};

} // namespace

// The lists are compared in order: Plant 2 is expected from today's docket back to the one two
// days old, Plant 1 from the older docket to today's.
TEST_F(ReceiptPickers,
       BatchPickersListOnlyUnpostedDocketsOfTheRangeInTheirOrderAndLeaveOutTheExceptions) {
    // Plant 2: marked (1 or 0) and out-of-range dockets are never listed.
    addBatch("DV-A", "SN-A", 1, 2, 3, 4, {}, at(0, 9));
    addBatch("DV-B", "SN-B", 1, 2, 3, 4, 1, at(0, 10));
    addBatch("DV-C", "SN-C", 1, 2, 3, 4, 0, at(0, 11));
    // Ten days back lies before the range, which starts three days ago; DV-F and DV-G, one and two
    // days old, lie inside it.
    addBatch("DV-E", "SN-E", 1, 2, 3, 4, {}, at(10, 9));
    addBatch("DV-F", "SN-F", 1, 2, 3, 4, {}, at(1, 9));
    addBatch("DV-G", "SN-G", 1, 2, 3, 4, {}, at(2, 9));
    // Plant 1 alike, oldest first.
    addPlant1Batch("000001", at(0, 8), 1, 2, 3, 4);
    addPlant1Batch("000002", at(0, 9), 1, 2, 3, 4, 1);
    // Its number is higher than 000001 but it is a day older, so it tells an order by time from an
    // order by number.
    addPlant1Batch("000003", at(1, 8), 1, 2, 3, 4);
    addPlant1Batch("000004", at(10, 8), 1, 2, 3, 4);

    // make hands over a new picker that the loop then owns. except holds quoted keys separated by
    // commas; DV-X in one of the lists matches no docket and must do no harm.
    struct Case {
        std::function<zm::ReceiptBatchPicker*()> make;
        QString keyField;
        QString except;
        QStringList listed;
    } cases[] = {
        {[] { return new zm::Plant2ReceiptBatchPicker; }, "DocketID", "", {"DV-A", "DV-F", "DV-G"}},
        {[] { return new zm::Plant2ReceiptBatchPicker; },
         "DocketID",
         "'DV-F','DV-X'",
         {"DV-A", "DV-G"}},
        {[] { return new zm::Plant1ReceiptBatchPicker; }, "dono", "", {"000003", "000001"}},
        {[] { return new zm::Plant1ReceiptBatchPicker; }, "dono", "'000003'", {"000001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.except.toStdString());
        std::unique_ptr<zm::ReceiptBatchPicker> picker(c.make());
        // An untouched picker starts at today, so the handler below has to widen the range to
        // reach the older dockets.
        EXPECT_EQ(picker->dateRange()->firstDate(), QDate::currentDate());
        picker->excludedKeys = c.except;
        runPicker(*picker, [&](QDialog&) {
            picker->dateRange()->setDates(QDate::currentDate().addDays(-3), QDate::currentDate());
            // The second search must give the same rows again, neither adding to the first result
            // nor leaving out more.
            for (int i = 0; i < 2; ++i) {
                click(child(picker.get(), "BtnFind"));
                EXPECT_EQ(listedKeys(*picker, c.keyField), c.listed);
            }
            EXPECT_EQ(picker->excludedKeys, c.except);
        });
    }
    dialogs->expectDone();
}

TEST_F(ReceiptPickers, TickOrderDecidesTheKeyOrderAndChoosingNeedsATickedRow) {
    addBatch("DV-1", "SN-1", 1, 2, 3, 4, {}, at(0, 9));
    addBatch("DV-2", "SN-2", 1, 2, 3, 4, {}, at(1, 9));
    addBatch("DV'3", "SN-3", 1, 2, 3, 4, {}, at(2, 9));
    zm::Plant2ReceiptBatchPicker picker;
    const int result = runPicker(picker, [&](QDialog&) {
        picker.dateRange()->setDates(QDate::currentDate().addDays(-3), QDate::currentDate());
        click(child(&picker, "BtnFind"));
        // This also fixes the row indexes used by the clicks below: 0 is DV-1, 1 is DV-2 and 2 is
        // DV'3.
        ASSERT_EQ(listedKeys(picker, "DocketID"), (QStringList{"DV-1", "DV-2", "DV'3"}));
        // A cell clicked before any tick, then "เลือก" without a tick: two reminders.
        dialogs->expect(zm::MsgKind::Information, u("กรุณาเลือกงวดงานอย่างน้อย 1  record"));
        // Column 2 is not the tick box, so the click ticks nothing. The expectation comes first
        // because the reminder opens while the click is still being handled.
        clickCell(picker.grid(), 1, 2);
        dialogs->expect(zm::MsgKind::Information, u("กรุณาเลือกงวดงานอย่างน้อย 1 งวดงาน"));
        click(child(&picker, "BtnOK"));
        dialogs->expectDone();
        // A refused choice leaves the picker open with its result still Rejected, so rows can be
        // ticked in the same dialog afterwards.
        EXPECT_TRUE(picker.isVisible());
        EXPECT_EQ(picker.result(), int(QDialog::Rejected));
        // Row 3 ticked first, then row 1.
        clickCell(picker.grid(), 2, 0);
        clickCell(picker.grid(), 0, 0);
        click(child(&picker, "BtnOK"));
    });
    EXPECT_EQ(result, int(QDialog::Accepted));
    // Keys follow the ticks and not the rows: index 2 was ticked before index 0, so DV'3 comes
    // before DV-1. The apostrophe inside the key is doubled, as an SQL string literal requires.
    EXPECT_EQ(picker.pickedKeys, "'DV''3','DV-1'");
    dialogs->expectDone();
}

TEST_F(ReceiptPickers, ChoosingFromAnEmptyGridCancelsAndTheScreenBuildsNothing) {
    // The docket is five days old, so one exists to be pulled but the picker's starting range does
    // not reach it.
    addBatch("DV-1", "SN-1", 1, 2, 3, 4, {}, at(5, 9));
    auto* form = openScreen<zm::Plant2ReceiptWindow>();
    // The tabs would also stay empty if the picker had never opened; this flag rules that out.
    bool opened = false;
    zm::setModalHandler([&](QDialog& d) {
        opened = true;
        auto* picker = dynamic_cast<zm::ReceiptBatchPicker*>(&d);
        EXPECT_NE(picker, nullptr);
        // Today only: nothing listed.
        click(child(&d, "BtnFind"));
        EXPECT_EQ(picker->grid()->rowCount(), 0);
        // With rows listed but none ticked this button brings a reminder; with no rows at all no
        // box is expected.
        click(child(&d, "BtnOK"));
        return d.result();
    });
    click(child(form, "BtnPull"));
    zm::setModalHandler(nullptr);
    EXPECT_TRUE(opened);
    for (int t = 0; t < zm::kReceiptTabCount; ++t)
        EXPECT_EQ(form->tab(t)->lineCount(), 0);
    dialogs->expectDone();
}

TEST_F(ReceiptPickers, APickedSupplierAndOrderLineFillTheTabAndThePostingUsesThem) {
    addBatch("DV-1", "SN-1", 0, 100, 0, 0);
    auto* form = openScreen<zm::Plant2ReceiptWindow>();
    // The supplier picker lists every supplier; a double click chooses.
    zm::ModalHandler supplierHandler = [&](QDialog& d) {
        auto* picker = dynamic_cast<zm::SupplierPicker*>(&d);
        EXPECT_NE(picker, nullptr);
        EXPECT_EQ(picker->windowTitle(), u("เลือกเจ้าหนี้"));
        EXPECT_EQ(picker->grid()->rowCount(), 3);
        // The supplier is found by code, so its place in the list does not matter; -1 is left if
        // the code is not listed.
        int row = -1;
        for (int r = 0; r < picker->grid()->rowCount(); ++r)
            if (picker->grid()->model()->value(r, "Code").toString() == kOtherAp)
                row = r;
        EXPECT_GE(row, 0);
        picker->grid()->setCurrentRow(row);
        // As a mouse does it: a click, the second press that becomes the
        // double click, its release.
        QTableView* view = picker->grid()->view();
        const QPoint pos = view->visualRect(view->model()->index(row, 1)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, pos);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, pos);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, pos);
        return d.result();
    };
    QString pickedCode;
    // Wraps the handler above to copy the chosen code out while the picker is still there, since
    // the test compares it only after the click on the form has returned.
    zm::setModalHandler([&, handler = std::move(supplierHandler)](QDialog& d) {
        const int r = handler(d);
        pickedCode = dynamic_cast<zm::SupplierPicker&>(d).pickedCode;
        return r;
    });
    click(child(form, "BtnSandFindAp"));
    EXPECT_EQ(pickedCode, kOtherAp);
    EXPECT_EQ(form->tab(SandTab)->supplierCode(), kOtherAp);
    EXPECT_EQ(form->tab(SandTab)->supplierName(), kOtherName);

    // The PO picker offers the open lines of the tab's supplier only.
    QString pickedOrder;
    zm::setModalHandler([&](QDialog& d) {
        auto* picker = dynamic_cast<zm::PurchaseOrderPicker*>(&d);
        EXPECT_NE(picker, nullptr);
        EXPECT_EQ(picker->windowTitle(), u("ค้นหาใบสั่งซื้อสินค้า"));
        // The tab now holds kOtherAp, so that supplier's single open line is the only one that may
        // be offered.
        EXPECT_EQ(picker->grid()->rowCount(), 1);
        EXPECT_EQ(picker->grid()->cellText(0, "UnitCode"), u("คิว"));
        EXPECT_EQ(picker->grid()->cellText(0, "RemainQty"), "7,000.00");
        click(child(&d, "BtnOK"));
        pickedOrder = picker->picked.orderNumber;
        return d.result();
    });
    click(child(form, "BtnSandFindPO"));
    zm::setModalHandler(nullptr);
    EXPECT_EQ(pickedOrder, kOtherPO);
    EXPECT_EQ(form->tab(SandTab)->order().orderNumber, kOtherPO);
    EXPECT_EQ(form->tab(SandTab)->poNumber(), kOtherPO);
    EXPECT_EQ(child<QLineEdit>(form, "TxtSandRemainQty")->text(), "7,000.00");
    EXPECT_EQ(child<QLineEdit>(form, "TxtSandPrice")->text(), "450.00");
    EXPECT_EQ(form->tab(SandTab)->unitName(), u("คิว"));

    // The pull comes after the PO is chosen because a line keeps the PO that its tab held when it
    // was pulled.
    pull(form, {"DV-1"});
    // Noted before the save, because the posted rows are looked up by this number afterwards.
    const QString sandDoc = form->tab(SandTab)->docNumber();
    save(form);
    expectRow(Db::Erp, "bctrans", "DocNo = ?", {sandDoc},
              {{"MyDescription", u("รับสินค้าจากการซื้อ  ") + kOtherName}});
    expectRow(Db::Erp, "bctranssub", "DocNo = ? and LineNumber = 0", {sandDoc},
              {{"Participant", kOtherAp}, {"Participantname", kOtherName}});
    expectRow(Db::Plant, "GRItems", "GRDocNo = ?", {sandDoc},
              {{"Apcode", kOtherAp}, {"UnitName", u("คิว")}, {"UnitPrice", "450.0000"}});
    // The PO line had 7,000 left; the 100 of sand in DV-1 brings it to 6,900.
    EXPECT_EQ(remain(kOtherPO, "5550000003000"), "6900.0000");
    dialogs->expectDone();
}
