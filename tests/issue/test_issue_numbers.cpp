// The requisition number of both plants' issue screens as the clerk meets
// it: a number typed is the number saved in every table, or the save is
// refused naming it with nothing written; an offered number another
// workstation saved meanwhile gives way to the next one, also for the try
// after a failed save, and the success text names both.
#include "IssueTestFixture.h"

#include "support/FixtureRows.h"

#include "issue/Plant1IssueWindow.h"
#include "issue/Plant2IssueWindow.h"
#include "ui/BusyPointer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

using namespace issuetest;
using zm::MsgKind;

namespace {

const QDate kDay(2026, 12, 14);

QString savedText(const QString& number) {
    return QString::fromUtf8("บันทึก ใบขอเบิก เลขที่ ") + number + QString::fromUtf8(" เรียบร้อย");
}

class IssueNumbers : public IssueTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        IssueTest::SetUp();
        dbs().exec(Db::Report, "insert into plant1_customer (code, name1) values ('C01', 'c')");
    }
    void TearDown() override {
        for (const QPointer<zm::issue::IssueWindow>& w : windows_)
            delete w.data();
        IssueTest::TearDown();
    }

    bool plant2() const { return GetParam() == 2; }

    zm::issue::IssueWindow* open() {
        zm::issue::IssueWindow* form =
            plant2() ? static_cast<zm::issue::IssueWindow*>(new zm::Plant2IssueWindow)
                     : new zm::Plant1IssueWindow;
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        windows_ << form;
        form->show();
        dialogs->expectDone();
        return form;
    }

    // The key the picker lists a docket (Plant 2) or delivery order (Plant 1) by.
    QString key(int n) const {
        return plant2() ? QString("SN%1").arg(n, 7, 10, QLatin1Char('0'))
                        : QString("04%1").arg(n, 4, 10, QLatin1Char('0'));
    }

    // One docket or delivery order with sand and stone 3/4.
    void addDocket(int n) const {
        if (plant2())
            addBatch(Plant2Batch{.docketId = QString("DV%1").arg(n, 7, 10, QLatin1Char('0')),
                                 .docketNum = key(n),
                                 .date = kDay,
                                 .agg2 = 500,
                                 .agg4 = 300});
        else
            addBatch(Plant1Batch{
                .dono = key(n), .mixdate = QDateTime(kDay, QTime(9, 0)), .agg1 = 300, .agg3 = 500});
    }

    void pull(zm::issue::IssueWindow* form, int n) const {
        zm::setModalHandler(pick(kDay, kDay, {key(n)}, plant2() ? "DocketNum" : "dono"));
        form->pullButton->click();
        zm::setModalHandler(nullptr);
        ASSERT_EQ(form->workingLines().rowCount(), 2);
    }

    // "บันทึก" (Plant 1: with a finished product, Yes at the confirmation)
    // and the box that ends the save.
    void save(zm::issue::IssueWindow* form, MsgKind kind, const QString& text,
              bool prefixOnly = false) {
        if (!plant2()) {
            form->productPicker->setCurrentIndex(form->productPicker->findData("2220000000240"));
            dialogs->expect(MsgKind::Confirmation, QString::fromUtf8("ยืนยันการบันทึก"), zm::Yes);
        }
        if (prefixOnly)
            dialogs->expectPrefix(kind, text);
        else
            dialogs->expect(kind, text);
        form->saveButton->click();
        dialogs->expectDone();
    }

    // Every row of the four tables that carry the requisition number.
    static QList<QStringList> numberedRows() {
        QList<QStringList> all =
            textRows(Db::Report,
                     "select 'icitems', docno, doc_refno, mydescription from icitems order by id");
        all << textRows(Db::Report, "select 'icitems_detail', docno, refno, itemcode from "
                                    "icitems_detail order by id");
        all << textRows(
            Db::Erp, "select 'BCStkIssue2', DocNo, MyDescription from BCStkIssue2 order by DocNo");
        all << textRows(Db::Erp, "select 'BCStkIssueSub2', DocNo, ItemCode from BCStkIssueSub2 "
                                 "order by DocNo, LineNumber");
        return all;
    }

    // The number of each table's rows under each requisition number.
    static QList<QStringList> numbersByTable() {
        QList<QStringList> all = textRows(
            Db::Report,
            "select 'icitems', docno, count(*) from icitems group by docno order by docno");
        all << textRows(Db::Report, "select 'icitems_detail', refno, count(*) from icitems_detail "
                                    "where refno = docno group by refno order by refno");
        all << textRows(Db::Erp, "select 'BCStkIssue2', DocNo, count(*) from BCStkIssue2 group by "
                                 "DocNo order by DocNo");
        all << textRows(Db::Erp, "select 'BCStkIssueSub2', DocNo, count(*) from BCStkIssueSub2 "
                                 "group by DocNo order by DocNo");
        return all;
    }

    QList<QPointer<zm::issue::IssueWindow>> windows_;
};

