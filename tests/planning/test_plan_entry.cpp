// The plan entry screen on the private MariaDB: adding lines through the two
// pickers and the quantities dialog, editing them in the grid and in place,
// saving (one transaction with the plan-number counter) and deleting.

#include "PlanningFixture.h"

#include "data/PickerChoices.h"
#include "data/Posting.h"
#include "planning/PlanDelete.h"
#include "planning/PlanSave.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSqlDatabase>
#include <QThread>
#include <QToolButton>

#include <atomic>
#include <thread>

using namespace plantest;
using zm::MsgKind;

namespace {

// Exercises the plan entry screen, and the save and delete operations beneath it, against a real
// report database, checking both what the screen shows and which rows are stored. The fixture
// empties the plan tables and sets the counter to zero before a test, so plan numbers are
// predictable from planNumber(n). A test queues the message boxes it expects on dialogs, and the
// modal forms on a ModalScript, before it clicks, because the click runs them to their end before
// returning. Later tests skip the screen and pass request structures straight to the save and
// delete, and the derived counter fixture swaps the database procedure that advances the plan
// number.
class PlanEntryTest : public PlanningTest {
protected:
    // A new plan as "เพิ่ม" of the list prepares it, shown.
    std::unique_ptr<zm::PlanEntryDialog> newEntry() {
        // Asking for the number does not take it. The counter's last_no stays where it was until a
        // save succeeds, so two screens opened one after the other are offered the same number.
        auto entry = std::make_unique<zm::PlanEntryDialog>();
        entry->openNewPlan(module->serialNumber(1));
        entry->show();
        return entry;
    }
    // The plan has to be in the database before this is called, normally through storePlan, since
    // the dialog loads the header and lines by their number.
    std::unique_ptr<zm::PlanEntryDialog> existingEntry(const QString& docNo) {
        auto entry = std::make_unique<zm::PlanEntryDialog>();
        entry->openStoredPlan(docNo);
        entry->show();
        return entry;
    }

    // The confirmation and the success naming the number saved, and the
    // number shown that another planner took meanwhile (if one did).
    void expectSaved(const QString& docNo, const QString& gaveWay = QString()) {
        // This just queues the two boxes, so it belongs before the click on save. The order
        // matters too: the question is answered with Yes first, and the success text comes after
        // the save. With docNo 0002 and gaveWay 0001 the text gets a second line saying that 0001
        // was already used.
        dialogs->expect(MsgKind::Confirmation, "ยืนยันการบันทึก", zm::Yes);
        QString text = "บันทึกสำเร็จ เลขที่ " + docNo;
        if (!gaveWay.isEmpty())
            text += "\nเลขที่ " + gaveWay + " ถูกใช้ไปแล้ว จึงบันทึกเป็นเลขที่ถัดไป";
        dialogs->expect(MsgKind::Information, text);
    }

    // Types text into a cell of the grid the way a user does: focus the cell,
    // open its editor, type, press Enter.
    static void typeIntoCell(zm::DataGrid* grid, int row, const QString& field,
                             const QString& text) {
        QTableView* view = grid->view();
        // The view's model has one column ahead of the grid's own, so a field at grid column 4 is
        // at column 5 here. The row is the row as the view shows it.
        const QModelIndex idx = view->model()->index(row, grid->columnIndex(field) + 1);
        view->setCurrentIndex(idx);
        view->edit(idx);
        // For a cell being edited, indexWidget returns the open editor. The cast accepts a plain
        // text editor, so the due date and status cells, which open a date field and a drop-down,
        // cannot be typed into through this helper.
        auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(idx));
        // A fatal assertion leaves just the function it stands in, so the calling test goes on
        // after a failure here and its later checks on the cell fail as well.
        ASSERT_NE(editor, nullptr) << "no editor on " << field.toStdString();
        // The editor opens with the cell's present value in it. Selecting that makes the typed
        // text replace it instead of being mixed into it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Qt's standard item delegates react to Return with a queued commit, so the event loop has
        // to turn once before the model holds the new value.
        QCoreApplication::processEvents();
    }

    // The tests read the result by position: 0 item, 1 customer, 2 ordered, 3 in stock, 4
    // delivered, 5 remaining, 6 due date, 7 status, 8 plan id. Sorting by plan_detail_id keeps the
    // rows in the order they were inserted, which makes two readings comparable as a whole.
    static QList<QVariantList> storedLines(const QString& docNo) {
        return dbs().rows(Db::Report,
                          "select item_code, arcode, item_order_qty, item_stock_qty, "
                          "item_deliver_qty, item_remain_qty, item_duedate, item_status, plan_id "
                          "from zm_plan_detail where doc_no = ? order by plan_detail_id",
                          {docNo});
    }
};

TEST_F(PlanEntryTest, NoLinesIsRefusedAndOneLineSaves) {
    auto entry = newEntry();
    EXPECT_EQ(entry->planNumberEdit->text(), planNumber(1));
    EXPECT_FALSE(entry->deleteButton->isEnabled());

    // The refusal comes before the confirmation question: a single warning is queued, and a
    // question nobody expected would show up as a mismatch in the dialogs.
    dialogs->expect(MsgKind::Warning, "ต้องมีรายการอย่างน้อย 1 รายการ");
    entry->saveButton->click();
    dialogs->expectDone();
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_plan"), 0);
    EXPECT_EQ(serialLastNo(), 0);
    // Zero is the result a QDialog starts with, so this shows that the refused save did not accept
    // the dialog.
    EXPECT_EQ(entry->result(), 0);

    {
        ModalScript script;
        // The product ending in 9 is seeded with unit code 6, whose name is ม้วน. The unit check
        // further down therefore proves that the unit's name was looked up, not its code copied,
        // and that the second of two products with the same name was taken.
        scriptLine(script, "1110000000009", "09-กข0001",
                   {.order = 500,
                    .inStock = 20,
                    .sent = 30,
                    .produced = 450,
                    .due = QDate::currentDate().addDays(5),
                    .status = 2});
        entry->addLineButton->click();
        EXPECT_TRUE(script.done());
    }
    ASSERT_EQ(entry->lines()->rowCount(), 1);
    EXPECT_EQ(entry->lineGrid->cellText(0, "item_name"), "กิ๊ฟล๊อกลวดหนาม");
    EXPECT_EQ(entry->lineGrid->cellText(0, "item_unit"), "ม้วน");
    EXPECT_EQ(entry->lineGrid->cellText(0, "arcode_name"), "บริษัท ก่อสร้างไทยเจริญ จำกัด");
    EXPECT_EQ(entry->lineGrid->cellText(0, "item_order_qty"), "500.00");
    EXPECT_EQ(entry->lineGrid->cellText(0, "item_status"), "กำลังผลิต");

    expectSaved(entry->planNumberEdit->text());
    entry->saveButton->click();
    dialogs->expectDone();
    EXPECT_EQ(entry->result(), QDialog::Accepted);

    const auto header = dbs().rows(
        Db::Report,
        "select doc_no, plan_date, plan_due_date, plan_complete_date, plan_status, plan_type, "
        "piority, created_user, last_updated_user, plan_id from zm_plan");
    ASSERT_EQ(header.size(), 1);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(header[0][0].toString(), planNumber(1));
    // The header fields were left as the new plan offered them: all three dates are today and
    // status, type and urgency are 1. The line's own due date five days ahead must not leak into
    // them.
    EXPECT_EQ(header[0][1].toDate(), today);
    EXPECT_EQ(header[0][2].toDate(), today);
    EXPECT_EQ(header[0][3].toDate(), today);
    EXPECT_EQ(header[0][4].toInt(), 1);
    EXPECT_EQ(header[0][5].toInt(), 1);
    EXPECT_EQ(header[0][6].toInt(), 1);
    EXPECT_EQ(header[0][7].toString(), "planner");
    EXPECT_EQ(header[0][8].toString(), "planner");

    const auto lines = storedLines(planNumber(1));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0][0].toString(), "1110000000009");
    EXPECT_EQ(lines[0][1].toString(), "09-กข0001");
    EXPECT_EQ(lines[0][2].toDouble(), 500);
    EXPECT_EQ(lines[0][3].toDouble(), 20);
    EXPECT_EQ(lines[0][4].toDouble(), 30);
    // item_remain_qty is filled from the SpMenuFacQty field, which the script set to 450. The
    // figure agrees with 500 ordered less 20 in stock less 30 sent.
    EXPECT_EQ(lines[0][5].toDouble(), 450);
    EXPECT_EQ(lines[0][6].toDate(), today.addDays(5));
    EXPECT_EQ(lines[0][7].toInt(), 2);
    EXPECT_EQ(lines[0][8].toInt(), header[0][9].toInt()) << "the line carries its plan's id";
    // One successful save moves the counter by one, from 0 to 1. The refused attempt before it
    // left no gap.
    EXPECT_EQ(serialLastNo(), 1);
}

