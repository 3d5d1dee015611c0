// The Plant 2 issue screen through its real picker: the working set's cost
// arithmetic and lot texts, the per-item ERP requisition, the editable lot
// text, and that a pull never touches what is stored.
#include "IssueTestFixture.h"

#include "data/PickerChoices.h"
#include "issue/IssuePlant.h"
#include "issue/Plant2IssueWindow.h"
#include "support/LocalClock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace issuetest;
using zm::MsgKind;
using zm::Plant2IssueWindow;

namespace {

// This text has a single space before the plant's name, unlike the Plant 1 prefix. It also ends in
// a space, so docket numbers follow directly.
const QString kPrefix = QString::fromUtf8("บันทึกเบิกใช้วัตถุดิบคอนกรีตผสมเสร็จ แพล้นท์ 2 ");

// Calls a function at the first paint of a window while it is busy.
class FirstBusyPaint : public QObject {
public:
    FirstBusyPaint(Plant2IssueWindow* window, std::function<void()> run)
        : window_(window), run_(std::move(run)) {
        // A filter sees an event before its target does. The helper has no parent, so the test
        // keeps it on the stack, and Qt drops the filter when the helper is destroyed.
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The order of the conditions matters: the watched object is compared with window_ before
        // isBusy() is called, so a window that is already gone, which leaves the QPointer null, is
        // not dereferenced.
        if (run_ && watched == window_ && event->type() == QEvent::Paint && window_->isBusy()) {
            // The function is moved out and the member cleared before the call, because it may
            // cause another paint of the busy window and would then start itself again. The
            // explicit null is needed, as a moved-from std::function has no guaranteed state.
            auto run = std::move(run_);
            run_ = nullptr;
            run();
        }
        // Returning false lets the window handle the paint as usual; the helper only looks on.
        return false;
    }

private:
    QPointer<Plant2IssueWindow> window_;
    std::function<void()> run_;
};

// Mirrors the Plant 1 fixture with two differences that the helpers depend on: this screen deletes
// itself when it closes, and its save asks for no confirmation.
class Plant2Issue : public IssueTest {
protected:
    // A new screen, shown as the ribbon shows it.
    QPointer<Plant2IssueWindow> open() {
        // Nothing in the test owns the window, since it frees itself on closing and an owning
        // pointer would delete it twice. The QPointer turns null at that moment, which is how
        // tests see that the screen is gone.
        auto* form = new Plant2IssueWindow;
        form->show();
        dialogs->expectDone();
        return form;
    }

    void pull(Plant2IssueWindow* form, QDate from, QDate to, QStringList dockets) {
        // Dockets are ticked by DocketNum, not by the docket ID, although the accelerator's
        // working lines later carry the ID in docketno.
        zm::setModalHandler(pick(from, to, dockets, "DocketNum"));
        form->pullButton->click();
        zm::setModalHandler(nullptr);
    }

    void chooseProduct(Plant2IssueWindow* form, const QString& code) {
        const int i = form->productPicker->findData(code);
        ASSERT_GE(i, 0);
        form->productPicker->setCurrentIndex(i);
    }

