// Production order intake: the list of copied purchase orders, the ERP PO
// picker that copies one for the partner, the delete, the detail and the
// partner's sale order behind it; checked in the report database and in what
// reached LINE and Slack.
#include "orders/OrdersFixture.h"

#include "data/Posting.h"
#include "orders/PartnerSaleOrderDialog.h"
#include "orders/ProductionOrderCopy.h"
#include "orders/ProductionOrderDelete.h"
#include "orders/ProductionOrderDialog.h"
#include "orders/ProductionOrderWindow.h"
#include "orders/PurchaseOrderCopyPicker.h"
#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimer>

using namespace zmtest;
using zm::MsgKind;

namespace {

// The picker tests rely on this code being the one whose orders the picker lists. An order seeded
// with another supplier stays out of the search result.
const QString kSupplier = QString::fromUtf8("01-พว0001");
const QString kLongCode = "12345678901234567890"; // wider than the copy's item code column

// Seeds ERP orders and drives the picker through the list. The tests then compare what arrived in
// the report database with what was seeded in the ERP.
class ProductionOrders : public OrdersTest {
protected:
    // The amounts agree with each other: 57400.5 less 400.25 is 57000.25. The date gets a time of
    // day, so a copy that shows just the date has dropped the time. The values are bound, which
    // lets a remark contain quotes.
    void addErpPO(const QString& docno, const QString& date, const QString& remark,
                  const QString& supplier = kSupplier, int cancelled = 0) {
        dbs().exec(
            Db::Erp,
            "insert into BCPurchaseOrder (DocNo, DocDate, ApCode, OrderToArCode, MyDescription, "
            "PoStatus, SOREFNO, TotalAmount, DiscountAmount, NetAmount, IsCancel) "
            "values (?, ?, ?, '09-พว0001', ?, 1, 'REF-1', 57400.5, 400.25, 57000.25, ?)",
            {docno, date + " 09:15:00", supplier, remark, cancelled});
    }
    // Binds qty three times, for Qty, RemainQty and the amount, so "10" gives 10 * 125.5 = 1255.
    // The line's date is a separate argument from the header's, which lets a test show which of
    // the two ends up in the copy. The supplier is kSupplier whatever the header was given.
    void addErpPOLine(const QString& docno, const QString& item, const QString& qty,
                      const QString& date) {
        dbs().exec(Db::Erp,
                   "insert into BCPurchaseOrderSub (DocNo, DocDate, ApCode, ItemCode, ItemName, "
                   "MyDescription, "
                   "Qty, RemainQty, Price, DiscountAmount, Amount, SOREFNO, IsCancel) "
                   "values (?, ?, ?, ?, 'เหล็กเส้น \"DB12\"', 'สั่งผลิต', ?, ?, 125.5, 0, ? * 125.5, "
                   "'REF-1', 0)",
                   {docno, date + " 00:00:00", kSupplier, item, qty, qty, qty});
    }
    // Table and condition are pasted into the statement as they are, so pass literals from the
    // test and no outside values.
    QVariant erpRoworder(const QString& table, const QString& where) {
        return dbs().scalar(Db::Erp, "select roworder from " + table + " where " + where);
    }

    // Opens the picker from the list's "เพิ่ม", copies docno and returns the
    // picker's result.
    int copyThroughList(zm::ProductionOrderWindow& list, const QString& docno, int found = 1,
                        const QString& errorPrefix = {}) {
        // Neither Accepted nor Rejected, so a handler that was not called cannot pass for a picker
        // that was closed.
        int result = -1;
        // The handler plays the user while the picker is open. It captures locals by reference, so
        // it must not outlive this call.
        zm::setModalHandler([&](QDialog& d) -> int {
            // The cast to a reference throws if another kind of dialog opens, so the wrong screen
            // cannot go unnoticed.
            auto& picker = dynamic_cast<zm::PurchaseOrderCopyPicker&>(d);
            // Each message is announced before the click that raises it, because the click does
            // not return until the message has been answered.
            dialogs->expect(MsgKind::Information, QString("พบ %1 แถว").arg(found));
            picker.dateRangeBar->searchButton()->click();
            // If docno is not among the rows found, indexOf gives -1 and no listed row is
            // selected.
            picker.orderGrid->setCurrentRow(
                picker.orderGrid->model()->columnValues("DocNO").indexOf(docno));
            dialogs->expect(MsgKind::Confirmation, "ยืนยันการเลือก", zm::Yes);
            if (!errorPrefix.isEmpty())
                dialogs->expectPrefix(MsgKind::Error, errorPrefix);
            picker.chooseButton->click();
            result = picker.result();
            return result;
        });
        // The click runs the handler above to its end, so result is already set when it returns.
        list.addButton->click();
        // Takes the handler away before the locals it refers to go out of scope.
        zm::setModalHandler(nullptr);
        return result;
    }

