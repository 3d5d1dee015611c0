// A save is all or nothing on both plants: a statement refused at any step
// (in the working tables or in the ERP, also in the second statement of a
// long list of lines) leaves nothing of that save in either database, keeps
// the stored working set, shows that step's own text and leaves the screen
// open with its lists, so that the next try succeeds.
#include "IssueTestFixture.h"
#include "support/FixtureRows.h"
#include "support/HeldNamedLock.h"

#include "issue/Plant1IssueWindow.h"
#include "issue/Plant2IssueWindow.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include <memory>

using namespace issuetest;
using zm::MsgKind;

namespace {

// Lets a trigger refuse one statement of a save and checks that neither database keeps any part of
// it, for six steps on each of two plants. A Step says which rows of which table are refused and
// which text the screen puts before the refusal. FailingSave pulls the lines, saves into the
// refusal, compares the working tables with a snapshot, then drops the trigger and saves again
// from the same screen. NumberTakenMeanwhile covers conflicts over the requisition number: one
// already used, and one whose lock stays held.
struct Step {
    const char* name;
    Db db;
    const char* table;
    const char* event;
    // An SQL condition in which "ROW." stands for the trigger's row: refuse() turns it into OLD.
    // for a DELETE and NEW. otherwise. "1=1" refuses every row.
    const char* when; // which rows are refused
    // Empty for each step: Plant 2 shows the database's text alone, while Plant 1 puts a bracketed
    // step name before it.
    const char* plant2Text;
    const char* plant1Text;
};

// The last docket's accelerator line stands in the second statement of the
// lines (more than 50 of them).
const Step kSteps[] = {
    {"old working set", Db::Report, "icitems_detail", "DELETE", "1=1", "", "[Insert Head ] "},
    {"header", Db::Report, "icitems", "INSERT", "1=1", "", "[Insert Head ] "},
    {"lines", Db::Report, "icitems_detail", "INSERT",
     "ROW.itemcode = '5550000004000' and ROW.docketno like '%9'", "", "[Insert Detail ] "},
    {"product", Db::Report, "icitems", "UPDATE", "1=1", "", "[Insert Head ] "},
    {"ERP header", Db::Erp, "BCStkIssue2", "INSERT", "1=1", "", "[Loop Insert Vaskel IK Head] "},
    {"ERP lines", Db::Erp, "BCStkIssueSub2", "INSERT", "ROW.ItemCode = '5550000004000'", "",
     "[Loop Insert Vaskel IK Detail] "},
};

// The parameter pairs a plant number, 2 or 1, with a step; the helpers below branch on the plant
// so that one test body serves both.
class FailingSave : public IssueTest, public ::testing::WithParamInterface<std::tuple<int, Step>> {
protected:
    int plantNumber() const { return std::get<0>(GetParam()); }
    const Step& step() const { return std::get<1>(GetParam()); }

    // Nine Plant 2 dockets (54 lines) or eight Plant 1 delivery orders (64
    // lines), every material used.
    void addDockets() {
        // Each docket uses six materials and leaves Agg3 at 0, so nine dockets give 9 x 6 = 54
        // lines.
        if (plantNumber() == 2) {
            for (int i = 1; i <= 9; ++i)
                addBatch(Plant2Batch{.docketId = QString("DV000600%1").arg(i),
                                     .docketNum = QString("SN000960%1").arg(i),
                                     .date = QDate(2026, 12, 10),
                                     .agg1 = 100 + i,
                                     .agg2 = 200 + i,
                                     .agg4 = 300 + i,
                                     .cemt1 = 40 + i,
                                     .cemt2 = 50 + i,
                                     .addmix2 = 1000 * i});
        } else {
            // Plant1Batch uses customer C01 unless told otherwise; this is its row.
            dbs().exec(Db::Report, "insert into plant1_customer (code, name1) values ('C01', 'x')");
            // Runs from 2 to 9 so that the last order, 044809, ends in 9 like the last Plant 2
            // docket, SN0009609. The "lines" step refuses only docket numbers ending in 9.
            for (int i = 2; i <= 9; ++i)
                addBatch(Plant1Batch{.dono = QString("04480%1").arg(i),
                                     .mixdate = QDateTime(QDate(2026, 12, 10), QTime(8, i)),
                                     .agg1 = 1,
                                     .agg2 = 2,
                                     .agg3 = 3,
                                     .agg4 = 4,
                                     .cement1 = 5,
                                     .cement2 = 6,
                                     .cement3 = 7,
                                     .admix1 = 1.5,
                                     .admix2 = 2.5});
        }
    }