TEST_F(PlanEntryTest, SavingAnUnchangedStoredPlanStillAdvancesTheCounter) {
    setSerialLastNo(7);
    // The second line overrides just the ordered quantity. Its fraction shows that loading keeps
    // decimals, while the grid pads them to two places: 12.5 is shown as 12.50.
    storePlan(planNumber(7), QDate::currentDate(), {StoredLine{}, StoredLine{.order = "12.5"}});
    auto entry = existingEntry(planNumber(7));
    EXPECT_TRUE(entry->deleteButton->isEnabled());
    ASSERT_EQ(entry->lines()->rowCount(), 2);
    EXPECT_EQ(entry->lineGrid->cellText(1, "item_order_qty"), "12.50");
    const auto before = storedLines(planNumber(7));

    expectSaved(entry->planNumberEdit->text());
    entry->saveButton->click();
    dialogs->expectDone();

    // The counter moves on each successful save, edits included. Here it goes from 7 to 8 although
    // the plan keeps number 7, so the next new plan is offered 9 and no plan carries 8. Gaps in
    // the numbering are therefore normal.
    EXPECT_EQ(serialLastNo(), 8);
    EXPECT_EQ(module->serialNumber(1), planNumber(9));
    // Comparing the full rows, plan id included, shows that the lines were neither rewritten with
    // other values nor attached to another header.
    EXPECT_EQ(storedLines(planNumber(7)), before);
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_plan"), 1);
    EXPECT_EQ(dbs().scalar(Db::Report, "select last_updated_user from zm_plan").toString(),
              "planner");
    // storePlan writes somchai as both creator and last editor. Saving replaces the editor with
    // the logged-in planner and must leave the creator alone.
    EXPECT_EQ(dbs().scalar(Db::Report, "select created_user from zm_plan").toString(), "somchai");
}

TEST_F(PlanEntryTest, ALinesDueDateIsTheDialogsNotThePlans) {
    auto entry = newEntry();
    const QDate planDue = QDate::currentDate().addDays(30);
    const QDate lineDue = QDate::currentDate().addDays(3);
    // The plan's date is changed before the line is added. If the line took its date from the
    // header it would get day 30 and not day 3, so the two sources can be told apart.
    entry->dueDateEdit->setDate(planDue);
    {
        ModalScript script;
        scriptLine(script, "1110000000001", "09-พว0001", {.order = 10, .due = lineDue});
        entry->addLineButton->click();
    }
    ASSERT_EQ(entry->lines()->rowCount(), 1);
    // The model holds a real date and the grid shows it as dd/MM/yyyy, so the value and its
    // display are checked separately.
    EXPECT_EQ(entry->lines()->value(0, "item_duedate").toDate(), lineDue);
    EXPECT_EQ(entry->lineGrid->cellText(0, "item_duedate"), lineDue.toString("dd/MM/yyyy"));

    expectSaved(entry->planNumberEdit->text());
    entry->saveButton->click();
    EXPECT_EQ(dbs().scalar(Db::Report, "select plan_due_date from zm_plan").toDate(), planDue);
    EXPECT_EQ(dbs().scalar(Db::Report, "select item_duedate from zm_plan_detail").toDate(),
              lineDue);
}

TEST_F(PlanEntryTest, DialogQuantitiesAreWholeNumbersGridEditsKeepDecimals) {
    auto entry = newEntry();
    {
        ModalScript script;
        script.then("FindBCItemsForm", pickCode("1110000000001"))
            .then("FindBCARCodeForm", pickCode("09-พว0001"))
            .then("MenufacPlanDetailItemForm", [](QDialog& d) {
                // What a planner types: a decimal point has no place in the field.
                auto* order = child<QSpinBox>(&d, "SpOrderQty");
                // Emptying the box first means the keystrokes alone make up the number.
                order->clear();
                // The spin box's validator rejects the point as it is typed and keeps the digits
                // around it, so 12.7 becomes 127, neither 12 nor 13.
                QTest::keyClicks(order, "12.7");
                // Forces the typed text to be turned into a value now, so the check and the save
                // do not depend on the box losing the focus.
                order->interpretText();
                EXPECT_EQ(order->value(), 127);
                child<QSpinBox>(&d, "SpSendQty")->setValue(3);
                child<QPushButton>(&d, "BtnSave")->click();
                return d.result();
            });
        entry->addLineButton->click();
    }
    ASSERT_EQ(entry->lines()->rowCount(), 1);
    // The model keeps quantities as text with four decimals, and the grid formats the same value
    // with two.
    EXPECT_EQ(entry->lines()->value(0, "item_order_qty").toString(), "127.0000");
    EXPECT_EQ(entry->lineGrid->cellText(0, "item_order_qty"), "127.00");

    typeIntoCell(entry->lineGrid, 0, "item_stock_qty", "12.75");
    // The grid editor takes a thousands separator as well as decimals. The text 1,250.5 is shown
    // as 1,250.50 and reaches the database as 1250.5, as the check on the stored line confirms.
    typeIntoCell(entry->lineGrid, 0, "item_remain_qty", "1,250.5");
    EXPECT_EQ(entry->lineGrid->cellText(0, "item_stock_qty"), "12.75");
    EXPECT_EQ(entry->lineGrid->cellText(0, "item_remain_qty"), "1,250.50");

    // The due date and the status are edited in place too, with a date field
    // and a drop-down of the line statuses.
    const QDate due = QDate::currentDate().addDays(9);
    {
        QTableView* view = entry->lineGrid->view();
        const QModelIndex dateCell =
            view->model()->index(0, entry->lineGrid->columnIndex("item_duedate") + 1);
        view->setCurrentIndex(dateCell);
        view->edit(dateCell);
        // typeIntoCell cannot be used for this cell because it expects a line edit. The date is
        // set on the editor directly, and Return then commits it as in the other cells.
        auto* dateEditor = qobject_cast<QDateEdit*>(view->indexWidget(dateCell));
        ASSERT_NE(dateEditor, nullptr);
        dateEditor->setDate(due);
        QTest::keyClick(dateEditor, Qt::Key_Return);
        QCoreApplication::processEvents();
        const QModelIndex statusCell =
            view->model()->index(0, entry->lineGrid->columnIndex("item_status") + 1);
        view->setCurrentIndex(statusCell);
        view->edit(statusCell);
        auto* statusEditor = qobject_cast<QComboBox*>(view->indexWidget(statusCell));
        ASSERT_NE(statusEditor, nullptr);
        QStringList names;
        for (int i = 0; i < statusEditor->count(); ++i)
            names << statusEditor->itemText(i);
        // The drop-down lists the names from zm_plan_item_status in the order of their ids, so the
        // row at index 2 is the status with id 3. That id, not the index or the name, is what the
        // stored line must hold.
        EXPECT_EQ(names, QStringList({"รอผลิต", "กำลังผลิต", "ผลิตเสร็จ"}));
        statusEditor->setCurrentIndex(2);
        QTest::keyClick(statusEditor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(entry->lineGrid->cellText(0, "item_status"), "ผลิตเสร็จ");

    expectSaved(entry->planNumberEdit->text());
    entry->saveButton->click();
    dialogs->expectDone();
    const auto lines = storedLines(planNumber(1));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0][2].toDouble(), 127);
    EXPECT_EQ(lines[0][3].toDouble(), 12.75);
    EXPECT_EQ(lines[0][4].toDouble(), 3);
    EXPECT_EQ(lines[0][5].toDouble(), 1250.5);
    EXPECT_EQ(lines[0][6].toDate(), due);
    EXPECT_EQ(lines[0][7].toInt(), 3);
    // The busy pointer must be released when the save ends, otherwise the whole application would
    // go on showing it.
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}