    int count(Db db, const QString& sql) { return dbs().scalar(db, sql).toInt(); }
};

// Two copies dated today are already stored when the list opens, so the zero rows before the
// search come from the list not having read yet, not from an empty table.
TEST_F(ProductionOrders, TheListIsEmptyUntilSearchAndTheToolHeaderOpensThePicker) {
    dbs().exec(
        Db::Report,
        "insert into zm_purchaseorder (docno, docdate, ordertoarcode, mydescription, postatus, "
        "totalamount, discountamount, netamount, status) values "
        "('PO6912-0201', ?, 'x', 'a', 0, 1000, 0, 900.5, 0), ('PO6912-0202', ?, 'x', 'b', 0, 500, "
        "0, 400, 0)",
        {today(), today()});
    zm::ProductionOrderWindow list;
    list.show();
    EXPECT_EQ(list.orderGrid->rowCount(), 0);
    list.dateRangeBar->searchButton()->click();
    EXPECT_EQ(list.orderGrid->rowCount(), 2);
    // The footer adds the net amounts: 900.5 + 400 = 1300.5, shown with a thousands separator and
    // two decimals.
    EXPECT_EQ(list.orderGrid->footerText("netamount"), "1,300.50");
    QStringList captions;
    for (int i = 0; i < list.orderGrid->columnCount(); ++i)
        captions << list.orderGrid->column(i).caption;
    EXPECT_EQ(captions, (QStringList{"เซลโมราน (SO)", "PO Ref", "เลขที่เอกสาร", "วันที่เอกสาร",
                                     "รหัสลูกหนี้", "คำอธิบาย", "ยอดรวม"}));
    EXPECT_TRUE(list.orderGrid->column(0).bold);

    QStringList opened;
    // Serves both buttons. The cast confirms that each opens the picker, and the picker is
    // cancelled without a search, so choosing has no row to work on.
    zm::setModalHandler([&](QDialog& d) -> int {
        opened << d.objectName();
        auto& picker = dynamic_cast<zm::PurchaseOrderCopyPicker&>(d);
        picker.chooseButton->click(); // nothing listed: nothing asked
        picker.cancelButton->click();
        return d.result();
    });
    list.toolsHeaderButton->click();
    EXPECT_EQ(opened, QStringList{"FindPOOrderForm"});
    list.addButton->click();
    EXPECT_EQ(opened.size(), 2);
    dialogs->expectDone();
    // No message at all was shown, which also covers the list's own search: unlike the picker, it
    // does not report how many rows it found.
    EXPECT_TRUE(dialogs->shown().isEmpty());
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}

TEST_F(ProductionOrders, ACopyStoresHeaderAndLinesAndAsksThePartnerForItsSO) {
    // Of these three orders the picker may find one. The second belongs to another supplier and
    // the third is cancelled, and copyThroughList expects a count of 1 by default.
    addErpPO("PO6912-0201", today(), "สั่งวัสดุ 'เสารั้ว'");
    addErpPO("PO6912-0003", today(), "ทราย", "01-ทร0001");
    addErpPO("PO6912-0209", today(), "ยกเลิก", kSupplier, 1);
    // The lines are five days older than the header, so a copied line dated today can only have
    // taken the header's date.
    addErpPOLine("PO6912-0201", "2220000000240", "10", daysAgo(5));
    addErpPOLine("PO6912-0201", kLongCode, "20", daysAgo(5));
    addErpPOLine("PO6912-0201", "1110000000002", "30", daysAgo(5));
    zm::ProductionOrderWindow list;
    list.show();
    EXPECT_EQ(copyThroughList(list, "PO6912-0201"), QDialog::Accepted);
    dialogs->expectDone();
    // The copied number is also left in the module, where it can be read after the picker has
    // closed.
    EXPECT_EQ(module->intakeOrderNumber, "PO6912-0201");
    EXPECT_EQ(list.orderGrid->model()->columnValues("docno"),
              QVariantList{"PO6912-0201"}); // read again

    // The ERP database assigns this number, so it is read back instead of being written into the
    // expectation.
    const QVariant roworder = erpRoworder("BCPurchaseOrder", "DocNo = 'PO6912-0201'");
    // The two conditions come back as 1 when true: the partner's SO is still null, and the update
    // time lies within the last minute. A new copy starts at status 0 under the name of the
    // signed-in user.
    EXPECT_EQ(dbs().rows(Db::Report,
                         "select roworder, docno, cast(docdate as char), ordertoarcode, "
                         "mydescription, postatus, "
                         "totalamount, discountamount, netamount, sorefno, status, zm_saleorder is "
                         "null, zm_user, "
                         "zm_update >= now() - interval 1 minute from zm_purchaseorder"),
              (QList<QVariantList>{{roworder, "PO6912-0201", today(), "09-พว0001", "สั่งวัสดุ 'เสารั้ว'",
                                    1, 57400.5, 400.25, 57000.25, "REF-1", 0, 1, "somchai", 1}}));
    // Every line arrived, dated with the header's date; the too-long code as
    // far as the column holds it.
    EXPECT_EQ(
        dbs().rows(Db::Report,
                   "select docno, cast(docdate as char), itemcode, itemname, qty, amount, apcode, "
                   "sorefno from zm_purchaseordersub order by qty"),
        (QList<QVariantList>{{"PO6912-0201", today(), "2220000000240", "เหล็กเส้น \"DB12\"", 10.0,
                              1255.0, kSupplier, "REF-1"},
                             {"PO6912-0201", today(), kLongCode.left(15), "เหล็กเส้น \"DB12\"", 20.0,
                              2510.0, kSupplier, "REF-1"},
                             {"PO6912-0201", today(), "1110000000002", "เหล็กเส้น \"DB12\"", 30.0,
                              3765.0, kSupplier, "REF-1"}}));
    // Both sides are joined in order of quantity, so equal strings mean that each copied line kept
    // the roworder of its own ERP line, not merely that the same numbers occur.
    EXPECT_EQ(dbs().scalar(Db::Report,
                           "select group_concat(roworder order by qty) from zm_purchaseordersub"),
              dbs().scalar(Db::Erp,
                           "select group_concat(roworder order by qty) from BCPurchaseOrderSub"));

    // The two services get different texts. LINE's has the number in single quotes and ends in a
    // double quote, Slack's has neither, so one text cannot serve for both.
    const QString lineText = "ZM ได้เพิ่ม 'PO6912-0201' เข้าในระบบแล้ว กรุณาระบุ SO\"";
    const QString slackText = "ZM ได้เพิ่ม PO6912-0201 เข้าในระบบแล้ว กรุณาระบุ SO";
    EXPECT_EQ(lineTexts(), QStringList{lineText});
    EXPECT_EQ(slackTexts(), QStringList{slackText});
    EXPECT_TRUE(lineTexts().value(0).endsWith('"'));
    EXPECT_FALSE(slackTexts().value(0).endsWith('"'));
    EXPECT_EQ(count(Db::Report, "select count(*) from access_log"), 0);

    // The context menu sends the announcement again.
    chat.clear();
    // Both menu actions work on the current row. As the chat was just cleared, what is counted
    // below comes from the actions alone.
    list.orderGrid->setCurrentRow(0);
    list.sendLineAction->trigger();
    list.sendSlackAction->trigger();
    EXPECT_EQ(lineTexts(), QStringList{lineText});
    EXPECT_EQ(slackTexts(), QStringList{slackText});
    dialogs->expectDone();
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}

// Copies once, changes both sides by hand, then copies again. What the partner filled in must
// survive, and what belongs to the ERP must be taken over anew.
TEST_F(ProductionOrders, CopyingAgainUpdatesInPlaceAndKeepsStatusAndTheSO) {
    addErpPO("PO6912-0201", today(), "ครั้งแรก");
    addErpPOLine("PO6912-0201", "A1", "10", today());
    addErpPOLine("PO6912-0201", "A2", "20", today());
    zm::ProductionOrderWindow list;
    list.show();
    EXPECT_EQ(copyThroughList(list, "PO6912-0201"), QDialog::Accepted);
    // Sorted by id so that the rows can be compared by position after the second copy. Ids that
    // changed would mean the lines had been deleted and inserted again.
    const auto idsBefore =
        dbs().rows(Db::Report, "select id, roworder from zm_purchaseordersub order by id");
    const QVariant headerId = dbs().scalar(Db::Report, "select id from zm_purchaseorder");
    // The partner answers; the ERP order changes.
    dbs().exec(Db::Report, "update zm_purchaseorder set status = 2, zm_saleorder = 'SP6912-0007', "
                           "zm_update = now() - interval 1 day, zm_user = 'old'");
    dbs().exec(Db::Erp, "update BCPurchaseOrder set MyDescription = 'แก้ไข', NetAmount = 60000");
    // Changes the two existing lines to quantities 11 and 21. The third line is added afterwards
    // and so keeps its 30.
    dbs().exec(Db::Erp, "update BCPurchaseOrderSub set Qty = Qty + 1, ItemName = 'ใหม่'");
    addErpPOLine("PO6912-0201", "A3", "30", today());
    // Lets the first copy's announcement arrive before the clear. Otherwise it could land later
    // and be counted with the second copy's.
    settleChat();
    chat.clear();

    EXPECT_EQ(copyThroughList(list, "PO6912-0201"), QDialog::Accepted);
    dialogs->expectDone();
    // Id, status and the partner's SO are as before, while remark, amount and user are new. The
    // update time was set back a day above, so the last column is 1 only if the second copy wrote
    // it.
    EXPECT_EQ(dbs().rows(Db::Report,
                         "select id, status, zm_saleorder, mydescription, netamount, zm_user, "
                         "zm_update >= now() - interval 1 minute from zm_purchaseorder"),
              (QList<QVariantList>{{headerId, 2, "SP6912-0007", "แก้ไข", 60000.0, "somchai", 1}}));
    const auto lines = dbs().rows(
        Db::Report, "select id, roworder, qty, itemname from zm_purchaseordersub order by id");
    // The checks below index into this list, so the test has to stop here if a line is missing or
    // was stored twice.
    ASSERT_EQ(lines.size(), 3);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(lines[i][0], idsBefore[i][0]); // the same rows, updated
        EXPECT_EQ(lines[i][1], idsBefore[i][1]);
        EXPECT_EQ(lines[i][3].toString(), "ใหม่");
    }
    EXPECT_EQ(lines[0][2].toDouble(), 11.0);
    EXPECT_EQ(lines[2][2].toDouble(), 30.0);
    // An updating copy is announced too, and just once.
    EXPECT_EQ(lineTexts().size(), 1);
}

