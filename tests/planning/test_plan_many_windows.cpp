// Plans with many windows open and several planners: the number is taken
// inside the save through the report database's serial functions (whatever
// stands behind them), two planners saving at once get different numbers,
// and another plan's save or a timer's refresh delivered during a save
// touch nothing of it.
#include "PlanningFixture.h"

#include "data/Posting.h"
#include "support/OtherWorkstation.h"
#include "support/PostingObserver.h"

#include <QRegularExpression>
#include <QTimer>

using namespace plantest;
using zm::MsgKind;

namespace {

// Saves production plans through the real entry window and compares the rows and the serial
// counter in the report database with what the saves should have left. The helpers build a
// one-line plan and press its save button, while the test sets beforehand how the message boxes
// are answered. The first test saves from two workstations at once, the second swaps the serial
// functions for others, and the third lets other events arrive in the middle of a save that the
// database refuses. The rounds run on both workstations, so 20 here means 40 plans in all.
constexpr int kRounds = 20;
const QString kSaved = QString::fromUtf8("บันทึกสำเร็จ");
const QString kConfirm = QString::fromUtf8("ยืนยันการบันทึก");

// A new plan with one line, as "เพิ่ม" and the pickers leave it.
std::unique_ptr<zm::PlanEntryDialog> planWithOneLine(const QString& customer) {
    auto entry = std::make_unique<zm::PlanEntryDialog>();
    // This number is read when the window opens and reserves nothing, so two windows opened before
    // a save can show the same one.
    entry->openNewPlan(zm::dataModule->serialNumber(1));
    entry->show();
    entry->lines()->appendRecord({{"doc_no", entry->docNo()},
                                  {"item_code", "1110000000001"},
                                  {"item_name", "x"},
                                  {"item_unit", "u"},
                                  {"arcode", customer},
                                  {"arcode_name", customer},
                                  {"item_order_qty", "5.0000"},
                                  {"item_stock_qty", "0.0000"},
                                  {"item_deliver_qty", "0.0000"},
                                  {"item_remain_qty", "0.0000"},
                                  {"item_duedate", QDate::currentDate()},
                                  {"item_status", 1}});
    return entry;
}

// The caller must have arranged the answers to the boxes first. The window is destroyed on return,
// so each round opens a new plan and reads the number afresh.
void saveOnePlan(const QString& customer) {
    auto entry = planWithOneLine(customer);
    entry->saveButton->click();
}

// The boxes a plan's save shows: the confirmation and the success, which
// names the number saved (and the one shown, when the other workstation
// saved that one first).
bool isSaveBox(const QString& text) {
    static const QRegularExpression saved(
        QString::fromUtf8("^บันทึกสำเร็จ เลขที่ \\S+(\nเลขที่ \\S+ ถูกใช้ไปแล้ว จึงบันทึกเป็นเลขที่ถัดไป)?$"));
    return text == kConfirm || saved.match(text).hasMatch();
}

} // namespace

ZMTEST_OTHER_WORKSTATION_ROLE(plans) {
    zmtest::runOtherWorkstationRounds(
        kRounds, [](int) { saveOnePlan(zmtest::otherWorkstationArgument()); }, isSaveBox,
        [](zm::DataModule& module) {
            // The other workstation has its own data module, so it opens the report database and
            // sets a user name for itself before its rounds start.
            module.openReportDatabase();
            module.userName = "other";
        });
}

namespace {

using ManyPlans = zmtest::ResetsPostingObserver<PlanningTest>;

TEST_F(ManyPlans, TwoPlannersSavingAtOnceGetDifferentNumbers) {
    // The first argument picks the role defined above, the second comes back there as the customer
    // of its plans.
    zmtest::OtherWorkstation other("plans", "C-OTHER");
    dialogs->allowAny(zm::Yes);
    for (int i = 0; i < kRounds; ++i)
        saveOnePlan("C-HERE");
    // Waits for the other workstation before counting, as its rows may still be arriving when the
    // loop here ends.
    ASSERT_TRUE(other.finish()) << other.output().toStdString();
    EXPECT_EQ(dialogs->textsOtherThan(isSaveBox), QStringList());
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_plan"), 2 * kRounds);
    // Equal to the plain count above, so no number was given out twice.
    EXPECT_EQ(count(Db::Report, "select count(distinct doc_no) from zm_plan"), 2 * kRounds);
    // The lines were filled in with the number shown at opening; 40 different numbers here mean
    // they carry the one their plan was saved under.
    EXPECT_EQ(count(Db::Report, "select count(distinct doc_no) from zm_plan_detail"), 2 * kRounds);
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_plan where doc_no = ?",
                    {planNumber(2 * kRounds)}),
              1);
    EXPECT_EQ(serialLastNo(), 2 * kRounds);
}