    // The two windows are returned as a plain QWidget; the test casts to their common IssueWindow
    // and deletes the window at its end.
    QWidget* open() {
        if (plantNumber() == 2) {
            auto* f = new zm::Plant2IssueWindow;
            f->show();
            return f;
        }
        auto* f = new zm::Plant1IssueWindow;
        f->show();
        return f;
    }

    // Must list the same numbers as addDockets, since the picker handler fails the test for a key
    // that is not in the grid.
    QStringList keys() const {
        QStringList k;
        if (plantNumber() == 2)
            for (int i = 1; i <= 9; ++i)
                k << QString("SN000960%1").arg(i);
        else
            for (int i = 2; i <= 9; ++i)
                k << QString("04480%1").arg(i);
        return k;
    }

    // Queues the dialogs in the order they appear, Plant 1's confirmation before the error,
    // because the whole save runs inside the click. An empty errorText queues no error.
    void pressSave(zm::issue::IssueWindow* form, const QString& errorText) {
        if (plantNumber() == 1)
            dialogs->expect(MsgKind::Confirmation, "ยืนยันการบันทึก", zm::Yes);
        if (!errorText.isEmpty())
            dialogs->expectPrefix(MsgKind::Error, errorText);
        form->saveButton->click();
        dialogs->expectDone();
    }
};

TEST_P(FailingSave, LeavesBothDatabasesAsTheyWereAndTheScreenReadyForAnotherTry) {
    addDockets();
    QPointer<QWidget> widget = open();
    auto* form = qobject_cast<zm::issue::IssueWindow*>(widget.data());
    ASSERT_NE(form, nullptr);
    dialogs->expectDone();
    const QString docno = form->requisitionNumberEdit->text();
    // Stored under the number the screen shows, so that the save has old rows to delete. The
    // triggers fire per row, and without these rows the "old working set" step would refuse
    // nothing.
    storeEarlierWorkingSet(docno);
    // The snapshot includes the row ids, so a set deleted and stored again would not pass as kept.
    const auto before = workingTables();

    zm::setModalHandler(pick(QDate(2026, 12, 10), QDate(2026, 12, 10), keys(),
                             plantNumber() == 2 ? "DocketNum" : "dono"));
    form->pullButton->click();
    zm::setModalHandler(nullptr);
    const int lines = form->workingLines().rowCount();
    // Both counts are above 50, which is what brings the second statement of lines into play.
    ASSERT_EQ(lines, plantNumber() == 2 ? 54 : 64);
    form->productPicker->setCurrentIndex(form->productPicker->findData("2220000000240"));

    const QString refusal = QString("refused: %1").arg(step().name);
    // Created only now: an earlier trigger on icitems or icitems_detail would have refused the
    // fixture's own inserts in storeEarlierWorkingSet.
    refuse(step().db, step().table, step().event, refusal, step().when);
    const QString prefix = plantNumber() == 2 ? step().plant2Text : step().plant1Text;
    // For the "ERP header" step this expects "[Loop Insert Vaskel IK Head] refused: ERP header" on
    // Plant 1 and "refused: ERP header" on Plant 2.
    pressSave(form, prefix + refusal);
    EXPECT_EQ(dialogs->shown().last().text, prefix + refusal);
    // Other sessions do not see the rows of an uncommitted transaction, so the zero counts below
    // could not tell one left open from one rolled back.
    EXPECT_EQ(dbs().tablesHeldOpen(Db::Erp, {"BCStkIssue2", "BCStkIssueSub2"}), QStringList())
        << "the refused save left its ERP transaction open";
    EXPECT_EQ(dbs().tablesHeldOpen(Db::Report, {"icitems", "icitems_detail"}), QStringList())
        << "the refused save left its working transaction open";

    EXPECT_EQ(workingTables(), before) << "the stored working set is kept, nothing new stored";
    EXPECT_EQ(count(Db::Erp, "select count(*) from BCStkIssue2"), 0);
    EXPECT_EQ(count(Db::Erp, "select count(*) from BCStkIssueSub2"), 0);
    ASSERT_FALSE(widget.isNull());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->saveButton->isEnabled());
    EXPECT_EQ(form->workingLines().rowCount(), lines);
    EXPECT_EQ(form->workingHeader().rowCount(), 1);
    // Checked only on a screen that has this grid.
    if (auto* summary = form->findChild<zm::DataGrid*>("cxGrid4")) {
        EXPECT_EQ(summary->model()->rowCount(), 0) << "no summary of a save that was undone";
    }
    EXPECT_FALSE(zm::BusyPointer::isBusy());