// The line table is renamed away, so the header can be written and the failure comes with the
// lines. That is the case in which a half-stored copy could be left behind.
TEST_F(ProductionOrders, ACopyFailureUndoesTheHeaderAndKeepsTheFinderOpenForAnotherTry) {
    addErpPO("PO6912-0201", today(), "สั่ง");
    addErpPOLine("PO6912-0201", "A1", "10", today());
    dbs().exec(Db::Report, "alter table zm_purchaseordersub rename to zm_purchaseordersub_away");
    // Asks the server for its own message about the missing table, so that the expected text does
    // not depend on the database name or the server's wording.
    QSqlQuery probe(dbs().connection(Db::Report));
    probe.exec("select * from zm_purchaseordersub");
    const QString message = probe.lastError().databaseText();
    // An empty text would be a prefix of anything, and the error expectation below would then
    // prove nothing.
    ASSERT_FALSE(message.isEmpty());
    zm::ProductionOrderWindow list;
    list.show();
    // These start with values that fail the checks at the end, so a handler that stops early
    // cannot let the test pass.
    int headersAfterFailure = -1;
    bool closedAfterFailure = true;
    QVariantList rowsAfterFailure;
    zm::setModalHandler([&](QDialog& d) -> int {
        auto& picker = dynamic_cast<zm::PurchaseOrderCopyPicker&>(d);
        dialogs->expect(MsgKind::Information, "พบ 1 แถว");
        picker.dateRangeBar->searchButton()->click();
        picker.orderGrid->setCurrentRow(0);
        dialogs->expect(MsgKind::Confirmation, "ยืนยันการเลือก", zm::Yes);
        dialogs->expectPrefix(MsgKind::Error, message);
        picker.chooseButton->click();
        // Read straight after the failed choice, while the handler is still running, because the
        // second try closes the picker and would hide the difference.
        closedAfterFailure = !picker.isVisible() || picker.result() == QDialog::Accepted;
        rowsAfterFailure = picker.orderGrid->model()->columnValues("DocNO");
        headersAfterFailure = count(Db::Report, "select count(*) from zm_purchaseorder");

        // The cause put right, the same rows copy at the second try.
        dbs().exec(Db::Report,
                   "alter table zm_purchaseordersub_away rename to zm_purchaseordersub");
        // No second search and no new row selection: the picker still holds its rows and the
        // current one, so a confirmation is the one message expected here.
        dialogs->expect(MsgKind::Confirmation, "ยืนยันการเลือก", zm::Yes);
        picker.chooseButton->click();
        return picker.result();
    });
    list.addButton->click();
    zm::setModalHandler(nullptr);
    dialogs->expectDone();
    // Messages in order: 0 is the count of rows found, 1 the confirmation, 2 the error. This
    // compares the whole text, where the expectation above compared the beginning.
    EXPECT_EQ(dialogs->shown()[2].text, message);
    EXPECT_FALSE(closedAfterFailure);
    EXPECT_EQ(rowsAfterFailure, QVariantList{"PO6912-0201"});
    EXPECT_EQ(headersAfterFailure, 0); // the header written before the failure is undone
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_purchaseordersub"), 1);
    EXPECT_EQ(list.orderGrid->model()->columnValues("docno"), QVariantList{"PO6912-0201"});
    EXPECT_EQ(lineTexts().size(), 1); // announced once, after the stored copy
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}

