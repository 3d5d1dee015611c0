// The Plant 1 issue screen through its real picker: one ERP line per
// working-set line with its own lot text, each material under its own ERP
// item, the finished-product check and the confirmation.
#include "IssueTestFixture.h"

#include "data/PickerChoices.h"
#include "issue/Plant1IssueWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>

#include <memory>

using namespace issuetest;
using zm::MsgKind;
using zm::Plant1IssueWindow;

namespace {

// The prefix ends in a space, so a remark is this text with the order number put straight after
// it. It has two spaces before the plant's name where the Plant 2 prefix has one; the comparisons
// are exact, so the two constants can't be shared.
const QString kPrefix = QString::fromUtf8("บันทึกเบิกใช้วัตถุดิบคอนกรีตผสมเสร็จ  แพล้นท์ 1 ");

// Drives the screen as a user would: open() shows it, pull() runs the picker, chooseProduct() sets
// the finished product and saveExpectingSuccess() answers the dialogs. Tests then read both
// databases to see what the save left there.
class Plant1Issue : public IssueTest {
protected:
    void SetUp() override {
        IssueTest::SetUp();
        // The first test expects this name in formularname on all its working lines, so the row
        // has to exist before a pull builds them.
        dbs().exec(Db::Report, "insert into plant1_customer (code, name1) values ('C01', ?)",
                   {QString::fromUtf8("บริษัท ก่อสร้างไทยเจริญ จำกัด")});
    }

    // The test owns the window through the unique_ptr. A Plant 1 screen only hides after a save,
    // so it can still be inspected then and is freed when the test ends.
    std::unique_ptr<Plant1IssueWindow> open() {
        auto form = std::make_unique<Plant1IssueWindow>();
        form->show();
        dialogs->expectDone();
        return form;
    }

    void pull(Plant1IssueWindow* form, QDate from, QDate to, QStringList orders) {
        // The handler has to be in place before the click, because the picker runs modally inside
        // click() and the call returns only when the pull is over. It is cleared afterwards so
        // that a later dialog isn't answered with this selection.
        zm::setModalHandler(pick(from, to, orders, "dono"));
        form->pullButton->click();
        zm::setModalHandler(nullptr);
    }

    static void chooseProduct(Plant1IssueWindow* form, const QString& code) {
        const int i = form->productPicker->findData(code);
        // findData gives -1 for an unknown code. The ASSERT leaves only this helper, not the
        // calling test, so a missing product also shows up later as the warning about the finished
        // product.
        ASSERT_GE(i, 0);
        form->productPicker->setCurrentIndex(i);
    }