    // Presses "บันทึก" and expects the closing message; the screen is gone then.
    void saveExpectingSuccess(QPointer<Plant2IssueWindow>& form) {
        // The number must be read now, because after the save there is no window left to ask.
        const QString docno = form->requisitionNumberEdit->text();
        // One message is queued and no question, as Plant 2 saves straight away.
        dialogs->expect(MsgKind::Information, "บันทึก ใบขอเบิก เลขที่ " + docno + " เรียบร้อย");
        form->saveButton->click();
        dialogs->expectDone();
        // Deletion on closing is deferred to an event loop, and none is running here. Sending just
        // the DeferredDelete events carries it out without also letting timers or other posted
        // events run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull()) << "the screen closes after saving";
    }
};

// A pull or save repaints its progress without running the event loop: no
// timer, click or other window may run a statement on the connections while
// the save holds its transactions open. A timer that is due all the time
// counts every chance it got; the header insert is slowed so that the save
// reaches its repaint.
TEST_F(Plant2Issue, NothingElseRunsWhileAPullOrASaveIsUnderWay) {
    addBatch(Plant2Batch{
        .docketId = "DV0004947", .docketNum = "SN0009130", .date = QDate(2021, 8, 15), .agg2 = 5});
    QPointer<Plant2IssueWindow> form = open();
    int ticks = 0;
    // With an interval of 0 the timer is due on each pass of an event loop, so a single pass
    // during the pull or the save would raise ticks above 0.
    QTimer due;
    due.setInterval(0);
    QObject::connect(&due, &QTimer::timeout, [&] { ++ticks; });

    const zm::ModalHandler picker =
        pick(QDate(2021, 8, 1), QDate(2021, 8, 31), {"SN0009130"}, "DocketNum");
    // The timer starts only once the picker has its result. A dialog may handle events of its own
    // while it is open, and those ticks would be wrongly blamed on the pull.
    zm::setModalHandler([&](QDialog& d) {
        const int result = picker(d);
        due.start();
        return result;
    });
    form->pullButton->click();
    // The handler refers to picker and due, which are locals of this test, so it must not stay
    // installed once they are gone.
    zm::setModalHandler(nullptr);
    ASSERT_GT(form->workingLines().rowCount(), 0);
    EXPECT_EQ(ticks, 0) << "the pull ran the event loop";
    // The timer rests between the two phases, so that the second count covers the save alone.
    due.stop();

    chooseProduct(form, "2220000000240");
    // The trigger holds up the header insert in the working-set database for 0.1 seconds, long
    // enough for the save to show its progress. Without the delay, a save that ran the event loop
    // only while repainting could pass unnoticed.
    execText(Db::Report, "create trigger zm_slow_header before insert on icitems for each row "
                         "begin do sleep(0.1); end");
    triggers_.append({Db::Report, "zm_slow_header"});
    due.start();
    saveExpectingSuccess(form);
    EXPECT_EQ(ticks, 0) << "the save ran the event loop";
    due.stop();
    // A save that never got going would also leave ticks at 0, so the stored ERP header shows that
    // the work was really done.
    EXPECT_EQ(count(Db::Erp, "select count(*) from BCStkIssue2"), 1);
}

// Follows two dockets from the pull to both databases. The stock figures are chosen so that each
// way of costing occurs: rounded unit value, exact share of the stock and last price, the last one
// for a missing quantity, a missing value and no stock at all.
TEST_F(Plant2Issue, PullAndSaveComputeBothValuationsLotTextsAndTheErpRequisition) {
    setStock("5550000003000", "3", "1000");     // sand: A 1000, S 3
    setStock("5550000003001", "3", "1000");     // stone 3/4: the same numbers
    setStock("5550000001001", "0", "100.0000"); // hybrid cement: S 0 -> last price
    setStock("5550000003003", "4", "0");        // stone 3/8: S 4 but A 0 -> last price
    // The accelerator has no stock at all.
    addBatch(Plant2Batch{.docketId = "DV0004947",
                         .docketNum = "SN0009130",
                         .date = QDate(2021, 8, 15),
                         .agg1 = 5,
                         .agg2 = 3,
                         .agg4 = 3,
                         .cemt1 = 10,
                         .addmix2 = 1000});
    // A second record of the same docket holds only accelerator. The two add up to 1000 + 1500 =
    // 2500, which the screen divides by 1000 to issue 2.5.
    addBatch(Plant2Batch{.docketId = "DV0004947",
                         .docketNum = "SN0009130",
                         .date = QDate(2021, 8, 15),
                         .addmix2 = 1500});
    // The leap day must come out as 29/02/2567, so 543 is added to the year in the text and not to
    // the date itself.
    addBatch(Plant2Batch{
        .docketId = "DV0004952", .docketNum = "SN0009135", .date = QDate(2024, 2, 29), .agg2 = 7});

    QPointer<Plant2IssueWindow> form = open();
    EXPECT_EQ(form->objectName(), "ICForm");
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("การขอเบิกเพื่อใช้ผลิต"));
    EXPECT_EQ(form->docDateEdit->date(), QDate::currentDate());
    const QString docno = form->requisitionNumberEdit->text();
    EXPECT_TRUE(docno.startsWith("IK")) << docno.toStdString();
    EXPECT_TRUE(form->issueNumberEdit->text().startsWith("IC"));
    // No product is selected at first, so a save without a choice stores an empty product_id
    // instead of the first entry in the list.
    EXPECT_EQ(form->productPicker->currentIndex(), -1);
    EXPECT_EQ(form->productPicker->count(), 2);