TEST_F(ProductionOrders, DeleteTakesHeaderAndLinesTogetherAndLeavesACopyWithoutLines) {
    dbs().exec(
        Db::Report,
        "insert into zm_purchaseorder (docno, docdate, ordertoarcode, mydescription, postatus, "
        "totalamount, discountamount, netamount, status) values "
        "('PO-WITH', ?, 'x', 'a', 0, 1, 0, 1, 0), ('PO-BARE', ?, 'x', 'b', 0, 1, 0, 1, 0)",
        {today(), daysAgo(1)});
    dbs().exec(Db::Report,
               "insert into zm_purchaseordersub (docno, itemcode, qty, roworder) values "
               "('PO-WITH', 'A', 1, 1), ('PO-WITH', 'B', 2, 2), ('PO-OTHER', 'C', 3, 3)");
    zm::ProductionOrderWindow list;
    list.show();
    // PO-BARE is dated yesterday, so the range has to reach back a day for both copies to be
    // listed.
    list.dateRangeBar->setDates(QDate::currentDate().addDays(-1), QDate::currentDate());
    list.dateRangeBar->searchButton()->click();
    // The rows are picked by position below, so the order must be certain before anything is
    // deleted.
    ASSERT_EQ(list.orderGrid->model()->columnValues("docno"), (QVariantList{"PO-WITH", "PO-BARE"}));

    // PO-BARE has no lines. Even when confirmed, its delete changes neither the table nor the
    // list, and no further message follows.
    list.orderGrid->setCurrentRow(1);
    dialogs->expect(MsgKind::Confirmation, "ยืนยันการลบ", zm::Yes);
    list.deleteButton->click();
    dialogs->expectDone();
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_purchaseorder"), 2);
    EXPECT_EQ(list.orderGrid->rowCount(), 2);

    list.orderGrid->setCurrentRow(0);
    dialogs->expect(MsgKind::Confirmation, "ยืนยันการลบ", zm::No);
    list.deleteButton->click();
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_purchaseordersub"), 3);

    // A copy added meanwhile elsewhere does not appear: the list is not read again.
    dbs().exec(
        Db::Report,
        "insert into zm_purchaseorder (docno, docdate, ordertoarcode, mydescription, postatus, "
        "totalamount, discountamount, netamount, status) "
        "values ('PO-NEW', ?, 'x', 'c', 0, 1, 0, 1, 0)",
        {today()});
    dialogs->expect(MsgKind::Confirmation, "ยืนยันการลบ", zm::Yes);
    list.deleteButton->click();
    dialogs->expectDone();
    EXPECT_EQ(dbs().rows(Db::Report, "select docno from zm_purchaseorder order by docno"),
              (QList<QVariantList>{{"PO-BARE"}, {"PO-NEW"}}));
    // The line of PO-OTHER has no header here and must stay, since the delete is bound to the
    // number of the chosen order.
    EXPECT_EQ(dbs().rows(Db::Report, "select docno from zm_purchaseordersub"),
              (QList<QVariantList>{{"PO-OTHER"}}));
    // PO-NEW is dated today and would fall in the range, so its absence shows that the deleted row
    // was taken out of the grid without another query.
    EXPECT_EQ(list.orderGrid->model()->columnValues("docno"), QVariantList{"PO-BARE"});
    // Waits first, so that a message sent late would still be seen by the check that nothing went
    // out.
    settleChat();
    EXPECT_TRUE(chat.requests().isEmpty());
    EXPECT_EQ(count(Db::Report, "select count(*) from access_log"), 0);
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}

