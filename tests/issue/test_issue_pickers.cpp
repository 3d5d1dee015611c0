// The issue pickers as the screens open them: what they list, the order of
// the chosen keys, their messages, and that the screen pulls only on OK.
#include "IssueTestFixture.h"

#include "data/PickerChoices.h"
#include "issue/Plant1IssueBatchPicker.h"
#include "issue/Plant1IssueWindow.h"
#include "issue/Plant2IssueBatchPicker.h"
#include "issue/Plant2IssueWindow.h"
#include "ui/DateRangeBar.h"

#include <QDateEdit>
#include <QLineEdit>

#include <memory>

using namespace issuetest;
using zm::MsgKind;

namespace {

// The rows all lie on one day, so a search of that day shows what a picker leaves out. The tests
// drive a picker from a modal handler, which works the dialog's own buttons and returns its result
// to runModal.
class IssuePickers : public IssueTest {
protected:
    void SetUp() override {
        IssueTest::SetUp();
        // The pointer plus 2 skips "SN", so docket SN0009130 gets the id DV0009130.
        for (const char* docket : {"SN0009130", "SN0009135", "SN0009140"})
            addBatch(Plant2Batch{.docketId = QString("DV") + (docket + 2),
                                 .docketNum = docket,
                                 .date = QDate(2026, 12, 3),
                                 .agg2 = 400,
                                 .agg4 = 300});
        addBatch(Plant1Batch{
            .dono = "044788", .mixdate = QDateTime(QDate(2026, 12, 3), QTime(8, 0)), .agg3 = 500});
        // The one order marked as issued; the Plant 1 picker has to leave it out.
        addBatch(Plant1Batch{.dono = "044789",
                             .mixdate = QDateTime(QDate(2026, 12, 3), QTime(9, 0)),
                             .agg3 = 600,
                             .icSave = 1});
        // The last second of the day: a range that ended at midnight at the start of its second
        // date would lose this order.
        addBatch(Plant1Batch{.dono = "044790",
                             .mixdate = QDateTime(QDate(2026, 12, 3), QTime(23, 59, 59)),
                             .agg3 = 700});
    }

