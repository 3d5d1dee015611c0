// The Plant 2 goods receipt (Plant2ReceiptWindow) as a user meets it: the screen opens
// with its numbers and default orders, the real batch picker pulls dockets,
// and the save posts them all or nothing.
#include "ReceiptFixture.h"

#include "app/MainCommands.h"
#include "core/DocNumbers.h"
#include "core/KeyList.h"
#include "data/PickerChoices.h"
#include "data/Sql.h"
#include "receipt/Plant2ReceiptWindow.h"
#include "receipt/PurchaseOrderPicker.h"
#include "receipt/SupplierPicker.h"
#include "support/LocalClock.h"
#include "support/PostingObserver.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>

#include <cstring>

#include <memory>
#include <stdexcept>

using namespace rt;
using zm::SandTab;
using zm::Stone2Tab;
using zm::StoneTab;

namespace {

// Shared start for the plain Plant 2 tests. It adds to ReceiptTest a way to open the window, one
// docket whose quantities the expected figures are worked from, and the ERP's own answer for the
// next sand number.
class Plant2Receipt : public ReceiptTest {
protected:
    // Checking the dialogs straight after the window is made catches a box shown while the default
    // orders and numbers load. Without that check, such a box would be blamed on the test's next
    // step.
    zm::Plant2ReceiptWindow* open() {
        auto* f = openScreen<zm::Plant2ReceiptWindow>();
        dialogs->expectDone();
        return f;
    }

    // The docket of the worked examples: sand 1000 + 200, stone 3/4 2000,
    // stone 3/8 500, in two batches.
    static void workedDocket(const QString& id = "DV0000001", const QString& num = "SN0000001") {
        // The quantities run stone 3/8, first sand, second sand, stone 3/4. The two batches differ
        // only in the first sand, 600 and 400, so a pull that read one batch twice would give 1400
        // or 1000 of sand in place of 1200.
        addBatch(id, num, 250, 600, 100, 1000);
        addBatch(id, num, 250, 400, 100, 1000);
    }

    // Asks the same database function that numbers the sand tab. Asking does not use a number up:
    // the tests call this before opening the window and expect the window to show the same value.
    static QString sandNumber() { return dbs().scalar(Db::Erp, "select Get_GRDocno()").toString(); }
};

} // namespace