    // "บันทึก", Yes at the confirmation, the closing message; the screen hides.
    void saveExpectingSuccess(Plant1IssueWindow* form) {
        // The number is read before the click because the closing message that quotes it must be
        // queued in advance.
        const QString docno = form->requisitionNumberEdit->text();
        // Both answers are queued in the order in which the save raises them: first the question,
        // then the closing message. The click runs the whole save, so nothing could be queued in
        // between.
        dialogs->expect(MsgKind::Confirmation, "ยืนยันการบันทึก", zm::Yes);
        dialogs->expect(MsgKind::Information, "บันทึก ใบขอเบิก เลขที่ " + docno + " เรียบร้อย");
        form->saveButton->click();
        dialogs->expectDone();
        EXPECT_FALSE(form->isVisible()) << "the screen closes after saving";
    }
};

TEST_F(Plant1Issue, EachDeliveryOrderGivesItsOwnErpLinesWithItsOwnLotText) {
    // Sand gets a stock quantity of 3 worth 1000, which doesn't divide evenly. The unit value is
    // cut to 333.3333 before multiplying, so 3 units cost 999.9999 and not 1000.
    setStock("5550000003000", "3", "1000");
    addBatch(Plant1Batch{.dono = "044788",
                         .mixdate = QDateTime(QDate(2021, 8, 15), QTime(9, 30)),
                         .agg1 = 200,
                         .agg3 = 3,
                         .agg4 = 100.5});
    // A second batch of the same order adds to its lines instead of making new ones. Stone is agg1
    // plus agg4 over both batches: 200 + 100.5 + 100 = 400.5.
    addBatch(Plant1Batch{
        .dono = "044788", .mixdate = QDateTime(QDate(2021, 8, 15), QTime(9, 40)), .agg1 = 100});
    // A leap day shows how the lot text is made: 2024 + 543 gives 29/02/2567, although 2567 is no
    // leap year in the Gregorian calendar. The text can't come from a date whose year has been
    // shifted by 543.
    addBatch(Plant1Batch{.dono = "044789",
                         .mixdate = QDateTime(QDate(2024, 2, 29), QTime(10, 0)),
                         .agg1 = 50,
                         .agg3 = 600});
    addBatch(Plant1Batch{.dono = "044790",
                         .mixdate = QDateTime(QDate(2024, 3, 1), QTime(7, 5)),
                         .agg3 = 700,
                         .agg4 = 70,
                         .icSave = 1});
    // Its sand costs 12.5125 x 0.42 = 5.25525: an exact half for the ERP's
    // four places, which goes to the even 5.2552.
    addBatch(Plant1Batch{.dono = "044791",
                         .mixdate = QDateTime(QDate(2024, 3, 1), QTime(8, 0)),
                         .agg1 = 10,
                         .agg3 = 12.5125});

    auto form = open();
    EXPECT_EQ(form->objectName(), "ICPlantForm");
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("ขอเบิกวัตถุดิบ"));
    EXPECT_EQ(form->tabs->count(), 3) << "Plant 1 has no summary tab";
    EXPECT_EQ(form->lineGrid->column(form->lineGrid->columnIndex("lot_no")).caption, "Lot No");
    const QString docno = form->requisitionNumberEdit->text();

    // 044790 is marked as issued: the picker does not offer it, so it is
    // pulled by its number as a user who kept the list would hand it over.
    pull(form.get(), QDate(2021, 8, 1), QDate(2024, 3, 1), {"044788", "044789"});
    ASSERT_EQ(form->pickedBatchKeys, "'044788','044789'");
    // The key list is ready-quoted text joined by commas, so the addition has to begin with a
    // comma and quote its own numbers.
    form->pickedBatchKeys += ",'044790','044791'";
    // Rebuilding replaces the lines of the pull and doesn't add to them: four orders with two
    // materials give 8 lines, where appending to the first two orders' lines would give 12.
    form->buildWorkingSet();
    dialogs->expectDone();
    // The remark names the first order only, even with four in the set. Plant 2 shows the first
    // and the last docket instead.
    EXPECT_EQ(form->remarkEdit->text(), kPrefix + "DP044788");
    ASSERT_EQ(form->workingLines().rowCount(), 8);
    // The footer adds up all eight lines: 3 + 400.5 + 600 + 50 + 700 + 70 + 12.5125 + 10 =
    // 1846.0125.
    EXPECT_EQ(form->lineGrid->footerValue("qty"), money("1846.0125"));

    // A requisition stored earlier with a product of its own keeps it.
    dbs().exec(Db::Report,
               "insert into icitems (docno, docdate, departcode, mydescription, arcode, "
               "creatorcode, createdatetime, personcode, doc_refno, product_id) values "
               "('IK-EARLIER', '2026-12-01', '311', 'earlier', '', 'ROBOT', now(), 'ZM-0001', "
               "'IK-EARLIER', '2220000000240')");
    // This product differs from the one in the earlier row, so a save that set product_id without
    // limiting itself to its own docno would show in the next check.
    chooseProduct(form.get(), "2220000000180");
    saveExpectingSuccess(form.get());

