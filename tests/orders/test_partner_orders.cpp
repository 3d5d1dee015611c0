// Partner order confirmation as the office meets it: the list of partner
// POs, the PO detail, the ERP sale-order picker that confirms, and the
// cancellation; checked in the report database and in what reached LINE and
// Slack.
#include "app/MainWindow.h"
#include "orders/OrdersFixture.h"

#include "data/Posting.h"
#include "orders/PartnerOrderConfirmation.h"
#include "orders/PartnerPurchaseOrderDialog.h"
#include "orders/SaleOrderConfirmationWindow.h"
#include "orders/SaleOrderPicker.h"
#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <future>
#include <iostream>
#include <thread>

using namespace zmtest;
using zm::MsgKind;

namespace {

// Confirms partner POs with ERP sale orders, first through the list, the detail and the picker,
// then by calling the confirmation class directly. A test seeds the report and ERP databases,
// scripts the boxes it expects before the click that raises them, and then reads the stored rows
// through a separate connection. Chat goes through an outbox, so a test lets that settle before it
// looks at what arrived. Rows of this customer code are the ones the picker's search is expected
// to find.
const QString kPartner = QString::fromUtf8("09-พว0001");

// The helpers keep no state of their own. The rows they insert are deleted by the SetUp of the
// next test, so a test needs no cleanup of its own unless it renames a table or creates a trigger.
class PartnerOrders : public OrdersTest {
protected:
    // Without so the PO is unconfirmed: zm_saleorder and zm_user are both null. With so it counts
    // as confirmed by the user "earlier", a name the cancellation test looks for afterwards.
    // zm_update stays unset either way, so a test that needs it fills it in itself.
    void addPartnerPO(const QString& docno, const QString& date, const QVariant& so = {},
                      double total = 24930) {
        dbs().exec(
            Db::Report,
            "insert into plv_purchaseorder (docno, docdate, ordertoarcode, mydescription, "
            "postatus, "
            "totalamount, discountamount, netamount, sorefno, status, zm_saleorder, zm_user) "
            "values (?, ?, ?, ?, 0, ?, 0, ?, ?, 1, ?, ?)",
            {docno, date, kPartner, "สั่งคอนกรีต " + docno, total, total, "PLV-" + docno, so,
             so.isNull() ? QVariant() : QVariant("earlier")});
    }
    // arcode and cancelled serve to make orders the picker's search has to leave out: another
    // customer's, or a cancelled one. The defaults give an order it finds.
    void addErpSaleOrder(const QString& docno, const QString& date, const QString& remark,
                         const QString& arcode = kPartner, int cancelled = 0) {
        // The amounts are fixed and mostly distinct, so a copy that mixes up columns shows: before
        // tax 23299.5327 plus tax 1630.9673 makes 24930.5, while NetAmount is 24930.25. DocDate
        // carries a time of day, although the copy is later compared by its date alone.
        dbs().exec(
            Db::Erp,
            "insert into BCSaleOrder (DocNo, DocDate, ArCode, DueDate, SaleCode, MyDescription, "
            "SOStatus, SumOfItemAmount, AfterDiscount, BeforeTaxAmount, TaxAmount, TotalAmount, "
            "NetAmount, IsCancel) values (?, ?, ?, ?, 'S01', ?, 1, 24930.5, 24930.5, 23299.5327, "
            "1630.9673, 24930.5, 24930.25, ?)",
            {docno, date + " 10:30:00", arcode, QDate::currentDate().addDays(30), remark,
             cancelled});
    }
    // The database works out Amount and NetAmount as quantity times price, so a test gives just
    // the two factors: 12 at 1890.1250 is stored as 22681.5. Placeholders are positional, which is
    // why qty and price are each bound three times.
    void addErpLine(const QString& docno, const QString& item, const QString& name,
                    const QString& qty, const QString& price, const QString& unit = "3") {
        dbs().exec(Db::Erp,
                   "insert into BCSaleOrderSub (DocNo, DocDate, ArCode, MyDescription, ItemCode, "
                   "ItemName, "
                   "Qty, Price, DiscountAmount, Amount, NetAmount, UnitCode, SOStatus, IsCancel) "
                   "values (?, ?, ?, ?, ?, ?, ?, ?, 0, ? * ?, ? * ?, ?, 1, 0)",
                   {docno, today() + " 10:30:00", kPartner, "ขายตาม PO", item, name, qty, price,
                    qty, price, qty, price, unit});
    }

    // Opens the list; the opening shows nothing.
    std::unique_ptr<zm::SaleOrderConfirmationWindow> openList() {
        // Opening the list writes an access log row in the report database and another in the
        // plant database. Tests that count the log rows of a later action therefore delete these
        // first. The caller owns the window, and it closes when the pointer goes out of scope.
        auto window = std::make_unique<zm::SaleOrderConfirmationWindow>();
        window->show();
        return window;
    }

    // Shows picker for po and searches: one row is found.
    void openAndSearch(zm::SaleOrderPicker& picker, const QString& po = "PO6912-0561") {
        // The PO number has to be there before "เลือก", since the question and the stamp both use
        // it. show() returns at once, so the test clicks the buttons itself and needs no modal
        // handler.
        picker.purchaseOrderNumber = po;
        picker.show();
        dialogs->expect(MsgKind::Information, "พบ 1 แถว");
        picker.dateRangeBar->searchButton()->click();
    }

    // The question "เลือก" asks before it confirms so for po, and its answer.
    void expectConfirmQuestion(const QString& so = "SO6912-0011", const QString& po = "PO6912-0561",
                               zm::Button answer = zm::Yes) {
        dialogs->expect(MsgKind::Confirmation, "ยืนยันการเลือก " + so + " ให้กับ PO '" + po + "'",
                        answer);
    }

    // Drives the picker: search (rows expected), choose so, "เลือก", and the
    // answer to the confirmation question.
    int chooseInPicker(QDialog& d, const QString& so, const QString& po, zm::Button answer,
                       int found = 1) {
        // A cast to a reference throws if another dialog is passed in, so the steps below cannot
        // run on the wrong form.
        auto& picker = dynamic_cast<zm::SaleOrderPicker&>(d);
        EXPECT_EQ(picker.purchaseOrderNumber, po);
        dialogs->expect(MsgKind::Information, QString("พบ %1 แถว").arg(found));
        picker.dateRangeBar->searchButton()->click();
        // The row is looked up by number, so the order of the grid does not matter. A missing SO
        // gives -1 and is recorded as a failure; an ASSERT_ macro cannot stand here because the
        // function returns a value.
        const int row = picker.saleOrderGrid->model()->columnValues("docno").indexOf(so);
        EXPECT_GE(row, 0);
        picker.saleOrderGrid->setCurrentRow(row);
        expectConfirmQuestion(so, po, answer);
        // After No the picker shows one more box and stays open, so that box must be scripted too,
        // and the result returned below is not Accepted.
        if (answer == zm::No)
            dialogs->expect(MsgKind::Information, "ยกเลิก");
        picker.chooseButton->click();
        return picker.result();
    }