    pull(form, QDate(2021, 8, 1), QDate(2024, 3, 1), {"SN0009130", "SN0009135"});
    EXPECT_EQ(form->pickedBatchKeys, "'SN0009130','SN0009135'");
    // The remark on the screen spans the first and the last docket. It goes to the ERP header,
    // while the working set's own header names only the first.
    EXPECT_EQ(form->remarkEdit->text(), kPrefix + "SN0009130 - SN0009135");
    // The three batch records have become two source rows, one per docket.
    EXPECT_EQ(form->sourceRows().rowCount(), 2);
    // The first docket uses five materials and the second only sand, which gives 5 + 1 = 6 lines.
    ASSERT_EQ(form->workingLines().rowCount(), 6);
    // Tab 1 shows codes by their names from the ERP's lists.
    EXPECT_EQ(form->lineGrid->cellText(0, "whcode"), QString::fromUtf8("คลังวัตถุดิบ แพล้นท์ 2"));
    EXPECT_EQ(form->lineGrid->cellText(0, "shelfcode"), QString::fromUtf8("ลาน 007"));
    EXPECT_EQ(form->lineGrid->cellText(0, "unitcode"), QString::fromUtf8("กิโลกรัม"));
    // The footer is the sum over both dockets: 3 + 3 + 5 + 10 + 2.5 + 7 = 30.5.
    EXPECT_EQ(form->lineGrid->footerValue("qty"), money("30.5"));

    chooseProduct(form, "2220000000240");
    saveExpectingSuccess(form);

    // The working set: header ...
    const auto header =
        textRows(Db::Report, "select docno, docdate, departcode, mydescription, arcode, "
                             "creatorcode, personcode, glformat, glstartposting, iscompletesave, "
                             "doc_refno, product_id, id from icitems");
    ASSERT_EQ(header.size(), 1);
    // The first twelve columns have known values; the thirteenth is the generated id, which is
    // kept for checking the lines. Note that mydescription ends with SN0009130 alone, without the
    // range shown on the screen.
    EXPECT_EQ(header[0].mid(0, 12),
              (QStringList{docno, QDate::currentDate().toString(Qt::ISODate), "312",
                           kPrefix + "SN0009130", "", "ROBOT", "ZM-0001", "IC01", "1", "1", docno,
                           "2220000000240"}));
    const int id = header[0][12].toInt();

