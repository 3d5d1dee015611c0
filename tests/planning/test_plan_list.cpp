// The plan list on the private MariaDB: the first load one second after it
// opens, the date range, "เพิ่ม" with the offered number, "แก้ไข" and
// double-click into the entry screen, and the reload after a save or a
// delete (and not after a cancel).

#include "PlanningFixture.h"

#include "ui/DateRangeBar.h"

#include <QGroupBox>

using namespace plantest;
using zm::MsgKind;

namespace {

// Drives the plan list window against plans stored straight into the report database and reads the
// outcome back from the grid, the tables and the serial counter. The entry screen runs as a modal
// dialog inside the click that opens it, so a ModalScript or modal handler has to be installed,
// and the expected message boxes queued, before that click. The script's lambdas check the screen
// and end it, and its result decides whether the list reloads. After the click the tests confirm
// that the queued steps and boxes were used up.
class PlanListTest : public PlanningTest {
protected:
    // Collects the plan numbers in row order, so comparing the result checks the sorting as well
    // as which plans are listed. An empty grid gives an empty list.
    static QStringList listed(const zm::PlanListWindow& list) {
        QStringList out;
        for (int r = 0; r < list.planGrid->rowCount(); ++r)
            out << list.planGrid->cellText(r, "doc_no");
        return out;
    }