TEST_F(PlanEntryTest, TheQuantitiesDialogsEnterChainSkipsInStock) {
    zm::PlanLineDialog d;
    d.show();
    // Qt gives keyboard focus to widgets of the active window, so without this the wait for focus
    // on the next line could run out its five seconds.
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(waitFor([&] { return d.orderQtyBox->hasFocus(); }));
    EXPECT_EQ(d.dueDateEdit->date(), QDate::currentDate());
    EXPECT_EQ(d.statusBox->currentData().toInt(), 1) << "the first status row";
    const struct {
        QWidget* from;
        QWidget* to;
    } chain[] = {{d.orderQtyBox, d.sentQtyBox},
                 {d.sentQtyBox, d.producedQtyBox},
                 {d.producedQtyBox, d.dueDateEdit}};
    // The in-stock box appears nowhere in the chain: Enter goes from ordered straight to sent,
    // then to produced, then to the due date.
    for (const auto& step : chain) {
        step.from->setFocus();
        // The key goes to whichever widget holds the focus, as a real key press would. A QDialog
        // answers an Enter that nobody consumed by pressing its default button, so the fields have
        // to swallow it for the dialog to stay open.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(step.to->hasFocus()) << step.to->objectName().toStdString();
        EXPECT_TRUE(d.isVisible()) << "Enter must not close the dialog";
    }
}

TEST_F(PlanEntryTest, StoppedPickingAddsNoLine) {
    // At each step in turn; the steps after a stopped one never open.
    const struct {
        const char* name;
        int steps;
    } cases[] = {{"product picker", 1}, {"customer picker", 2}, {"quantities dialog", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh screen for each case keeps the line count at zero to begin with, and nothing is
        // saved, so the cases do not affect one another.
        auto entry = newEntry();
        ModalScript script;
        const QString forms[] = {"FindBCItemsForm", "FindBCARCodeForm",
                                 "MenufacPlanDetailItemForm"};
        // Queues the successful steps ahead of the cancelled one. With steps at 3, the product is
        // picked at i = 0, the customer at i = 1, and the quantities dialog is then cancelled.
        // With steps at 1 the loop does not run and the product picker itself is cancelled.
        for (int i = 0; i < c.steps - 1; ++i)
            script.then(forms[i], i == 0 ? pickCode("1110000000001") : pickCode("09-พว0001"));
        script.then(forms[c.steps - 1], cancelDialog());
        entry->addLineButton->click();
        EXPECT_TRUE(script.done());
        // The script also records forms it did not expect, so a count equal to the number of steps
        // proves that no later dialog was opened after the cancel.
        EXPECT_EQ(script.seen().size(), c.steps);
        EXPECT_EQ(entry->lines()->rowCount(), 0);
    }
}

TEST_F(PlanEntryTest, ChoosingFromAnEmptyPickerAddsNoLine) {
    // A filter text that matches no product leaves the picker empty. It is written before the
    // screen opens the picker, so that the picker finds it in place.
    writeInstallation({"PlanItemNameFilter=ไม่มีสินค้านี้"});
    auto entry = newEntry();
    ModalScript script;
    script.then("FindBCItemsForm", [](QDialog& d) {
        QTest::qWait(1300); // the one-second load has run and found nothing
        EXPECT_EQ(child<zm::DataGrid>(&d, "cxGrid1")->rowCount(), 0);
        child<QPushButton>(&d, "BtnOK")->click();
        EXPECT_EQ(d.result(), QDialog::Accepted) << "\"เลือก\" always closes with OK";
        return d.result();
    });
    // The picker reports OK even though no row was chosen, so the dialog result alone cannot tell
    // the screen that there is a product. The script holds no further step, which means that going
    // on to the customer picker would fail the test.
    entry->addLineButton->click();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(entry->lines()->rowCount(), 0) << "no line from an earlier pick's leftovers";
}

TEST_F(PlanEntryTest, PickersListWhatTheyMayAndFillAfterASecond) {
    // Shows a picker and returns the codes it lists. The first check comes after 600 ms, well
    // inside the one-second delay, and the second waits up to five seconds for rows, so a slow
    // machine does not fail it.
    auto listed = [](zm::PlanPicker& picker) {
        picker.show();
        QTest::qWait(600);
        EXPECT_EQ(picker.choiceGrid->rowCount(), 0) << "the query waits a second";
        EXPECT_TRUE(waitFor([&] { return picker.choiceGrid->rowCount() > 0; }));
        QStringList codes;
        for (const QVariant& v : picker.choiceGrid->model()->columnValues("code"))
            codes << v.toString();
        return codes;
    };
    {
        zm::PlanProductPicker items;
        EXPECT_EQ(items.headerStrip->title(), "ค้นหารหัสสินค้า");
        EXPECT_TRUE(items.choiceGrid->isFindPanelVisible());
        EXPECT_EQ(items.choiceGrid->findBox()->placeholderText(), "ใส่รหัส");
        // Both conditions have to hold. The product ending in 2 has a 111 code but another name,
        // and the 222 product has the right name but another code, so neither is listed.
        EXPECT_EQ(listed(items), QStringList({"1110000000001", "1110000000009"}));
        items.choiceGrid->setCurrentRow(1);
        items.chooseButton->click();
        EXPECT_EQ(items.choice.code, "1110000000009");
        EXPECT_EQ(items.choice.name, "กิ๊ฟล๊อกลวดหนาม");
        EXPECT_EQ(items.choice.unit, "ม้วน");
    }
    {
        // An installation that widens the product name lists every 111 product.
        writeInstallation({"PlanItemNameFilter="});
        zm::PlanProductPicker items;
        // An empty filter drops the name condition and keeps the one on the code: the 222 product
        // is still missing. The expected order is not that of the codes, as the two products
        // sharing a name stand together ahead of the one ending in 2.
        EXPECT_EQ(listed(items), QStringList({"1110000000001", "1110000000009", "1110000000002"}));
    }
    {
        zm::PlanCustomerPicker customers;
        EXPECT_EQ(customers.headerStrip->title(), "ค้นหารหัสลูกหนี้");
        EXPECT_TRUE(customers.choiceGrid->isFindPanelVisible());
        // The two customers left out differ from the listed ones in nothing but the code and name
        // the fixture gives them, so a change to those seeded texts can change this list.
        EXPECT_EQ(listed(customers), QStringList({"09-กข0001", "09-พว0001"}));
        customers.choiceGrid->setFindText("เพลวันโต");
        ASSERT_EQ(customers.choiceGrid->shownRowCount(), 1);
        // Two row numberings meet here. The current row is set by its place in the model, which
        // shownRows supplies, while the double-click that follows uses the row as displayed. With
        // the filter on, the second customer loaded is displayed as row 0.
        customers.choiceGrid->setCurrentRow(customers.choiceGrid->shownRows().first());
        // A double-click on a row chooses it.
        doubleClick(customers.choiceGrid, 0, 1);
        EXPECT_EQ(customers.result(), QDialog::Accepted);
        EXPECT_EQ(customers.choice.code, "09-พว0001");
        EXPECT_EQ(customers.choice.name, "บริษัท เพลวันโต จำกัด");
    }
}

TEST_F(PlanEntryTest, LinesAreAddedChangedInPlaceAndRemovedInOneSave) {
    setSerialLastNo(3);
    // The first line gets figures with fractions because the quantities dialog works in whole
    // numbers. They reveal whether passing through the dialog damages values the user did not
    // touch.
    storePlan(planNumber(3), QDate::currentDate(),
              {StoredLine{.order = "100", .stock = "10.25", .remain = "100.6"},
               StoredLine{.item = "1110000000009", .arcode = "09-กข0001", .order = "7"}});
    // The ids before the edit are kept so that the end of the test can tell an updated row from
    // one that was deleted and inserted again.
    const auto ids =
        dbs().rows(Db::Report, "select plan_detail_id from zm_plan_detail order by plan_detail_id");
    auto entry = existingEntry(planNumber(3));
    ASSERT_EQ(entry->lines()->rowCount(), 2);

    // A double-click on the first line runs the three steps over it, each
    // starting from the line's own values.
    {
        ModalScript script;
        script
            .then("FindBCItemsForm",
                  [](QDialog& d) {
                      auto* grid = child<zm::DataGrid>(&d, "cxGrid1");
                      EXPECT_TRUE(waitFor([&] { return grid->rowCount() > 0; }));
                      // The picker must come up with the line's present product as its current
                      // row, before the script chooses another one.
                      EXPECT_EQ(grid->value("code").toString(), "1110000000001");
                      return pickCode("1110000000009")(d);
                  })
            .then("FindBCARCodeForm",
                  [](QDialog& d) {
                      auto* grid = child<zm::DataGrid>(&d, "cxGrid1");
                      EXPECT_TRUE(waitFor([&] { return grid->rowCount() > 0; }));
                      EXPECT_EQ(grid->value("code").toString(), "09-พว0001");
                      // Pressing OK without moving keeps the customer, which depends on the picker
                      // having preselected it.
                      child<QPushButton>(&d, "BtnOK")->click();
                      return d.result();
                  })
            .then("MenufacPlanDetailItemForm", [](QDialog& d) {
                auto* order = child<QSpinBox>(&d, "SpOrderQty");
                EXPECT_EQ(order->value(), 100);
                // The dialog rounds to the nearest whole number: 10.25 is shown as 10 and, in the
                // next check, 100.6 as 101.
                EXPECT_EQ(child<QSpinBox>(&d, "SpInStockQty")->value(), 10);
                EXPECT_EQ(child<QSpinBox>(&d, "SpMenuFacQty")->value(), 101);
                // The ordered quantity is the one figure changed. The others are handed back as
                // shown, and the save must then keep their original fractions.
                order->setValue(150);
                child<QPushButton>(&d, "BtnSave")->click();
                return d.result();
            });
        doubleClick(entry->lineGrid, 0, 1);
        EXPECT_TRUE(script.done());
    }
    ASSERT_EQ(entry->lines()->rowCount(), 2) << "edited in place, not added";
    EXPECT_EQ(entry->lines()->value(0, "item_code").toString(), "1110000000009");

    // The navigator removes the second line; "เพิ่ม" adds a third.
    entry->lineGrid->setCurrentRow(1);
    // Removing a line changes the screen's working set; the database row goes when the plan is
    // saved. Together with the line added next, one save has to perform an update, a delete and an
    // insert.
    entry->removeLineButton->click();
    {
        ModalScript script;
        scriptLine(script, "1110000000001", "09-กข0001", {.order = 40});
        entry->addLineButton->click();
    }
    ASSERT_EQ(entry->lines()->rowCount(), 2);

    expectSaved(entry->planNumberEdit->text());
    entry->saveButton->click();
    dialogs->expectDone();
    const auto stored =
        dbs().rows(Db::Report,
                   "select plan_detail_id, item_code, arcode, item_order_qty, item_stock_qty, "
                   "item_remain_qty from zm_plan_detail where doc_no = ? order by plan_detail_id",
                   {planNumber(3)});
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0][0], ids[0][0]) << "the first line was changed, not replaced";
    EXPECT_EQ(stored[0][1].toString(), "1110000000009");
    EXPECT_EQ(stored[0][3].toDouble(), 150);
    // The figures left as the dialog showed them keep their decimals.
    EXPECT_EQ(stored[0][4].toDouble(), 10.25);
    // The dialog showed 101 here, but since that number was not changed the line keeps 100.6.
    // Writing the displayed number back would have altered stored figures whenever a line was
    // merely opened.
    EXPECT_EQ(stored[0][5].toDouble(), 100.6);
    EXPECT_NE(stored[1][0], ids[1][0]) << "the second line is gone";
    EXPECT_EQ(stored[1][1].toString(), "1110000000001");
    EXPECT_EQ(stored[1][2].toString(), "09-กข0001");
    EXPECT_EQ(stored[1][3].toDouble(), 40);
}