    // confirmCurrentOrder on the list's row of po, through the detail's "ค้นหา SO",
    // with pickerAction acting on the picker. Returns what the detail showed
    // as the confirmed SO when the picker had closed.
    QString confirmThroughScreens(zm::SaleOrderConfirmationWindow& list, const QString& po,
                                  std::function<int(QDialog&)> pickerAction,
                                  int* pickerResult = nullptr) {
        // Filled from inside the handler, and empty if the detail form was never opened.
        QString shownSo;
        // The handler is entered twice, one call inside the other. The list's button opens the
        // detail, whose "ค้นหา SO" click opens the picker and calls the handler again. When that
        // inner call returns, the outer one goes on and reads what the detail now shows.
        zm::setModalHandler([&](QDialog& d) -> int {
            if (d.objectName() == "PODetailForm") {
                auto& detail = dynamic_cast<zm::PartnerPurchaseOrderDialog&>(d);
                EXPECT_EQ(detail.orderNumberEdit->text(), po);
                detail.findSaleOrderButton->click();
                shownSo = detail.saleOrderEdit->text();
                return d.result();
            }
            if (d.objectName() == "FindSaleOrderForm") {
                const int r = pickerAction(d);
                if (pickerResult)
                    *pickerResult = r;
                return r;
            }
            ADD_FAILURE() << "unexpected dialog " << d.objectName().toStdString();
            return 0;
        });
        // The detail opens for the current row, so the row of po must be selected before the
        // click.
        list.orderGrid->setCurrentRow(list.orderGrid->model()->columnValues("docno").indexOf(po));
        list.confirmButton->click();
        // The handler holds references to locals of this function and must be gone before they
        // are. The reset in TearDown would come too late for that.
        zm::setModalHandler(nullptr);
        return shownSo;
    }