// Follows one docket from the opened screen to the stored rows of both databases. The order
// matters: expected numbers are read first, screen values are checked before the pull and again
// after it, and the tables are read only after the save.
TEST_F(Plant2Receipt, CompleteSaveWritesTheWorkedExamplesIntoEveryTable) {
    workedDocket();
    const QString sandDoc = sandNumber();
    // An assertion that stops the test, because each later document number is built from this one.
    // It holds only while the ERP has no earlier receipt in the same series, so the tables must
    // start empty.
    ASSERT_TRUE(sandDoc.endsWith("-0001")) << sandDoc.toStdString();
    // The first seven characters are the series and its dash, as in "GR6701-", and the running
    // number follows. Sand takes 0001, stone 3/4 one more and stone 3/8 two more.
    const QString stoneDoc = sandDoc.left(7) + "0002";
    const QString stone2Doc = sandDoc.left(7) + "0003";

    auto* form = open();
    EXPECT_EQ(form->objectName(), "GRForm");
    EXPECT_EQ(form->windowTitle(), u("รับวัตถุดิบ"));
    EXPECT_EQ(form->tab(SandTab)->docNumber(), sandDoc);
    EXPECT_EQ(form->tab(StoneTab)->docNumber(), stoneDoc);
    EXPECT_EQ(form->tab(Stone2Tab)->docNumber(), stone2Doc);
    // Default orders: the open lines of the installation's suppliers.
    EXPECT_EQ(form->tab(SandTab)->supplierName(), kSandName);
    EXPECT_EQ(form->tab(SandTab)->poNumber(), kSandPO);
    EXPECT_EQ(form->tab(StoneTab)->poNumber(), kStonePO);
    EXPECT_EQ(form->tab(Stone2Tab)->itemCode(), "5550000003003");
    // This is the remaining quantity of the sand order line before anything is pulled. It is
    // compared as displayed text, so the thousands separator and the two decimals are part of the
    // expectation.
    EXPECT_EQ(child<QLineEdit>(form, "TxtSandRemainQty")->text(), "5,000.00");
    EXPECT_EQ(child<QLineEdit>(form, "TxtSandWH")->text(), u("007/คลัง 2"));
    EXPECT_EQ(child<QComboBox>(form, "CboSandUnit")->currentText(), u("กิโลกรัม"));
    EXPECT_EQ(form->tab(SandTab)->order().orderNumber, kSandPO);
    EXPECT_EQ(form->tab(Stone2Tab)->order().categoryCode, "C04");

    // The pull goes through the real picker, and both batches of the docket fold into one line per
    // tab. That is why each count below is 1 and not 2.
    pull(form, {"DV0000001"});
    dialogs->expectDone();
    ASSERT_EQ(form->tab(SandTab)->lineCount(), 1);
    ASSERT_EQ(form->tab(StoneTab)->lineCount(), 1);
    ASSERT_EQ(form->tab(Stone2Tab)->lineCount(), 1);
    // The pull already takes the line off the displayed remainder, 5000 - 1200 = 3800, though the
    // ERP row still holds 5000 until the save.
    EXPECT_EQ(child<QLineEdit>(form, "TxtSandRemainQty")->text(), "3,800.00");
    EXPECT_EQ(form->tab(SandTab)->remark(), "'DV0000001'");
    // Sand is 1200 at 500.00, which is 600,000.00, less 2.22 % or 13,320.00, leaving 586,680.00.
    // The stone footer on the next line shows 635233.6449 cut to the two decimals of the display,
    // while the tables keep four.
    EXPECT_EQ(form->tab(SandTab)->grid()->footerText("Amount"), "586,680.00");
    EXPECT_EQ(form->tab(StoneTab)->grid()->footerText("Amount_before_vat"), "635,233.64");

    // A successful save destroys the window, so form must not be used after it. QPointer turns
    // null when the object dies, which makes the destruction something the test can check.
    QPointer<zm::Plant2ReceiptWindow> alive(form);
    save(form);
    // A window released through deleteLater lives until its DeferredDelete event is delivered. The
    // test body does not return to the main event loop, so it delivers that event by hand before
    // looking at the pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "the screen closes after a successful save";

    const QString today = zm::formatSqlDate(QDate::currentDate());
    const QString todayTime = today + " 00:00:00";
    // An SQL expression used in place of a column name, since the exact creation time cannot be
    // known beforehand. It gives 'now' for a stamp at most 600 seconds old, and allows 5 seconds
    // the other way for clocks that differ slightly.
    const QString created = "case when timestampdiff(second, CreateDateTime, now()) between -5 and "
                            "600 then 'now' else 'other' end";

    // The working table: every column of the three lines.
    struct Line {
        // The rows below fill these fields by position and all of them are strings, so the
        // compiler will not notice two swapped values. Keep this order and the order of the
        // initialisers the same.
        QString item, name, doc, qty, total, apcode, tax, unitPrice, priceBeforeVat, before, after,
            beforeVat, word, discount, loadTime;
    };
    // Prices include 7 % tax. Stone 3/4 is 2000 x 350 = 700000, less 2.9 % or 20300, which gives
    // 679700. Dividing by 1.07 leaves 635233.6449 before tax, and the difference, 44466.3551, is
    // the tax. The unit price before tax is taken from the undiscounted price: 350 / 1.07 =
    // 327.1028.
    const Line lines[] = {
        {"5550000003000", u("ทรายหยาบ"), sandDoc, "1200.0000", "586680.0000", kSandAp, "38380.9346",
         "500.0000", "467.2897", "5000.0000", "3800.0000", "548299.0654", "2.22%", "13320.0000",
         "<null>"},
        {"5550000003001", u("หิน 3/4"), stoneDoc, "2000.0000", "679700.0000", kStoneAp, "44466.3551",
         "350.0000", "327.1028", "10000.0000", "8000.0000", "635233.6449", "2.9%", "20300.0000",
         todayTime},
        {"5550000003003", u("หิน 3/8"), stone2Doc, "500.0000", "200000.0000", kStoneAp, "13084.1121",
         "400.0000", "373.8318", "10000.0000", "9500.0000", "186915.8879", "", "0.0000", todayTime},
    };
    ASSERT_EQ(count(Db::Plant, "GRItems"), 3);
    for (const Line& l : lines) {
        // The sand line belongs to the sand order, and both stone lines share the one stone order,
        // where the item code tells them apart.
        const QString po = l.item == "5550000003000" ? kSandPO : kStonePO;
        // In this table Price holds the line's total, the same figure as Amount, and the price of
        // one unit is in UnitPrice and Price_after_vat. Anyone changing the insert has to keep
        // that difference, because the invoice lines use Price for the unit price.
        expectRow(Db::Plant, "GRItems", "ItemCode = ?", {l.item},
                  {{"DocketNum", "SN0000001"},
                   {"ItemName", l.name},
                   {"GRDocNo", l.doc},
                   {"Qty", l.qty},
                   {"UnitCode", "1"},
                   {"Price", l.total},
                   {"Amount", l.total},
                   {"MyDescription", u("แพล้นท์ 2 DP SN0000001")},
                   {"FinisGoodRef", "2220000000240"},
                   {"PODocNo", po},
                   {"DocDate", today},
                   {"UnitName", u("กิโลกรัม")},
                   {"Price_before_vat", l.priceBeforeVat},
                   {"Price_after_vat", l.unitPrice},
                   {"Apcode", l.apcode},
                   {"TaxAmount", l.tax},
                   {"WHCode", "007"},
                   {"SHCode", "007"},
                   {"UnitPrice", l.unitPrice},
                   {"Before_RemainQty", l.before},
                   {"After_RemainQty", l.after},
                   {"Amount_before_vat", l.beforeVat},
                   {"Amount_after_vat", l.total},
                   {"MixDesign", "2220000000240"},
                   {"DiscountWord", l.word},
                   {"DiscountAmount", l.discount},
                   {"LoadTime", l.loadTime}});
    }

    // One AP invoice per tab.
    ASSERT_EQ(count(Db::Erp, "BCAPINVOICE"), 3);
    // The header's totals are the discounted amounts with tax, while AfterDiscount and
    // BeforeTaxAmount leave the tax out. For sand, 548299.0654 + 38380.9346 = 586680.0000, so the
    // three figures must agree to the fourth decimal.
    for (const Line& l : lines)
        expectRow(Db::Erp, "BCAPINVOICE", "DocNo = ?", {l.doc},
                  {{"DocDate", todayTime},
                   {"TaxType", "1"},
                   {"ApCode", l.apcode},
                   {"DepartCode", "<null>"},
                   {"DueDate", todayTime},
                   {"MyDescription", u("แพล้นท์ 2 DP SN0000001")},
                   {"BillType", "1"},
                   {"SumOfItemAmount", l.total},
                   {"AfterDiscount", l.beforeVat},
                   {"BeforeTaxAmount", l.beforeVat},
                   {"TaxAmount", l.tax},
                   {"TotalAmount", l.total},
                   {"NetDebtAmount", l.total},
                   {"HomeAmount", l.total},
                   {"BillBalance", l.total},
                   {"GLFormat", "GR"},
                   {created, "now"},
                   {"CreatorCode", "Robot"},
                   {"IsCompleteSave", "1"},
                   {"GRIRBillStatus", "1"},
                   {"GLStartPosting", "1"}});

    // The invoice lines, with the group's codes and last price.
    const QString dmy = zm::dmyText(QDate::currentDate());
    // 6516 months are 543 years, so the lot number is today's day and month with the year raised
    // by 543. QDate picks the last valid day when the target month is shorter, so 29 February
    // becomes 28 February here and in the code under test alike.
    const QString lot = zm::dmyText(QDate::currentDate().addMonths(6516));
    // Read by the same index as lines above: sand, stone 3/4, stone 3/8. The two arrays must keep
    // the same order, or a line is checked against another item's category, cost and order.
    const QString codes[][3] = {
        {"C01", "0.4200", kSandPO}, {"C02", "0.4800", kStonePO}, {"C04", "0.5200", kStonePO}};
    ASSERT_EQ(count(Db::Erp, "BCAPINVOICESUB"), 3);
    for (int i = 0; i < 3; ++i) {
        const Line& l = lines[i];
        // Here Price is the price of one unit. Amount and BalanceAmount carry the tax, but
        // NetAmount, HomeAmount and SumOfCost do not, which differs from the header, where
        // HomeAmount is the total with tax.
        expectRow(Db::Erp, "BCAPINVOICESUB", "DocNo = ?", {l.doc},
                  {{"BehindIndex", "1"},
                   {"MyType", "2"},
                   {"TaxType", "1"},
                   {"ItemCode", l.item},
                   {"DocDate", todayTime},
                   {"ApCode", l.apcode},
                   {"ItemName", l.name},
                   {"WHCode", "007"},
                   {"ShelfCode", "007"},
                   {"CNQty", l.qty},
                   {"GRRemainQty", l.qty},
                   {"Qty", l.qty},
                   {"Price", l.unitPrice},
                   {"Amount", l.total},
                   {"NetAmount", l.beforeVat},
                   {"HomeAmount", l.beforeVat},
                   {"BalanceAmount", l.total},
                   {"UnitCode", "1"},
                   {"PORefNo", codes[i][2]},
                   {"CategoryCode", codes[i][0]},
                   {"GroupCode", "RM"},
                   {"TypeCode", "AGG"},
                   {"FormatCode", "F01"},
                   {"AVERAGECOST", codes[i][1]},
                   {"SumOfCost", l.beforeVat},
                   {"TaxRate", "7.0000"},
                   {"PackingRate1", "1.0000"},
                   {"PackingRate2", "1.0000"},
                   {"IsProcess", "1"},
                   {"MyDescription", dmy},
                   {"LotNumber", lot},
                   {"DiscountWord", l.word},
                   {"DiscountAmount", l.discount},
                   {created, "now"},
                   {"CreatorCode", "Robot"}});
    }

    // Journals: a header and a debit and a credit line per tab, with the
    // fixed accounts (acc_code is empty).
    ASSERT_EQ(count(Db::Erp, "bctrans"), 3);
    // Three tabs with two lines each. A count is needed beside the row checks, because those look
    // up known documents and would not notice a journal written for something else.
    ASSERT_EQ(count(Db::Erp, "bctranssub"), 6);
    for (const Line& l : lines) {
        const QString name = l.apcode == kSandAp ? kSandName : kStoneName;
        expectRow(Db::Erp, "bctrans", "DocNo = ?", {l.doc},
                  {{"BookCode", "01"},
                   {"DocDate", todayTime},
                   {"Amount", l.beforeVat},
                   {"FAmount", l.beforeVat},
                   {"FExchangeRate", "1.0000"},
                   {"Source", "2"},
                   {"TransType", "1"},
                   {"Ismanualkey", "0"},
                   {"MyDescription", u("รับสินค้าจากการซื้อ  ") + name},
                   {"IsConfirm", "0"},
                   {"IsCancel", "0"},
                   {"IsPassError", "0"},
                   {"TaxCount", "0"},
                   {"CheqCount", "0"},
                   {"IsExport", "0"},
                   {"CreatorCode", "Robot"},
                   {created, "now"}});
        for (int line = 0; line < 2; ++line) {
            const QString debit = line == 0 ? l.beforeVat : "0.0000";
            const QString credit = line == 1 ? l.beforeVat : "0.0000";
            expectRow(Db::Erp, "bctranssub", "DocNo = ? and LineNumber = ?", {l.doc, line},
                      {{"BookCode", "01"},
                       {"DocDate", todayTime},
                       {"AccountCode", line == 0 ? "510100" : "212002"},
                       {"Debit", debit},
                       {"Credit", credit},
                       {"FDebit", debit},
                       {"FCredit", credit},
                       {"Source", "2"},
                       {"IsManualKey", "0"},
                       {"IsCancel", "0"},
                       {"IsConfirm", "0"},
                       {"IsExport", "0"},
                       {"Participant", l.apcode},
                       {"Participantname", name}});
        }
    }

    // Stock requests, one per line.
    ASSERT_EQ(count(Db::Erp, "processstock"), 3);
    // The rows are found by item code, which works because each tab of this docket has a different
    // item.
    for (const Line& l : lines)
        expectRow(Db::Erp, "processstock", "ItemCode = ?", {l.item},
                  {{"DocDate", todayTime},
                   {"ProcessFlag", "1"},
                   {"FlowStatus", "1"},
                   {"processtype", "0"},
                   {"processcase", "0"},
                   {"StockRetroact", "0"},
                   {created, "now"}});

    // The docket is marked and the order lines reduced.
    EXPECT_EQ(count(Db::Plant, "BatchRecords", "RecordSave = 1"), 2);
    // Each order line falls by exactly what was received: 5000 - 1200, 10000 - 2000 and 10000 -
    // 500. Item 5550000003002 is on the same stone order but was not received, so its unchanged
    // 10000 shows that the update selects by item as well as by order.
    EXPECT_EQ(remain(kSandPO, "5550000003000"), "3800.0000");
    EXPECT_EQ(remain(kStonePO, "5550000003001"), "8000.0000");
    EXPECT_EQ(remain(kStonePO, "5550000003003"), "9500.0000");
    EXPECT_EQ(remain(kStonePO, "5550000003002"), "10000.0000");
    // The busy pointer has to be given back once the save is over. The failure tests check the
    // same thing on the path where a step goes wrong.
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}