// Every header field of a stored plan that the user changes is stored.
TEST_F(PlanEntryTest, AStoredPlansChangedHeaderIsStored) {
    setSerialLastNo(3);
    const QDate planDate = QDate::currentDate();
    storePlan(planNumber(3), planDate, {StoredLine{}}, /*type*/ 1, /*urgency*/ 1, /*status*/ 1);
    auto entry = existingEntry(planNumber(3));
    ASSERT_EQ(entry->dueDateEdit->date(), planDate.addDays(10));

    const QDate due = planDate.addDays(21);
    entry->dueDateEdit->setDate(due);
    // Looking the row up by its id keeps the test independent of the order in which the box lists
    // its entries.
    entry->urgencyBox->setCurrentIndex(entry->urgencyBox->findData(2));
    entry->planTypeBox->setCurrentIndex(entry->planTypeBox->findData(2));
    entry->statusBox->setCurrentIndex(entry->statusBox->findData(3));
    expectSaved(entry->planNumberEdit->text());
    entry->saveButton->click();
    dialogs->expectDone();

    const auto header = dbs().rows(Db::Report,
                                   "select plan_due_date, piority, plan_type, plan_status, "
                                   "plan_date from zm_plan where doc_no = ?",
                                   {planNumber(3)});
    ASSERT_EQ(header.size(), 1);
    EXPECT_EQ(header[0][0].toDate(), due);
    EXPECT_EQ(header[0][1].toInt(), 2) << "urgency";
    EXPECT_EQ(header[0][2].toInt(), 2) << "type";
    EXPECT_EQ(header[0][3].toInt(), 3) << "status";
    // The one header value the user left alone is checked as well, so a save that rewrites the
    // header cannot disturb it unnoticed.
    EXPECT_EQ(header[0][4].toDate(), planDate) << "the plan date was not changed";
}

TEST_F(PlanEntryTest, AFailedSaveStoresNothingAndKeepsTheScreen) {
    // The trigger refuses the insert of a line, so the save fails while it writes the plan. Its
    // message must reach the user as it stands, without a prefix.
    refuse("zm_plan_detail", "INSERT", "no lines today");
    auto entry = newEntry();
    {
        ModalScript script;
        scriptLine(script, "1110000000001", "09-พว0001", {.order = 5});
        entry->addLineButton->click();
    }
    dialogs->expect(MsgKind::Confirmation, "ยืนยันการบันทึก", zm::Yes);
    dialogs->expect(MsgKind::Error, "no lines today");
    entry->saveButton->click();
    dialogs->expectDone();
    EXPECT_TRUE(entry->isVisible());
    EXPECT_NE(entry->result(), QDialog::Accepted);
    EXPECT_FALSE(zm::BusyPointer::isBusy());
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_plan"), 0) << "the header was rolled back";
    EXPECT_EQ(serialLastNo(), 0);
    // The line the user entered survives the failure in the working set, which is what makes a
    // second attempt possible without typing it again.
    EXPECT_EQ(entry->lines()->rowCount(), 1);

    // Once the database takes lines again the same screen saves.
    dropTriggers();
    // The number is still free because the failed attempt left the counter at 0. The same screen
    // therefore saves under the number it has been showing.
    expectSaved(entry->planNumberEdit->text());
    entry->saveButton->click();
    dialogs->expectDone();
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_plan_detail"), 1);
    EXPECT_EQ(serialLastNo(), 1);
}