    int count(Db db, const QString& sql, const QVariantList& v = {}) {
        return dbs().scalar(db, sql, v).toInt();
    }
};

// Three POs lie on three successive days. The list opens on today and shows one; the range of
// yesterday and today shows two, and the third stays outside both.
TEST_F(PartnerOrders, ListShowsThePartnerPOsOfTheRangeAndLogsTheOpening) {
    addPartnerPO("PO6912-0561", today(), {}, 1000.25);
    addPartnerPO("PO6912-0562", daysAgo(1), "SO6912-0001", 2000.5);
    addPartnerPO("PO6912-0563", daysAgo(2), {}, 4000);
    auto list = openList();
    dialogs->expectDone();
    EXPECT_EQ(list->dateRangeBar->firstDate(), QDate::currentDate());
    EXPECT_EQ(list->dateRangeBar->secondDate(), QDate::currentDate());
    EXPECT_EQ(list->orderGrid->model()->columnValues("docno"), QVariantList{"PO6912-0561"});
    // One opening gives one row in each database. The two logs name their columns differently:
    // module_name in the report database, log_module in the plant's.
    EXPECT_EQ(dbs().rows(Db::Report,
                         "select username, module_name, app_version, project_log from access_log"),
              (QList<QVariantList>{
                  {"somchai", "ยืนยัน Sale Order", "ZM Build 1.0.0.0", "ZelMoran WinApp"}}));
    EXPECT_EQ(
        count(Db::Plant, "select count(*) from access_log where log_module = 'ยืนยัน Sale Order'"),
        1);

    // Both days of the range count in full, newest first.
    list->dateRangeBar->setDates(QDate::currentDate().addDays(-1), QDate::currentDate());
    list->dateRangeBar->searchButton()->click();
    EXPECT_EQ(list->orderGrid->model()->columnValues("docno"),
              (QVariantList{"PO6912-0561", "PO6912-0562"}));
    // The footer sums the rows in range: 1000.25 + 2000.5 = 3000.75. Had the PO of two days ago
    // slipped in, it would read 7,000.75.
    EXPECT_EQ(list->orderGrid->footerText("totalamount"), "3,000.75");

    QStringList captions;
    for (int i = 0; i < list->orderGrid->columnCount(); ++i)
        captions << list->orderGrid->column(i).caption;
    EXPECT_EQ(captions, (QStringList{"เซลโมราน (SO)", "เลขที่เอกสาร", "วันที่เอกสาร", "รหัสลูกหนี้",
                                     "คำอธิบาย", "SO (ลูกค้า Pelvato)", "ยอดรวม"}));
    const zm::GridColumn& so = list->orderGrid->column(0);
    EXPECT_EQ(so.field, "zm_saleorder");
    EXPECT_EQ(so.textColor, QColor(Qt::red));
    EXPECT_TRUE(so.bold && so.boldHeader);
    EXPECT_EQ(so.backColor.red(), so.backColor.blue()); // grey
    // With the newest first, row 1 is yesterday's PO, the confirmed one of the two.
    EXPECT_EQ(list->orderGrid->cellText(1, "zm_saleorder"), "SO6912-0001");
    EXPECT_EQ(list->orderGrid->cellText(0, "totalamount"), "1,000.25");
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}

// Both ways into the detail, the button and the double click, have to stop at the warning, so the
// same box is scripted once for each.
TEST_F(PartnerOrders, AConfirmedPOIsNotOpenedAgain) {
    addPartnerPO("PO6912-0562", today(), "SO6912-0001");
    auto list = openList();
    // Any dialog that opens is a failure. The handler captures nothing, so it can stay installed
    // until TearDown removes it.
    zm::setModalHandler([](QDialog& d) {
        ADD_FAILURE() << "opened " << d.objectName().toStdString();
        return 0;
    });
    dialogs->expect(MsgKind::Warning, "PO นี้ถูกเลือก so แล้ว หากต้องการยกเลิกให้คลิกขวาแล้วกด ยกเลิกก่อน ");
    list->confirmButton->click();
    dialogs->expect(MsgKind::Warning, "PO นี้ถูกเลือก so แล้ว หากต้องการยกเลิกให้คลิกขวาแล้วกด ยกเลิกก่อน ");
    emit list->orderGrid->rowDoubleClicked(0);
    dialogs->expectDone();
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}

// Follows one confirmation through everything it leaves behind: the PO's stamp, the copies of
// header and lines, the log rows in two databases and one message on each channel.
TEST_F(PartnerOrders, ConfirmationStampsCopiesLogsAndAnnounces) {
    addPartnerPO("PO6912-0561", today());
    dbs().exec(
        Db::Report,
        "insert into plv_purchaseordersub (docno, docdate, itemcode, itemname, qty, price, "
        "discountamount, amount, apcode) values ('PO6912-0561', ?, 'C240', 'คอนกรีต', 12, 1890, 0, "
        "22680, 'PLV01')",
        {today()});
    // Of these three orders the search must report one. The apostrophes in the remark, and in a
    // line's item name below, have to reach the copy unchanged, which fails if a value is pasted
    // into a statement without escaping.
    addErpSaleOrder("SO6912-0011", today(), "ขายตาม PO 'ด่วน'");
    addErpSaleOrder("SO6912-0099", today(), "อื่น", "09-กข0001");       // another customer
    addErpSaleOrder("SO6912-0098", today(), "ยกเลิกแล้ว", kPartner, 1); // cancelled
    addErpLine("SO6912-0011", "2220000000240", "คอนกรีต 240 ksc 'พิเศษ'", "12", "1890.1250");
    addErpLine("SO6912-0011", "1110000000001", "กิ๊ฟล๊อกลวดหนาม", "500", "4.5", "5");

    auto list = openList();
    // Clears what opening the list left behind, so the counts below belong to the confirmation
    // alone.
    dialogs->clear();
    dbs().exec(Db::Report, "delete from access_log");
    dbs().exec(Db::Plant, "delete from access_log");

    // The list's detail tab shows the chosen PO's lines.
    list->tabs->setCurrentWidget(list->lineGrid);
    EXPECT_EQ(list->lineGrid->model()->columnValues("itemcode"), QVariantList{"C240"});
    EXPECT_EQ(list->lineGrid->cellText(0, "apcode"), "PLV01");
    list->tabs->setCurrentWidget(list->orderGrid);

    // -1 tells "the picker was never reached" apart from a rejected dialog (0) and from an empty
    // line grid (0 rows).
    int pickerResult = -1;
    int pickerLines = -1;
    const QString shown = confirmThroughScreens(
        *list, "PO6912-0561",
        [&](QDialog& d) {
            auto& picker = dynamic_cast<zm::SaleOrderPicker&>(d);
            // The picker's detail tab shows the lines of the SO under the cursor.
            dialogs->expect(MsgKind::Information, "พบ 1 แถว");
            picker.dateRangeBar->searchButton()->click();
            picker.tabs->setCurrentWidget(picker.lineGrid);
            pickerLines = picker.lineGrid->rowCount();
            picker.tabs->setCurrentWidget(picker.saleOrderGrid);
            // chooseInPicker searches again and scripts its own "พบ 1 แถว", so that box comes
            // twice in this test.
            return chooseInPicker(d, "SO6912-0011", "PO6912-0561", zm::Yes);
        },
        &pickerResult);
    EXPECT_EQ(pickerLines, 2);
    dialogs->expectDone();
    EXPECT_EQ(pickerResult, QDialog::Accepted);
    EXPECT_EQ(shown, "SO6912-0011"); // the detail read the PO again
    EXPECT_EQ(module->pickedSaleOrder, "SO6912-0011");
    // The list was read again after the detail closed.
    EXPECT_EQ(list->orderGrid->cellText(0, "zm_saleorder"), "SO6912-0011");

    // The age of the stamp is judged by the database's own clock, within a minute, so the test
    // need not know the exact time of the write.
    EXPECT_EQ(dbs().rows(Db::Report,
                         "select zm_saleorder, zm_user, zm_update is not null, "
                         "zm_update >= now() - interval 1 minute from plv_purchaseorder"),
              (QList<QVariantList>{{"SO6912-0011", "somchai", 1, 1}}));
    EXPECT_EQ(dbs().rows(Db::Report, "select username, module_name from access_log"),
              (QList<QVariantList>{{"somchai", "Update SO'SO6912-0011' => PO 'PO6912-0561'"}}));
    EXPECT_EQ(count(Db::Plant, "select count(*) from access_log where log_module = ?",
                    {"Update SO'SO6912-0011' => PO 'PO6912-0561'"}),
              1);

    const QString due = QDate::currentDate().addDays(30).toString("yyyy-MM-dd");
    // Dates are cast to text so that the comparison does not depend on how the driver returns
    // them. The order had a time of 10:30, yet the copy must read as the plain date.
    EXPECT_EQ(
        dbs().rows(
            Db::Report,
            "select docno, cast(docdate as char), arcode, cast(duedate as char), salecode, "
            "mydescription, sostatus, sumofitemamount, afterdiscount, beforetaxamount, taxamount, "
            "totalamount, netamount from zm_saleorder"),
        (QList<QVariantList>{{"SO6912-0011", today(), kPartner, due, "S01", "ขายตาม PO 'ด่วน'", 1,
                              24930.5, 24930.5, 23299.5327, 1630.9673, 24930.5, 24930.25}}));
    // Sorting by item code puts the line that was inserted second first. The amounts follow from
    // the seed: 500 × 4.5 = 2250 and 12 × 1890.125 = 22681.5.
    EXPECT_EQ(
        dbs().rows(
            Db::Report,
            "select docno, cast(docdate as char), arcode, itemcode, itemname, qty, price, amount, "
            "netamount, unitcode, sostatus from zm_saleordersub order by itemcode"),
        (QList<QVariantList>{{"SO6912-0011", today(), kPartner, "1110000000001", "กิ๊ฟล๊อกลวดหนาม",
                              500.0, 4.5, 2250.0, 2250.0, 5, 1},
                             {"SO6912-0011", today(), kPartner, "2220000000240",
                              "คอนกรีต 240 ksc 'พิเศษ'", 12.0, 1890.125, 22681.5, 22681.5, 3, 1}}));

    // The two channels word the message differently: LINE's has quotes round the numbers, Slack's
    // has none. Both are compared letter for letter.
    EXPECT_EQ(lineTexts(),
              QStringList{"ZM ได้เลือก SO: 'SO6912-0011' สำหรับ PO: 'PO6912-0561' เรียบร้อยแล้ว"});
    EXPECT_EQ(slackTexts(),
              QStringList{"ZM ได้เลือก SO: SO6912-0011 สำหรับ PO: PO6912-0561 เรียบร้อยแล้ว"});
    settleChat();
    // An ASSERT, because the next line indexes the list.
    ASSERT_EQ(chat.requests().size(), 2);
    EXPECT_EQ(chat.requests()[0].target, "/api/notify"); // LINE first
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}

// Two ways to end without a confirmation in one visit to the picker: an SO that another PO already
// holds, and a free SO answered with No.
TEST_F(PartnerOrders, AnSOInUseIsRefusedAndNoWritesNothing) {
    addPartnerPO("PO6912-0561", today());
    // This PO is three days old and so not on the opened list. Its SO must still count as used, so
    // the check may not be limited to the POs on screen.
    addPartnerPO("PO6912-0560", daysAgo(3), "SO6912-0011");
    addErpSaleOrder("SO6912-0011", today(), "ขาย");
    addErpSaleOrder("SO6912-0015", today(), "ขาย");
    addErpLine("SO6912-0015", "C280", "คอนกรีต 280", "20", "2050");
    auto list = openList();
    dialogs->clear();
    dbs().exec(Db::Report, "delete from access_log");

    int result = -1;
    confirmThroughScreens(*list, "PO6912-0561", [&](QDialog& d) {
        auto& picker = dynamic_cast<zm::SaleOrderPicker&>(d);
        dialogs->expect(MsgKind::Information, "พบ 2 แถว");
        picker.dateRangeBar->searchButton()->click();
        picker.saleOrderGrid->setCurrentRow(
            picker.saleOrderGrid->model()->columnValues("docno").indexOf("SO6912-0011"));
        // No question is scripted before this warning: a used SO is turned down before the user is
        // asked anything.
        dialogs->expect(MsgKind::Warning, "ไม่สามารถใช้ SO ที่เคยใช้แล้วได้อีกครับ");
        picker.chooseButton->click();
        // The other one, answered No.
        picker.saleOrderGrid->setCurrentRow(
            picker.saleOrderGrid->model()->columnValues("docno").indexOf("SO6912-0015"));
        expectConfirmQuestion("SO6912-0015", "PO6912-0561", zm::No);
        dialogs->expect(MsgKind::Information, "ยกเลิก");
        // A double click on the row has to lead to the same question as the button does.
        emit picker.saleOrderGrid->rowDoubleClicked(picker.saleOrderGrid->currentRow());
        EXPECT_TRUE(picker.isVisible()); // still open
        result = picker.result();
        return result;
    });
    dialogs->expectDone();
    EXPECT_NE(result, QDialog::Accepted);
    // The one stamped PO is PO6912-0560, which was seeded that way.
    EXPECT_EQ(
        count(Db::Report, "select count(*) from plv_purchaseorder where zm_saleorder is not null"),
        1);
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_saleorder"), 0);
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_saleordersub"), 0);
    EXPECT_EQ(count(Db::Report, "select count(*) from access_log"), 0);
    settleChat();
    EXPECT_TRUE(chat.requests().isEmpty());
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}

// Three attempts in a row: on an unconfirmed PO, on a confirmed one answered No, and on the same
// one answered Yes. The first two must leave database and chat untouched.
TEST_F(PartnerOrders, CancellationClearsTheStampOnlyAfterYes) {
    addPartnerPO("PO6912-0561", today());
    addPartnerPO("PO6912-0562", today(), "SO6912-0015");
    // Fills the stamp columns that addPartnerPO leaves null; otherwise the check that the
    // cancellation clears them would pass without it doing anything.
    dbs().exec(Db::Report, "update plv_purchaseorder set zm_update = now(), plv_user = 'plv', "
                           "plv_update = now() where docno = 'PO6912-0562'");
    dbs().exec(Db::Report, "insert into zm_saleorder (docno) values ('SO6912-0015')");
    auto list = openList();
    dialogs->clear();
    dbs().exec(Db::Report, "delete from access_log");
    // Both POs have the same date, so their order in the list is not assumed and each row is
    // looked up.
    const int unconfirmed = list->orderGrid->model()->columnValues("docno").indexOf("PO6912-0561");
    const int confirmed = list->orderGrid->model()->columnValues("docno").indexOf("PO6912-0562");

    list->orderGrid->setCurrentRow(unconfirmed);
    dialogs->expect(MsgKind::Warning, "ต้องระบุso ก่อน", zm::No);
    list->cancelConfirmationAction->trigger();
    // This warning offers Yes and No although there is nothing to cancel, so the set of buttons is
    // checked as well as the text.
    EXPECT_EQ(dialogs->shown().last().buttons, zm::Yes | zm::No);

    list->orderGrid->setCurrentRow(confirmed);
    dialogs->expect(MsgKind::Warning, "ยืนยันการยกเลิก", zm::No);
    list->cancelConfirmationAction->trigger();
    dialogs->expectDone();
    EXPECT_EQ(count(Db::Report,
                    "select count(*) from plv_purchaseorder where zm_saleorder = 'SO6912-0015' "
                    "and plv_user = 'plv'"),
              1);
    EXPECT_EQ(count(Db::Report, "select count(*) from access_log"), 0);
    settleChat();
    EXPECT_TRUE(chat.requests().isEmpty());

    // The confirmed row is still the current one after the No, so the action can be triggered
    // again without selecting it.
    dialogs->expect(MsgKind::Warning, "ยืนยันการยกเลิก", zm::Yes);
    list->cancelConfirmationAction->trigger();
    dialogs->expectDone();
    // Four columns go back to null, while zm_user keeps the name of whoever confirmed.
    EXPECT_EQ(dbs().rows(
                  Db::Report,
                  "select zm_saleorder is null, zm_update is null, plv_user is null, "
                  "plv_update is null, zm_user from plv_purchaseorder where docno = 'PO6912-0562'"),
              (QList<QVariantList>{{1, 1, 1, 1, "earlier"}}));
    EXPECT_EQ(dbs().rows(Db::Report, "select module_name from access_log"),
              (QList<QVariantList>{{"ยกเลิก Sale Order"}}));
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_saleorder"), 1); // the copy stays
    // LINE's text has its spaces in other places than Slack's. The fixture's pattern for
    // cancellations accepts both spellings, so a change of wording has to be made there as well.
    EXPECT_EQ(lineTexts(),
              QStringList{"ZM ยกเลิกSO : 'SO6912-0015' สำหรับ PO: 'PO6912-0562' เรียบร้อยแล้ว"});
    EXPECT_EQ(slackTexts(),
              QStringList{"ZM ยกเลิก SO: SO6912-0015 สำหรับ PO: PO6912-0562 เรียบร้อยแล้ว"});
    // Not read again: the row shows the SO until the next search.
    EXPECT_EQ(list->orderGrid->cellText(confirmed, "zm_saleorder"), "SO6912-0015");
}

// The line copy fails because its table is missing. By then the confirmation has other writes
// behind it, and all of those in the report database must be rolled back.
TEST_F(PartnerOrders, AFailureInsideTheTransactionLeavesNothingBehind) {
    addPartnerPO("PO6912-0561", today());
    addErpSaleOrder("SO6912-0011", today(), "ขาย");
    addErpLine("SO6912-0011", "C240", "คอนกรีต", "12", "1890");
    dbs().exec(Db::Report, "alter table zm_saleordersub rename to zm_saleordersub_away");
    // Asks the server for its own wording of the missing table, so the box can be compared exactly
    // without fixing the text of one server version here.
    QSqlQuery probe(dbs().connection(Db::Report));
    probe.exec("select * from zm_saleordersub");
    const QString message = probe.lastError().databaseText();
    ASSERT_FALSE(message.isEmpty());

    zm::SaleOrderPicker picker;
    openAndSearch(picker);
    expectConfirmQuestion();
    dialogs->expect(MsgKind::Error, message);
    picker.chooseButton->click();
    dialogs->expectDone();
    // Put back before the checks, which may fail: the SetUp of each later test deletes from this
    // table by name.
    dbs().exec(Db::Report, "alter table zm_saleordersub_away rename to zm_saleordersub");

    EXPECT_TRUE(picker.isVisible());
    EXPECT_NE(picker.result(), QDialog::Accepted);
    EXPECT_EQ(count(Db::Report,
                    "select count(*) from plv_purchaseorder where zm_saleorder is not null "
                    "or zm_user is not null or zm_update is not null"),
              0);
    EXPECT_EQ(count(Db::Report, "select count(*) from access_log"), 0);
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_saleorder"), 0);
    // The plant-side log row is outside the report transaction.
    EXPECT_EQ(count(Db::Plant, "select count(*) from access_log"), 1);
    settleChat();
    EXPECT_TRUE(chat.requests().isEmpty());
    EXPECT_FALSE(zm::BusyPointer::isBusy());
    // The connection is usable afterwards, outside any transaction.
    EXPECT_TRUE(module->runOnReport("update plv_purchaseorder set status = 7"));
    EXPECT_EQ(count(Db::Report, "select count(*) from plv_purchaseorder where status = 7"), 1);
}

// Tests the limit on copied lines, and that a second confirmation of the same SO overwrites the
// stored copies and does not add to them.
TEST_F(PartnerOrders,
       ConfirmingAgainAfterACancellationUpdatesTheCopiesInPlaceAndCopiesAThousandLines) {
    addPartnerPO("PO6912-0561", today());
    addErpSaleOrder("SO6912-0011", today(), "ขาย");
    QStringList values;
    // One line more than the limit of 1000. The first arg() fills every %1 and the second every
    // %2, so i = 7 gives item I7, quantity 7, price 10 and amounts of 70.
    for (int i = 1; i <= 1001; ++i)
        values << QString("('SO6912-0011', now(), 'x', 'I%1', 'line', %1, 10, %2, %2, '3', 0)")
                      .arg(i)
                      .arg(i * 10);
    dbs().exec(
        Db::Erp,
        "insert into BCSaleOrderSub (DocNo, DocDate, ArCode, ItemCode, ItemName, Qty, Price, "
        "Amount, NetAmount, UnitCode, IsCancel) values " +
            values.join(','));
    // Each call uses a new picker, as a user coming back later would, and the expected Yes leads
    // to Accepted both times.
    auto confirm = [&] {
        zm::SaleOrderPicker picker;
        openAndSearch(picker);
        expectConfirmQuestion();
        picker.chooseButton->click();
        dialogs->expectDone();
        EXPECT_EQ(picker.result(), QDialog::Accepted);
    };
    confirm();
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_saleordersub"), 1000);

    // Cancelled from the list, then the ERP order changes and is confirmed again.
    {
        // The single PO is the list's current row already, so none is selected. The block closes
        // the list before the second confirmation.
        auto list = openList();
        dialogs->expect(MsgKind::Warning, "ยืนยันการยกเลิก", zm::Yes);
        list->cancelConfirmationAction->trigger();
        dialogs->expectDone();
    }
    dbs().exec(Db::Erp, "update BCSaleOrderSub set Price = 11, ItemName = 'ราคาใหม่'");
    dbs().exec(Db::Erp, "update BCSaleOrder set MyDescription = 'แก้ไขแล้ว'");
    confirm();
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_saleorder"), 1);
    EXPECT_EQ(dbs().scalar(Db::Report, "select mydescription from zm_saleorder").toString(),
              "แก้ไขแล้ว");
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_saleordersub"), 1000);
    // All 1000 rows carry the new price and name, and there are still just 1000, so no row of the
    // first confirmation was left as it was.
    EXPECT_EQ(
        count(Db::Report,
              "select count(*) from zm_saleordersub where price = 11 and itemname = 'ราคาใหม่'"),
        1000);
    EXPECT_EQ(dbs().scalar(Db::Report, "select zm_saleorder from plv_purchaseorder").toString(),
              "SO6912-0011");
}

// The confirmation is committed before anything is sent, so a refusal by the chat services may
// neither undo it nor stop the user with a box.
TEST_F(PartnerOrders, AFailingAnnouncementIsToldWithoutABoxAndWaitsAndTheConfirmationStays) {
    addPartnerPO("PO6912-0561", today());
    addErpSaleOrder("SO6912-0011", today(), "ขาย");
    QStringList told;
    QObject::connect(outbox.box.get(), &zm::ChatOutbox::failed,
                     [&](const QString& t) { told << t; });
    chat.answerWith(401);
    zm::SaleOrderPicker picker;
    openAndSearch(picker);
    expectConfirmQuestion();
    picker.chooseButton->click();
    settleChat();
    dialogs->expectDone(); // no box
    // Both channels refuse; each refusal is told (Slack's too: only a
    // success is a delivery).
    ASSERT_EQ(told.size(), 2);
    // The order in which the two channels fail is not fixed. Sorted, LINE comes before Slack, so
    // the indexes below are certain.
    told.sort();
    EXPECT_TRUE(told[0].startsWith("LINE Notify: HTTP 401")) << told[0].toStdString();
    EXPECT_TRUE(told[1].startsWith("Slack: HTTP 401")) << told[1].toStdString();
    // These texts are meant for the user's eyes, so they may hold neither the token nor the
    // address of the service.
    for (const QString& t : told) {
        EXPECT_FALSE(t.contains("line-token-of-tests"));
        EXPECT_FALSE(t.contains(chat.baseUrl()));
    }
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(dbs().scalar(Db::Report, "select zm_saleorder from plv_purchaseorder").toString(),
              "SO6912-0011");
    EXPECT_EQ(count(Db::Report, "select count(*) from access_log"), 1);
    // Both wait for the credentials to be put right, each tried once.
    const auto waiting = outbox.box->waiting();
    ASSERT_EQ(waiting.size(), 2);
    QStringList texts;
    for (const zm::ChatOutboxEntry& e : waiting)
        texts << e.text;
    // Sorting gives a fixed order here too: the apostrophe of LINE's text comes before the S of
    // Slack's.
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"ZM ได้เลือก SO: 'SO6912-0011' สำหรับ PO: 'PO6912-0561' เรียบร้อยแล้ว",
                                  "ZM ได้เลือก SO: SO6912-0011 สำหรับ PO: PO6912-0561 เรียบร้อยแล้ว"}));
    // The recorder also keeps requests it answered with 401. One text here means that the refused
    // message was not sent a second time.
    EXPECT_EQ(slackTexts(),
              QStringList{"ZM ได้เลือก SO: SO6912-0011 สำหรับ PO: PO6912-0561 เรียบร้อยแล้ว"});
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}