// A report database whose counters sit behind its serial functions, in a
// table of their own: the save knows nothing but get_serial and set_serial.
TEST_F(ManyPlans, TheNumberComesThroughTheSerialFunctionsWhateverStandsBehindThem) {
    // The order matters: the table is moved away first so that a save reading serials directly
    // would fail, and each routine is dropped before its replacement is created. With no counter
    // row the handler leaves c at 0, which gives PL-00001; set_serial then inserts n = 1, and the
    // next call gives PL-00002.
    for (const char* sql : {
             "rename table serials to serials_elsewhere",
             "create table plan_counter (kind int primary key, n int not null)",
             "drop function get_serial",
             "create function get_serial(kind int) returns varchar(50) not deterministic reads "
             "sql data begin declare c int default 0; declare continue handler for not found set "
             "c = 0; select n into c from plan_counter where plan_counter.kind = kind; return "
             "concat('PL-', lpad(c + 1, 5, '0')); end",
             "drop procedure set_serial",
             "create procedure set_serial(in kind int) modifies sql data begin insert into "
             "plan_counter (kind, n) values (kind, 1) on duplicate key update n = n + 1; end",
         })
        execText(Db::Report, sql);
    dialogs->allowAny(zm::Yes);
    saveOnePlan("C-1");
    saveOnePlan("C-2");
    EXPECT_EQ(dialogs->textsOtherThan(isSaveBox), QStringList());
    EXPECT_EQ(dbs().rows(Db::Report, "select doc_no from zm_plan order by doc_no"),
              (QList<QVariantList>{{"PL-00001"}, {"PL-00002"}}));
    // The renamed table and the replaced routines would otherwise stay for the tests that follow.
    // The checks above are EXPECTs, so this runs even when one of them fails.
    dbs().recreate({Db::Report});
}

TEST_F(ManyPlans, AnotherPlansSaveAndATimersRefreshDuringASaveTouchNothingOfIt) {
    auto saving = planWithOneLine("C-REFUSED");
    auto other = planWithOneLine("C-OTHER");
    zm::PlanListWindow list;
    // The save's last statement, advancing the counter, is refused.
    execText(Db::Report,
             "create trigger zm_refuse_serial before update on serials for each row signal "
             "sqlstate '45000' set message_text = 'refused: last statement'");
    execText(Db::Report,
             "create trigger zm_refuse_serial_new before insert on serials for each row signal "
             "sqlstate '45000' set message_text = 'refused: last statement'");
    bool refreshed = false;
    zmtest::DuringNextPosting during(
        {{other.get(), [&] { other->saveButton->click(); }}, {&list, [&] {
                                                                  list.loadPlans();
                                                                  refreshed = true;
                                                              }}});
    dialogs->allowAny(zm::Yes);
    saving->saveButton->click();
    during.stop();
    ASSERT_TRUE(during.delivered());
    EXPECT_TRUE(refreshed);
    ASSERT_EQ(dialogs->texts().size(), 2);
    EXPECT_TRUE(dialogs->texts().last().contains("refused: last statement"));
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_plan"), 0);
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_plan_detail"), 0);

    execText(Db::Report, "drop trigger zm_refuse_serial");
    execText(Db::Report, "drop trigger zm_refuse_serial_new");
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs->texts().size(), 4);
    EXPECT_EQ(dialogs->texts().last(), kSaved + QString::fromUtf8(" เลขที่ ") + planNumber(1));
    EXPECT_EQ(dbs().rows(Db::Report, "select doc_no, arcode from zm_plan_detail"),
              (QList<QVariantList>{{planNumber(1), "C-OTHER"}}));
    EXPECT_EQ(other->planNumberEdit->text(), planNumber(1));
    EXPECT_EQ(serialLastNo(), 1);
}

} // namespace
