// The issue screen keeps what was pulled: "ปิด" and the window's close button
// ask first while the pulled lines are not saved. And a save held up by
// another workstation's lock on the requisition number says so while it
// waits, then goes on once the lock is free.
#include "IssueTestFixture.h"

#include "data/Posting.h"
#include "issue/Plant2IssueWindow.h"
#include "support/PostingObserver.h"
#include "ui/CloseGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace issuetest;
using zm::MsgKind;
using zm::Plant2IssueWindow;

namespace {

// Drives the Plant 2 issue window through its own buttons to check two things: what closing does
// to pulled lines, and what a save shows while it waits for a lock. openWithLines supplies a
// window already filled from one docket, and the tests close it or save it. For the wait,
// LockHolder takes the number lock in a second database session on its own thread. The posting
// observer, called from inside the save, then reads the notice and lets the lock go. The lock must
// be held before the save button is clicked, and expected dialogs are queued before the click that
// raises them.
class IssueCloseAndWait : public zmtest::ResetsPostingObserver<IssueTest> {
protected:
    // The docket's date, 15 August, lies inside the range the picker searches. The result is a
    // QPointer because the window deletes itself once it closes, and the tests check for that.
    QPointer<Plant2IssueWindow> openWithLines() {
        addBatch(Plant2Batch{.docketId = "DV0004947",
                             .docketNum = "SN0009130",
                             .date = QDate(2021, 8, 15),
                             .agg1 = 5,
                             .agg2 = 3});
        QPointer<Plant2IssueWindow> form = new Plant2IssueWindow;
        form->show();
        dialogs->expectDone();
        // Set before the click, because the picker runs modally inside it and the click returns
        // only after the picker is answered.
        zm::setModalHandler(
            pick(QDate(2021, 8, 1), QDate(2021, 8, 31), {"SN0009130"}, "DocketNum"));
        form->pullButton->click();
        zm::setModalHandler(nullptr);
        dialogs->expectDone();
        return form;
    }

    // Finds the label by object name below any top-level widget and returns null when there is
    // none. It does not look at visibility, so a caller that cares asks the label itself.
    static QLabel* shownNotice() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* label = w->findChild<QLabel*>(QStringLiteral("WaitNotice")))
                return label;
        return nullptr;
    }
};

// Another workstation: a session of its own on the ERP database that holds
// a named lock until it is told to let go (or 20 seconds passed).
class LockHolder {
public:
    // Returns before the lock is taken; held() waits for the outcome. The promise can only be
    // moved, so the lambda owns it and must be mutable to set it.
    explicit LockHolder(const QString& lockName) {
        std::promise<bool> held;
        heldFuture_ = held.get_future();
        thread_ = std::thread([this, lockName, held = std::move(held)]() mutable {
            const QString connName = QStringLiteral("other-workstation-lock");
            {
                // A Qt database connection may be used only in the thread that created it, so it
                // is opened, used and removed in here.
                QSqlDatabase db = QSqlDatabase::addDatabase("QMYSQL", connName);
                db.setHostName("127.0.0.1");
                db.setPort(dbs().port());
                db.setUserName(dbs().user());
                db.setPassword(dbs().password());
                db.setDatabaseName(dbs().name(Db::Erp));
                QSqlQuery q(db);
                // A timeout of 0 makes get_lock answer at once: 1 when taken, 0 when another
                // session has it. A failure at any link of the chain gives false, and the promise
                // is still set, so held() does not hang.
                const bool ok = db.open() && q.prepare("select get_lock(?, 0)") &&
                                (q.addBindValue(lockName), q.exec()) && q.next() &&
                                q.value(0).toInt() == 1;
                held.set_value(ok);
                // 2000 rounds of 10 ms make the 20 seconds, which is less than the 30 the notice
                // names.
                for (int i = 0; i < 2000 && !release_; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                QSqlQuery r(db);
                r.prepare("select release_lock(?)");
                r.addBindValue(lockName);
                r.exec();
                db.close();
            }
            // Comes after the inner block, since the queries and the handle must be gone before Qt
            // removes their connection.
            QSqlDatabase::removeDatabase(connName);
        });
    }
    // Releases first, or the join would sit out the rest of the 20 seconds.
    ~LockHolder() {
        release();
        thread_.join();
    }
    // Can be called once only: get() empties the future.
    bool held() { return heldFuture_.get(); }
    // Only sets the flag. The thread sees it after its current sleep, so the lock can stay held
    // for some 10 ms more.
    void release() { release_ = true; }

private:
    std::future<bool> heldFuture_;
    std::atomic<bool> release_{false};
    std::thread thread_;
};

} // namespace