    // Once the refusal is gone, the same screen saves and replaces the old set.
    dropTriggers();
    dialogs->clear();
    if (plantNumber() == 1)
        dialogs->expect(MsgKind::Confirmation, "ยืนยันการบันทึก", zm::Yes);
    // Still the number the screen opened with, as the refused save left nothing under it in the
    // ERP.
    dialogs->expect(MsgKind::Information, "บันทึก ใบขอเบิก เลขที่ " + docno + " เรียบร้อย");
    form->saveButton->click();
    dialogs->expectDone();
    EXPECT_EQ(count(Db::Report, "select count(*) from icitems where docno = ?", {docno}), 1);
    // Exactly the pulled lines: had the two earlier ones stayed, the count would be two higher.
    EXPECT_EQ(count(Db::Report, "select count(*) from icitems_detail where docno = ?", {docno}),
              lines);
    // storeEarlierWorkingSet gives its two lines an empty mydescription, which is how they are
    // recognised here.
    EXPECT_EQ(count(Db::Report, "select count(*) from icitems_detail where mydescription = ''"), 0)
        << "the earlier lines are gone";
    // Plant 2 posts its 54 lines summed to 6, as many as the materials used, while Plant 1 posts
    // all 64 singly.
    EXPECT_EQ(count(Db::Erp, "select count(*) from BCStkIssueSub2"),
              plantNumber() == 2 ? 6 : lines);
    // The QPointer is null if the window has already deleted itself, and deleting null does
    // nothing.
    delete widget.data();
}

INSTANTIATE_TEST_SUITE_P(
    BothPlants, FailingSave,
    ::testing::Combine(::testing::Values(2, 1), ::testing::ValuesIn(kSteps)), [](const auto& info) {
        QString n =
            QString("Plant%1_%2").arg(std::get<0>(info.param)).arg(std::get<1>(info.param).name);
        // Test names may hold only letters, digits and underscores, so "ERP header" becomes
        // Plant2_ERP_header.
        n.replace(' ', '_');
        return n.toStdString();
    });

class NumberTakenMeanwhile : public IssueTest {};