    EXPECT_EQ(
        textRows(Db::Report,
                 "select docno, departcode, mydescription, product_id from icitems order by id"),
        (QList<QStringList>{{"IK-EARLIER", "311", "earlier", "2220000000240"},
                            {docno, "311", kPrefix + "DP044788", "2220000000180"}}));
    const QString customer = QString::fromUtf8("บริษัท ก่อสร้างไทยเจริญ จำกัด");
    // The inner cast fixes four decimals and the outer one makes text, so the comparison doesn't
    // depend on how the driver prints numbers. Sand is costed from stock, 600 × 333.3333 =
    // 199999.98, while stone has no stock set here and takes the last price, 400.5 × 0.48 =
    // 192.24. The final "1" says that Plant 1 leaves last_update null.
    EXPECT_EQ(textRows(Db::Report,
                       "select itemcode, cast(cast(qty as decimal(19,4)) as char), "
                       "cast(cast(sumofcost as decimal(19,4)) as char), departcode, whcode, "
                       "shelfcode, formularname, docketno, lot_no, last_update is null "
                       "from icitems_detail order by id"),
              (QList<QStringList>{
                  {"5550000003000", "3.0000", "999.9999", "311", "006", "006", customer, "DP044788",
                   "15/08/2564", "1"},
                  {"5550000003001", "400.5000", "192.2400", "311", "006", "006", customer,
                   "DP044788", "15/08/2564", "1"},
                  {"5550000003000", "600.0000", "199999.9800", "311", "006", "006", customer,
                   "DP044789", "29/02/2567", "1"},
                  {"5550000003001", "50.0000", "24.0000", "311", "006", "006", customer, "DP044789",
                   "29/02/2567", "1"},
                  {"5550000003000", "700.0000", "233333.3100", "311", "006", "006", customer,
                   "DP044790", "01/03/2567", "1"},
                  {"5550000003001", "70.0000", "33.6000", "311", "006", "006", customer, "DP044790",
                   "01/03/2567", "1"},
                  {"5550000003000", "12.5125", "4170.8329", "311", "006", "006", customer,
                   "DP044791", "01/03/2567", "1"},
                  {"5550000003001", "10.0000", "4.8000", "311", "006", "006", customer, "DP044791",
                   "01/03/2567", "1"},
              }));

    EXPECT_EQ(textRows(Db::Erp,
                       "select DocNo, DepartCode, DayOfUse, MyDescription, PersonCode, "
                       "IsCompleteSave, CreatorCode, CreateDateTime is not null from BCStkIssue2"),
              (QList<QStringList>{
                  {docno, "311", "0", kPrefix + "DP044788", "ZM-0001", "1", "Robot", "1"}}));
    EXPECT_EQ(textRows(Db::Erp,
                       "select LineNumber, ItemCode, cast(Qty as char), cast(RemainQty as char), "
                       "cast(Price as char), cast(Amount as char), MyDescription, DepartCode, "
                       "WHCode, ShelfCode from BCStkIssueSub2 order by LineNumber"),
              (QList<QStringList>{
                  {"0", "5550000003000", "3.0000", "3.0000", "0.4200", "1.2600", "15/08/2564",
                   "311", "006", "006"},
                  {"1", "5550000003001", "400.5000", "400.5000", "0.4800", "192.2400", "15/08/2564",
                   "311", "006", "006"},
                  {"2", "5550000003000", "600.0000", "600.0000", "0.4200", "252.0000", "29/02/2567",
                   "311", "006", "006"},
                  {"3", "5550000003001", "50.0000", "50.0000", "0.4800", "24.0000", "29/02/2567",
                   "311", "006", "006"},
                  {"4", "5550000003000", "700.0000", "700.0000", "0.4200", "294.0000", "01/03/2567",
                   "311", "006", "006"},
                  {"5", "5550000003001", "70.0000", "70.0000", "0.4800", "33.6000", "01/03/2567",
                   "311", "006", "006"},
                  {"6", "5550000003000", "12.5125", "12.5125", "0.4200", "5.2552", "01/03/2567",
                   "311", "006", "006"},
                  {"7", "5550000003001", "10.0000", "10.0000", "0.4800", "4.8000", "01/03/2567",
                   "311", "006", "006"},
              }));
}