    // ... and one line per docket and material, in pull order.
    struct Line {
        const char* item;
        const char* qty;
        const char* cost;
        const char* basisAmount;
        const char* basisQty;
        const char* price;
        const char* amount;
        const char* department;
        const char* formula;
        const char* docket;
        const char* lot;
    };
    // Sand and stone 3/4 have the same stock, 1000 for 3, yet differ in cost. Sand uses the unit
    // value cut to four decimals, 3 × 333.3333 = 999.9999, and stone the exact share, 3 × 1000 / 3
    // = 1000. The accelerator stands apart as well: department 311, the product's name instead of
    // its code, and the docket ID instead of the docket number.
    const QList<Line> expected = {
        {"5550000003000", "3", "999.9999", "1000", "3", "0.42", "1.26", "312", "2220000000240",
         "SN0009130", "15/08/2564"},
        {"5550000003001", "3", "1000", "1000", "3", "0.48", "1.44", "312", "2220000000240",
         "SN0009130", "15/08/2564"},
        {"5550000003003", "5", "2.6", "0.52", "5", "0.52", "2.6", "312", "2220000000240",
         "SN0009130", "15/08/2564"},
        {"5550000001001", "10", "22", "2.2", "10", "2.2", "22", "312", "2220000000240", "SN0009130",
         "15/08/2564"},
        {"5550000004000", "2.5", "95", "38", "2.5", "38", "95", "311", "คอนกรีตผสมเสร็จ 240 ksc",
         "DV0004947", "15/08/2564"},
        {"5550000003000", "7", "2333.3331", "1000", "3", "0.42", "2.94", "312", "2220000000240",
         "SN0009135", "29/02/2567"},
    };
    // The checks below address columns by position, l[0] to l[25] in the order of this list. A new
    // column belongs at the end, or the indexes have to move with it.
    const auto lines = dbs().rows(
        Db::Report,
        "select itemcode, qty, retqty, sumofcost, item_cost, item_cost_amount, item_cost_qty, "
        "price, "
        "amount, departcode, formularname, docketno, lot_no, item_id, docno, refno, whcode, "
        "shelfcode, unitcode, categorycode, itemname, mydescription, last_update, linenumber, "
        "transstate, packingrate1 from icitems_detail order by id");
    // The loop indexes lines by the length of expected, so a shorter result has to stop the test
    // here.
    ASSERT_EQ(lines.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const Line& e = expected[i];
        const QVariantList& l = lines[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(l[0].toString(), e.item);
        EXPECT_EQ(money(l[1]), money(e.qty));
        // retqty starts equal to the issued quantity, just as item_cost repeats sumofcost two
        // lines further down.
        EXPECT_EQ(money(l[2]), money(e.qty));
        EXPECT_EQ(money(l[3]), money(e.cost));
        EXPECT_EQ(money(l[4]), money(e.cost));
        EXPECT_EQ(money(l[5]), money(e.basisAmount));
        EXPECT_EQ(money(l[6]), money(e.basisQty));
        EXPECT_EQ(money(l[7]), money(e.price));
        EXPECT_EQ(money(l[8]), money(e.amount));
        EXPECT_EQ(l[9].toString(), e.department);
        EXPECT_EQ(l[10].toString(), QString::fromUtf8(e.formula));
        EXPECT_EQ(l[11].toString(), e.docket);
        EXPECT_EQ(l[12].toString(), e.lot);
        // item_id ties a line to its header row by the generated id, while docno and refno both
        // repeat the requisition number.
        EXPECT_EQ(l[13].toInt(), id);
        EXPECT_EQ(l[14].toString(), docno);
        EXPECT_EQ(l[15].toString(), docno);
        EXPECT_EQ(l[16].toString(), "007");
        EXPECT_EQ(l[17].toString(), "007");
        EXPECT_EQ(l[18].toString(), erpItem(e.item).unit);
        EXPECT_EQ(l[19].toString(), QString("C") + erpItem(e.item).codes);
        EXPECT_EQ(l[20].toString(), QString::fromUtf8(erpItem(e.item).name));
        // This is the document's day with the Gregorian year, not the lot text, which shows the
        // batch's day with 543 added to the year.
        EXPECT_EQ(l[21].toString(), QDate::currentDate().toString("dd/MM/yyyy"));
        EXPECT_FALSE(l[22].isNull()) << "Plant 2 stamps last_update";
        // linenumber is 0 on all lines of the working set, so their order can only be read from
        // id. The ERP lines have a numbering of their own.
        EXPECT_EQ(l[23].toInt(), 0);
        EXPECT_EQ(l[24].toInt(), 0);
        EXPECT_EQ(l[25].toInt(), 1);
    }
    EXPECT_EQ(
        count(Db::Report, "select count(*) from icitems_detail where itemcode = '5550000004001'"),
        0)
        << "Plant 2 never issues the retarder";

    // The ERP requisition: the header ...
    const auto erpHead =
        textRows(Db::Erp, "select DocNo, cast(DocDate as char), DepartCode, DayOfUse, "
                          "MyDescription, PersonCode, cast(SumOfAmount as char), IsConfirm, "
                          "IsCancel, GLStartPosting, "
                          "BillStatus, IsPostGL, IsProcessOK, IsCompleteSave, GLTransData, "
                          "CreatorCode, PrintCount, IsImport, ISEXPORT, "
                          "CreateDateTime is not null from BCStkIssue2");
    ASSERT_EQ(erpHead.size(), 1);
    // The ERP header takes the full range from the remark field. Its SumOfAmount stays at 0.0000
    // although the lines carry amounts, and the creator is written Robot here but ROBOT in the
    // working set.
    EXPECT_EQ(erpHead[0], (QStringList{docno,
                                       QDate::currentDate().toString(Qt::ISODate) + " 00:00:00",
                                       "312",
                                       "0",
                                       kPrefix + "SN0009130 - SN0009135",
                                       "ZM-0001",
                                       "0.0000",
                                       "0",
                                       "0",
                                       "0",
                                       "0",
                                       "0",
                                       "0",
                                       "1",
                                       "0",
                                       "Robot",
                                       "0",
                                       "0",
                                       "0",
                                       "1"}));
    // ... and one line per item, summed over the dockets, numbered from 0.
    const auto erpLines =
        textRows(Db::Erp, "select LineNumber, ItemCode, cast(Qty as char), cast(RemainQty as "
                          "char), cast(IssQty as char), cast(Price as char), cast(Amount as "
                          "char), MyDescription, DepartCode, WHCode, ShelfCode, UnitCode, "
                          "CategoryCode, GroupCode, TypeCode, FormatCode, ITEMNAME, "
                          "cast(SumOfCost as char), cast(OppositeQty as char), TransState, "
                          "IsCancel, ISEXPORT, cast(SUMOFCOST2 as char), Personcode "
                          "from BCStkIssueSub2 order by LineNumber");
    // Six working lines become five, as sand is joined across the dockets: 3 + 7 = 10 at 0.42
    // gives 4.2. A joined line keeps the lot text of its first docket, so 29/02/2567 doesn't
    // appear.
    const QList<QStringList> expectedErp = {
        {"0", "5550000003000", "10.0000", "10.0000", "0.0000", "0.4200", "4.2000", "15/08/2564"},
        {"1", "5550000003001", "3.0000", "3.0000", "0.0000", "0.4800", "1.4400", "15/08/2564"},
        {"2", "5550000003003", "5.0000", "5.0000", "0.0000", "0.5200", "2.6000", "15/08/2564"},
        {"3", "5550000001001", "10.0000", "10.0000", "0.0000", "2.2000", "22.0000", "15/08/2564"},
        {"4", "5550000004000", "2.5000", "2.5000", "0.0000", "38.0000", "95.0000", "15/08/2564"},
    };
    ASSERT_EQ(erpLines.size(), expectedErp.size());
    for (int i = 0; i < expectedErp.size(); ++i) {
        SCOPED_TRACE(i);
        // The first eight columns differ from line to line and are spelled out above; the rest
        // follow from the item or are the same for all.
        EXPECT_EQ(erpLines[i].mid(0, 8), expectedErp[i]);
        const ErpItem& item = erpItem(expectedErp[i][1]);
        const QString s = QString::fromLatin1(item.codes);
        // The department is 312 for all the lines, including the accelerator, which the working
        // set books under 311. The four group codes share one suffix per item behind C, G, T and
        // F.
        EXPECT_EQ(erpLines[i].mid(8),
                  (QStringList{"312", "007", "007", item.unit, "C" + s, "G" + s, "T" + s, "F" + s,
                               QString::fromUtf8(item.name), "0.0000", "0.0000", "0", "0", "0",
                               "0.0000", "ZM-0001"}));
    }
}

// Just after midnight and before 07:00 local time, when the users' date is
// not UTC's: the document date, the lines' date text and times and the ERP
// requisition's creation time are of the local day.
TEST_F(Plant2Issue, ARequisitionSavedBeforeSevenInTheMorningCarriesTheLocalDate) {
    // Both passes use the same databases, so the counter gives each its own docket. The second
    // pull then can't pick up the batch of the first.
    int n = 0;
    for (const QTime at : {QTime(0, 30), QTime(6, 30)}) {
        SCOPED_TRACE(at.toString().toStdString());
        // The clock is declared first in the loop body and therefore goes last, so the shifted
        // time covers the whole pass and ends before the next one sets its own.
        zmtest::LocalClockAt clock(at);
        // If the local and the UTC date were the same, code that used the wrong one would pass
        // too, so the test stops unless they differ.
        ASSERT_TRUE(zmtest::LocalClockAt::datesDiffer());
        // The day is read only after the clock has been set, since both the batch and the expected
        // values have to belong to the shifted day.
        const QDate today = QDate::currentDate();
        const QString docket = QString("SN00097%1").arg(++n);
        addBatch(Plant2Batch{.docketId = "DV00061" + QString::number(n),
                             .docketNum = docket,
                             .date = today,
                             .agg2 = 500});
        QPointer<Plant2IssueWindow> form = open();
        EXPECT_EQ(form->docDateEdit->date(), today);
        const QString docno = form->requisitionNumberEdit->text();
        pull(form, today, today, {docket});
        ASSERT_GT(form->workingLines().rowCount(), 0);
        saveExpectingSuccess(form);
        const QString day = today.toString(Qt::ISODate);
        EXPECT_EQ(textRows(Db::Report, "select cast(docdate as char) from icitems where docno = ?",
                           {docno}),
                  (QList<QStringList>{{day}}));
        // With distinct, lines that agree collapse into one row, so a single line with another
        // date would add a second row and fail the comparison.
        EXPECT_EQ(textRows(Db::Report,
                           "select distinct mydescription, cast(date(last_update) as char) "
                           "from icitems_detail where docno = ?",
                           {docno}),
                  (QList<QStringList>{{today.toString("dd/MM/yyyy"), day}}));
        EXPECT_EQ(textRows(Db::Erp,
                           "select cast(DocDate as char), cast(date(CreateDateTime) as char) "
                           "from BCStkIssue2 where DocNo = ?",
                           {docno}),
                  (QList<QStringList>{{day + " 00:00:00", day}}));
        EXPECT_EQ(
            textRows(Db::Erp,
                     "select distinct cast(DocDate as char) from BCStkIssueSub2 where DocNo = ?",
                     {docno}),
            (QList<QStringList>{{day + " 00:00:00"}}));
    }
}

// Quantities times prices with more than four decimals: the working set keeps
// each line's amount as it is, and the ERP line of the item is their sum
// rounded once, to four decimals, halves to even (1.143675 + 2.668575 =
// 3.81225 -> 3.8122; rounding each line first, or half up, gives 3.8123, two
// decimals 3.81).
TEST_F(Plant2Issue, LineAmountsKeepEveryDecimalAndTheErpSumIsRoundedOnceHalfToEven) {
    // This has to happen before the pull, which computes the amounts. The accelerator has no stock
    // set here, so its cost is based on the last price too.
    dbs().exec(Db::Erp, "update BCItem set LastBuyPrice = 38.1225 where Code = '5550000004000'");
    // The quantity is divided by 1000, so 30 is issued as 0.03 and 70 below as 0.07. At 38.1225
    // these give 1.143675 and 2.668575, neither of them a half at the fourth place, while their
    // sum is one.
    addBatch(Plant2Batch{.docketId = "DV0007001",
                         .docketNum = "SN0009801",
                         .date = QDate(2026, 12, 5),
                         .addmix2 = 30});
    addBatch(Plant2Batch{.docketId = "DV0007002",
                         .docketNum = "SN0009802",
                         .date = QDate(2026, 12, 5),
                         .addmix2 = 70});
    QPointer<Plant2IssueWindow> form = open();
    const QString docno = form->requisitionNumberEdit->text();
    pull(form, QDate(2026, 12, 5), QDate(2026, 12, 5), {"SN0009801", "SN0009802"});
    ASSERT_EQ(form->workingLines().rowCount(), 2);
    saveExpectingSuccess(form);
    // amount keeps all its decimals, but sumofcost is rounded line by line, to 1.1437 and 2.6686.
    // Those add up to 3.8123, so the ERP sum can't be taken from sumofcost. Sorting by docketno
    // works because accelerator lines carry the docket ID.
    EXPECT_EQ(textRows(Db::Report,
                       "select cast(cast(qty as decimal(20,8)) as char), "
                       "cast(cast(amount as decimal(20,8)) as char), "
                       "cast(cast(sumofcost as decimal(20,8)) as char) from icitems_detail "
                       "where docno = ? order by docketno",
                       {docno}),
              (QList<QStringList>{{"0.03000000", "1.14367500", "1.14370000"},
                                  {"0.07000000", "2.66857500", "2.66860000"}}));
    EXPECT_EQ(textRows(Db::Erp,
                       "select ItemCode, cast(Qty as char), cast(Price as char), "
                       "cast(Amount as char) from BCStkIssueSub2 where DocNo = ?",
                       {docno}),
              (QList<QStringList>{{"5550000004000", "0.1000", "38.1225", "3.8122"}}));
}

TEST_F(Plant2Issue, TwoDocketsOfSandGiveTwoWorkingLinesAndOneErpLineAndAnEditedLotIsStored) {
    addBatch(Plant2Batch{.docketId = "DV0005001",
                         .docketNum = "SN0009201",
                         .date = QDate(2026, 12, 3),
                         .agg2 = 10000,
                         .agg4 = 400,
                         .cemt1 = 300});
    addBatch(Plant2Batch{.docketId = "DV0005002",
                         .docketNum = "SN0009202",
                         .date = QDate(2026, 12, 3),
                         .agg2 = 12000,
                         .agg4 = 500});
    // Not picked: listed, but no part of this requisition.
    addBatch(Plant2Batch{.docketId = "DV0005003",
                         .docketNum = "SN0009203",
                         .date = QDate(2026, 12, 3),
                         .agg2 = 9000,
                         .cemt2 = 50});

    QPointer<Plant2IssueWindow> form = open();
    // The dockets are ticked in reverse. The key list keeps that order, but the lines stored
    // further down begin with SN0009201, so the pull sorts the dockets itself.
    pull(form, QDate(2026, 12, 3), QDate(2026, 12, 3), {"SN0009202", "SN0009201"});
    EXPECT_EQ(form->pickedBatchKeys, "'SN0009202','SN0009201'") << "in the order they were ticked";
    // Three materials from the first docket and two from the second; the docket that wasn't picked
    // adds nothing.
    ASSERT_EQ(form->workingLines().rowCount(), 5);

    // The user corrects the lot text of the hybrid cement line in place.
    const int hybrid = rowOf(form->lineGrid, "itemcode", "5550000001001");
    ASSERT_GE(hybrid, 0);
    QTableView* view = form->lineGrid->view();
    // The view's model is one column ahead of the grid's own numbering, hence the + 1. Without it
    // the test would open the neighbouring cell.
    const QModelIndex cell =
        view->model()->index(hybrid, form->lineGrid->columnIndex("lot_no") + 1);
    view->setCurrentIndex(cell);
    view->edit(cell);
    // The editor exists only after edit() has opened it in the cell; a null here means that the
    // cell refused to be edited.
    auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(cell));
    ASSERT_NE(editor, nullptr) << "lot_no is editable";
    editor->setText("LOT-77");
    // setText changes only the editor. Pressing Return makes the delegate pass the text on to the
    // model, from which the save takes it.
    QTest::keyClick(editor, Qt::Key_Return);
    // Other columns stay as computed.
    const QModelIndex qtyCell =
        view->model()->index(hybrid, form->lineGrid->columnIndex("qty") + 1);
    // Quantities decide the costs computed at the pull, so a change in the grid would leave the
    // two out of step; only the lot text is tried as editable here.
    EXPECT_FALSE(view->model()->flags(qtyCell) & Qt::ItemIsEditable);