// First the service gives no answer and the picker must not wait for it. Then the outbox is
// replaced, as by a restart, and the two messages must still be there.
TEST_F(PartnerOrders, WithTheChatServiceSilentThePickerIsFreeAtOnceAndNothingIsLost) {
    addPartnerPO("PO6912-0561", today());
    addErpSaleOrder("SO6912-0011", today(), "ขาย");
    zm::MainWindow main;
    // The event loop is run further down, and this timer must not fire in the middle of the
    // measurement.
    main.loginTimer->stop();
    main.attachChatOutbox(outbox.box.get());
    // Each attempt gives up after 300 ms, and the next would follow after a minute. That is far
    // beyond the 5 seconds waited below, so the count of attempts holds at one.
    outbox.box->setRequestTimeout(300);
    outbox.box->setRetryDelays(60000, 60000); // one attempt each, then nothing in flight
    chat.stopAnswering();

    // From the moment the first announcement is queued (after the commit)
    // to the event loop's next turn.
    QElapsedTimer sinceQueued;
    // -1 means that the loop never came round; the ASSERT below tells that apart from a fast 0 ms.
    qint64 freeAfterMs = -1;
    // queued is emitted for both messages, and the clock starts at the first. The zero timer fires
    // when control is back in the event loop. Had the picker waited for an answer, the figure
    // would be about the 300 ms of the timeout, well over the limit of 100.
    QObject::connect(outbox.box.get(), &zm::ChatOutbox::queued, [&] {
        if (sinceQueued.isValid())
            return;
        sinceQueued.start();
        QTimer::singleShot(0, [&] { freeAfterMs = sinceQueued.elapsed(); });
    });
    zm::SaleOrderPicker picker;
    openAndSearch(picker);
    expectConfirmQuestion();
    picker.chooseButton->click();
    // Gives the event loop the turn in which the zero timer fires.
    QCoreApplication::processEvents();
    ASSERT_GE(freeAfterMs, 0);
    EXPECT_LT(freeAfterMs, 100) << "the confirming window waited for the chat service";
    std::cout << "[ figures ] event loop free " << freeAfterMs
              << " ms after the announcement was queued\n";
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_FALSE(picker.isVisible());

    // Both time out; told on the status bar, never in a box.
    auto triedOnceEach = [&] {
        // attempts is 1 and claimedBy is empty once the attempt has ended, so this does not hold
        // while a request is still under way.
        const auto waiting = outbox.box->waiting();
        return waiting.size() == 2 &&
               std::all_of(waiting.begin(), waiting.end(), [](const zm::ChatOutboxEntry& e) {
                   return e.attempts == 1 && e.claimedBy.isEmpty();
               });
    };
    ASSERT_TRUE(waitFor(triedOnceEach, 5000));
    dialogs->expectDone();
    EXPECT_TRUE(main.chatNoticeButton->isVisibleTo(&main));
    // The timeout of 300 ms set above, as the user reads it.
    EXPECT_TRUE(main.chatNoticeButton->text().contains("no answer within 0.3 seconds"))
        << main.chatNoticeButton->text().toStdString();
    EXPECT_EQ(main.chatOutboxButton->text(), "ข้อความแชทรอส่ง 2");

    // The program is closed and started again with the service back. Both
    // requests went out without an answer to services that would post a
    // second one again (LINE Notify, Slack): they may have arrived, so they
    // wait for the user, who sends each once more.
    const QString lineText = "ZM ได้เลือก SO: 'SO6912-0011' สำหรับ PO: 'PO6912-0561' เรียบร้อยแล้ว";
    const QString slackText = "ZM ได้เลือก SO: SO6912-0011 สำหรับ PO: PO6912-0561 เรียบร้อยแล้ว";
    EXPECT_EQ(chat.answered(lineText), 0);
    // The old outbox is destroyed before its successor exists, so two of them never work on the
    // same entries. The new one is made, published through the global pointer and then started on
    // the report connection.
    outbox.box.reset();
    chat.answerWith(200);
    outbox.box = outbox.make();
    zm::chatOutbox = outbox.box.get();
    zm::startChatOutbox(module->reportConnection);
    settleChat();
    // Starting again must send nothing by itself: these two may have been delivered already, and
    // sending them unasked could post them twice.
    EXPECT_EQ(chat.answered(lineText), 0);
    EXPECT_EQ(chat.answered(slackText), 0);
    const auto unconfirmed = outbox.box->waiting();
    ASSERT_EQ(unconfirmed.size(), 2);
    // The loop goes over a copy of the list taken before, so resending an entry does not disturb
    // it.
    for (const zm::ChatOutboxEntry& e : unconfirmed) {
        EXPECT_TRUE(e.unconfirmed);
        EXPECT_TRUE(outbox.box->resendNow(e.id));
    }
    settleChat();
    EXPECT_EQ(chat.answered(lineText), 1);
    EXPECT_EQ(chat.answered(slackText), 1);
    EXPECT_TRUE(outbox.box->waiting().isEmpty());
    dialogs->expectDone();
}