TEST_F(ProductionOrders, TheDetailShowsTheCopyAndOpensThePartnersSaleOrder) {
    dbs().exec(
        Db::Report,
        "insert into zm_purchaseorder (docno, docdate, ordertoarcode, mydescription, postatus, "
        "totalamount, discountamount, netamount, status, zm_saleorder) values "
        "('PO6912-0201', ?, '09-พว0001', 'สั่งวัสดุ', 0, 57400.5, 0, 57400.5, 0, 'SP6912-0007'), "
        "('PO6912-0202', ?, '09-พว0001', 'รอ', 0, 10, 0, 10, 0, null)",
        {today(), today()});
    dbs().exec(
        Db::Report,
        "insert into zm_purchaseordersub (docno, docdate, itemcode, itemname, qty, price, amount, "
        "apcode, roworder) values ('PO6912-0201', ?, 'A1', 'เหล็ก', 2, 10, 20, 'AP', 1)",
        {today()});
    dbs().exec(
        Db::Report,
        "insert into plv_saleorder (docno, docdate, arcode, mydescription, totalamount) values "
        "('SP6912-0007', ?, '09-ZM0001', 'ขายให้ ZM', 1234.5)",
        {today()});
    // The net amounts, 19.5 + 5 = 24.5, differ from the amounts, 20 + 5 = 25, so the footer
    // checked below can be told apart from a sum of the wrong column.
    dbs().exec(
        Db::Report,
        "insert into plv_saleordersub (docno, docdate, arcode, itemcode, itemname, qty, price, "
        "amount, netamount) values ('SP6912-0007', ?, '09-ZM0001', 'A1', 'เหล็ก', 2, 10, 20, 19.5), "
        "('SP6912-0007', ?, '09-ZM0001', 'A2', 'ลวด', 1, 5, 5, 5)",
        {today(), today()});
    zm::ProductionOrderWindow list;
    list.show();
    list.dateRangeBar->searchButton()->click();

    QStringList opened;
    QStringList fields;
    // The handler is entered again from within itself: the click on the detail's button opens the
    // partner's sale order while the detail's call is still running. The detail's fields are read
    // before that click, so they come first in the list.
    zm::setModalHandler([&](QDialog& d) -> int {
        opened << d.objectName();
        if (auto* detail = dynamic_cast<zm::ProductionOrderDialog*>(&d)) {
            fields << detail->orderNumberEdit->text() << detail->customerCodeEdit->text()
                   << detail->orderDateEdit->text() << detail->totalAmountEdit->text()
                   << detail->remarkEdit->text() << detail->saleOrderEdit->text()
                   << QString::number(detail->lineGrid->rowCount());
            detail->viewButton->click();
        } else if (auto* plv = dynamic_cast<zm::PartnerSaleOrderDialog*>(&d)) {
            fields << plv->poNumberEdit->text() << plv->orderNumberEdit->text()
                   << plv->customerCodeEdit->text() << plv->totalAmountEdit->text()
                   << plv->remarkEdit->text() << QString::number(plv->lineGrid->rowCount())
                   << plv->lineGrid->footerText("netamount");
        }
        return d.result();
    });
    // Both copies have the same date, so the row is looked up by number and not assumed by
    // position.
    list.orderGrid->setCurrentRow(
        list.orderGrid->model()->columnValues("docno").indexOf("PO6912-0201"));
    list.viewButton->click();
    const QString date = QDate::currentDate().toString("dd/MM/yyyy");
    EXPECT_EQ(opened, (QStringList{"ZMPODetailForm", "PLVDetailForm"}));
    // The first seven values are the detail's, up to its line count of 1. The other seven are the
    // partner's sale order, which shows its number in both the PO and the order field.
    EXPECT_EQ(fields, (QStringList{"PO6912-0201", "09-พว0001", date, "57,400.50", "สั่งวัสดุ",
                                   "SP6912-0007", "1", "SP6912-0007", "SP6912-0007", "09-ZM0001",
                                   "1,234.50", "ขายให้ ZM", "2", "24.50"}));

    // Without the partner's SO, "เรียกดู" in the detail opens nothing.
    opened.clear();
    list.orderGrid->setCurrentRow(
        list.orderGrid->model()->columnValues("docno").indexOf("PO6912-0202"));
    list.viewButton->click();
    EXPECT_EQ(opened, QStringList{"ZMPODetailForm"});
    dialogs->expectDone();
}