TEST_F(PlanEntryTest, AFailedCounterRollsTheSaveBack) {
    // The counter's own table refuses: the shared runner's "Error" form.
    refuse("serials", "UPDATE", "serial locked by admin");
    auto entry = newEntry();
    {
        ModalScript script;
        scriptLine(script, "1110000000001", "09-พว0001", {.order = 5});
        entry->addLineButton->click();
    }
    dialogs->expect(MsgKind::Confirmation, "ยืนยันการบันทึก", zm::Yes);
    // A failure of the counter statement is told with the word Error directly in front of the
    // database's text, with no space between. The failed line insert in the preceding test is told
    // without it.
    dialogs->expect(MsgKind::Error, "Errorserial locked by admin");
    entry->saveButton->click();
    dialogs->expectDone();
    // Header, lines and counter stand or fall together: a plan stored without the counter moving
    // would let the next plan be offered the same number.
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_plan"), 0);
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_plan_detail"), 0);
}

TEST_F(PlanEntryTest, AFailedDeleteKeepsTheWholePlan) {
    storePlan("MP-DEL", QDate::currentDate(), {StoredLine{}, StoredLine{}});
    // Refusing the header's delete puts the failure after the lines have been deleted, so the test
    // shows that this first step is undone too.
    refuse("zm_plan", "DELETE", "plans are kept");
    auto entry = existingEntry("MP-DEL");
    dialogs->expect(MsgKind::Confirmation, "ยืนยันการลบ", zm::Yes);
    dialogs->expect(MsgKind::Error, "plans are kept");
    entry->deleteButton->click();
    dialogs->expectDone();
    EXPECT_TRUE(entry->isVisible());
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_plan_detail where doc_no = 'MP-DEL'"), 2)
        << "the lines' deletion was rolled back with the header's";

    dialogs->expect(MsgKind::Confirmation, "ยืนยันการลบ", zm::No);
    // With the trigger gone a delete would succeed, so it is the answer No alone that keeps the
    // plan in this second half.
    dropTriggers();
    entry->deleteButton->click();
    dialogs->expectDone();
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_plan"), 1);
}

TEST_F(PlanEntryTest, APlanDeletedElsewhereIsNotSavedBackAsLoneLines) {
    storePlan("MP-GONE", QDate::currentDate(), {StoredLine{}});
    auto entry = existingEntry("MP-GONE");
    // Removes the plan behind the open screen, which still holds the line and the old plan id. The
    // save has to notice that the header is gone, since writing the line anyway would leave it
    // without a plan.
    dbs().exec(Db::Report, "delete from zm_plan_detail");
    dbs().exec(Db::Report, "delete from zm_plan");
    dialogs->expect(MsgKind::Confirmation, "ยืนยันการบันทึก", zm::Yes);
    dialogs->expect(MsgKind::Error, "ไม่พบแผนการผลิต MP-GONE");
    entry->saveButton->click();
    dialogs->expectDone();
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_plan_detail"), 0);
    EXPECT_EQ(serialLastNo(), 0);
}

TEST_F(PlanEntryTest, TwoNewPlansOfferedOneNumberAreSavedUnderTwo) {
    // Both screens are opened before either saves, so both are offered the first number. The
    // number shown is a proposal, and the save decides the final one.
    auto first = newEntry();
    auto second = newEntry();
    EXPECT_EQ(first->planNumberEdit->text(), planNumber(1));
    EXPECT_EQ(second->planNumberEdit->text(), planNumber(1));
    for (auto* entry : {first.get(), second.get()}) {
        ModalScript script;
        scriptLine(script, "1110000000001", "09-พว0001", {.order = 5});
        entry->addLineButton->click();
    }
    expectSaved(planNumber(1));
    first->saveButton->click();
    // The second save is given number 2, and its success message has to name the number it gave up
    // as well as the one it took.
    expectSaved(planNumber(2), planNumber(1));
    second->saveButton->click();
    dialogs->expectDone();

    EXPECT_EQ(first->planNumberEdit->text(), planNumber(1));
    EXPECT_EQ(second->planNumberEdit->text(), planNumber(2))
        << "the screen shows the number it got";
    // Joining on plan_id and not on the number proves that each line hangs on its own header; one
    // line apiece rules out that the second plan's line ended up on the first.
    EXPECT_EQ(dbs().rows(Db::Report,
                         "select P.doc_no, count(D.plan_detail_id) from zm_plan P join "
                         "zm_plan_detail D on D.plan_id = P.plan_id group by P.doc_no order by "
                         "P.doc_no"),
              QList<QVariantList>({{planNumber(1), 1}, {planNumber(2), 1}}));
    EXPECT_EQ(serialLastNo(), 2);
}

TEST_F(PlanEntryTest, ASaveWaitsForAnotherWorkstationHoldingTheCounter) {
    auto entry = newEntry();
    {
        ModalScript script;
        scriptLine(script, "1110000000001", "09-พว0001", {.order = 5});
        entry->addLineButton->click();
    }
    ASSERT_EQ(entry->planNumberEdit->text(), planNumber(1));

    // Another workstation saves a plan: it holds the plan number's lock while
    // it writes, for a second and a half, and takes the number shown here
    // through the serial functions.
    const QString lockName = zm::PlanSave::numberLockName(dbs().name(Db::Report));
    // Set by the other thread once it holds the lock, and atomic because the test's thread polls
    // it in the meantime.
    std::atomic<bool> locked{false};
    QString otherNumber, otherError;
    std::thread other([&] {
        // A Qt database connection may be used only in the thread that created it, so the other
        // workstation gets a connection of its own under its own name.
        const QString name = "other_workstation";
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QMYSQL", name);
            db.setHostName("127.0.0.1");
            db.setPort(dbs().port());
            db.setUserName(dbs().user());
            db.setPassword(dbs().password());
            db.setDatabaseName(dbs().name(Db::Report));
            // Raises the flag on failure too. Without that, the test's thread would wait forever
            // for a lock that was not obtained, and the error text would not be reported.
            auto fail = [&](const QSqlError& e) {
                otherError = e.text();
                locked = true;
            };
            if (!db.open())
                return fail(db.lastError());
            QSqlQuery q(db);
            q.exec("SET NAMES utf8mb4");
            db.transaction();
            // get_lock waits up to ten seconds and returns 1 when the lock is granted, 0 on a
            // timeout and null on an error, so anything but 1 counts as a failure.
            q.prepare("select get_lock(?, 10)");
            q.addBindValue(lockName);
            if (!q.exec() || !q.next() || q.value(0).toInt() != 1)
                return fail(q.lastError());
            locked = true;
            QThread::msleep(1500);
            // get_serial works out the next number without moving the counter. It takes the call
            // to set_serial after the insert to use the number up, which is why both have to
            // happen under the lock.
            q.exec("select get_serial(1)");
            q.next();
            otherNumber = q.value(0).toString();
            q.prepare("insert into zm_plan (doc_no, plan_date, plan_due_date, plan_complete_date, "
                      "plan_status, plan_type, piority, created_user, created_datetime, "
                      "last_updated_user, last_updated_datetime) values (?, current_date, "
                      "current_date, current_date, 1, 1, 1, 'other', now(), 'other', now())");
            q.addBindValue(otherNumber);
            // The three steps run in order and stop at the first that fails. The commit comes
            // before the lock is released, so the waiting save sees the new plan and the advanced
            // counter as soon as it gets in.
            if (!q.exec() || !q.exec("call set_serial(1)") || !db.commit())
                otherError = q.lastError().text();
            q.prepare("select release_lock(?)");
            q.addBindValue(lockName);
            q.exec();
        }
        // The connection can be removed only after the database and query objects using it are
        // destroyed, which is the purpose of the inner block that ends just above.
        QSqlDatabase::removeDatabase(name);
    });
    // Clicking before the other side holds the lock would let this screen save first and take
    // number 1, so the test waits for the flag.
    while (!locked)
        QThread::msleep(10);

    QElapsedTimer waited;
    waited.start();
    expectSaved(planNumber(2), planNumber(1));
    entry->saveButton->click();
    const qint64 ms = waited.elapsed();
    // The two strings are written by the other thread without a lock of their own, so they may be
    // read only after the join.
    other.join();
    dialogs->expectDone();

    ASSERT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    // The lock is held for 1500 ms, but the stopwatch starts a little after it was taken. The
    // limit of 1000 ms allows for that and still shows a real wait.
    EXPECT_GE(ms, 1000) << "the save waited for the counter's lock";
    EXPECT_EQ(otherNumber, planNumber(1));
    EXPECT_EQ(entry->planNumberEdit->text(), planNumber(2));
    EXPECT_EQ(dbs().rows(Db::Report, "select doc_no, created_user from zm_plan order by doc_no"),
              QList<QVariantList>({{planNumber(1), "other"}, {planNumber(2), "planner"}}));
    EXPECT_EQ(
        count(Db::Report, "select count(*) from zm_plan_detail where doc_no = ?", {planNumber(2)}),
        1);
    EXPECT_EQ(serialLastNo(), 2);
}