// The SO is checked twice, before the question and again under the named lock. Here the first
// check passes and the second must refuse, as the other side has stamped its PO in between.
TEST_F(PartnerOrders, TwoWorkstationsConfirmingOneSOAtOnceOneWins) {
    addPartnerPO("PO6912-0561", today());
    addPartnerPO("PO6912-0562", today());
    addErpSaleOrder("SO6912-0011", today(), "ขาย");

    zm::SaleOrderPicker picker;
    openAndSearch(picker);

    // The other workstation is in the middle of confirming the same SO for
    // another PO: it holds the confirmation lock and stamps its PO a moment
    // after our first check has passed.
    const int port = dbs().port();
    const QString user = dbs().user(), password = dbs().password(), name = dbs().name(Db::Report);
    // The name comes from the confirmation itself, so both sides compete for the same lock even if
    // the way it is formed changes.
    const QString lock = zm::PartnerOrderConfirmation::confirmationLockName("SO6912-0011");
    std::promise<void> locked;
    std::thread other([&] {
        {
            // A Qt database connection may be used only in the thread that opened it, so the other
            // workstation opens its own under its own name.
            QSqlDatabase db = QSqlDatabase::addDatabase("QMYSQL", "other_workstation");
            db.setHostName("127.0.0.1");
            db.setPort(port);
            db.setUserName(user);
            db.setPassword(password);
            db.setDatabaseName(name);
            db.open();
            QSqlQuery q(db);
            q.prepare("select get_lock(?, 10)");
            q.addBindValue(lock);
            q.exec();
            // Lets the picker go on once the lock is held; without this signal the picker could
            // win the race and the test would prove nothing.
            locked.set_value();
            // Long enough for the picker to pass its first check and be waiting for the lock
            // before the stamp is written.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            // The stamp is written before the lock is released, so whoever gets the lock next is
            // sure to see it.
            q.exec("update plv_purchaseorder set zm_saleorder = 'SO6912-0011' where docno = "
                   "'PO6912-0562'");
            q.prepare("select release_lock(?)");
            q.addBindValue(lock);
            q.exec();
            db.close();
        }
        // Qt wants no query or connection object left when a connection is removed, which is why
        // both live in the inner block that has just ended.
        QSqlDatabase::removeDatabase("other_workstation");
    });
    locked.get_future().wait();
    // The question shows that the first check found the SO free; the warning after it comes from
    // the check under the lock.
    expectConfirmQuestion();
    dialogs->expect(MsgKind::Warning, "ไม่สามารถใช้ SO ที่เคยใช้แล้วได้อีกครับ");
    picker.chooseButton->click();
    other.join();
    dialogs->expectDone();
    EXPECT_EQ(dbs().rows(Db::Report,
                         "select docno from plv_purchaseorder where zm_saleorder = 'SO6912-0011'"),
              (QList<QVariantList>{{"PO6912-0562"}}));
    EXPECT_EQ(count(Db::Report, "select count(*) from access_log"), 0);
    settleChat();
    EXPECT_TRUE(chat.requests().isEmpty());
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}