TEST_F(Plant2Receipt, OverPoRefusalsKeepTheLinesBeforeAndBuildNoStoneLineAfterARefusedSand) {
    // Two dockets of the same quantities, so the order of the pull does not matter.
    workedDocket("DV0000001", "SN0000001");
    // Together the dockets need 2400 of sand, 4000 of stone 3/4 and 1000 of stone 3/8. The limits
    // in the cases sit at or just around these sums, so the first docket fits in each case and
    // only the second can be refused.
    workedDocket("DV0000002", "SN0000002");
    const QString sandWarning = u("ไม่สามารถบันทึกเกิน PO ได้(ทรายหยาบ)");
    const QString stoneWarning = u("ไม่สามารถ บันทึกเกิน PO ได้(หิน 3/4)");
    const QString stone2Warning = u("ไม่สามารถ บันทึกเกิน PO ได้(หิน 3/8)");
    struct Case {
        const char* sand;
        const char* stone;
        const char* stone2;
        QStringList warnings;
        int sandLines, stoneLines, stone2Lines;
        const char* sandLeft;
    } cases[] = {
        // One more than remains: the second sand line is refused, no stone line at all.
        {"2399", "10000", "10000", {sandWarning}, 1, 0, 0, "1,199.00"},
        // A refused stone 3/4 line still lets the stone 3/8 tab be built.
        {"2400", "3999", "10000", {stoneWarning}, 2, 1, 2, "0.00"},
        {"2400", "10000", "999", {stone2Warning}, 2, 2, 1, "0.00"},
        // Equal to what remains: accepted, 0 left.
        {"2400", "10000", "10000", {}, 2, 2, 2, "0.00"},
        // A remaining quantity that is not whole is shown and compared rounded,
        // halves to even: 2399.5 is 2400 and takes both lines; 2400.5 is 2400
        // too and leaves nothing (saved last, as it marks the dockets).
        {"2399.5", "10000", "10000", {}, 2, 2, 2, "0.00"},
        {"2400.5", "10000", "10000", {}, 2, 2, 2, "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sand) + "/" + c.stone + "/" + c.stone2);
        // The remainders are changed in the ERP before the window opens, because the window reads
        // its default order lines while opening.
        setRemain(kSandPO, "5550000003000", c.sand);
        setRemain(kStonePO, "5550000003001", c.stone);
        setRemain(kStonePO, "5550000003003", c.stone2);
        auto* form = open();
        // A warning is announced before the pull that raises it, since the dialog appears during
        // the pull itself. The expectDone after the pull then fails if an announced warning did
        // not come.
        for (const QString& w : c.warnings)
            dialogs->expect(zm::MsgKind::Warning, w);
        pull(form, {"DV0000001", "DV0000002"});
        dialogs->expectDone();
        EXPECT_EQ(form->tab(SandTab)->lineCount(), c.sandLines);
        EXPECT_EQ(form->tab(StoneTab)->lineCount(), c.stoneLines);
        EXPECT_EQ(form->tab(Stone2Tab)->lineCount(), c.stone2Lines);
        EXPECT_EQ(child<QLineEdit>(form, "TxtSandRemainQty")->text(), c.sandLeft);
        // The comparison of addresses works because c is a reference into the array. With a copy
        // it would not match, and the save would be skipped without any failure. Earlier cases are
        // not saved, so their dockets stay free to be pulled again.
        if (&c == &cases[std::size(cases) - 1]) {
            save(form);
            // The ERP holds 2400.5 and 2400 are received. The stored remainder must be 0 and not
            // 0.5, so the save works from the rounded quantity, as the screen does.
            EXPECT_EQ(remain(kSandPO, "5550000003000"), "0.0000");
        }
        // Lines not saved are thrown away only after a Yes.
        if (form->hasUnsavedWork())
            dialogs->expect(zm::MsgKind::Confirmation, zm::discardWorkQuestion(form->windowTitle()),
                            zm::Yes);
        form->close();
        dialogs->expectDone();
    }
}

TEST_F(Plant2Receipt, StoneNumbersFollowTheSandNumberAndTheRefreshButtonsRecomputeOne) {
    const QString head = sandNumber().left(7);
    // One invoice numbered 9998 puts the series at the edge of four digits. Sand gets 9999, and
    // the stone numbers go on to 10000 and 10001: the counter grows a digit and does not wrap or
    // get cut.
    zmtest::insertComplete(Db::Erp, "BCAPINVOICE", {"DocNo"}, {head + "9998"});
    auto* form = open();
    EXPECT_EQ(form->tab(SandTab)->docNumber(), head + "9999");
    EXPECT_EQ(form->tab(StoneTab)->docNumber(), head + "10000");
    EXPECT_EQ(form->tab(Stone2Tab)->docNumber(), head + "10001");

    auto* sand = child<QLineEdit>(form, "TxtSandDocno");
    // The expected text is taken from the conversion function itself, so the test does not depend
    // on its wording. The call must fail here, or the empty text would make the third case expect
    // no dialog.
    QString conversionError;
    EXPECT_FALSE(zm::followingDocNo("GR6701-00A1", 1, &conversionError));
    struct Case {
        QString sand;
        const char* button;
        QString stone, stone2; // expected afterwards
        QString error;
    } cases[] = {
        {"GR6701-0099", "BtnStoneRefreshDocno", "GR6701-0100", head + "10001", {}},
        {"GR6701-0099", "BtnStone2RefreshDocno", "GR6701-0100", "GR6701-0101", {}},
        // Not a number at characters 8 to 11: the conversion error, the field kept.
        {"GR6701-00A1", "BtnStoneRefreshDocno", "GR6701-0100", "GR6701-0101", conversionError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        sand->setText(c.sand);
        if (!c.error.isEmpty())
            dialogs->expect(zm::MsgKind::Error, c.error);
        click(child(form, c.button));
        dialogs->expectDone();
        EXPECT_EQ(form->tab(StoneTab)->docNumber(), c.stone);
        EXPECT_EQ(form->tab(Stone2Tab)->docNumber(), c.stone2);
    }
    // The sand button asks the ERP again.
    click(child(form, "BtnSandRefreshDocno"));
    // The typed "GR6701-00A1" is overwritten with the ERP's answer. That is 9999 again, because
    // nothing has been saved since the window opened.
    EXPECT_EQ(sand->text(), head + "9999");
    dialogs->expectDone();
}

TEST_F(Plant2Receipt,
       JournalAccountsComeFromAccCodeOrTheFixedOnesAndAnExistingJournalIsPassedOver) {
    struct Case {
        bool accRow;
        const char* debit;
        const char* credit;
    } cases[] = {{false, "510100", "212002"}, {true, "5101-99", "2120-99"}};
    // Each round empties and refills the tables, since the previous round's invoices would move
    // the next document number and its journals would upset the totals below.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.debit);
        clearTables();
        seedErp();
        workedDocket();
        if (c.accRow)
            dbs().exec(Db::Report,
                       "insert into acc_code (debit_gr_acc_code, credit_gr_acc_code) values (?, ?)",
                       {c.debit, c.credit});
        // Read before the older journal is inserted. The window still offers the same numbers
        // afterwards, which shows that a journal on its own does not move the document numbering.
        const QString sandDoc = sandNumber();
        const QString stoneDoc = sandDoc.left(7) + "0002";
        // The ERP already holds the first stone document's journal.
        zmtest::insertComplete(Db::Erp, "bctrans", {"BookCode", "DocNo", "Source", "MyDescription"},
                               {"01", stoneDoc, 2, "kept"});
        // The older journal gets both of its lines with accounts the program would not write. The
        // marker text in the header and the counts below then show that it was neither replaced
        // nor given further lines.
        for (const auto& [line, account] : {std::pair{0, "X"}, std::pair{1, "Y"}})
            zmtest::insertComplete(Db::Erp, "bctranssub",
                                   {"BookCode", "DocNo", "Source", "LineNumber", "AccountCode"},
                                   {"01", stoneDoc, 2, line, account});
        auto* form = open();
        pull(form, {"DV0000001"});
        // runSave hands back the save's own result, where save(form) goes by the dialog shown. The
        // result counts 2 journals although the ERP ends with 3 headers and 6 lines, because the
        // older one is in the tables but was not written by this save.
        const zm::ReceiptSaveResult saved = runSave(form);
        EXPECT_EQ(saved.docNumbers[SandTab], sandDoc);
        EXPECT_EQ(saved.docNumbers[StoneTab], stoneDoc);
        EXPECT_EQ(saved.lines, 3);
        EXPECT_EQ(saved.invoices, 3);
        EXPECT_EQ(saved.journals, 2) << "the stone document's journal is passed over";
        EXPECT_EQ(saved.orderLines, 3);
        EXPECT_EQ(count(Db::Erp, "bctrans", "DocNo = ?", {stoneDoc}), 1);
        EXPECT_EQ(count(Db::Erp, "bctrans", "DocNo = ? and MyDescription = 'kept'", {stoneDoc}), 1);
        EXPECT_EQ(count(Db::Erp, "bctranssub", "DocNo = ?", {stoneDoc}), 2);
        EXPECT_EQ(count(Db::Erp, "bctrans"), 3);
        EXPECT_EQ(count(Db::Erp, "bctranssub"), 6);
        EXPECT_EQ(dbs()
                      .scalar(Db::Erp,
                              "select AccountCode from bctranssub where DocNo = ? and "
                              "LineNumber = 0",
                              {sandDoc})
                      .toString(),
                  c.debit);
        EXPECT_EQ(dbs()
                      .scalar(Db::Erp,
                              "select AccountCode from bctranssub where DocNo = ? and "
                              "LineNumber = 1",
                              {sandDoc})
                      .toString(),
                  c.credit);
        // The stone invoice is posted as usual.
        EXPECT_EQ(count(Db::Erp, "BCAPINVOICE", "DocNo = ?", {stoneDoc}), 1);
    }
}

namespace {

// The server's own message for a statement that fails the way a save step will.
QString failureText(Db db, const QString& probe, const QVariantList& values = {}) {
    // The probe runs on the same connection and must fail for the same cause as the save step, so
    // both get the same text from the server. That keeps the server's wording out of the test.
    QSqlQuery q(dbs().connection(db));
    q.prepare(probe);
    for (const QVariant& v : values)
        q.addBindValue(v);
    // EXPECT and not ASSERT, because a function that returns a value cannot use the asserting
    // form. If the probe succeeds by mistake, the text comes back empty and the callers stop on
    // that.
    EXPECT_FALSE(q.exec()) << probe.toStdString();
    // databaseText is the server's part alone, without the text the Qt driver adds.
    return q.lastError().databaseText();
}

} // namespace

TEST_F(Plant2Receipt, AFailureAtAnyStepLeavesNoRowInAnyDatabaseAndTheScreenOpenWithItsLines) {
    workedDocket();
    // The numbers the clerk typed: every failure leaves them on the screen,
    // and the save that succeeds stores them.
    const QString sandDoc = "GR0000-0101";
    // Fixed numbers are needed because the check constraints below name one document. Refusing the
    // stone document alone lets the sand row be valid, so the failure falls on a row other than
    // the first.
    const QString stoneDoc = "GR0000-0102";
    const QString stone2Doc = "GR0000-0103";
    struct Case {
        Db db;
        QString breakIt, repair, probe;
        QVariantList probeValues;
        QString before, after; // the text shown: before + the server's message + after
    } cases[] = {
        {Db::Plant,
         "rename table GRItems to GRItems_off",
         "rename table GRItems_off to GRItems",
         "select 1 from GRItems",
         {},
         "",
         ""},
        {Db::Erp,
         "alter table BCAPINVOICE add constraint zm_fail check (DocNo <> '" + stoneDoc + "')",
         "alter table BCAPINVOICE drop constraint zm_fail",
         completeInsert(Db::Erp, "BCAPINVOICE", {"DocNo"}),
         {stoneDoc},
         "",
         ""},
        {Db::Erp,
         "rename table BCAPINVOICESUB to BCAPINVOICESUB_off",
         "rename table BCAPINVOICESUB_off to BCAPINVOICESUB",
         "select 1 from BCAPINVOICESUB",
         {},
         "",
         ""},
        {Db::Erp,
         "alter table bctrans add constraint zm_fail check (DocNo <> '" + stone2Doc + "')",
         "alter table bctrans drop constraint zm_fail",
         completeInsert(Db::Erp, "bctrans", {"DocNo"}),
         {stone2Doc},
         "",
         u(" SQL หิน 3/8 : insert into bctrans (BookCode,DocNo,")},
        {Db::Erp,
         "alter table bctranssub add constraint zm_fail check (LineNumber <> 1)",
         "alter table bctranssub drop constraint zm_fail",
         completeInsert(Db::Erp, "bctranssub", {"DocNo", "LineNumber"}),
         {"x", 1},
         "",
         u(" Credit SQL ทราย : insert into bctranssub (LineNumber,")},
        {Db::Report,
         "rename table acc_code to acc_code_off",
         "rename table acc_code_off to acc_code",
         "select 1 from acc_code",
         {},
         "",
         ""},
        {Db::Erp,
         "alter table processstock add constraint zm_fail check (ItemCode <> '5550000003001')",
         "alter table processstock drop constraint zm_fail",
         completeInsert(Db::Erp, "processstock", {"ItemCode"}),
         {"5550000003001"},
         "Stone ",
         ""},
        {Db::Erp,
         "alter table BCPurchaseOrderSub add constraint zm_fail check (RemainQty <> 9500)",
         "alter table BCPurchaseOrderSub drop constraint zm_fail",
         completeInsert(Db::Erp, "BCPurchaseOrderSub", {"DocNo", "RemainQty"}),
         {"x", 9500},
         "",
         ""},
    };
    // One window and one pull serve all the cases. The same lines must therefore survive each
    // failed save well enough to be saved again, which the last part of the test does.
    auto* form = open();
    pull(form, {"DV0000001"});
    child<QLineEdit>(form, "TxtSandDocno")->setText(sandDoc);
    child<QLineEdit>(form, "TxtStoneDocno")->setText(stoneDoc);
    child<QLineEdit>(form, "TxtStone2Docno")->setText(stone2Doc);
    QPointer<zm::Plant2ReceiptWindow> alive(form);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.breakIt.toStdString());
        dbs().exec(c.db, c.breakIt);
        // Taken while the table is still broken and before the save, since the save's dialog must
        // be announced beforehand. The probes leave no row behind, because each of them fails.
        const QString message = failureText(c.db, c.probe, c.probeValues);
        ASSERT_FALSE(message.isEmpty());
        // A text with an ending stops in the middle of an SQL statement, so it can only be matched
        // as the beginning of what is shown. The other texts are compared without that extra
        // argument.
        if (c.after.isEmpty())
            save(form, zm::MsgKind::Error, c.before + message);
        else
            save(form, zm::MsgKind::Error, c.before + message + c.after, true);
        // Checked before the repair, because a transaction left open by the failed save would hold
        // a lock on the table, and the rename or alter would then wait for it and not return.
        expectNothingHeldOpen("GRItems", Db::Plant);
        dbs().exec(c.db, c.repair);

        expectNothingPosted("GRItems", Db::Plant);
        // Pulling does not mark the docket; the save does. A mark left behind by a failed save
        // would make the next attempt refuse its own docket.
        EXPECT_EQ(count(Db::Plant, "BatchRecords", "RecordSave is not null"), 0);
        EXPECT_EQ(remain(kSandPO, "5550000003000"), "5000.0000");
        EXPECT_EQ(remain(kStonePO, "5550000003001"), "10000.0000");
        EXPECT_EQ(remain(kStonePO, "5550000003003"), "10000.0000");
        // Stops the test if the failed save destroyed the window, since the lines below and the
        // next case go on using form.
        ASSERT_FALSE(alive.isNull());
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->tab(SandTab)->lineCount(), 1);
        EXPECT_EQ(form->tab(StoneTab)->lineCount(), 1);
        EXPECT_EQ(form->tab(Stone2Tab)->lineCount(), 1);
        EXPECT_EQ(form->tab(SandTab)->docNumber(), sandDoc);
        EXPECT_EQ(form->tab(StoneTab)->docNumber(), stoneDoc);
        EXPECT_EQ(form->tab(Stone2Tab)->docNumber(), stone2Doc);
        EXPECT_FALSE(zm::BusyPointer::isBusy());
    }
    // Repaired, the same lines save under the typed numbers.
    save(form, zm::MsgKind::Information,
         u("บันทึกสำเร็จ เลขที่ ") + QStringList{sandDoc, stoneDoc, stone2Doc}.join(", "));
    // Three rows and not more: a leftover from any of the failed attempts would show up here as an
    // extra row.
    EXPECT_EQ(count(Db::Plant, "GRItems"), 3);
    EXPECT_EQ(count(Db::Erp, "BCAPINVOICE"), 3);
    EXPECT_EQ(count(Db::Erp, "BCAPINVOICE", "DocNo in (?, ?, ?)", {sandDoc, stoneDoc, stone2Doc}),
              3);
    EXPECT_EQ(count(Db::Plant, "BatchRecords", "RecordSave = 1"), 2);
}