// The number shown when the screen opened was taken by another workstation
// meanwhile: the save takes the next one inside its transaction, stores
// everything under it, and the screen and the success text show it.
TEST_F(NumberTakenMeanwhile, TheSaveTakesTheNextNumberAndSaysWhichOne) {
    addBatch(Plant2Batch{.docketId = "DV0006101",
                         .docketNum = "SN0009701",
                         .date = QDate(2026, 12, 11),
                         .agg2 = 500});
    auto* form = new zm::Plant2IssueWindow;
    // Keeps the window alive after the save closes it, because its number is read afterwards; the
    // test deletes it itself.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->show();
    // Read before the other workstation's row is stored, so the screen holds a number that is then
    // taken behind its back.
    const QString shown = form->requisitionNumberEdit->text();
    // Another workstation posted under the shown number meanwhile.
    zmtest::insertComplete(Db::Erp, "BCStkIssue2", {"DocNo", "MyDescription"}, {shown, "other"});
    const QString next = dbs().scalar(Db::Erp, "select Get_IKDocno()").toString();
    // If the function still gave the shown number, there would be no conflict to test.
    ASSERT_NE(next, shown);
    zm::setModalHandler(pick(QDate(2026, 12, 11), QDate(2026, 12, 11), {"SN0009701"}, "DocketNum"));
    form->pullButton->click();
    zm::setModalHandler(nullptr);
    dialogs->expect(MsgKind::Information, "บันทึก ใบขอเบิก เลขที่ " + next + " เรียบร้อย\nเลขที่ " + shown +
                                              " ถูกใช้ไปแล้ว จึงบันทึกเป็นเลขที่ถัดไป");
    form->saveButton->click();
    dialogs->expectDone();
    EXPECT_EQ(form->requisitionNumberEdit->text(), next);
    // One row only, still with the other workstation's text: the save neither changed it nor added
    // a second under that number.
    EXPECT_EQ(textRows(Db::Erp, "select MyDescription from BCStkIssue2 where DocNo = ?", {shown}),
              (QList<QStringList>{{"other"}}));
    EXPECT_EQ(count(Db::Erp, "select count(*) from BCStkIssue2 where DocNo = ?", {next}), 1);
    EXPECT_GT(count(Db::Erp, "select count(*) from BCStkIssueSub2 where DocNo = ?", {next}), 0);
    EXPECT_EQ(count(Db::Report, "select count(*) from icitems where docno = ?", {next}), 1);
    EXPECT_EQ(count(Db::Report, "select count(*) from icitems where docno = ?", {shown}), 0);
    delete form;
}

// Another workstation holds the requisition number's lock for longer than a
// save waits: the save ends with the text that says so and stores nothing in
// either database; once the other is done, the same screen saves.
TEST_F(NumberTakenMeanwhile, ANumberLockHeldLongerThanTheWaitFailsTheSaveAndStoresNothing) {
    addBatch(Plant2Batch{.docketId = "DV0006102",
                         .docketNum = "SN0009702",
                         .date = QDate(2026, 12, 11),
                         .agg2 = 500});
    auto* form = new zm::Plant2IssueWindow;
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->show();
    zm::setModalHandler(pick(QDate(2026, 12, 11), QDate(2026, 12, 11), {"SN0009702"}, "DocketNum"));
    form->pullButton->click();
    zm::setModalHandler(nullptr);
    ASSERT_GT(form->workingLines().rowCount(), 0);
    // Not released until the first save has failed, so that save waits out its full time and the
    // test takes at least as long.
    zmtest::HeldNamedLock other(Db::Erp, "ZM Get_IKDocno " + dbs().name(Db::Erp));
    ASSERT_TRUE(other.held());
    dialogs->expect(MsgKind::Error, "มีเครื่องอื่นกำลังบันทึกเอกสารชุดเดียวกันอยู่ กรุณาลองใหม่อีกครั้ง");
    form->saveButton->click();
    dialogs->expectDone();
    EXPECT_EQ(count(Db::Erp, "select count(*) from BCStkIssue2"), 0);
    EXPECT_EQ(count(Db::Erp, "select count(*) from BCStkIssueSub2"), 0);
    EXPECT_EQ(count(Db::Report, "select count(*) from icitems"), 0);
    EXPECT_EQ(count(Db::Report, "select count(*) from icitems_detail"), 0);
    EXPECT_TRUE(form->isVisible());

    other.release();
    // Asked for after the failed save, which posted nothing, so this is the number the second try
    // should take.
    const QString next = dbs().scalar(Db::Erp, "select Get_IKDocno()").toString();
    dialogs->expect(MsgKind::Information, "บันทึก ใบขอเบิก เลขที่ " + next + " เรียบร้อย");
    form->saveButton->click();
    dialogs->expectDone();
    EXPECT_EQ(count(Db::Erp, "select count(*) from BCStkIssue2 where DocNo = ?", {next}), 1);
    delete form;
}

} // namespace