// A line as the entry screen keeps it: the values of planLineFields().
QVariantList planLine(const QVariantHash& values) {
    // The position in the list carries the meaning, so the values are laid out in the order
    // planLineFields gives. A field missing from the hash becomes a null value, which is how a new
    // line comes without an id.
    QVariantList line;
    for (const QString& f : zm::planLineFields())
        line << values.value(f);
    return line;
}

QVariantList productLine(const QString& item, const QString& qty, int status) {
    // One quantity serves as both ordered and remaining. The line's id, plan id and plan number
    // are left out, and quantities are text with four decimals, the form the screen's own lines
    // have.
    return planLine({{"item_code", item},
                     {"item_name", "กิ๊ฟล๊อกลวดหนาม"},
                     {"item_unit", "ม้วน"},
                     {"arcode", "09-พว0001"},
                     {"arcode_name", "บริษัท เพลวันโต จำกัด"},
                     {"item_order_qty", qty},
                     {"item_stock_qty", "0.0000"},
                     {"item_deliver_qty", "0.0000"},
                     {"item_remain_qty", qty},
                     {"item_duedate", QDate::currentDate().addDays(3)},
                     {"item_status", qlonglong(status)}});
}

// The save without its screen: a new plan under the number it takes, then
// the stored plan with one line kept, one changed, one removed and one added.
TEST_F(PlanEntryTest, ThePlanSaveAloneStoresANewPlanAndThenItsChangedLines) {
    setSerialLastNo(4);
    const QDate today = QDate::currentDate();
    zm::PlanSaveRequest request;
    request.newPlan = true;
    request.header.docNo = "offered"; // the save takes the number itself
    request.header.planDate = today;
    request.header.dueDate = today.addDays(7);
    request.header.completeDate = today.addDays(9);
    request.header.status = 2;
    request.header.type = 2;
    request.header.urgency = 2;
    request.header.createdUser = "somsri";
    request.header.createdDatetime = QDateTime(today, QTime(8, 0));
    request.header.lastUpdatedUser = "wichai";
    request.header.lastUpdatedDatetime = QDateTime(today, QTime(9, 0));
    request.lines = {productLine("1110000000001", "12.5000", 1),
                     productLine("1110000000009", "3.0000", 2),
                     productLine("1110000000002", "7.0000", 1)};
    // The counter stands at 4, so the plan becomes number 5 whatever number the request carries.
    // The result reports the number and id that were stored, along with how many lines were
    // written.
    const zm::PlanSaveResult saved = zm::PlanSave().run(request);
    EXPECT_EQ(saved.docNo, planNumber(5));
    EXPECT_EQ(saved.linesInserted, 3);
    EXPECT_EQ(saved.linesUpdated, 0);
    EXPECT_EQ(saved.linesDeleted, 0);
    EXPECT_EQ(serialLastNo(), 5);
    EXPECT_EQ(dbs().rows(Db::Report,
                         "select plan_id, doc_no, plan_date, plan_due_date, plan_complete_date, "
                         "plan_status, plan_type, piority, created_user, last_updated_user "
                         "from zm_plan"),
              (QList<QVariantList>{{saved.planId, planNumber(5), today, today.addDays(7),
                                    today.addDays(9), 2, 2, 2, "somsri", "wichai"}}));
    const QString lines = "select plan_detail_id, plan_id, doc_no, item_code, item_order_qty, "
                          "item_status from zm_plan_detail order by plan_detail_id";
    const auto first = dbs().rows(Db::Report, lines);
    ASSERT_EQ(first.size(), 3);
    // The first column is the line id generated by the database and cannot be foretold, so mid(1)
    // leaves it out of the comparison.
    EXPECT_EQ(first[0].mid(1),
              (QVariantList{saved.planId, planNumber(5), "1110000000001", 12.5, 1}));
    EXPECT_EQ(first[1].mid(1),
              (QVariantList{saved.planId, planNumber(5), "1110000000009", 3.0, 2}));
    EXPECT_EQ(first[2].mid(1),
              (QVariantList{saved.planId, planNumber(5), "1110000000002", 7.0, 1}));

    // The lines as the screen loads them back.
    auto stored = [&](int i) {
        // Turns a new line into a loaded one by filling its first three places: line id, plan id
        // and plan number. Request and database rows can be matched by index because the lines
        // were inserted in request order and are read back by id.
        QVariantList line = request.lines[i];
        line[0] = first[i][0].toLongLong();
        line[1] = saved.planId.toLongLong();
        line[2] = saved.docNo;
        return line;
    };
    zm::PlanSaveRequest edit;
    edit.newPlan = false;
    edit.header = request.header;
    edit.header.planId = saved.planId;
    // For a stored plan the number given here is kept: the result is again number 5, although the
    // counter advances to 6.
    edit.header.docNo = saved.docNo;
    edit.header.urgency = 1;
    // storedLines is the state as loaded, keyed by line id, and the save compares the edited lines
    // against it to decide what to write.
    for (int i = 0; i < 3; ++i)
        edit.storedLines.insert(first[i][0].toLongLong(), stored(i));
    QVariantList changed = stored(1);
    changed[zm::planLineFields().indexOf("item_order_qty")] = "4.0000";
    edit.lines = {stored(0), changed, productLine("1110000000001", "1.0000", 3)};
    const zm::PlanSaveResult again = zm::PlanSave().run(edit);
    EXPECT_EQ(again.docNo, planNumber(5));
    EXPECT_EQ(again.linesInserted, 1);
    EXPECT_EQ(again.linesUpdated, 1) << "the unchanged line is not written";
    EXPECT_EQ(again.linesDeleted, 1);
    EXPECT_EQ(serialLastNo(), 6);
    EXPECT_EQ(dbs().scalar(Db::Report, "select piority from zm_plan").toInt(), 1);
    const auto second = dbs().rows(Db::Report, lines);
    ASSERT_EQ(second.size(), 3);
    EXPECT_EQ(second[0], first[0]);
    EXPECT_EQ(second[1][0], first[1][0]);
    EXPECT_EQ(second[1][4].toDouble(), 4.0);
    EXPECT_NE(second[2][0], first[2][0]);
    EXPECT_EQ(second[2].mid(3), (QVariantList{"1110000000001", 1.0, 3}));

    // Deleted meanwhile elsewhere: refused, nothing stored, the counter kept.
    dbs().exec(Db::Report, "delete from zm_plan");
    // Runs the same edit again with its header gone. The save must throw before it leaves any
    // trace, so the lines and the counter at 6 are compared with what they were.
    try {
        zm::PlanSave().run(edit);
        ADD_FAILURE() << "a plan deleted elsewhere was saved";
    } catch (const zm::PostingError& e) {
        EXPECT_EQ(e.message(), "ไม่พบแผนการผลิต " + planNumber(5));
    }
    EXPECT_EQ(dbs().rows(Db::Report, lines), second);
    EXPECT_EQ(serialLastNo(), 6);
}