// Another copy and a refresh of its lines, delivered by the event loop during
// a copy whose last statement is refused: nothing of the refused copy stays;
// the other copy follows when it ended, in full.
TEST_F(ProductionOrders, OtherWorkDuringACopyNeitherJoinsNorBreaksIt) {
    addErpPO("PO6912-0201", today(), "a");
    addErpPOLine("PO6912-0201", "3330000000001", "10", today());
    addErpPO("PO6912-0202", today(), "b");
    addErpPOLine("PO6912-0202", "3330000000002", "20", today());
    // Messages of two pickers can mix here, so no fixed order is expected and every question is
    // answered with yes.
    dialogs->allowAny(zm::Yes);
    zm::PurchaseOrderCopyPicker saving;
    zm::PurchaseOrderCopyPicker other;
    // Both pickers are searched and have their row selected beforehand, so a click on the choose
    // button is all that either still needs.
    for (auto [picker, docno] : {std::pair{&saving, "PO6912-0201"}, {&other, "PO6912-0202"}}) {
        picker->show();
        picker->dateRangeBar->searchButton()->click();
        picker->orderGrid->setCurrentRow(
            picker->orderGrid->model()->columnValues("DocNO").indexOf(docno));
    }
    // The trigger refuses the insert of a line. The order has just one line, so the header is
    // already written when the copy fails.
    QSqlQuery trigger(dbs().connection(Db::Report));
    ASSERT_TRUE(trigger.exec("create trigger zm_refuse_copy before insert on zm_purchaseordersub "
                             "for each row signal sqlstate '45000' set message_text = "
                             "'refused: last statement'"));
    bool refreshed = false;
    auto during = otherChoiceAndRefresh(other, refreshed);
    saving.chooseButton->click();
    during.stop();
    // If nothing had been delivered during the copy, the checks that follow would pass without
    // having tested anything.
    ASSERT_TRUE(during.delivered());
    EXPECT_TRUE(refreshed);
    EXPECT_TRUE(dialogs->texts().last().contains("refused: last statement"));
    // Zero covers both orders: the refused header is undone, and the other picker's copy has not
    // been stored yet either.
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_purchaseorder"), 0);
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_purchaseordersub"), 0);

    // The trigger has to go before the events run, or it would refuse the postponed copy as well.
    ASSERT_TRUE(trigger.exec("drop trigger zm_refuse_copy"));
    // Runs the other copy, which was waiting for the first to end.
    QCoreApplication::processEvents();
    EXPECT_EQ(dbs().rows(Db::Report, "select docno from zm_purchaseorder"),
              (QList<QVariantList>{{"PO6912-0202"}}));
    EXPECT_EQ(dbs().rows(Db::Report, "select docno, itemcode from zm_purchaseordersub"),
              (QList<QVariantList>{{"PO6912-0202", "3330000000002"}}));
}