namespace {

// The observer is set through a static function, so it is not tied to one window or one test. The
// observer used below also refers to a local list of the test, and must not be called once that
// list is gone.
class Plant2ReceiptWatched : public zmtest::ResetsPostingObserver<Plant2Receipt> {};

} // namespace

// The journal rows of all tabs go in one statement; its failure is told with
// the tab whose row failed only by sending the rows again tab by tab, which
// is safe only inside the transaction. A transaction the server ended (as
// it ends one in a deadlock) leaves the session committing every statement
// on its own: nothing is sent again, the first tab's text tells the failure,
// and no row is left behind.
TEST_F(Plant2ReceiptWatched, AJournalStepWhoseTransactionEndedIsNotSentAgainTabByTab) {
    workedDocket();
    const QString sandDoc = "GR0000-0101";
    const QString stoneDoc = "GR0000-0102";
    const QString stone2Doc = "GR0000-0103";
    // Only the row of the last tab is refused. If the rows were sent again one tab at a time
    // outside a transaction, the sand and stone 3/4 headers would be committed and stay, and the
    // check for leftover rows would find them.
    dbs().exec(Db::Erp,
               "alter table bctrans add constraint zm_fail check (DocNo <> '" + stone2Doc + "')");
    const QString message =
        failureText(Db::Erp, completeInsert(Db::Erp, "bctrans", {"DocNo"}), {stone2Doc});
    ASSERT_FALSE(message.isEmpty());
    auto* form = open();
    pull(form, {"DV0000001"});
    child<QLineEdit>(form, "TxtSandDocno")->setText(sandDoc);
    child<QLineEdit>(form, "TxtStoneDocno")->setText(stoneDoc);
    child<QLineEdit>(form, "TxtStone2Docno")->setText(stone2Doc);
    // The open transaction comes first, as the ordinary case: the rows are sent again and the text
    // names stone 3/8. With the transaction ended, the same refusal is reported under sand, the
    // first tab.
    for (const bool ended : {false, true}) {
        SCOPED_TRACE(ended ? "transaction ended" : "transaction open");
        QStringList attempts;
        // The observer is told where the posting stands and gets the posting itself. Other places
        // are ignored, so the list counts attempts alone and its size tells which step is about to
        // run.
        zm::Posting::setObserver([&](const char* where, zm::Posting& posting) {
            if (std::strcmp(where, "attempt") != 0)
                return;
            attempts << "attempt";
            // The second: the journal headers (the first asks which
            // journals the ERP holds).
            if (ended && attempts.size() == 2)
                zm::runSql(posting.erpDatabase(), "rollback");
        });
        save(form, zm::MsgKind::Error,
             message + (ended ? u(" SQL ทราย : insert into bctrans (BookCode,DocNo,")
                              : u(" SQL หิน 3/8 : insert into bctrans (BookCode,DocNo,")),
             true);
        // Taken away at once, because the observer holds a reference to attempts, which ends with
        // this round, and the successful save after the loop must run without it.
        zm::Posting::setObserver(nullptr);
        // No step after the journal headers was tried.
        EXPECT_EQ(attempts.size(), 2);
        expectNothingHeldOpen("GRItems", Db::Plant);
        expectNothingPosted("GRItems", Db::Plant);
        EXPECT_EQ(count(Db::Plant, "BatchRecords", "RecordSave is not null"), 0);
        EXPECT_EQ(remain(kSandPO, "5550000003000"), "5000.0000");
        EXPECT_EQ(form->tab(Stone2Tab)->lineCount(), 1);
    }
    dbs().exec(Db::Erp, "alter table bctrans drop constraint zm_fail");
    save(form, zm::MsgKind::Information,
         u("บันทึกสำเร็จ เลขที่ ") + QStringList{sandDoc, stoneDoc, stone2Doc}.join(", "));
    EXPECT_EQ(count(Db::Erp, "bctrans"), 3);
    EXPECT_EQ(count(Db::Erp, "bctranssub"), 6);
}