    saveExpectingSuccess(form);

    // The edit reaches one line only. Sand and stone of the same docket keep the date text, so lot
    // texts are held per line and not per docket.
    EXPECT_EQ(
        textRows(Db::Report, "select itemcode, docketno, lot_no from icitems_detail order by id"),
        (QList<QStringList>{{"5550000003000", "SN0009201", "03/12/2569"},
                            {"5550000003001", "SN0009201", "03/12/2569"},
                            {"5550000001001", "SN0009201", "LOT-77"},
                            {"5550000003000", "SN0009202", "03/12/2569"},
                            {"5550000003001", "SN0009202", "03/12/2569"}}));
    EXPECT_EQ(textRows(Db::Report, "select product_id from icitems"), (QList<QStringList>{{""}}))
        << "no finished product chosen: empty product_id";
    // Sand is 10000 + 12000 = 22000 at 0.42, which is 9240; with the docket that wasn't picked it
    // would be 31000. The edited lot text replaces the date in MyDescription.
    EXPECT_EQ(
        textRows(
            Db::Erp,
            "select LineNumber, ItemCode, cast(Qty as char), cast(Amount as char), MyDescription "
            "from BCStkIssueSub2 order by LineNumber"),
        (QList<QStringList>{{"0", "5550000003000", "22000.0000", "9240.0000", "03/12/2569"},
                            {"1", "5550000003001", "900.0000", "432.0000", "03/12/2569"},
                            {"2", "5550000001001", "300.0000", "660.0000", "LOT-77"}}))
        << "no P1 cement line, and the numbers stay contiguous";
}