    // Opens the list as the ribbon does (shown, maximised) and waits for its
    // first load.
    std::unique_ptr<zm::PlanListWindow> openList(int expectRows) {
        auto list = std::make_unique<zm::PlanListWindow>();
        list->show();
        // A timeout here is recorded as a failure but does not stop the test; the caller still
        // gets the window and its own checks run on.
        EXPECT_TRUE(waitFor([&] { return list->planGrid->rowCount() == expectRows; }, 3000));
        QTest::qWait(100);
        return list;
    }
};

TEST_F(PlanListTest, OpensWithTodaysPlansOneSecondLaterSortedByDateAndNumber) {
    const QDate today = QDate::currentDate();
    // The trailing 2, 2, 3 are type, urgency and status, read back below as "ผลิตเก็บสต็อก",
    // "ด่วน" and "เสร็จสิ้น". MP-B is stored before MP-A so that the expected order cannot come
    // from the order of insertion.
    storePlan("MP-B", today, {}, 2, 2, 3);
    storePlan("MP-A", today);
    // Yesterday's and tomorrow's plans lie just outside the opening range of today to today; they
    // must stay hidden until the range is widened by a day at both ends.
    storePlan("MP-Y", today.addDays(-1));
    storePlan("MP-T", today.addDays(1));

    zm::PlanListWindow list;
    EXPECT_TRUE(list.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(list.toolPanel->title(), "เครื่อมือ");
    EXPECT_FALSE(list.printButton->isEnabled());
    QStringList captions;
    for (int c = 0; c < list.planGrid->columnCount(); ++c)
        captions << list.planGrid->column(c).caption;
    EXPECT_EQ(captions, QStringList({"เลขที่", "วันที่", "ประเภท", "ความเร่งด่วน", "กำหนดเสร้จ", "วันที่เสร็จ",
                                     "สถานะ", "โดย"}));

    list.show();
    // qWait keeps the event loop running, so a timer set too short would fire here. Two of today's
    // plans are already stored, which means that zero rows shows the load has not happened yet.
    QTest::qWait(600);
    EXPECT_EQ(list.planGrid->rowCount(), 0) << "the first load waits a second";
    ASSERT_TRUE(waitFor([&] { return list.planGrid->rowCount() > 0; }, 3000));
    EXPECT_EQ(list.dateRangeBar->firstDate(), today);
    EXPECT_EQ(list.dateRangeBar->secondDate(), today);
    EXPECT_EQ(listed(list), QStringList({"MP-A", "MP-B"}));
    EXPECT_EQ(list.planGrid->cellText(1, "plan_type"), "ผลิตเก็บสต็อก");
    EXPECT_EQ(list.planGrid->cellText(1, "piority"), "ด่วน");
    EXPECT_EQ(list.planGrid->cellText(1, "plan_status"), "เสร็จสิ้น");
    EXPECT_EQ(list.planGrid->cellText(0, "plan_status"), "รอดำเนินการ");
    EXPECT_EQ(list.planGrid->cellText(0, "created_user"), "somchai");
    EXPECT_EQ(list.planGrid->cellText(0, "plan_due_date"),
              today.addDays(10).toString("dd/MM/yyyy"));

    list.dateRangeBar->setDates(today.addDays(-1), today.addDays(1));
    // There is no wait after this click: the search must have filled the grid before click()
    // returns. MP-Y comes first because the date outranks the number; by number alone it would be
    // last.
    list.dateRangeBar->searchButton()->click();
    EXPECT_EQ(listed(list), QStringList({"MP-Y", "MP-A", "MP-B", "MP-T"}));

    // Escape closes the list, as "ปิด" does.
    QTest::keyClick(&list, Qt::Key_Escape);
    EXPECT_FALSE(list.isVisible());
}

TEST_F(PlanListTest, AFromDateAfterTheToDateIsToldAndNotSearched) {
    const QDate today = QDate::currentDate();
    storePlan("MP-A", today);
    // Makes the row count telling: searching with the two dates swapped would list two plans and
    // searching them as entered none, so one row means that no search ran.
    storePlan("MP-T", today.addDays(1));
    auto list = openList(1);
    child<QDateEdit>(list.get(), "Dtp1")->setDate(today.addDays(1));
    child<QDateEdit>(list.get(), "Dtp2")->setDate(today);
    dialogs->expect(zm::MsgKind::Warning, zm::reversedRangeText());
    child<QPushButton>(list.get(), "BtnFind")->click();
    // The list keeps what the opening found (today's plan).
    EXPECT_EQ(list->planGrid->rowCount(), 1);
    dialogs->expectDone();
}

TEST_F(PlanListTest, AddingThenCancellingStoresNothingAndOffersTheSameNumberAgain) {
    setSerialLastNo(4);
    auto list = openList(0);
    const QDate today = QDate::currentDate();

    // Shared by all three openings below. Each must offer number 5, since showing a number does
    // not advance the counter; a save does.
    auto checkNew = [&](QDialog& d) {
        auto& entry = static_cast<zm::PlanEntryDialog&>(d);
        EXPECT_EQ(entry.planNumberEdit->text(), planNumber(5));
        EXPECT_FALSE(entry.deleteButton->isEnabled());
        EXPECT_TRUE(entry.isNewPlan());
        EXPECT_EQ(entry.planDateEdit->date(), today);
        EXPECT_EQ(entry.dueDateEdit->date(), today);
        EXPECT_EQ(entry.completeDateEdit->date(), today);
        EXPECT_EQ(entry.statusBox->currentText(), "รอดำเนินการ");
        EXPECT_EQ(entry.planTypeBox->currentText(), "ผลิตตามคำสั่งซื้อ");
        EXPECT_EQ(entry.urgencyBox->currentText(), "ปกติ");
        EXPECT_EQ(entry.lines()->rowCount(), 0);
    };
    {
        ModalScript script;
        script.then("MenufacPlanEntryForm", [&](QDialog& d) {
            checkNew(d);
            return cancelDialog()(d);
        });
        list->addPlanButton->click();
        EXPECT_TRUE(script.done());
    }
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_plan"), 0);
    EXPECT_EQ(serialLastNo(), 4);

    // A plan another planner stored meanwhile appears only when the list
    // reloads: not after a cancel, after a save.
    storePlan("MPZ-OTHER", today);
    {
        ModalScript script;
        script.then("MenufacPlanEntryForm", [&](QDialog& d) {
            checkNew(d);
            return cancelDialog()(d);
        });
        list->addPlanButton->click();
    }
    EXPECT_EQ(list->planGrid->rowCount(), 0);
    {
        ModalScript script;
        script.then("MenufacPlanEntryForm", [&](QDialog& d) {
            checkNew(d);
            auto& entry = static_cast<zm::PlanEntryDialog&>(d);
            entry.addLineButton->click(); // the three steps follow in this script
            dialogs->expect(MsgKind::Confirmation, "ยืนยันการบันทึก", zm::Yes);
            dialogs->expect(MsgKind::Information, "บันทึกสำเร็จ เลขที่ " + entry.planNumberEdit->text());
            entry.saveButton->click();
            return d.result();
        });
        // Queues the picker steps behind the entry step. They must be in the script before the
        // click below, because the entry step presses addLineButton inside that click and the
        // pickers then take their steps in turn.
        scriptLine(script, "1110000000001", "09-พว0001", {.order = 8});
        list->addPlanButton->click();
        EXPECT_TRUE(script.done());
    }
    dialogs->expectDone();
    // Both plans are dated today, so the number decides their order.
    EXPECT_EQ(listed(*list), QStringList({planNumber(5), "MPZ-OTHER"}));
    EXPECT_EQ(serialLastNo(), 5);
}

TEST_F(PlanListTest, AFailureAtAddIsShownTheBusyPointerComesBackAndNoEntryOpens) {
    auto list = openList(0);
    execText(Db::Report, "rename table serials to serials_away");
    QString message;
    {
        // Makes the same failing call directly to learn the server's own wording, so the error box
        // can be compared exactly without a fixed text that depends on the server.
        QSqlQuery probe(dbs().connection(Db::Report));
        probe.exec("select get_serial(1)");
        message = probe.lastError().databaseText();
    }
    // An empty message would mean the rename did not break get_serial, and the rest of the test
    // would prove nothing.
    ASSERT_FALSE(message.isEmpty());
    int entries = 0;
    // Rejects whatever dialog opens, so an entry screen appearing by mistake is counted instead of
    // leaving the test stuck in its modal loop.
    zm::setModalHandler([&](QDialog& d) {
        ++entries;
        d.reject();
        return d.result();
    });
    dialogs->expect(MsgKind::Error, message, zm::Yes);
    list->addPlanButton->click();
    // The handler refers to the local counter and must be gone before this test returns. The table
    // gets its name back next, before the checks.
    zm::setModalHandler(nullptr);
    execText(Db::Report, "rename table serials_away to serials");
    dialogs->expectDone();
    EXPECT_EQ(entries, 0) << "no plan without a number";
    EXPECT_FALSE(zm::BusyPointer::isBusy());
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_plan"), 0);
}

TEST_F(PlanListTest, EditOpensThePlanAndDeleteRemovesItFromTheList) {
    const QDate today = QDate::currentDate();
    storePlan("MP-1", today, {StoredLine{}, StoredLine{.item = "1110000000009"}}, 2, 2, 2);
    storePlan("MP-2", today, {StoredLine{}});
    auto list = openList(2);

    // "แก้ไข" on the focused plan, cancelled: nothing reloads, nothing changes.
    list->planGrid->setCurrentRow(1);
    {
        ModalScript script;
        script.then("MenufacPlanEntryForm", [&](QDialog& d) {
            auto& entry = static_cast<zm::PlanEntryDialog&>(d);
            EXPECT_EQ(entry.planNumberEdit->text(), "MP-2");
            EXPECT_TRUE(entry.deleteButton->isEnabled());
            EXPECT_EQ(entry.lines()->rowCount(), 1);
            return cancelDialog()(d);
        });
        list->editPlanButton->click();
        EXPECT_TRUE(script.done());
    }

    // A double-click on the first plan, then "ลบ".
    {
        ModalScript script;
        script.then("MenufacPlanEntryForm", [&](QDialog& d) {
            auto& entry = static_cast<zm::PlanEntryDialog&>(d);
            EXPECT_EQ(entry.planNumberEdit->text(), "MP-1");
            EXPECT_FALSE(entry.isNewPlan());
            EXPECT_EQ(entry.planDateEdit->date(), today);
            // storePlan sets the due date 10 days and the completion date 12 days after the plan
            // date, so mixing up the three date fields would show.
            EXPECT_EQ(entry.dueDateEdit->date(), today.addDays(10));
            EXPECT_EQ(entry.completeDateEdit->date(), today.addDays(12));
            EXPECT_EQ(entry.planTypeBox->currentText(), "ผลิตเก็บสต็อก");
            EXPECT_EQ(entry.urgencyBox->currentText(), "ด่วน");
            EXPECT_EQ(entry.statusBox->currentText(), "กำลังผลิต");
            EXPECT_EQ(entry.lines()->rowCount(), 2);
            EXPECT_EQ(entry.lineGrid->cellText(1, "item_code"), "1110000000009");
            // Line statuses have their own names: the line's default status reads "รอผลิต", while
            // the plan's status 2 above reads "กำลังผลิต".
            EXPECT_EQ(entry.lineGrid->cellText(0, "item_status"), "รอผลิต");
            dialogs->expect(MsgKind::Confirmation, "ยืนยันการลบ", zm::Yes);
            dialogs->expect(MsgKind::Information, "ลบสำเร็จ");
            entry.deleteButton->click();
            return d.result();
        });
        // The current row was set to 1 earlier, so getting MP-1 shows that the double-clicked row
        // is the one opened.
        doubleClick(list->planGrid, 0, 0);
        EXPECT_TRUE(script.done());
    }
    dialogs->expectDone();
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_plan where doc_no = 'MP-1'"), 0);
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_plan_detail where doc_no = 'MP-1'"), 0);
    // The neighbour's single line must survive, which shows that the delete is limited to one plan
    // number.
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_plan_detail where doc_no = 'MP-2'"), 1);
    EXPECT_EQ(listed(*list), QStringList({"MP-2"}));
}

} // namespace