// The delete without its screen: the lines by plan number, then the header;
// a refusal at either step keeps the whole plan and tells it as the screen
// shows it.
TEST_F(PlanEntryTest, ThePlanDeleteAloneTakesTheLinesByNumberAndTheHeader) {
    const int id = storePlan("MP-DEL", QDate::currentDate(), {StoredLine{}, StoredLine{}});
    // A second plan that must not be touched. It shows that the delete keeps to the plan it was
    // given.
    storePlan("MP-KEEP", QDate::currentDate(), {StoredLine{}});
    const struct {
        const char* table;
        const char* shown;
    } refusals[] = {{"zm_plan_detail", "Errorlines are kept"}, {"zm_plan", "plans are kept"}};
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.table);
        // The trigger's text is the expected text without the prefix. A refusal at the lines is
        // told with Error in front and one at the header without it, so the difference comes from
        // the delete and not from the trigger.
        refuse(r.table, "DELETE", QString(r.shown).remove("Error"));
        try {
            zm::PlanDelete().run({"MP-DEL", id});
            ADD_FAILURE() << "the delete went through";
        } catch (const zm::PostingError& e) {
            EXPECT_EQ(e.message(), r.shown);
        }
        // The first trigger has to go before the second case, or the delete would stop at the
        // lines again and not reach the header.
        dropTriggers();
        // Two headers and three lines are the two plans in full: two lines of the one being
        // deleted and one of the other.
        EXPECT_EQ(count(Db::Report, "select count(*) from zm_plan"), 2);
        EXPECT_EQ(count(Db::Report, "select count(*) from zm_plan_detail"), 3);
    }

    const zm::PlanDeleteResult deleted = zm::PlanDelete().run({"MP-DEL", id});
    EXPECT_EQ(deleted.linesDeleted, 2);
    EXPECT_EQ(deleted.headersDeleted, 1);
    EXPECT_EQ(dbs().rows(Db::Report, "select doc_no from zm_plan"),
              (QList<QVariantList>{{"MP-KEEP"}}));
    EXPECT_EQ(dbs().rows(Db::Report, "select doc_no from zm_plan_detail"),
              (QList<QVariantList>{{"MP-KEEP"}}));
}

// The report database's counter procedure is set_serial in some installations
// and set_serials in others: the save calls whichever the database has, found
// out once; with neither it refuses before anything is written.
class PlanCounterTest : public PlanEntryTest {
protected:
    void TearDown() override {
        // The procedure is part of the database the other tests use as well, so the usual name is
        // put back whatever name the test left behind.
        useCounterProcedure("set_serial"); // as the schema has it
        PlanEntryTest::TearDown();
    }

    // Leaves the report database with the counter procedure under name only
    // (none for an empty name).
    static void useCounterProcedure(const QString& name) {
        // Both names are dropped first, so at most one of them exists afterwards and a test knows
        // which one the save can find.
        execText(Db::Report, "drop procedure if exists set_serial");
        execText(Db::Report, "drop procedure if exists set_serials");
        if (name.isEmpty())
            return;
        // The first call for a kind inserts its row with 1. Later calls add one within the same
        // period and start again at 1 in a new one: 4 becomes 5, but 4 from an earlier month
        // becomes 1. last_no is assigned before period because MariaDB works through these
        // assignments from left to right, and the comparison needs the old period.
        execText(Db::Report, "create procedure " + name +
                                 "(in kind int) modifies sql data begin "
                                 "declare cur char(4); set cur = zm_serial_period(); "
                                 "insert into serials (serial_kind, prefix, period, last_no) "
                                 "values (kind, '', cur, 1) on duplicate key update "
                                 "last_no = if(period = cur, last_no + 1, 1), period = cur; end");
    }

    // A program started afresh: it knows nothing of the database yet.
    void restartProgram() {
        // The assignment destroys the previous module, so the global pointer is set again at once
        // on the next line. The connections and the user name belong to the module and have to be
        // set up anew, the user because saved plans record it.
        module = std::make_unique<zm::DataModule>();
        zm::dataModule = module.get();
        connectAll();
        module->userName = "planner";
    }

    // A new plan with one line, saved; the dialogs of the save are expected
    // by the caller.
    void saveNewPlan() {
        // The screen lives just for this call, so each call is offered a number from the counter
        // as it stands at that moment.
        auto entry = newEntry();
        {
            ModalScript script;
            scriptLine(script, "1110000000001", "09-พว0001", {.order = 5});
            entry->addLineButton->click();
            EXPECT_TRUE(script.done());
        }
        entry->saveButton->click();
        dialogs->expectDone();
    }
};

TEST_F(PlanCounterTest, APlanIsSavedUnderEitherNameOfTheCounter) {
    int saved = 0;
    for (const char* name : {"set_serials", "set_serial"}) {
        SCOPED_TRACE(name);
        useCounterProcedure(name);
        restartProgram();
        // Asked right after the restart, the module has to find the name in the database itself,
        // as nothing from the previous round is left to it.
        EXPECT_EQ(module->serialProcedure(module->reportConnection.database()), name);
        expectSaved(planNumber(saved + 1));
        saveNewPlan();
        ++saved;
        EXPECT_EQ(serialLastNo(), saved);
        EXPECT_EQ(
            count(Db::Report, "select count(*) from zm_plan where doc_no = ?", {planNumber(saved)}),
            1);
        EXPECT_EQ(count(Db::Report, "select count(*) from zm_plan_detail where doc_no = ?",
                        {planNumber(saved)}),
                  1);
    }
    // Renamed while the program runs: the next save finds the new name.
    useCounterProcedure("set_serials");
    expectSaved(planNumber(3));
    saveNewPlan();
    EXPECT_EQ(serialLastNo(), 3);
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_plan"), 3);
}

TEST_F(PlanCounterTest, WithNeitherNameNothingIsWrittenAndBothNamesAreTold) {
    setSerialLastNo(4);
    storePlan(planNumber(4), QDate::currentDate(), {StoredLine{}});
    useCounterProcedure(QString());
    // The restart makes the program look for the procedure anew, so the missing one is noticed by
    // the check before writing and not by a failing call.
    restartProgram();
    // Any write before the refusal would be refused by these with their own text.
    refuse("zm_plan", "INSERT", "written before the check");
    refuse("zm_plan", "UPDATE", "written before the check");
    refuse("zm_plan_detail", "INSERT", "written before the check");
    const auto before = dbs().rows(Db::Report, "select * from zm_plan_detail");
    const auto header = dbs().rows(Db::Report, "select * from zm_plan");

    // A new plan and a stored one.
    dialogs->expect(MsgKind::Confirmation, "ยืนยันการบันทึก", zm::Yes);
    dialogs->expect(MsgKind::Error, "ไม่พบ procedure set_serial หรือ set_serials ในฐานข้อมูลรายงาน");
    // saveNewPlan clicks save and also checks that the queued dialogs were used up, so the stored
    // plan's two boxes are queued after it.
    saveNewPlan();
    auto stored = existingEntry(planNumber(4));
    dialogs->expect(MsgKind::Confirmation, "ยืนยันการบันทึก", zm::Yes);
    dialogs->expect(MsgKind::Error, "ไม่พบ procedure set_serial หรือ set_serials ในฐานข้อมูลรายงาน");
    stored->saveButton->click();
    dialogs->expectDone();
    EXPECT_TRUE(stored->isVisible());
    // Full copies of both tables are compared, so even a changed timestamp or user on the stored
    // plan would be noticed.
    EXPECT_EQ(dbs().rows(Db::Report, "select * from zm_plan"), header);
    EXPECT_EQ(dbs().rows(Db::Report, "select * from zm_plan_detail"), before);
    EXPECT_EQ(serialLastNo(), 4);
    EXPECT_FALSE(zm::BusyPointer::isBusy());

    // Dropped while the program runs, after a save found set_serial: the
    // counter statement fails (told as its failures are, "Error" first),
    // names both, and nothing is stored.
    dropTriggers();
    useCounterProcedure("set_serial");
    restartProgram();
    expectSaved(planNumber(5));
    saveNewPlan();
    // The save before this moved the counter from 4 to 5 and left the program knowing set_serial.
    // The rest of the test depends on that, hence the fatal check.
    ASSERT_EQ(serialLastNo(), 5);
    useCounterProcedure(QString());
    dialogs->expect(MsgKind::Confirmation, "ยืนยันการบันทึก", zm::Yes);
    dialogs->expect(MsgKind::Error,
                    "Errorไม่พบ procedure set_serial หรือ set_serials ในฐานข้อมูลรายงาน");
    saveNewPlan();
    EXPECT_EQ(serialLastNo(), 5);
    // The stored plan 4 and the plan 5 saved a moment ago; the last attempt added nothing.
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_plan"), 2);
}

} // namespace