TEST_F(Plant1Issue,
       EachMaterialIsPostedUnderItsOwnItemAndMaterialsWithoutStockValueAtTheLastPrice) {
    // Only this stone gets a stock value, 4705 for 10 units, which is 470.5 a unit. The other five
    // materials have none and show the fallback to the last price.
    setStock("5550000003002", "10", "4705");
    addBatch(Plant1Batch{.dono = "044801",
                         .mixdate = QDateTime(QDate(2026, 12, 3), QTime(8, 0)),
                         .agg2 = 1.5,
                         .cement1 = 210,
                         .cement2 = 110,
                         .cement3 = 800,
                         .admix1 = 1.25,
                         .admix2 = 2.5});
    auto form = open();
    pull(form.get(), QDate(2026, 12, 3), QDate(2026, 12, 3), {"044801"});
    chooseProduct(form.get(), "2220000000240");
    saveExpectingSuccess(form.get());

    // With stock, item_cost_amount and item_cost_qty hold the stock's value and quantity, so 1.5 ×
    // 4705 / 10 = 705.75. Without stock they hold the last price and the line's own quantity: 2.45
    // and 210 give 514.5. The admixture quantities are taken as they are, 1.25 and 2.5, whereas
    // Plant 2 divides its own by 1000.
    EXPECT_EQ(
        textRows(Db::Report,
                 "select itemcode, itemname, unitcode, categorycode, groupcode, typecode, "
                 "formatcode, cast(cast(qty as decimal(19,4)) as char), "
                 "cast(cast(sumofcost as decimal(19,4)) as char), "
                 "cast(cast(item_cost_amount as decimal(19,4)) as char), "
                 "cast(cast(item_cost_qty as decimal(19,4)) as char), "
                 "cast(cast(price as decimal(19,4)) as char) from icitems_detail order by id"),
        (QList<QStringList>{
            {"5550000003002", QString::fromUtf8("หิน 1\""), "4", "CS1", "GS1", "TS1", "FS1",
             "1.5000", "705.7500", "4705.0000", "10.0000", "470.5000"},
            {"5550000001000", QString::fromUtf8("ปูนผงเอสซีจี ปอร์ตแลนด์ประเภท 1 (P)"), "1", "CCP1",
             "GCP1", "TCP1", "FCP1", "210.0000", "514.5000", "2.4500", "210.0000", "2.4500"},
            {"5550000001001", QString::fromUtf8("ปูนผงเอสซีจี สูตรไฮบริด"), "1", "CCHY", "GCHY", "TCHY",
             "FCHY", "110.0000", "242.0000", "2.2000", "110.0000", "2.2000"},
            {"5550000002000", QString::fromUtf8("FLY ASH (ผง)"), "1", "CFLY", "GFLY", "TFLY",
             "FFLY", "800.0000", "720.0000", "0.9000", "800.0000", "0.9000"},
            {"5550000004001", QString::fromUtf8("น้ำยาหน่วง"), "2", "CRET", "GRET", "TRET", "FRET",
             "1.2500", "52.5000", "42.0000", "1.2500", "42.0000"},
            {"5550000004000", QString::fromUtf8("น้ำยาเร่ง"), "2", "CACC", "GACC", "TACC", "FACC",
             "2.5000", "95.0000", "38.0000", "2.5000", "38.0000"},
        }));
    EXPECT_EQ(textRows(Db::Erp,
                       "select LineNumber, ItemCode, ITEMNAME, UnitCode, CategoryCode, GroupCode, "
                       "TypeCode, FormatCode, cast(Price as char), cast(Amount as char) "
                       "from BCStkIssueSub2 where ItemCode = '5550000003002'"),
              (QList<QStringList>{{"0", "5550000003002", QString::fromUtf8("หิน 1\""), "4", "CS1",
                                   "GS1", "TS1", "FS1", "470.5000", "705.7500"}}));
    // Six materials in one order make six ERP lines, so none is merged or dropped on the way from
    // the working set.
    EXPECT_EQ(count(Db::Erp, "select count(*) from BCStkIssueSub2"), 6);
}