TEST_F(Plant2Receipt, OfTwoScreensPullingTheSameDocketOnlyTheFirstSavePosts) {
    workedDocket();
    auto* first = open();
    // Both windows open and pull before either saves, so both hold a docket that was free when
    // they read it. The second can learn of the other save only by checking again while it saves.
    auto* second = open();
    pull(first, {"DV0000001"});
    pull(second, {"DV0000001"});
    save(first);
    QPointer<zm::Plant2ReceiptWindow> alive(second);
    save(second, zm::MsgKind::Warning,
         u("งวดงาน DV0000001 ถูกบันทึกรับวัตถุดิบไปแล้วจากเครื่องอื่น ไม่ได้บันทึกรายการใด"));
    // A second posting would double these counts to 6 and bring the sand remainder to 5000 - 2400
    // = 2600. The refused window stays open with its line, so the user can see what was not saved.
    EXPECT_EQ(count(Db::Plant, "GRItems"), 3);
    EXPECT_EQ(count(Db::Erp, "BCAPINVOICE"), 3);
    EXPECT_EQ(count(Db::Erp, "BCAPINVOICESUB"), 3);
    EXPECT_EQ(count(Db::Erp, "processstock"), 3);
    EXPECT_EQ(remain(kSandPO, "5550000003000"), "3800.0000");
    ASSERT_FALSE(alive.isNull());
    EXPECT_EQ(second->tab(SandTab)->lineCount(), 1);
}