TEST_P(IssueNumbers, ATypedFreeNumberIsSavedAsTypedInEveryTable) {
    addDocket(1);
    auto* form = open();
    const QString offered = form->requisitionNumberEdit->text();
    pull(form, 1);
    const QString typed = "IK6912-0500";
    ASSERT_NE(typed, offered);
    form->requisitionNumberEdit->setText(typed);
    save(form, MsgKind::Information, savedText(typed));
    EXPECT_EQ(numbersByTable(), (QList<QStringList>{{"icitems", typed, "1"},
                                                    {"icitems_detail", typed, "2"},
                                                    {"BCStkIssue2", typed, "1"},
                                                    {"BCStkIssueSub2", typed, "2"}}));
    EXPECT_EQ(count(Db::Report, "select count(*) from icitems where doc_refno = ?", {typed}), 1);
    EXPECT_EQ(count(Db::Report,
                    "select count(*) from icitems_detail d join icitems h on d.item_id = h.id "
                    "where h.docno = ?",
                    {typed}),
              2);
}

// Another requisition holds the typed number in the ERP (with its working
// set in the report database): nothing of this save is written and nothing
// of the other one changes, also when the number is typed in other letters'
// case, as the ERP compares numbers.
TEST_P(IssueNumbers, ATypedNumberTheErpHoldsIsRefusedNamingItAndNothingIsWritten) {
    addDocket(2);
    const QString held = "IK6912-0600";
    zmtest::insertComplete(Db::Erp, "BCStkIssue2", {"DocNo", "MyDescription"}, {held, "other"});
    storeEarlierWorkingSet(held);
    auto* form = open();
    pull(form, 2);
    const QList<QStringList> before = numberedRows();
    for (const QString& typed : {held, QString("ik6912-0600")}) {
        SCOPED_TRACE(typed.toStdString());
        form->requisitionNumberEdit->setText(typed);
        save(form, MsgKind::Warning,
             QString::fromUtf8("เลขที่ใบขอเบิกสินค้า ") + typed +
                 QString::fromUtf8(" มีอยู่แล้วใน ERP กรุณาใช้เลขที่อื่น ไม่ได้บันทึกรายการใด"));
        EXPECT_EQ(numberedRows(), before);
        EXPECT_EQ(count(Db::Erp, "select count(*) from BCStkIssueSub2"), 0);
        ASSERT_TRUE(form->isVisible());
        EXPECT_EQ(form->requisitionNumberEdit->text(), typed);
        EXPECT_EQ(form->workingLines().rowCount(), 2);
        EXPECT_FALSE(zm::BusyPointer::isBusy());
    }
    // Another number saves the same lines.
    form->requisitionNumberEdit->setText("IK6912-0601");
    save(form, MsgKind::Information, savedText("IK6912-0601"));
    EXPECT_EQ(count(Db::Erp, "select count(*) from BCStkIssueSub2 where DocNo = 'IK6912-0601'"), 2);
    EXPECT_EQ(textRows(Db::Erp, "select MyDescription from BCStkIssue2 where DocNo = ?", {held}),
              (QList<QStringList>{{"other"}}));
}

// The offered number is saved by another workstation meanwhile; this save
// takes the next one, fails at the ERP lines, and shows that number. The
// other workstation takes that one too before the next try: the try takes
// the one after it and says which number gave way.
TEST_P(IssueNumbers, AnOfferedNumberTakenMeanwhileGivesWayAlsoOnTheTryAfterAFailure) {
    addDocket(3);
    auto* form = open();
    pull(form, 3);
    const QString shown = form->requisitionNumberEdit->text();
    zmtest::insertComplete(Db::Erp, "BCStkIssue2", {"DocNo", "MyDescription"}, {shown, "other"});
    const QString next = dbs().scalar(Db::Erp, "select Get_IKDocno()").toString();
    ASSERT_NE(next, shown);

    refuse(Db::Erp, "BCStkIssueSub2", "INSERT", "lines refused");
    save(form, MsgKind::Error, plant2() ? QString() : QString("[Loop Insert Vaskel IK Detail] "),
         true);
    dropTriggers();
    EXPECT_EQ(form->requisitionNumberEdit->text(), next);
    EXPECT_EQ(count(Db::Erp, "select count(*) from BCStkIssue2"), 1);
    EXPECT_EQ(count(Db::Report, "select count(*) from icitems"), 0);

    zmtest::insertComplete(Db::Erp, "BCStkIssue2", {"DocNo", "MyDescription"}, {next, "other"});
    const QString after = dbs().scalar(Db::Erp, "select Get_IKDocno()").toString();
    ASSERT_NE(after, next);
    save(form, MsgKind::Information,
         savedText(after) + QString::fromUtf8("\nเลขที่ ") + next +
             QString::fromUtf8(" ถูกใช้ไปแล้ว จึงบันทึกเป็นเลขที่ถัดไป"));
    EXPECT_EQ(numbersByTable(), (QList<QStringList>{{"icitems", after, "1"},
                                                    {"icitems_detail", after, "2"},
                                                    {"BCStkIssue2", shown, "1"},
                                                    {"BCStkIssue2", next, "1"},
                                                    {"BCStkIssue2", after, "1"},
                                                    {"BCStkIssueSub2", after, "2"}}));
}

INSTANTIATE_TEST_SUITE_P(BothPlants, IssueNumbers, ::testing::Values(2, 1),
                         [](const auto& info) { return "Plant" + std::to_string(info.param); });

} // namespace