// The copy without a screen: the request's header and the ERP's lines of
// its PO are stored; a second copy updates them in place.
TEST_F(ProductionOrders, TheCopyAloneStoresTheRequestsHeaderAndTheErpLines) {
    addErpPO("PO6912-0201", today(), "สั่ง");
    addErpPOLine("PO6912-0201", "A1", "10", daysAgo(3));
    addErpPOLine("PO6912-0201", "A2", "20", daysAgo(3));
    addErpPO("PO6912-0202", today(), "อื่น");
    addErpPOLine("PO6912-0202", "B1", "5", today());

    // The header differs from the ERP row on purpose, in roworder, date, remark, amounts and
    // reference. Finding these values stored shows that the header comes from the request, while
    // the lines are read from the ERP.
    zm::ProductionOrderCopyRequest request;
    request.purchaseOrder = "PO6912-0201";
    request.userName = "wichai";
    request.header = {{"roworder", 77},
                      {"DocNO", "PO6912-0201"},
                      {"Docdate", QDateTime(QDate(2026, 12, 2), QTime(9, 15))},
                      {"OrderToArCode", "09-พว0001"},
                      {"MyDescription", "ตามคำขอ 'ด่วน'"},
                      {"PoStatus", 1},
                      {"TotalAmount", "1000.5"},
                      {"DiscountAmount", "0.5"},
                      {"NetAmount", "1000"},
                      {"SOREFNO", "REF-9"}};
    // Two of the three seeded lines, as B1 belongs to another order.
    EXPECT_EQ(zm::ProductionOrderCopy().run(request).linesCopied, 2);
    const auto header = "select roworder, docno, cast(docdate as char), ordertoarcode, "
                        "mydescription, postatus, totalamount, discountamount, netamount, "
                        "sorefno, status, zm_user from zm_purchaseorder";
    EXPECT_EQ(dbs().rows(Db::Report, header),
              (QList<QVariantList>{{77, "PO6912-0201", "2026-12-02", "09-พว0001", "ตามคำขอ 'ด่วน'",
                                    1, 1000.5, 0.5, 1000.0, "REF-9", 0, "wichai"}}));
    // The lines carry the header's date, not their own.
    EXPECT_EQ(dbs().rows(Db::Report, "select docno, cast(docdate as char), itemcode, qty from "
                                     "zm_purchaseordersub order by itemcode"),
              (QList<QVariantList>{{"PO6912-0201", "2026-12-02", "A1", 10.0},
                                   {"PO6912-0201", "2026-12-02", "A2", 20.0}}));

    // Copied again with a changed header: the same rows, updated.
    dbs().exec(Db::Report, "update zm_purchaseorder set status = 2, zm_saleorder = 'SP-1'");
    // Only the request changes, not the ERP order, so the new remark can have come from nowhere
    // else.
    request.header["MyDescription"] = "แก้ไข";
    request.userName = "somsri";
    EXPECT_EQ(zm::ProductionOrderCopy().run(request).linesCopied, 2);
    EXPECT_EQ(
        dbs().rows(Db::Report,
                   "select mydescription, status, zm_saleorder, zm_user from zm_purchaseorder"),
        (QList<QVariantList>{{"แก้ไข", 2, "SP-1", "somsri"}}));
    EXPECT_EQ(count(Db::Report, "select count(*) from zm_purchaseordersub"), 2);
    settleChat();
    EXPECT_TRUE(chat.requests().isEmpty()) << "the announcement is the picker's";
}