// Quantities times prices with more than four decimals: the working set keeps
// each amount as it is, and each ERP line rounds its own once, to four
// decimals, halves to even (0.5 × 42.4221 = 21.21105 -> 21.2110; half up
// would give 21.2111).
TEST_F(Plant1Issue, LineAmountsKeepEveryDecimalAndEachErpLineRoundsItsOwnHalfToEven) {
    // The price has to change before the pull, which works out the line amounts. Four decimals
    // times a quantity of 0.5 put the product exactly on a half at the fifth place.
    dbs().exec(Db::Erp, "update BCItem set LastBuyPrice = 42.4221 where Code = '5550000004001'");
    addBatch(Plant1Batch{
        .dono = "044821", .mixdate = QDateTime(QDate(2026, 12, 4), QTime(8, 0)), .admix1 = 0.5});
    addBatch(Plant1Batch{
        .dono = "044822", .mixdate = QDateTime(QDate(2026, 12, 4), QTime(9, 0)), .admix1 = 1.25});
    auto form = open();
    const QString docno = form->requisitionNumberEdit->text();
    pull(form.get(), QDate(2026, 12, 4), QDate(2026, 12, 4), {"044821", "044822"});
    ASSERT_EQ(form->workingLines().rowCount(), 2);
    chooseProduct(form.get(), "2220000000240");
    saveExpectingSuccess(form.get());
    // Eight decimals make a rounding in the working set visible: 0.5 × 42.4221 must read
    // 21.21105000, where four decimals would hide the digit that matters.
    EXPECT_EQ(textRows(Db::Report,
                       "select cast(cast(qty as decimal(20,8)) as char), "
                       "cast(cast(amount as decimal(20,8)) as char) from icitems_detail "
                       "where docno = ? order by qty",
                       {docno}),
              (QList<QStringList>{{"0.50000000", "21.21105000"}, {"1.25000000", "53.02762500"}}));
    // The second line is an ordinary case, 1.25 × 42.4221 = 53.027625, which gives 53.0276 under
    // either rule. Only the first tells half to even from half up.
    EXPECT_EQ(
        textRows(Db::Erp,
                 "select cast(Qty as char), cast(Price as char), cast(Amount as char) "
                 "from BCStkIssueSub2 where DocNo = ? order by Qty",
                 {docno}),
        (QList<QStringList>{{"0.5000", "42.4221", "21.2110"}, {"1.2500", "42.4221", "53.0276"}}));
}

// Refuses the save in two ways and then lets it through on the same window, so a refusal must
// leave both the pulled lines and the buttons usable.
TEST_F(Plant1Issue, WithoutAFinishedProductOrWithoutYesNothingIsStoredAndTheListsStay) {
    addBatch(Plant1Batch{.dono = "044811",
                         .mixdate = QDateTime(QDate(2026, 12, 4), QTime(8, 0)),
                         .agg3 = 900,
                         .agg4 = 400});
    auto form = open();
    pull(form.get(), QDate(2026, 12, 4), QDate(2026, 12, 4), {"044811"});
    ASSERT_EQ(form->workingLines().rowCount(), 2);

    // Only the warning is queued: the product check comes before the question, and no confirmation
    // may appear while the product is missing.
    dialogs->expect(MsgKind::Warning, "กรุณาเลือกผลิตภัณฑ์สำเร็จรูป");
    form->saveButton->click();
    dialogs->expectDone();

    chooseProduct(form.get(), "2220000000240");
    dialogs->expect(MsgKind::Confirmation, "ยืนยันการบันทึก", zm::No);
    form->saveButton->click();
    dialogs->expectDone();

    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->workingLines().rowCount(), 2);
    EXPECT_EQ(form->workingHeader().rowCount(), 1);
    // Header and line tables are counted in both databases, since a save writes to all four and a
    // partial write in either one would count as stored.
    for (const char* t : {"icitems", "icitems_detail"})
        EXPECT_EQ(count(Db::Report, QString("select count(*) from ") + t), 0) << t;
    for (const char* t : {"BCStkIssue2", "BCStkIssueSub2"})
        EXPECT_EQ(count(Db::Erp, QString("select count(*) from ") + t), 0) << t;

    // The lines kept on the screen are enough for a complete save without another pull: sand and
    // stone give two lines in each database.
    saveExpectingSuccess(form.get());
    EXPECT_EQ(count(Db::Report, "select count(*) from icitems_detail"), 2);
    EXPECT_EQ(count(Db::Erp, "select count(*) from BCStkIssueSub2"), 2);
}

} // namespace