TEST_F(IssueCloseAndWait, PulledLinesAskBeforeTheScreenClosesAndStayOnNo) {
    QPointer<Plant2IssueWindow> form = openWithLines();
    const int lines = form->workingLines().rowCount();
    ASSERT_GT(lines, 0);
    const QString question = zm::discardWorkQuestion(form->windowTitle());
    EXPECT_EQ(question, QString::fromUtf8("หน้าจอ \"การขอเบิกเพื่อใช้ผลิต\" มีรายการที่ยังไม่ได้บันทึก\n"
                                          "ถ้าปิดตอนนี้ รายการเหล่านี้จะหายไป ต้องการปิดโดยไม่บันทึกหรือไม่"));

    // Escape does nothing to the screen.
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());

    dialogs->expect(MsgKind::Confirmation, question, zm::No);
    form->closeButton->click();
    dialogs->expectDone();
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->workingLines().rowCount(), lines);

    // The same question by the other route: close() returns false when the close event is refused.
    dialogs->expect(MsgKind::Confirmation, question, zm::No);
    EXPECT_FALSE(form->close());
    dialogs->expectDone();
    EXPECT_EQ(form->workingLines().rowCount(), lines);

    dialogs->expect(MsgKind::Confirmation, question, zm::Yes);
    form->closeButton->click();
    dialogs->expectDone();
    // Deferred deletion happens only when its event is delivered, so it is forced here before the
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(count(Db::Report, "select count(*) from icitems"), 0);
}

TEST_F(IssueCloseAndWait, AScreenWithNothingPulledClosesWithoutAQuestion) {
    QPointer<Plant2IssueWindow> form = new Plant2IssueWindow;
    form->show();
    dialogs->expectDone();
    EXPECT_FALSE(form->hasUnsavedWork());
    form->closeButton->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->texts().join("|").toStdString();
}

TEST_F(IssueCloseAndWait, ASaveWaitingForAnotherWorkstationsNumberLockSaysWhy) {
    QPointer<Plant2IssueWindow> form = openWithLines();
    const int i = form->productPicker->findData("2220000000240");
    ASSERT_GE(i, 0);
    form->productPicker->setCurrentIndex(i);

    // Has to be the very name the save locks, with the ERP database's name in it, or the save
    // would not wait.
    LockHolder other(QStringLiteral("ZM Get_IKDocno %1").arg(dbs().name(Db::Erp)));
    ASSERT_TRUE(other.held());

    QString noticeText;
    bool noticeVisible = false;
    bool noticeOverTheScreen = false;
    int waits = 0;
    zm::Posting::setObserver([&](const char* where, zm::Posting&) {
        if (std::strcmp(where, "lockWait") != 0)
            return;
        ++waits;
        // Read while the save waits: the notice is up and painted.
        if (QLabel* notice = shownNotice()) {
            noticeText = notice->text();
            noticeVisible = notice->isVisible();
            noticeOverTheScreen = notice->window() == form.data();
        }
        // The other workstation finishes its save.
        other.release();
    });
    dialogs->expectPrefix(MsgKind::Information, "บันทึก ใบขอเบิก เลขที่ ");
    form->saveButton->click();
    dialogs->expectDone();
    // The observer refers to locals of this test, so it is removed before they go.
    zm::Posting::setObserver(nullptr);

    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(noticeVisible);
    EXPECT_TRUE(noticeOverTheScreen);
    EXPECT_EQ(noticeText,
              QString::fromUtf8("กำลังรอเลขที่เอกสาร: เครื่องอื่นกำลังบันทึก (รอได้ไม่เกิน 30 วินาที)"));
    EXPECT_EQ(noticeText, zm::Posting::lockWaitText(QString::fromUtf8("เลขที่เอกสาร")));
    // Gone after the save, which went on and stored its requisition.
    EXPECT_EQ(shownNotice(), nullptr);
    EXPECT_EQ(count(Db::Erp, "select count(*) from BCStkIssue2"), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull()) << "the saved screen closed";
}

TEST_F(IssueCloseAndWait, ASaveNobodyHoldsUpShowsNoNotice) {
    QPointer<Plant2IssueWindow> form = openWithLines();
    const int i = form->productPicker->findData("2220000000240");
    ASSERT_GE(i, 0);
    form->productPicker->setCurrentIndex(i);
    int waits = 0;
    // Runs at each step the save reports, so a notice at any of them fails the test and names the
    // step.
    zm::Posting::setObserver([&](const char* where, zm::Posting&) {
        if (std::strcmp(where, "lockWait") == 0)
            ++waits;
        if (shownNotice())
            ADD_FAILURE() << "a notice while nothing waits (" << where << ")";
    });
    dialogs->expectPrefix(MsgKind::Information, "บันทึก ใบขอเบิก เลขที่ ");
    form->saveButton->click();
    dialogs->expectDone();
    zm::Posting::setObserver(nullptr);
    EXPECT_EQ(waits, 0);
}