// Uses two screens in turn on one requisition number: the first pulls and is closed without
// saving, the second pulls and saves. Only the second may change what was stored before.
TEST_F(Plant2Issue, APullNeverTouchesTheStoredWorkingSetAndOnlyTheNextSaveReplacesIt) {
    addBatch(Plant2Batch{.docketId = "DV0005101",
                         .docketNum = "SN0009301",
                         .date = QDate(2026, 12, 4),
                         .agg1 = 200,
                         .agg2 = 800});

    QPointer<Plant2IssueWindow> first = open();
    const QString docno = first->requisitionNumberEdit->text();
    // A working set stored earlier under the same requisition number (its
    // ERP posting never committed, so the number is still free there).
    const int oldId = storeEarlierWorkingSet(docno);
    // The snapshot includes the ids, so lines that were deleted and written again with the same
    // content would still be noticed.
    const auto stored =
        textRows(Db::Report, "select id, item_id, qty from icitems_detail order by id");

    pull(first, QDate(2026, 12, 4), QDate(2026, 12, 4), {"SN0009301"});
    ASSERT_EQ(first->workingLines().rowCount(), 2);
    EXPECT_EQ(textRows(Db::Report, "select id, item_id, qty from icitems_detail order by id"),
              stored);
    // The pulled lines are not saved: closing asks first.
    dialogs->expect(MsgKind::Confirmation, zm::discardWorkQuestion(first->windowTitle()), zm::Yes);
    first->closeButton->click();
    dialogs->expectDone();
    // Closing only schedules the deletion, so it has to be carried out here before the QPointer
    // can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "closing frees the Plant 2 screen";
    EXPECT_EQ(textRows(Db::Report, "select id, item_id, qty from icitems_detail order by id"),
              stored);
    EXPECT_EQ(count(Db::Report, "select count(*) from icitems where id = ?", {oldId}), 1);

    QPointer<Plant2IssueWindow> second = open();
    // Closing the first screen didn't use up its number, so the second is offered the same one.
    // The rest depends on this: with another number there would be no stored set to replace.
    ASSERT_EQ(second->requisitionNumberEdit->text(), docno);
    pull(second, QDate(2026, 12, 4), QDate(2026, 12, 4), {"SN0009301"});
    saveExpectingSuccess(second);
    const auto header = dbs().rows(Db::Report, "select id from icitems where docno = ?", {docno});
    ASSERT_EQ(header.size(), 1);
    // A new id means that the old header was removed and a fresh one inserted, not updated in
    // place.
    EXPECT_NE(header[0][0].toInt(), oldId);
    // The query reads the whole table without a filter, so lines left over from the earlier set
    // would appear as extra rows with the old item_id.
    EXPECT_EQ(textRows(Db::Report, "select item_id, itemcode from icitems_detail order by id"),
              (QList<QStringList>{{header[0][0].toString(), "5550000003000"},
                                  {header[0][0].toString(), "5550000003003"}}));
}