TEST_F(Plant2Receipt, TheRemainingQuantityIsReducedFromWhatTheErpHoldsAtTheSave) {
    struct Case {
        const char* meanwhile; // RemainQty another receipt left between pull and save
        bool saved;
        const char* after;
    } cases[] = {{"4500", true, "3300.0000"}, {"1000", false, "1000.0000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        clearTables();
        seedErp();
        workedDocket();
        auto* form = open();
        pull(form, {"DV0000001"});
        setRemain(kSandPO, "5550000003000", c.meanwhile);
        if (c.saved) {
            EXPECT_EQ(runSave(form).orderLines, 3);
        } else {
            // Starts empty, so a save that wrongly goes through fails the comparison of texts
            // below. The refusal arrives as an exception because runSave shows no dialog, and its
            // text is the same one the pull uses.
            QString refusal;
            try {
                runSave(form);
            } catch (const zm::ReceiptRefusal& e) {
                refusal = e.message();
            }
            EXPECT_EQ(refusal, u("ไม่สามารถบันทึกเกิน PO ได้(ทรายหยาบ)"));
            expectNothingPosted("GRItems", Db::Plant);
            EXPECT_EQ(count(Db::Plant, "BatchRecords", "RecordSave is not null"), 0);
            // The stone lines would have fitted, yet they are not posted either: one refused line
            // turns down the whole receipt.
            EXPECT_EQ(remain(kStonePO, "5550000003001"), "10000.0000");
        }
        EXPECT_EQ(remain(kSandPO, "5550000003000"), c.after);
    }
}

// Just after midnight and before 07:00 local time, when the users' date is
// not UTC's: every date of the receipt is the local one.
TEST_F(Plant2Receipt, AReceiptSavedBeforeSevenInTheMorningCarriesTheLocalDate) {
    // Both ends of the critical hours are tried. Where local time is seven hours ahead of UTC,
    // 00:30 and 06:30 fall at 17:30 and 23:30 of the day before in UTC.
    for (const QTime at : {QTime(0, 30), QTime(6, 30)}) {
        SCOPED_TRACE(at.toString().toStdString());
        clearTables();
        seedErp();
        zmtest::LocalClockAt clock(at);
        ASSERT_TRUE(zmtest::LocalClockAt::datesDiffer());
        // Must be read after the clock is set, so that the test and the window share the same idea
        // of today. The assertion above makes sure that the local and the UTC date really differ,
        // or the checks would prove nothing.
        const QDate today = QDate::currentDate();
        // The batch is stamped 00:05 local time and the pull below is limited to today. A search
        // that turned its limits into UTC dates would not list the docket.
        addBatch("DV0000001", "SN0000001", 100, 600, 0, 1000, {}, QDateTime(today, QTime(0, 5)));
        auto* form = open();
        EXPECT_EQ(form->tab(SandTab)->docDate(), today);
        pull(form, {"DV0000001"}, {}, today, today);
        ASSERT_EQ(form->tab(Stone2Tab)->lineCount(), 1);
        const QString stone2Doc = form->tab(Stone2Tab)->docNumber();
        save(form);
        const QString day = zm::formatSqlDate(today);
        EXPECT_EQ(count(Db::Plant, "GRItems", "DocDate = ?", {day}), 3);
        expectRow(Db::Plant, "GRItems", "GRDocNo = ?", {stone2Doc},
                  {{"LoadTime", day + " 00:00:00"}});
        EXPECT_EQ(count(Db::Erp, "BCAPINVOICE", "DocDate = ?", {day + " 00:00:00"}), 3);
        EXPECT_EQ(count(Db::Erp, "BCAPINVOICESUB", "MyDescription = ? and LotNumber = ?",
                        {zm::dmyText(today), zm::dmyText(today.addMonths(6516))}),
                  3);
        // A date without a time compares as midnight, so this matches only rows stored with
        // 00:00:00, just like the longer form used for the invoices.
        EXPECT_EQ(count(Db::Erp, "bctrans", "DocDate = ?", {day}), 3);
        EXPECT_EQ(count(Db::Erp, "bctranssub", "DocDate = ?", {day}), 6);
        EXPECT_EQ(count(Db::Erp, "processstock", "DocDate = ?", {day + " 00:00:00"}), 3);
    }
}

// An invoice header's tax is the sum of its lines' taxes, each rounded on its
// own, not the tax of its total: at 400.1234 a unit, 1 and 17 units give the
// taxes 26.1763 and 444.9971, 471.1734 together, where the total's tax would be
// 471.1733.
TEST_F(Plant2Receipt, AnInvoiceHeadersTaxIsTheSumOfItsLinesTaxes) {
    // The price is changed before the window opens, since the order line is read then. Four
    // decimals are used because the difference in rounding shows up in the last one.
    dbs().exec(Db::Erp,
               "update BCPurchaseOrderSub set Price = 400.1234 where DocNo = ? and "
               "ItemCode = '5550000003003'",
               {kStonePO});
    // Two dockets give the stone 3/8 tab two lines under one document number, which the test
    // needs: with a single line, both ways of working out the tax would agree.
    addBatch("DV0000011", "SN0000011", 1, 10, 0, 0);
    addBatch("DV0000012", "SN0000012", 17, 10, 0, 0);
    auto* form = open();
    pull(form, {"DV0000011", "DV0000012"});
    ASSERT_EQ(form->tab(Stone2Tab)->lineCount(), 2);
    const QString stone2Doc = form->tab(Stone2Tab)->docNumber();
    save(form);
    // The amounts are read as text so that all four decimals are compared exactly and not through
    // floating point. The first tax is 400.1234 x 7 / 107 = 26.1763, and 400.1234 less that tax is
    // 373.9471.
    EXPECT_EQ(dbs().rows(Db::Plant,
                         "select cast(Qty as char), cast(Amount as char), cast(TaxAmount as char), "
                         "cast(Amount_before_vat as char) from GRItems where GRDocNo = ? "
                         "order by DocketNum",
                         {stone2Doc}),
              (QList<QVariantList>{{"1.0000", "400.1234", "26.1763", "373.9471"},
                                   {"17.0000", "6802.0978", "444.9971", "6357.1007"}}));
    // The amount before tax has to fit as well: 373.9471 + 6357.1007 = 6731.0478, which is also
    // 7202.2212 - 471.1734.
    expectRow(Db::Erp, "BCAPINVOICE", "DocNo = ?", {stone2Doc},
              {{"SumOfItemAmount", "7202.2212"},
               {"AfterDiscount", "6731.0478"},
               {"BeforeTaxAmount", "6731.0478"},
               {"TaxAmount", "471.1734"},
               {"TotalAmount", "7202.2212"}});
    EXPECT_EQ(count(Db::Erp, "BCAPINVOICESUB", "DocNo = ?", {stone2Doc}), 2);
}

// The invoice header takes its date (and the sand header its number and
// supplier) from the tab's current line: the focused one, or with none
// focused the line added last, never a line of another pull the user did not
// point at. Two pulls on two document dates tell them apart.
TEST_F(Plant2Receipt, AnInvoiceHeaderTakesTheCurrentLineOrWithNoneTheLastOne) {
    struct Case {
        int current; // the line focused at the save; -1 for none
        int dateOf;  // the pull whose date the header carries
    };
    for (const Case c : {Case{-1, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.current);
        clearTables();
        seedErp();
        const QDate days[] = {QDate::currentDate().addDays(-1), QDate::currentDate()};
        addBatch("DV0000021", "SN0000021", 0, 100, 0, 200);
        addBatch("DV0000022", "SN0000022", 0, 300, 0, 400);
        auto* form = open();
        // The date is set before each pull because the new lines take it over and keep it. The
        // next round's change of date must not reach lines already in the grid.
        for (int i = 0; i < 2; ++i) {
            for (int t : {SandTab, StoneTab})
                form->tab(t)->setDocDate(days[i]);
            pull(form, {i == 0 ? "DV0000021" : "DV0000022"});
        }
        ASSERT_EQ(form->tab(SandTab)->lineCount(), 2);
        for (int t : {SandTab, StoneTab}) {
            zm::DataGrid* grid = form->tab(t)->grid();
            // A pull may leave a line current, so an invalid index is set to clear it. The
            // assertion below confirms the state, since the first case would mean nothing if a
            // line were still focused.
            if (c.current < 0)
                grid->view()->setCurrentIndex(QModelIndex());
            else
                grid->setCurrentRow(c.current);
            ASSERT_EQ(form->tab(t)->currentLine(), c.current);
        }
        // The numbers are fetched now because the window is gone after the save.
        const QString sandDoc = form->tab(SandTab)->docNumber();
        const QString stoneDoc = form->tab(StoneTab)->docNumber();
        save(form);
        const QString date = zm::formatSqlDate(days[c.dateOf]) + " 00:00:00";
        for (const QString& doc : {sandDoc, stoneDoc})
            expectRow(Db::Erp, "BCAPINVOICE", "DocNo = ?", {doc},
                      {{"DocDate", date}, {"DueDate", date}});
        expectRow(Db::Erp, "BCAPINVOICE", "DocNo = ?", {sandDoc}, {{"ApCode", kSandAp}});
    }
}

TEST_F(Plant2Receipt, SeveralPullsMakeOneReceiptAndAnEmptyStone38TabPostsNothing) {
    // No 3/8 stone in either docket; the first has no 3/4 stone either. The
    // second docket's key carries a quote.
    addBatch("DV0000001", "SN0000001", 0, 1000, 200, 0);
    // The quote tests the list of keys that is put into the search and the remark. If it were not
    // escaped, it would end the key too early and break the statement.
    const QString quoted = "DV'000002";
    addBatch(quoted, "SN0000002", 0, 500, 0, 300);
    auto* form = open();
    pull(form, {"DV0000001"});
    EXPECT_EQ(form->tab(SandTab)->lineCount(), 1);
    // The two stone tabs treat a missing quantity differently. Stone 3/4 still gets a line, with
    // quantity and amount zero, while stone 3/8 gets none. The zero line is later posted and
    // counted like any other.
    ASSERT_EQ(form->tab(StoneTab)->lineCount(), 1);
    EXPECT_EQ(form->tab(Stone2Tab)->lineCount(), 0);
    EXPECT_EQ(lineValue(form, StoneTab, 0, "Qty"), "0.0000");
    EXPECT_EQ(lineValue(form, StoneTab, 0, "Amount"), "0.0000");

    // The second pull leaves out the docket the receipt holds, also when
    // searched twice.
    pull(form, {quoted}, [&](zm::ReceiptBatchPicker& picker) {
        EXPECT_EQ(picker.excludedKeys, "'DV0000001'");
        EXPECT_EQ(listedKeys(picker, "DocketID"), QStringList{quoted});
        click(child(&picker, "BtnFind"));
        EXPECT_EQ(listedKeys(picker, "DocketID"), QStringList{quoted});
    });
    dialogs->expectDone();
    EXPECT_EQ(form->tab(SandTab)->lineCount(), 2);
    EXPECT_EQ(form->tab(StoneTab)->lineCount(), 2);
    // The remark and the docket list cover both pulls in the order they were made. The expected
    // remark is built with quoteKeys, so the quoted key is escaped in the same way.
    EXPECT_EQ(form->tab(SandTab)->remark(), zm::quoteKeys({"DV0000001", quoted}));
    EXPECT_EQ(form->receiptDockets(), (QStringList{"DV0000001", quoted}));

    const QString stone2Doc = form->tab(Stone2Tab)->docNumber();
    save(form);
    // Two sand lines and two stone 3/4 lines, the zero one included. Invoices and journals count
    // tabs with lines, so 2 each, the journal lines are two per journal, and the stock requests
    // follow the lines, so 4.
    EXPECT_EQ(count(Db::Plant, "GRItems"), 4);
    EXPECT_EQ(count(Db::Plant, "BatchRecords", "RecordSave = 1"), 2);
    EXPECT_EQ(count(Db::Erp, "BCAPINVOICE"), 2);
    EXPECT_EQ(count(Db::Erp, "BCAPINVOICESUB"), 4);
    EXPECT_EQ(count(Db::Erp, "bctrans"), 2);
    EXPECT_EQ(count(Db::Erp, "bctranssub"), 4);
    EXPECT_EQ(count(Db::Erp, "processstock"), 4);
    for (const char* t : {"BCAPINVOICE", "BCAPINVOICESUB", "bctrans", "bctranssub"})
        EXPECT_EQ(count(Db::Erp, t, "DocNo = ?", {stone2Doc}), 0) << t;
    EXPECT_EQ(count(Db::Erp, "processstock", "ItemCode = '5550000003003'"), 0);
    // Both pulls are taken off: 5000 - 1200 - 500 = 3300 for sand, and 10000 - 0 - 300 = 9700 for
    // stone 3/4.
    EXPECT_EQ(remain(kSandPO, "5550000003000"), "3300.0000");
    EXPECT_EQ(remain(kStonePO, "5550000003001"), "9700.0000");
    EXPECT_EQ(remain(kStonePO, "5550000003003"), "10000.0000");
}

namespace {

// Has the form of a command's screen factory but throws before any window exists, so the opening
// code is left with nothing to show or to free.
QWidget* failingScreen(QWidget*) {
    throw std::runtime_error("no screen today");
}

} // namespace

TEST_F(Plant2Receipt, OpeningIsGuardedAndAFailingLoadEndsWithTheDatabasesMessage) {
    // The ribbon's command opens the screen; its owner stands for the main window.
    auto owner = std::make_unique<QWidget>();
    owner->show();

    // A screen that cannot be made: one error box with the failure's text,
    // and the ribbon stays usable.
    zm::MainCommand failing = zm::mainCommand(zm::MainCommandId::Plant2Receipt);
    // failing is the test's own copy of the command, so the replaced factory does not reach the
    // real one, which is fetched afresh further down.
    failing.factory = &failingScreen;
    dialogs->expect(zm::MsgKind::Error, "no screen today");
    zm::openScreen(failing, owner.get());
    dialogs->expectDone();
    // No half-made window may remain under the owner, no modal box may stay active, and the owner
    // must be enabled again, or the user could not try another command.
    EXPECT_EQ(owner->findChild<zm::ReceiptWindow*>(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(owner->isEnabled());

    // The unit list cannot be read: loadDefaults shows the message and stops
    // before the document numbers; the screen stays open.
    dbs().exec(Db::Erp, "rename table BCItemUnit to BCItemUnit_off");
    const QString message = failureText(Db::Erp, "select * from BCItemUnit");
    dialogs->expect(zm::MsgKind::Error, message);
    zm::openScreen(zm::mainCommand(zm::MainCommandId::Plant2Receipt), owner.get());
    // The table is put back before the checks, so a failing assertion below does not leave the
    // database without it for the tests that follow.
    dbs().exec(Db::Erp, "rename table BCItemUnit_off to BCItemUnit");
    dialogs->expectDone();
    // The window is looked up among the owner's children, since the command's opening is not used
    // for a result here. QPointer lets the end of the test see that it was destroyed.
    QPointer<zm::Plant2ReceiptWindow> form = owner->findChild<zm::Plant2ReceiptWindow*>();
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());
    // Empty fields show that loading stopped at the first error. Had it gone on, a document number
    // would stand here beside the error the user has just seen.
    EXPECT_EQ(form->tab(SandTab)->docNumber(), "");
    EXPECT_EQ(form->tab(SandTab)->poNumber(), "");
    EXPECT_FALSE(zm::BusyPointer::isBusy());

    // Closing the window frees it.
    form->close();
    // Delivers the pending deletion by hand, as no event loop is running. The window holds no
    // lines, so closing it must not ask about unsaved work, which the last check of the dialogs
    // confirms.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    dialogs->expectDone();
}