// Compares the text of the statement without running it. SQL Server puts its limit after select,
// MySQL at the very end, so the dialect changes both ends of the statement.
TEST_F(PartnerOrders, TheLinesStatementTakesTheFirstThousandInEitherDialect) {
    module->erpConnection.setProvider(zm::Provider::SQLServer);
    const QString tsql = zm::PartnerOrderConfirmation::linesStatement();
    EXPECT_TRUE(tsql.startsWith("select TOP (1000) roworder, docno,"));
    EXPECT_TRUE(tsql.endsWith("order by docdate desc"));
    // Also puts the connection back to MySQL, the dialect of the databases these tests run on.
    module->erpConnection.setProvider(zm::Provider::MySQL);
    const QString mysql = zm::PartnerOrderConfirmation::linesStatement();
    EXPECT_TRUE(mysql.startsWith("select roworder, docno,"));
    EXPECT_TRUE(mysql.endsWith("order by docdate desc LIMIT 1000"));
    for (const QString& sql : {tsql, mysql})
        EXPECT_TRUE(sql.contains(" from BCSaleOrderSub where IsCancel = 0 "));
}

// Records, for every box, whether a confirmation still held its transaction
// or its SO's named lock while the box waited; the boxes are answered by the
// scripted dialogs.
class WatchingDialogs : public zm::Dialogs {
public:
    // Takes the place of the scripted dialogs for as long as it lives, and keeps a reference to
    // them, so they must outlive it.
    WatchingDialogs(zmtest::ScriptedDialogs& inner, QString lockName)
        : inner_(inner), lockName_(std::move(lockName)) {
        zm::Dialogs::install(this);
    }
    // Hands the scripted dialogs back, so that no box can reach this object after it is gone.
    ~WatchingDialogs() override { zm::Dialogs::install(&inner_); }
    zm::Button message(zm::MsgKind kind, const QString& text, zm::Buttons buttons) override {
        if (zm::Posting::isOpen())
            heldWhileShown << "posting: " + text;
        // is_free_lock gives 1 when nobody holds the lock, whichever connection asks, so the
        // question can come from the test's own. Any other answer is recorded. A PO lock or
        // transaction held while a box waits would block other workstations until the user
        // answers.
        if (dbs().scalar(Db::Report, "select is_free_lock(?)", {lockName_}).toInt() != 1)
            heldWhileShown << "lock: " + text;
        // Passed on after the checks, so the scripted expectations still decide the answer and
        // still notice an unexpected box.
        return inner_.message(kind, text, buttons);
    }
    zm::InputAnswer input(const QString& c, const QString& p, const QString& d) override {
        return inner_.input(c, p, d);
    }
    QString saveFileName(const QString& t, const QString& s, const QString& f,
                         const QString& d) override {
        return inner_.saveFileName(t, s, f, d);
    }
    QStringList heldWhileShown;

private:
    zmtest::ScriptedDialogs& inner_;
    QString lockName_;
};