TEST_F(Plant2Issue,
       DocketsWithoutQuantitiesBuildOnlyTheHeaderAndDocketsWithoutRecordsChangeNothing) {
    addBatch(
        Plant2Batch{.docketId = "DV0005201", .docketNum = "SN0009401", .date = QDate(2026, 12, 5)});
    QPointer<Plant2IssueWindow> form = open();
    // The docket has a record but no quantities. It counts as found, so the header is built, while
    // a material without a quantity gets no line.
    pull(form, QDate(2026, 12, 5), QDate(2026, 12, 5), {"SN0009401"});
    EXPECT_EQ(form->workingHeader().rowCount(), 1);
    EXPECT_EQ(form->workingLines().rowCount(), 0);
    // With a single docket the range names it at both ends and isn't shortened.
    EXPECT_EQ(form->remarkEdit->text(), kPrefix + "SN0009401 - SN0009401");

    // Dockets without a batch record: nothing changes on the screen.
    form->pickedBatchKeys = "'SN0000000'";
    form->remarkEdit->setText("typed");
    form->buildWorkingSet();
    dialogs->expectDone();
    EXPECT_EQ(form->workingHeader().rowCount(), 1);
    EXPECT_EQ(form->sourceRows().rowCount(), 1);
    EXPECT_EQ(form->remarkEdit->text(), "typed");

    // A header without lines may still be saved, and the save uses the header from the first pull,
    // which the fruitless rebuild left in place.
    saveExpectingSuccess(form);
    EXPECT_EQ(count(Db::Report, "select count(*) from icitems"), 1);
    EXPECT_EQ(count(Db::Report, "select count(*) from icitems_detail"), 0);
    // The ERP description is read from the remark field at the time of saving, so the user's own
    // text wins over the one the pull proposed.
    EXPECT_EQ(textRows(Db::Erp, "select MyDescription from BCStkIssue2"),
              (QList<QStringList>{{"typed"}}));
    EXPECT_EQ(count(Db::Erp, "select count(*) from BCStkIssueSub2"), 0);
}