namespace {

// Nothing typed into a plan is lost without a question: "ยกเลิก", Escape
// and the window's close button ask first when a header field or a line
// changed since the plan was opened, and close at once otherwise.
TEST_F(PlanEntryTest, ChangesAskBeforeThePlanClosesAndAnUntouchedPlanClosesAtOnce) {
    const QString question = zm::discardWorkQuestion(QString::fromUtf8("แผนการผลิต"));
    {
        auto entry = newEntry();
        EXPECT_FALSE(entry->hasUnsavedWork());
        entry->cancelButton->click();
        EXPECT_FALSE(entry->isVisible());
        EXPECT_EQ(entry->result(), int(QDialog::Rejected));
        // Closing an untouched plan must not bring up a box of any kind, so the record of shown
        // dialogs has to be empty, not merely free of this question.
        EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->texts().join("|").toStdString();
    }
    {
        // A header field changed: every way out asks; No keeps the change.
        auto entry = newEntry();
        const QDate due = QDate::currentDate().addDays(9);
        entry->dueDateEdit->setDate(due);
        EXPECT_TRUE(entry->hasUnsavedWork());
        const std::function<void()> ways[] = {
            [&] { entry->cancelButton->click(); },
            [&] { QTest::keyClick(entry.get(), Qt::Key_Escape); },
            [&] { entry->close(); },
        };
        // The same screen serves for all three ways out, because the answer No has to leave it
        // open with the change in place for the next one.
        for (const auto& leave : ways) {
            dialogs->expect(MsgKind::Confirmation, question, zm::No);
            leave();
            dialogs->expectDone();
            EXPECT_TRUE(entry->isVisible());
            EXPECT_EQ(entry->dueDateEdit->date(), due);
        }
        // Put back as it was, nothing is left to lose.
        entry->dueDateEdit->setDate(QDate::currentDate());
        // Whether there is unsaved work depends on the present values compared with those at
        // opening, not on whether something was ever edited.
        EXPECT_FALSE(entry->hasUnsavedWork());
        entry->dueDateEdit->setDate(due);
        dialogs->expect(MsgKind::Confirmation, question, zm::Yes);
        entry->cancelButton->click();
        dialogs->expectDone();
        EXPECT_FALSE(entry->isVisible());
        EXPECT_EQ(entry->result(), int(QDialog::Rejected));
    }
    {
        // A stored plan's line removed from the working set.
        storePlan("MP-C", QDate::currentDate(), {StoredLine{}, StoredLine{}});
        auto entry = existingEntry("MP-C");
        ASSERT_EQ(entry->lines()->rowCount(), 2);
        EXPECT_FALSE(entry->hasUnsavedWork());
        // Removing a line leaves the header as it was, so this shows that the lines take part in
        // the comparison too.
        entry->lineGrid->setCurrentRow(0);
        entry->removeLineButton->click();
        ASSERT_EQ(entry->lines()->rowCount(), 1);
        // With No the removal itself stays in force: the screen remains open with one line, not
        // with the two it loaded.
        dialogs->expect(MsgKind::Confirmation, question, zm::No);
        entry->cancelButton->click();
        dialogs->expectDone();
        EXPECT_TRUE(entry->isVisible());
        EXPECT_EQ(entry->lines()->rowCount(), 1);
        dialogs->expect(MsgKind::Confirmation, question, zm::Yes);
        entry->cancelButton->click();
        dialogs->expectDone();
        EXPECT_FALSE(entry->isVisible());
        // Nothing was stored: the plan keeps both lines.
        EXPECT_EQ(count(Db::Report, "select count(*) from zm_plan_detail where doc_no = 'MP-C'"),
                  2);
    }
}

} // namespace

// Two screens on one plan: a line the other screen removed meanwhile, which
// this screen changed, is stored again with the change (each screen saves
// what it loaded and changed); the line it did not change stays removed.
TEST_F(PlanEntryTest, AChangedLineRemovedElsewhereMeanwhileIsStoredAgainWithTheChange) {
    setSerialLastNo(1);
    const QDate today = QDate::currentDate();
    zm::PlanSaveRequest request;
    request.newPlan = true;
    request.header.planDate = today;
    request.header.dueDate = today.addDays(7);
    request.header.completeDate = today.addDays(9);
    request.header.status = 1;
    request.header.type = 1;
    request.header.urgency = 1;
    request.header.createdUser = "somsri";
    request.header.createdDatetime = QDateTime(today, QTime(8, 0));
    request.header.lastUpdatedUser = "somsri";
    request.header.lastUpdatedDatetime = QDateTime(today, QTime(8, 0));
    request.lines = {productLine("1110000000001", "5.0000", 1),
                     productLine("1110000000002", "6.0000", 1)};
    // The counter stands at 1, so this plan is saved as number 2. No number needs to be put in the
    // request, because a new plan takes its own.
    const zm::PlanSaveResult saved = zm::PlanSave().run(request);
    const QString lines = "select plan_detail_id, item_code, item_order_qty from zm_plan_detail "
                          "order by plan_detail_id";
    const auto first = dbs().rows(Db::Report, lines);
    ASSERT_EQ(first.size(), 2);

    zm::PlanSaveRequest edit;
    edit.newPlan = false;
    edit.header = request.header;
    edit.header.planId = saved.planId;
    edit.header.docNo = saved.docNo;
    QVariantList loaded[2];
    for (int i = 0; i < 2; ++i) {
        // The line as a screen would have loaded it, with line id, plan id and number filled in.
        // The same values go into storedLines, so a line passed back unaltered counts as
        // unchanged.
        loaded[i] = request.lines[i];
        loaded[i][0] = first[i][0].toLongLong();
        loaded[i][1] = saved.planId.toLongLong();
        loaded[i][2] = saved.docNo;
        edit.storedLines.insert(first[i][0].toLongLong(), loaded[i]);
    }
    QVariantList changed = loaded[0];
    changed[zm::planLineFields().indexOf("item_order_qty")] = "9.0000";
    edit.lines = {changed, loaded[1]};
    // The other screen removes both lines and saves first.
    dbs().exec(Db::Report, "delete from zm_plan_detail");

    const zm::PlanSaveResult again = zm::PlanSave().run(edit);
    // The changed line finds no row left to update and is inserted, so it counts as an insert and
    // not as an update. The unchanged line is not written at all, which is why its removal by the
    // other screen stands.
    EXPECT_EQ(again.linesInserted, 1);
    EXPECT_EQ(again.linesUpdated, 0);
    const auto after = dbs().rows(Db::Report, lines);
    ASSERT_EQ(after.size(), 1) << "the unchanged line stays removed";
    EXPECT_EQ(after[0].mid(1), (QVariantList{"1110000000001", 9.0}));
    EXPECT_NE(after[0][0], first[0][0]) << "a line of its own";
    // The line stored again gets a new id of its own but must still belong to the same plan.
    EXPECT_EQ(dbs().scalar(Db::Report, "select plan_id from zm_plan_detail"), saved.planId);
}