// Two boxes that arise inside a confirmation, one on a refusal and one on a failing plant log,
// must both be held back until lock and transaction are released.
TEST_F(PartnerOrders, NoBoxWaitsWhileTheConfirmationHoldsItsLockOrItsTransaction) {
    addPartnerPO("PO6912-0561", today());
    addPartnerPO("PO6912-0562", today());
    addErpSaleOrder("SO6912-0011", today(), "ขาย");
    WatchingDialogs watching(*dialogs,
                             zm::PartnerOrderConfirmation::confirmationLockName("SO6912-0011"));

    // Another workstation stamps the SO between the first check and the one
    // under the lock: the warning comes after the lock was released.
    {
        zm::SaleOrderPicker picker;
        openAndSearch(picker);
        // The observer is called inside the click, when the posting begins. By then the first
        // check has passed, so the stamp it writes is met by the second one. It writes through the
        // test's connection and is thus not part of the posting.
        zm::Posting::setObserver([](const char* where, zm::Posting&) {
            if (qstrcmp(where, "begin") == 0)
                dbs().exec(Db::Report, "update plv_purchaseorder set zm_saleorder = "
                                       "'SO6912-0011' where docno = 'PO6912-0562'");
        });
        expectConfirmQuestion();
        dialogs->expect(MsgKind::Warning, "ไม่สามารถใช้ SO ที่เคยใช้แล้วได้อีกครับ");
        picker.chooseButton->click();
        // Removed before the second half; otherwise it would stamp the other PO again and that
        // confirmation would be refused too.
        zm::Posting::setObserver(nullptr);
        dialogs->expectDone();
    }
    dbs().exec(Db::Report, "update plv_purchaseorder set zm_saleorder = null");

    // The plant's access log fails inside the confirmation: its box comes
    // after the confirmation was committed and its lock released.
    dbs().exec(Db::Plant, "rename table access_log to access_log_off");
    {
        zm::SaleOrderPicker picker;
        openAndSearch(picker);
        expectConfirmQuestion();
        // Only the start of the text is compared, since the rest depends on what the server says
        // about the missing table.
        dialogs->expectPrefix(MsgKind::Error, "Error");
        picker.chooseButton->click();
        dialogs->expectDone();
        EXPECT_EQ(picker.result(), QDialog::Accepted);
    }
    // Put back for the tests that follow, whose SetUp deletes from this table.
    dbs().exec(Db::Plant, "rename table access_log_off to access_log");
    // Compared with an empty list and not just by its size, so a failure prints which box came too
    // early.
    EXPECT_EQ(watching.heldWhileShown, QStringList());
    EXPECT_EQ(dbs()
                  .scalar(Db::Report, "select zm_saleorder from plv_purchaseorder where docno = "
                                      "'PO6912-0561'")
                  .toString(),
              "SO6912-0011");
    // Just the second confirmation left a log row; the refused one left none.
    EXPECT_EQ(count(Db::Report, "select count(*) from access_log"), 1);
}

