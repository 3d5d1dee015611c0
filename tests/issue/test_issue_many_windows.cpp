// Issues with many windows open, several workstations and connections that
// drop: the save owns its connections (another window's save and a timer's
// refresh delivered during it touch nothing of it), a connection killed during
// the save leaves nothing or tells the commit gap, and two workstations saving
// at once get different requisition numbers.
#include "IssueTestFixture.h"

#include "data/Posting.h"
#include "issue/Plant1IssueWindow.h"
#include "issue/Plant2IssueWindow.h"
#include "support/OtherWorkstation.h"
#include "support/PostingObserver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

using namespace issuetest;
using zm::MsgKind;

namespace {

// Every batch these tests add carries this date, and each pick searches from it to it, so a docket
// stored under another day would not be found.
const QDate kDay(2026, 12, 12);
// Used by the loop that adds the dockets, by the saving loop of both workstations and by the
// expected total, 2 * 20 = 40; they have to agree.
constexpr int kRounds = 20;

// Pads the number to four digits: prefix "SP" and 7 give "SP0007". The rows added and the keys
// picked later are both built here, so they match.
QString docketNum(const QString& prefix, int i) {
    return QString("%1%2").arg(prefix).arg(i, 4, 10, QLatin1Char('0'));
}

// The success message, with the shown number that gave way to the next one
// when the other workstation saved it first.
bool isSavedText(const QString& text) {
    // Splitting an empty text still gives one empty line, so lines[0] exists for any message.
    const QStringList lines = text.split('\n');
    // One line passes if it is the plain success text; a second line passes only as the notice of
    // a number that gave way. A third line or any other text fails.
    return lines[0].startsWith(QString::fromUtf8("บันทึก ใบขอเบิก เลขที่")) &&
           lines[0].endsWith(QString::fromUtf8(" เรียบร้อย")) &&
           (lines.size() == 1 || (lines.size() == 2 && lines[1].endsWith(QString::fromUtf8(
                                                           " ถูกใช้ไปแล้ว จึงบันทึกเป็นเลขที่ถัดไป"))));
}

// One Plant 2 issue of one docket through a window of its own.
void issueOneDocket(const QString& docket) {
    // This window keeps its own delete-on-close setting, so it may be gone after the save. The
    // guarded pointer is then null and the delete below does nothing.
    QPointer<zm::Plant2IssueWindow> form = new zm::Plant2IssueWindow;
    form->show();
    // The handler is there for the picker alone and is taken away before the save, so it cannot
    // answer a dialog of the save.
    zm::setModalHandler(pick(kDay, kDay, {docket}, "DocketNum"));
    form->pullButton->click();
    zm::setModalHandler(nullptr);
    form->saveButton->click();
    delete form.data();
    // No event loop runs between the rounds, so deletions put off with deleteLater are carried out
    // here rather than piling up over the rounds.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// The other workstation of TwoWorkstations.
ZMTEST_OTHER_WORKSTATION_ROLE(issues) {
    // The prefix comes from the test that starts this role. With "SC", round 3 issues SC0003 while
    // the test itself issues SP0003: the two compete for numbers, not for dockets.
    zmtest::runOtherWorkstationRounds(
        kRounds, [](int i) { issueOneDocket(docketNum(zmtest::otherWorkstationArgument(), i)); },
        isSavedText);
}

namespace {

// A test calls addDockets before openPulled, which picks exactly those keys, and ends with
// TearDownWindows, because the windows are kept alive after closing.
class ManyIssueWindows : public zmtest::ResetsPostingObserver<IssueTest> {
protected:
    void addDockets() {
        addBatch(Plant2Batch{.docketId = "DV0007001",
                             .docketNum = "SN0007001",
                             .date = kDay,
                             .agg1 = 100,
                             .agg2 = 200,
                             .cemt1 = 40});
        dbs().exec(Db::Report, "insert into plant1_customer (code, name1) values ('C01', 'x')");
        addBatch(Plant1Batch{.dono = "047001",
                             .mixdate = QDateTime(kDay, QTime(8, 0)),
                             .agg1 = 1,
                             .agg3 = 3,
                             .cement1 = 5});
    }

    // An issue window of the plant, its docket pulled and its product chosen.
    zm::issue::IssueWindow* openPulled(int plant) {
        zm::issue::IssueWindow* form = nullptr;
        if (plant == 2)
            form = new zm::Plant2IssueWindow;
        else
            form = new zm::Plant1IssueWindow;
        // The tests read the window's fields and save again after a first save, so closing must
        // not delete it.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        windows_ << form;
        form->show();
        zm::setModalHandler(plant == 2 ? pick(kDay, kDay, {"SN0007001"}, "DocketNum")
                                       : pick(kDay, kDay, {"047001"}, "dono"));
        form->pullButton->click();
        zm::setModalHandler(nullptr);
        form->productPicker->setCurrentIndex(form->productPicker->findData("2220000000240"));
        // EXPECT rather than ASSERT, as ASSERT can only be used in a function that returns
        // nothing.
        EXPECT_GT(form->workingLines().rowCount(), 0);
        return form;
    }

    // connection_id() names the session that asks, so it is asked over the victim's own
    // connection; the kill is sent over the test's connection. The victim object stays as it is,
    // and its next statement fails.
    static void killSession(Db db, QSqlDatabase victim) {
        QSqlQuery q(victim);
        ASSERT_TRUE(q.exec("select connection_id()") && q.next());
        dbs().exec(db, QString("kill %1").arg(q.value(0).toLongLong()));
    }

    // A window that is already gone has a null pointer here, and deleting null does nothing.
    void TearDownWindows() {
        for (const QPointer<zm::issue::IssueWindow>& w : windows_)
            delete w.data();
    }

    QList<QPointer<zm::issue::IssueWindow>> windows_;
};

// The parameter is the plant of the window that saves; the window that interferes is of the other
// plant, so both directions are covered.
class DuringAnIssueSave : public ManyIssueWindows, public ::testing::WithParamInterface<int> {};

// The save is refused at its last statement, when all its other rows are written but not
// committed. Had the other window's work committed or joined that posting, rows would remain in
// one of the four tables.
TEST_P(DuringAnIssueSave, OtherWorkAndTimersNeitherJoinNorBreakTheOpenPosting) {
    const int plant = GetParam();
    addDockets();
    zm::issue::IssueWindow* saving = openPulled(plant);
    zm::issue::IssueWindow* other = openPulled(plant == 2 ? 1 : 2);
    // Taken before either save, as the values the other window's own save is held to at the end.
    const int otherLines = other->workingLines().rowCount();
    const QString otherProduct = other->productCode();
    dialogs->expectDone();
    // The last statement of the save: its ERP lines.
    refuse(Db::Erp, "BCStkIssueSub2", "INSERT", "refused: last statement");

    QString refreshed;
    // Both actions run while the posting is open. The click has to wait, which is why the refusal
    // is still the last message right after the save; the refresh may read a number at once.
    zmtest::DuringNextPosting during({{other, [&] { other->saveButton->click(); }},
                                      {other, [&] {
                                           other->fetchIssueNumber();
                                           refreshed = other->issueNumberEdit->text();
                                       }}});
    // Boxes of two windows come in one run, so each is answered with Yes and the texts are checked
    // afterwards.
    dialogs->allowAny(zm::Yes);
    saving->saveButton->click();
    during.stop();
    // Without this the empty tables below would prove nothing, as the save might have run
    // undisturbed.
    ASSERT_TRUE(during.delivered());
    EXPECT_FALSE(refreshed.isEmpty()) << "the refresh ran during the save";

    QStringList texts = dialogs->texts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.last().contains("refused: last statement")) << texts.last().toStdString();
    EXPECT_EQ(count(Db::Report, "select count(*) from icitems"), 0);
    EXPECT_EQ(count(Db::Report, "select count(*) from icitems_detail"), 0);
    EXPECT_EQ(count(Db::Erp, "select count(*) from BCStkIssue2"), 0);
    EXPECT_EQ(count(Db::Erp, "select count(*) from BCStkIssueSub2"), 0);

    // The other window's save comes after the refused one ended, in full.
    dropTriggers();
    // The waiting click is carried out here. The trigger has to be dropped first, since it would
    // refuse the ERP lines of this save too.
    QCoreApplication::processEvents();
    texts = dialogs->texts();
    ASSERT_TRUE(isSavedText(texts.last())) << texts.last().toStdString();
    const QString docno = other->requisitionNumberEdit->text();
    EXPECT_TRUE(texts.last().contains(docno));
    EXPECT_EQ(count(Db::Report, "select count(*) from icitems where docno = ? and product_id = ?",
                    {docno, otherProduct}),
              1);
    EXPECT_EQ(count(Db::Report, "select count(*) from icitems_detail where docno = ?", {docno}),
              otherLines);
    EXPECT_EQ(count(Db::Erp, "select count(*) from BCStkIssue2"), 1);
    EXPECT_GT(count(Db::Erp, "select count(*) from BCStkIssueSub2 where DocNo = ?", {docno}), 0);
    EXPECT_FALSE(zm::Posting::isOpen());
    TearDownWindows();
}

// Names the cases Plant2 and Plant1 instead of by their index, 0 and 1.
INSTANTIATE_TEST_SUITE_P(BothPlants, DuringAnIssueSave, ::testing::Values(2, 1),
                         [](const auto& info) { return "Plant" + std::to_string(info.param); });

TEST_F(ManyIssueWindows, AKilledReportConnectionLeavesNothingAndTheRetrySaves) {
    addDockets();
    zm::issue::IssueWindow* form = openPulled(2);
    int steps = 0;
    zm::Posting::setObserver([&](const char* where, zm::Posting& posting) {
        // The counter moves only at a "step", and the comparison with 3 is true once, so the
        // connection is killed one time, with part of the work done.
        if (qstrcmp(where, "step") == 0 && ++steps == 3)
            killSession(Db::Report, posting.workingDatabase());
    });
    // An empty prefix accepts any error text; what it has to contain is checked below.
    dialogs->expectPrefix(MsgKind::Error, QString());
    form->saveButton->click();
    zm::Posting::setObserver(nullptr);
    dialogs->expectDone();
    const QString told = dialogs->shown().last().text;
    EXPECT_TRUE(told.contains(QString::fromUtf8("การเชื่อมต่อกับฐานข้อมูล รายงาน (report) ขาดหาย")))
        << told.toStdString();
    EXPECT_EQ(count(Db::Report, "select count(*) from icitems"), 0);
    EXPECT_EQ(count(Db::Erp, "select count(*) from BCStkIssue2"), 0);

    dialogs->clear();
    dialogs->allowAny(zm::Yes);
    // The same window saves again without a new pull, so the pulled lines must have outlived the
    // failure and the save must get a live connection.
    form->saveButton->click();
    // The list was cleared, so this counts the retry alone: Plant 2 asks for no confirmation,
    // which leaves one box.
    ASSERT_EQ(dialogs->shown().size(), 1);
    EXPECT_TRUE(isSavedText(dialogs->shown().last().text));
    EXPECT_EQ(count(Db::Erp, "select count(*) from BCStkIssue2"), 1);
    TearDownWindows();
}

// The report database commits and the ERP's commit fails: the user is told
// what the receipt tells in that case, the working set stored without its
// requisition and what to do; the next try posts it under the same number.
TEST_F(ManyIssueWindows, AnErpCommitThatFailsAfterTheReportCommittedIsToldAsTheCommitGap) {
    addDockets();
    zm::issue::IssueWindow* form = openPulled(2);
    // Asked before the save to know which number it will take; this holds because nobody else
    // saves in between.
    const QString docno = dbs().scalar(Db::Erp, "select Get_IKDocno()").toString();
    zm::Posting::setObserver([&](const char* where, zm::Posting& posting) {
        // Killed at the commit and not at a step, so the statements have gone through and only the
        // ERP's commit is left to fail. A kill at a step leaves both databases empty, as in the
        // test above.
        if (qstrcmp(where, "commit") == 0)
            killSession(Db::Erp, posting.erpDatabase());
    });
    dialogs->expectPrefix(MsgKind::Error, QString::fromUtf8("บันทึกเข้า ERP ไม่สำเร็จ: "));
    form->saveButton->click();
    zm::Posting::setObserver(nullptr);
    dialogs->expectDone();
    const QString told = dialogs->shown().last().text;
    EXPECT_TRUE(told.contains(QString::fromUtf8("การเชื่อมต่อกับฐานข้อมูล ERP ขาดหาย")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromUtf8("ชุดข้อมูลใบขอเบิก ") + docno +
                              QString::fromUtf8(" ถูกบันทึกไว้แล้ว แต่ไม่มีใบขอเบิกใน ERP")))
        << told.toStdString();
    EXPECT_TRUE(told.endsWith(QString::fromUtf8("กรุณาแจ้งผู้ดูแลระบบ"))) << told.toStdString();
    EXPECT_EQ(count(Db::Report, "select count(*) from icitems where docno = ?", {docno}), 1);
    EXPECT_EQ(count(Db::Erp, "select count(*) from BCStkIssue2"), 0);

    dialogs->clear();
    dialogs->allowAny(zm::Yes);
    form->saveButton->click();
    ASSERT_EQ(dialogs->shown().size(), 1);
    EXPECT_EQ(dialogs->shown().last().text,
              QString::fromUtf8("บันทึก ใบขอเบิก เลขที่ ") + docno + QString::fromUtf8(" เรียบร้อย"));
    // Still one row: the retry took the place of the stored working set and did not add a second
    // one under the number.
    EXPECT_EQ(count(Db::Report, "select count(*) from icitems where docno = ?", {docno}), 1);
    EXPECT_EQ(count(Db::Erp, "select count(*) from BCStkIssue2 where DocNo = ?", {docno}), 1);
    TearDownWindows();
}

TEST_F(ManyIssueWindows, TwoWorkstationsSavingAtOnceGetDifferentNumbers) {
    // The dockets of both workstations, 2 * 20 rows, are stored before the other one starts, so
    // neither has to wait for data.
    for (const char* prefix : {"SP", "SC"})
        for (int i = 1; i <= kRounds; ++i)
            addBatch(Plant2Batch{.docketId = docketNum(QString("D") + prefix, i),
                                 .docketNum = docketNum(prefix, i),
                                 .date = kDay,
                                 .agg2 = 100 + i,
                                 .cemt1 = 10});
    // "issues" is the role defined above, and "SC" is what it reads back as its argument.
    zmtest::OtherWorkstation other("issues", "SC");
    // Which save has to give way depends on timing, so no text can be expected in advance; they
    // are all checked together after the loop.
    dialogs->allowAny(zm::Yes);
    for (int i = 1; i <= kRounds; ++i)
        issueOneDocket(docketNum("SP", i));
    // Waits for the other workstation, as the counts below include its 20 saves.
    ASSERT_TRUE(other.finish()) << other.output().toStdString();
    EXPECT_EQ(dialogs->textsOtherThan(isSavedText), QStringList());
    const int issues = 2 * kRounds;
    // Distinct and total counts both have to be 40: a number used twice lowers the first, a lost
    // save lowers both.
    EXPECT_EQ(count(Db::Erp, "select count(distinct DocNo) from BCStkIssue2"), issues);
    EXPECT_EQ(count(Db::Erp, "select count(*) from BCStkIssue2"), issues);
    EXPECT_EQ(count(Db::Report, "select count(distinct docno) from icitems"), issues);
    EXPECT_EQ(count(Db::Report, "select count(*) from icitems"), issues);
    // Looks for ERP lines whose number has no header, which a mix-up of two saves would leave.
    EXPECT_EQ(count(Db::Erp,
                    "select count(*) from BCStkIssueSub2 S left join BCStkIssue2 H on H.DocNo = "
                    "S.DocNo where H.DocNo is null"),
              0);
}

} // namespace