    // Reads the keys in row order, so comparing the list also checks the sorting.
    static QStringList listed(zm::issue::IssueBatchPicker& p, const char* key) {
        QStringList k;
        for (int r = 0; r < p.grid()->rowCount(); ++r)
            k << p.grid()->model()->value(r, key).toString();
        return k;
    }
};

TEST_F(IssuePickers, Plant2ListsEveryDocketOfTheRangeAndHandsBackTheTickedOnesInTickOrder) {
    zm::Plant2IssueBatchPicker picker;
    EXPECT_EQ(picker.windowTitle(), QString::fromUtf8("ค้นหารายการผลิต Plant 2"));
    int rounds = 0;
    zm::setModalHandler([&](QDialog& d) {
        EXPECT_EQ(child<QDateEdit>(&d, "Dtp1")->date(), QDate::currentDate());
        // A second date before the first is told and not searched.
        dialogs->expect(MsgKind::Warning, zm::reversedRangeText());
        // The dates are the wrong way round, so the grid has to stay empty although the second of
        // them has dockets.
        search(d, QDate(2026, 12, 4), QDate(2026, 12, 3));
        EXPECT_EQ(picker.grid()->rowCount(), 0);
        search(d, QDate(2026, 12, 3), QDate(2026, 12, 3));
        EXPECT_EQ(listed(picker, "DocketNum"),
                  (QStringList{"SN0009130", "SN0009135", "SN0009140"}));
        EXPECT_TRUE(picker.grid()->isFindPanelVisible());

        // Rows but no tick: the message, and the picker stays as it was.
        dialogs->expect(MsgKind::Plain, "กรุณาเลือกงวดงานอย่างน้อย 1 งวดงาน");
        child<QPushButton>(&d, "BtnOK")->click();
        dialogs->expectDone();
        EXPECT_TRUE(d.isVisible());
        // Zero is also the value of Rejected, so it takes the visible dialog above to tell that
        // the picker has not closed.
        EXPECT_EQ(d.result(), 0);
        EXPECT_EQ(picker.grid()->rowCount(), 3);
        EXPECT_EQ(child<QDateEdit>(&d, "Dtp2")->date(), QDate(2026, 12, 3));

        // Row 1 is ticked before row 0, so tick order gives SN0009135 first, where list order
        // would give SN0009130.
        clickTick(picker.grid(), 1);
        clickTick(picker.grid(), 0);
        child<QPushButton>(&d, "BtnOK")->click();
        // The checks in the handler count only if it ran; the test asks for exactly one run
        // afterwards.
        ++rounds;
        return d.result();
    });
    EXPECT_EQ(zm::runModal(picker), QDialog::Accepted);
    EXPECT_EQ(rounds, 1);
    EXPECT_EQ(picker.pickedKeys, "'SN0009135','SN0009130'");

    // Issued dockets are offered again: nothing marks them.
    auto form = std::make_unique<zm::Plant2IssueWindow>();
    // The unique_ptr owns the window; if closing deleted it as well, it would be deleted twice.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->show();
    zm::setModalHandler(pick(QDate(2026, 12, 3), QDate(2026, 12, 3), {"SN0009130"}, "DocketNum"));
    form->pullButton->click();
    // Built before the click from the number on offer. Nobody else saves meanwhile, so no second
    // line about a number that gave way is expected.
    dialogs->expect(MsgKind::Information,
                    "บันทึก ใบขอเบิก เลขที่ " + form->requisitionNumberEdit->text() + " เรียบร้อย");
    form->saveButton->click();
    dialogs->expectDone();
    zm::Plant2IssueBatchPicker again;
    zm::setModalHandler([&](QDialog& d) {
        search(d, QDate(2026, 12, 3), QDate(2026, 12, 3));
        EXPECT_EQ(listed(again, "DocketNum"), (QStringList{"SN0009130", "SN0009135", "SN0009140"}));
        return int(QDialog::Rejected);
    });
    zm::runModal(again);
}

TEST_F(IssuePickers, Plant1ListsOnlyBatchesNotMarkedAsIssuedAndRemindsOnAClickWithoutATick) {
    zm::Plant1IssueBatchPicker picker;
    EXPECT_EQ(picker.windowTitle(), QString::fromUtf8("ค้นหารายการผลิต"));
    zm::setModalHandler([&](QDialog& d) {
        search(d, QDate(2026, 12, 3), QDate(2026, 12, 3));
        EXPECT_EQ(listed(picker, "dono"), (QStringList{"044788", "044790"}))
            << "ic_save 1 is never listed; the day's last second is";

        // A click on a cell that leaves no row ticked: the reminder.
        QTableView* view = picker.grid()->view();
        // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
        // view itself.
        const QRect cell = view->visualRect(view->model()->index(0, 2));
        dialogs->expect(MsgKind::Plain, "กรุณาเลือกงวดงานอย่างน้อย 1  record");
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        dialogs->expectDone();
        // Ticking a row is a click too, and leaves a tick: no reminder.
        clickTick(picker.grid(), 1);
        dialogs->expectDone();
        child<QPushButton>(&d, "BtnOK")->click();
        return d.result();
    });
    EXPECT_EQ(zm::runModal(picker), QDialog::Accepted);
    // The second listed row is 044790, because 044789 between the two is not listed.
    EXPECT_EQ(picker.pickedKeys, "'044790'");
}

TEST_F(IssuePickers, AnEmptyRangeOrClosingCancelsAndTheScreenDoesNotPull) {
    for (int plant : {2, 1}) {
        SCOPED_TRACE(plant);
        std::unique_ptr<zm::issue::IssueWindow> form;
        if (plant == 2) {
            form = std::make_unique<zm::Plant2IssueWindow>();
            form->setAttribute(Qt::WA_DeleteOnClose, false);
        } else {
            form = std::make_unique<zm::Plant1IssueWindow>();
        }
        form->show();
        // Marks to recognise later: a pull that went ahead would replace the keys and fill the
        // working tables.
        form->pickedBatchKeys = "'kept'";
        form->remarkEdit->setText("typed");
        // No row lies in this range, so OK ends the picker without a choice and without the
        // reminder it gives when rows are listed but none is ticked.
        zm::setModalHandler([&](QDialog& d) {
            search(d, QDate(2020, 1, 1), QDate(2020, 1, 31));
            child<QPushButton>(&d, "BtnOK")->click();
            return d.result();
        });
        form->pullButton->click();
        // This time rows are listed, and the picker is left by its other button with nothing
        // ticked.
        zm::setModalHandler([&](QDialog& d) {
            search(d, QDate(2026, 12, 3), QDate(2026, 12, 3));
            child<QPushButton>(&d, "cxButton1")->click();
            return d.result();
        });
        form->pullButton->click();
        // Covers both attempts: neither may have shown a message.
        dialogs->expectDone();
        EXPECT_EQ(form->pickedBatchKeys, "'kept'");
        EXPECT_EQ(form->remarkEdit->text(), "typed");
        EXPECT_EQ(form->workingHeader().rowCount(), 0);
        EXPECT_EQ(form->workingLines().rowCount(), 0);
    }
}

} // namespace