// Another confirmation and a refresh of its lines, delivered by the event loop
// during a confirmation whose last statement is refused: nothing of the
// refused one stays; the other one follows when it ended, in full.
TEST_F(PartnerOrders, OtherWorkDuringAConfirmationNeitherJoinsNorBreaksIt) {
    addPartnerPO("PO6912-0561", today());
    addPartnerPO("PO6912-0562", today());
    addErpSaleOrder("SO6912-0011", today(), "ขาย");
    addErpLine("SO6912-0011", "2220000000240", "คอนกรีต", "3", "2000");
    zm::SaleOrderPicker saving;
    saving.purchaseOrderNumber = "PO6912-0561";
    zm::SaleOrderPicker other;
    other.purchaseOrderNumber = "PO6912-0562";
    // Both pickers ask questions at moments the event loop decides, so the boxes are not scripted
    // one by one: each is answered Yes and the texts are looked at afterwards.
    dialogs->allowAny(zm::Yes);
    for (zm::SaleOrderPicker* p : {&saving, &other}) {
        p->show();
        p->dateRangeBar->searchButton()->click();
    }
    dbs().exec(Db::Report, "update plv_purchaseorder set zm_saleorder = null");
    // The trigger makes the insert of the first line fail with a known message, after the earlier
    // statements of the confirmation have gone through.
    QSqlQuery trigger(dbs().connection(Db::Report));
    ASSERT_TRUE(trigger.exec("create trigger zm_refuse_lines before insert on zm_saleordersub "
                             "for each row signal sqlstate '45000' set message_text = "
                             "'refused: last statement'"));
    bool refreshed = false;
    // Arranged before the click: the other picker's choice and the refresh of its lines are
    // delivered while that click is still at work.
    auto during = otherChoiceAndRefresh(other, refreshed);
    const int before = int(dialogs->shown().size());
    saving.chooseButton->click();
    during.stop();
    ASSERT_TRUE(during.delivered());
    EXPECT_TRUE(refreshed);
    ASSERT_FALSE(dialogs->texts().isEmpty());
    EXPECT_TRUE(dialogs->texts().last().contains("refused: last statement"));
    // None at all: the first confirmation was rolled back, and the other one, though already asked
    // for, has not started yet.
    EXPECT_EQ(count(Db::Report, "select count(*) from plv_purchaseorder where zm_saleorder is not "
                                "null"),
              0);
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_saleorder"), 0);
    EXPECT_EQ(count(Db::Report, "select count(*) from access_log"), 0);
    EXPECT_GT(int(dialogs->shown().size()), before);

    // The trigger goes before the event loop runs, because the waiting confirmation starts in that
    // turn and has to copy its line into the same table.
    ASSERT_TRUE(trigger.exec("drop trigger zm_refuse_lines"));
    QCoreApplication::processEvents();
    // The SO now belongs to the other PO, which is possible only because the failed attempt left
    // no stamp behind.
    EXPECT_EQ(dbs()
                  .scalar(Db::Report, "select docno from plv_purchaseorder where zm_saleorder = "
                                      "'SO6912-0011'")
                  .toString(),
              "PO6912-0562");
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_saleorder"), 1);
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_saleordersub"), 1);
    EXPECT_EQ(count(Db::Report, "select count(*) from access_log"), 1);
    EXPECT_EQ(other.result(), QDialog::Accepted);
}

// The confirmation without a screen: a plain request in, what it stored out;
// the SO's header is the request's, its lines the ERP's.
TEST_F(PartnerOrders, TheConfirmationAloneStoresTheRequestsHeaderAndTheErpLines) {
    addPartnerPO("PO6912-0561", today());
    addPartnerPO("PO6912-0562", today());
    addErpSaleOrder("SO6912-0011", today(), "ขาย");
    addErpLine("SO6912-0011", "2220000000240", "คอนกรีต 240", "12", "1890.125");
    addErpLine("SO6912-0011", "1110000000001", "กิ๊ฟล๊อกลวดหนาม", "500", "4.5", "5");
    dbs().exec(Db::Report, "delete from access_log");
    dbs().exec(Db::Plant, "delete from access_log");

    // Header and user differ on purpose from what the ERP and the login hold: salesperson S02
    // against S01, status 2 against 1, total 100.25 against 24930.5. The stored row therefore
    // shows which source was used.
    zm::PartnerOrderConfirmationRequest request;
    request.saleOrder = "SO6912-0011";
    request.purchaseOrder = "PO6912-0561";
    request.userName = "wichai";
    request.header = {{"docno", "SO6912-0011"},
                      {"docdate", QDateTime(QDate(2026, 12, 1), QTime(10, 30))},
                      {"arcode", kPartner},
                      {"duedate", QDateTime(QDate(2026, 12, 31), QTime(8, 0))},
                      {"salecode", "S02"},
                      {"mydescription", "ตามที่ตกลง 'ด่วน'"},
                      {"sostatus", 2},
                      {"sumofitemamount", "100.5"},
                      {"afterdiscount", "100.25"},
                      {"beforetaxamount", "93.6916"},
                      {"taxamount", "6.5584"},
                      {"totalamount", "100.25"},
                      {"netamount", "100.2"}};
    zm::PartnerOrderConfirmation confirmation;
    const zm::PartnerOrderConfirmationResult result = confirmation.run(request);
    EXPECT_FALSE(result.saleOrderInUse);
    EXPECT_EQ(result.linesCopied, 2);
    // Without a screen a failing plant log is reported in this field, and it is the caller who
    // decides whether to show a box.
    EXPECT_TRUE(confirmation.plantLogFailure.isEmpty());

    // The second PO is listed as well, to show that the stamp touched no row but the one asked
    // for.
    EXPECT_EQ(
        dbs().rows(Db::Report, "select docno, coalesce(zm_saleorder, '-'), coalesce(zm_user, '-') "
                               "from plv_purchaseorder order by docno"),
        (QList<QVariantList>{{"PO6912-0561", "SO6912-0011", "wichai"}, {"PO6912-0562", "-", "-"}}));
    // The dates come from the request with a time of day and are stored as plain dates; the
    // amounts given as text come back as numbers.
    EXPECT_EQ(dbs().rows(Db::Report,
                         "select docno, cast(docdate as char), arcode, cast(duedate as char), "
                         "salecode, mydescription, sostatus, sumofitemamount, afterdiscount, "
                         "beforetaxamount, taxamount, totalamount, netamount from zm_saleorder"),
              (QList<QVariantList>{{"SO6912-0011", "2026-12-01", kPartner, "2026-12-31", "S02",
                                    "ตามที่ตกลง 'ด่วน'", 2, 100.5, 100.25, 93.6916, 6.5584, 100.25,
                                    100.2}}));
    // The request carries no lines at all, so these can come only from the ERP order, quantity and
    // price as seeded.
    EXPECT_EQ(dbs().rows(Db::Report,
                         "select docno, itemcode, qty, price, unitcode from zm_saleordersub "
                         "order by itemcode"),
              (QList<QVariantList>{{"SO6912-0011", "1110000000001", 500.0, 4.5, 5},
                                   {"SO6912-0011", "2220000000240", 12.0, 1890.125, 3}}));
    const QString logged = "Update SO'SO6912-0011' => PO 'PO6912-0561'";
    EXPECT_EQ(count(Db::Report, "select count(*) from access_log where module_name = ?", {logged}),
              1);
    EXPECT_EQ(count(Db::Plant, "select count(*) from access_log where log_module = ?", {logged}),
              1);

    // The same SO for the other PO: refused under the lock, nothing stored.
    request.purchaseOrder = "PO6912-0562";
    const zm::PartnerOrderConfirmationResult again = confirmation.run(request);
    EXPECT_TRUE(again.saleOrderInUse);
    EXPECT_EQ(again.linesCopied, 0);
    EXPECT_EQ(
        count(Db::Report, "select count(*) from plv_purchaseorder where zm_saleorder is not null"),
        1);
    EXPECT_EQ(count(Db::Report, "select count(*) from access_log"), 1);
    // The announcements are the picker's, after the commit: none here.
    settleChat();
    EXPECT_TRUE(chat.requests().isEmpty());
}

} // namespace