// The delete without a screen: the header row and the given line rows of
// its number, nothing else.
TEST_F(ProductionOrders, TheDeleteAloneTakesTheHeaderAndTheGivenLines) {
    dbs().exec(
        Db::Report,
        "insert into zm_purchaseorder (docno, docdate, ordertoarcode, mydescription, postatus, "
        "totalamount, discountamount, netamount, status) values "
        "('PO-A', ?, 'x', 'a', 0, 1, 0, 1, 0), ('PO-B', ?, 'x', 'b', 0, 1, 0, 1, 0)",
        {today(), today()});
    dbs().exec(Db::Report,
               "insert into zm_purchaseordersub (docno, itemcode, qty, roworder) values "
               "('PO-A', 'A', 1, 1), ('PO-A', 'B', 2, 2), ('PO-A', 'C', 3, 3), "
               "('PO-B', 'D', 4, 4)");
    const QVariant id =
        dbs().scalar(Db::Report, "select id from zm_purchaseorder where docno = 'PO-A'");
    // Collects a mixed choice: A and B are lines of PO-A, D is a line of PO-B, and C of PO-A is
    // left out.
    QStringList lineIds;
    for (const auto& r : dbs().rows(Db::Report, "select id from zm_purchaseordersub where itemcode "
                                                "in ('A', 'B', 'D') order by id"))
        lineIds << r[0].toString();

    // D's id is given too, but it is not a line of PO-A.
    const zm::ProductionOrderDeleteResult result =
        zm::ProductionOrderDelete().run({id, "PO-A", lineIds});
    EXPECT_EQ(result.headersDeleted, 1);
    // Three ids were given and two rows went: an id counts only if its row also carries the
    // order's number.
    EXPECT_EQ(result.linesDeleted, 2);
    EXPECT_EQ(dbs().rows(Db::Report, "select docno from zm_purchaseorder"),
              (QList<QVariantList>{{"PO-B"}}));
    // C stays although its header is gone, so the delete does not sweep up the remaining lines of
    // the number. The caller has to pass the id of each line that should go.
    EXPECT_EQ(dbs().rows(Db::Report, "select itemcode from zm_purchaseordersub order by itemcode"),
              (QList<QVariantList>{{"C"}, {"D"}}));
}

} // namespace