TEST_F(Plant2Issue, WhileAPullRepaintsTheScreenNeitherItsCommandsNorClosingInterfere) {
    addBatch(Plant2Batch{.docketId = "DV0005301",
                         .docketNum = "SN0009501",
                         .date = QDate(2026, 12, 6),
                         .agg2 = 100});
    QPointer<Plant2IssueWindow> form = open();
    // A window that isn't exposed yet may get no paint event at all, and then the function below
    // would not run.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    bool ran = false;
    // Runs when the pull first repaints the window: the paint is the one
    // moment inside a pull where anything else reaches the window.
    FirstBusyPaint firstPaint(form, [&] {
        ran = true;
        EXPECT_TRUE(form->isBusy());
        EXPECT_FALSE(form->saveButton->isEnabled());
        EXPECT_FALSE(form->pullButton->isEnabled());
        EXPECT_FALSE(form->refreshNumbersButton->isEnabled());
        EXPECT_TRUE(form->progressBar->isVisible());
        // click() does nothing on a disabled button. No dialog is queued either, so a save that
        // started here would meet a message without an answer.
        form->saveButton->click();
        // Closing in the middle of a pull would free the window while its own code is still
        // running, so the request must have no effect until the pull is done.
        form->close();
    });
    pull(form, QDate(2026, 12, 6), QDate(2026, 12, 6), {"SN0009501"});
    // If close() had scheduled a deletion, it would happen here and the check after next would
    // find the pointer null. Without this line such a deletion would go unseen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The expectations inside the function count only if it was called, which this confirms.
    EXPECT_TRUE(ran);
    ASSERT_FALSE(form.isNull()) << "closing waits for the pull";
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isBusy());
    EXPECT_TRUE(form->saveButton->isEnabled());
    // The pull finishes its work despite the attempt to close: the docket's sand is there as one
    // line, and the commands are enabled again.
    EXPECT_EQ(form->workingLines().rowCount(), 1);
    EXPECT_EQ(count(Db::Report, "select count(*) from icitems"), 0) << "nothing was saved";
    // The pulled line isn't saved, so closing would ask the user first. Deleting the window
    // directly avoids the question, and the helper's QPointer turns null with it.
    delete form.data();
}

} // namespace
