// The Plant 1 goods receipt (Plant1ReceiptWindow): the same screen as Plant 2 with the
// report database's batch records and working table, the stone 1 inch tab
// and Plant 1's posting constants.
#include "ReceiptFixture.h"

#include "receipt/Plant1ReceiptWindow.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>

using namespace rt;
using zm::SandTab;
using zm::Stone2Tab;
using zm::StoneTab;

namespace {

// Runs the shared fixture with the Plant 1 window and supplies the two delivery orders that the
// larger tests save and then fail to save.
class Plant1Receipt : public ReceiptTest {
protected:
    zm::Plant1ReceiptWindow* open() {
        auto* f = openScreen<zm::Plant1ReceiptWindow>();
        dialogs->expectDone();
        return f;
    }

    // 044788: 3/4 stone in both bins over two batches, no 1 inch stone.
    // 044789, mixed later: no 3/4 stone, 1 inch stone.
    static void twoDeliveryOrders() {
        // For Plant 1 the 3/4 stone is agg1 plus agg4, the 1 inch stone agg2 and the sand agg3. So
        // 044788 has 600.5 + 400 = 1000.5 of 3/4 stone and 1500.25 of sand, and 044789 has 800 of
        // 1 inch stone and 900 of sand. Today's date lies inside the default range of pull.
        const QDate today = QDate::currentDate();
        addPlant1Batch("044788", QDateTime(today, QTime(8, 0)), 600.5, 0, 1500.25, 0);
        addPlant1Batch("044788", QDateTime(today, QTime(8, 10)), 0, 0, 0, 400);
        addPlant1Batch("044789", QDateTime(today, QTime(10, 0)), 0, 800, 900, 0);
    }

    // Asking does not use the number up: a test asks before it opens the screen, and the save then
    // books the sand under that same number.
    static QString sandNumber() { return dbs().scalar(Db::Erp, "select Get_GRDocno()").toString(); }
};

} // namespace

// Follows one complete save from the picker through the tabs into both databases. The amounts are
// written out as texts, so a change in rounding, line order or posting constants shows up in the
// row concerned.
TEST_F(Plant1Receipt, CompleteSaveBuildsNewestFirstWithPlant1QuantitiesAndConstants) {
    twoDeliveryOrders();
    const QString sandDoc = sandNumber();
    // The first seven characters are common to the documents of one save and the last four digits
    // count on from the sand number, one for each stone tab.
    const QString stoneDoc = sandDoc.left(7) + "0002";
    const QString stone2Doc = sandDoc.left(7) + "0003";
    // Plant 1 writes a journal even when the ERP holds one for the number.
    insertComplete(Db::Erp, "bctrans", {"BookCode", "DocNo", "Source"}, {"01", sandDoc, 2});
    // The accounts X and Y mark the journal lines the ERP already held. They share document and
    // line numbers with those the save writes, so the account is what tells them apart later.
    for (const auto& [line, account] : {std::pair{0, "X"}, std::pair{1, "Y"}})
        insertComplete(Db::Erp, "bctranssub",
                       {"BookCode", "DocNo", "Source", "LineNumber", "AccountCode"},
                       {"01", sandDoc, 2, line, account});

    auto* form = open();
    EXPECT_EQ(form->objectName(), "GR2Form");
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("รับวัตถุดิบ Plant 1"));
    // The third tab is the 1 inch stone here. Its item comes from the same order as the 3/4 stone,
    // although that order also has a line for 3/8 stone.
    EXPECT_EQ(form->tabs()->tabText(Stone2Tab), u("หิน 1"));
    EXPECT_EQ(form->tab(Stone2Tab)->itemCode(), "5550000003002");
    EXPECT_EQ(form->tab(Stone2Tab)->poNumber(), kStonePO);

    // The keys are ticked oldest first while the tabs are expected newest first, so the order of
    // the lines must come from the mixing time and not from the ticking.
    pull(form, {"044788", "044789"}, [](zm::ReceiptBatchPicker& picker) {
        // The picker lists oldest first, with both 3/4 bins summed.
        EXPECT_EQ(listedKeys(picker, "dono"), (QStringList{"044788", "044789"}));
        // The two bins were weighed in different batches: 600.5 in the first and 400 in the
        // second.
        EXPECT_EQ(picker.grid()->cellText(0, "agg1qnt"), "1,000.50");
    });
    dialogs->expectDone();
    // Newest mixing time first; every docket has a sand line, the stone
    // tabs only dockets with their stone.
    const zm::GridModel* sand = form->tab(SandTab)->lines();
    // The rows are read by index below, so a wrong count has to stop the test here.
    ASSERT_EQ(sand->rowCount(), 2);
    EXPECT_EQ(sand->value(0, "DocketNum").toString(), "044789");
    EXPECT_EQ(sand->value(1, "DocketNum").toString(), "044788");
    ASSERT_EQ(form->tab(StoneTab)->lineCount(), 1);
    EXPECT_EQ(lineValue(form, StoneTab, 0, "DocketNum"), "044788");
    ASSERT_EQ(form->tab(Stone2Tab)->lineCount(), 1);
    EXPECT_EQ(lineValue(form, Stone2Tab, 0, "DocketNum"), "044789");
    // The remark lists the delivery orders quoted and in the order of the sand lines.
    EXPECT_EQ(form->tab(SandTab)->remark(), "'044789','044788'");

    save(form);

    const QString today = zm::formatSqlDate(QDate::currentDate());
    const QString todayTime = today + " 00:00:00";
    // Two sand lines, one line of 3/4 stone and one of 1 inch stone.
    ASSERT_EQ(count(Db::Report, "gritems"), 4);
    // First line: 900 × 500 = 450000, less 2.22% (9990) gives 440010. That total includes 7% VAT,
    // so the tax is 440010 × 7 / 107 = 28785.7009 and 411224.2991 remains before it. The 1.5
    // stored as DiscountAmount on the order line does not enter. The second sand line starts where
    // the first ended: 5000 - 900 = 4100, then 4100 - 1500.25 = 2599.75.
    struct Line {
        QString dono, item, doc, qty, total, tax, beforeVat, discount, before, after, word,
            loadTime, wh;
    } lines[] = {
        {"044789", "5550000003000", sandDoc, "900.0000", "440010.0000", "28785.7009", "411224.2991",
         "9990.0000", "5000.0000", "4100.0000", "2.22%", "<null>", "007"},
        {"044788", "5550000003000", sandDoc, "1500.2500", "733472.2250", "47984.1643",
         "685488.0607", "16652.7750", "4100.0000", "2599.7500", "2.22%", "<null>", "007"},
        {"044788", "5550000003001", stoneDoc, "1000.5000", "340019.9250", "22244.2942",
         "317775.6308", "10155.0750", "10000.0000", "8999.5000", "2.9%", todayTime, "007"},
        {"044789", "5550000003002", stone2Doc, "800.0000", "295184.0000", "19311.1028",
         "275872.8972", "8816.0000", "10000.0000", "9200.0000", "2.9%", todayTime, "006"},
    };
    // Delivery order and item together pick one row, as each delivery order appears under two
    // items. The price column holds the total of the line, the same figure as amount and
    // amount_after_vat, not the price of a unit.
    for (const Line& l : lines)
        expectRow(Db::Report, "gritems", "docketnum = ? and itemcode = ?", {l.dono, l.item},
                  {{"plant_id", "P1"},
                   {"grdocno", l.doc},
                   {"qty", l.qty},
                   {"price", l.total},
                   {"amount", l.total},
                   {"mydescription", u("แพล้นท์ 1 DP ") + l.dono},
                   {"finisgoodref", "2220000000240"},
                   {"mixdesign", "2220000000240"},
                   {"docdate", today},
                   {"taxamount", l.tax},
                   {"whcode", l.wh},
                   {"shcode", l.wh},
                   {"before_remainqty", l.before},
                   {"after_remainqty", l.after},
                   {"amount_before_vat", l.beforeVat},
                   {"amount_after_vat", l.total},
                   {"discountword", l.word},
                   {"discountamount", l.discount},
                   {"loadtime", l.loadTime}});

    // Invoices: headers name the delivery order read last; lines store 006.
    for (const QString& doc : {sandDoc, stoneDoc, stone2Doc})
        expectRow(Db::Erp, "BCAPINVOICE", "DocNo = ?", {doc},
                  {{"MyDescription", u("แพล้นท์ 1 DP 044788")}, {"CreatorCode", "Robot"}});
    // The header adds up the rounded lines: 440010.0000 + 733472.2250 = 1173482.2250, and the tax
    // 28785.7009 + 47984.1643 = 76769.8652.
    expectRow(Db::Erp, "BCAPINVOICE", "DocNo = ?", {sandDoc},
              {{"SumOfItemAmount", "1173482.2250"},
               {"BeforeTaxAmount", "1096712.3598"},
               {"TaxAmount", "76769.8652"}});
    EXPECT_EQ(count(Db::Erp, "BCAPINVOICESUB"), 4);
    // Unlike the working table, where three of the four lines keep 007, the invoice lines carry
    // 006 for all items.
    EXPECT_EQ(count(Db::Erp, "BCAPINVOICESUB", "WHCode = '006' and ShelfCode = '006'"), 4);
    EXPECT_EQ(count(Db::Erp, "processstock"), 4);

    // The journal is written again beside the one the ERP held, with
    // Plant 1's fixed debit account.
    EXPECT_EQ(count(Db::Erp, "bctrans", "DocNo = ?", {sandDoc}), 2);
    // Two lines the ERP held and two written by this save.
    EXPECT_EQ(count(Db::Erp, "bctranssub", "DocNo = ?", {sandDoc}), 4);
    // Each tab's journal: line 0 debits the amount before VAT, line 1 credits it.
    struct Journal {
        QString doc, beforeVat;
    } journals[] = {
        {sandDoc, "1096712.3598"}, {stoneDoc, "317775.6308"}, {stone2Doc, "275872.8972"}};
    for (const Journal& j : journals)
        for (int line = 0; line < 2; ++line) {
            // Names the document and line in a failure, since the same checks run six times.
            SCOPED_TRACE((j.doc + " line " + QString::number(line)).toStdString());
            const QString debit = line == 0 ? j.beforeVat : "0.0000";
            const QString credit = line == 1 ? j.beforeVat : "0.0000";
            // The sand document has two rows for each line number, and expectRow needs exactly
            // one, so the lines held before are shut out by their accounts.
            expectRow(Db::Erp, "bctranssub",
                      "DocNo = ? and LineNumber = ? and AccountCode not in ('X', 'Y')",
                      {j.doc, line},
                      {{"AccountCode", line == 0 ? "510110" : "212002"},
                       {"Debit", debit},
                       {"Credit", credit},
                       {"FDebit", debit},
                       {"FCredit", credit}});
        }

    // Marks in the report database; order lines reduced in whole numbers.
    EXPECT_EQ(count(Db::Report, "plant1_report", "recordsave = 1"), 3);
    // The sand taken is 900 + 1500.25 = 2400.25, but the order line falls by 2400, from 5000 to
    // 2600. The 1000.5 of 3/4 stone likewise counts as 1000. The working table above keeps the
    // fractions, so the two remainders differ on purpose.
    EXPECT_EQ(remain(kSandPO, "5550000003000"), "2600.0000");
    EXPECT_EQ(remain(kStonePO, "5550000003001"), "9000.0000");
    EXPECT_EQ(remain(kStonePO, "5550000003002"), "9200.0000");
    // The 3/8 stone is on the same order but has no tab at Plant 1, so its line stays whole.
    EXPECT_EQ(remain(kStonePO, "5550000003003"), "10000.0000");
}

// Plant 1's quantities have decimals: price × quantity has more than four and
// is rounded once, halves to even (400.1234 × 1.25 = 500.15425 -> 500.1542,
// × 0.25 = 100.03085 -> 100.0308), and the invoice header sums the lines.
TEST_F(Plant1Receipt, APriceTimesAQuantityWithDecimalsIsRoundedOnceHalfToEven) {
    // The price is changed before the screen opens and pulls, so the lines are built with it.
    dbs().exec(Db::Erp,
               "update BCPurchaseOrderSub set Price = 400.1234 where DocNo = ? and "
               "ItemCode = '5550000003000'",
               {kSandPO});
    const QDate today = QDate::currentDate();
    // The weights are given as agg3 alone, so just the sand tab gets lines. Both 1.25 and 0.25 are
    // exact in binary, which leaves the fifth decimal of the product an exact half.
    addPlant1Batch("044901", QDateTime(today, QTime(8, 0)), 0, 0, 1.25, 0);
    addPlant1Batch("044902", QDateTime(today, QTime(9, 0)), 0, 0, 0.25, 0);
    auto* form = open();
    pull(form, {"044901", "044902"});
    ASSERT_EQ(form->tab(SandTab)->lineCount(), 2);
    // Read before the save, while the tab still shows the number that is about to be used.
    const QString sandDoc = form->tab(SandTab)->docNumber();
    save(form);
    // The casts give four decimals whatever the column types are, and the sort by quantity fixes
    // the order of the rows. First row: 500.1542 less 2.22% (11.1034) is 489.0508, with tax
    // 31.9940 and 457.0568 before it. Rounding the half up would start from 500.1543 and end at
    // 489.0509.
    EXPECT_EQ(dbs().rows(Db::Report,
                         "select cast(cast(qty as decimal(20,4)) as char), "
                         "cast(cast(discountamount as decimal(20,4)) as char), "
                         "cast(cast(amount as decimal(20,4)) as char), "
                         "cast(cast(taxamount as decimal(20,4)) as char), "
                         "cast(cast(amount_before_vat as decimal(20,4)) as char) from gritems "
                         "where itemcode = '5550000003000' order by qty desc"),
              (QList<QVariantList>{{"1.2500", "11.1034", "489.0508", "31.9940", "457.0568"},
                                   {"0.2500", "2.2207", "97.8101", "6.3988", "91.4113"}}));
    // Exactly the sum of the rounded lines: 489.0508 + 97.8101 = 586.8609.
    expectRow(Db::Erp, "BCAPINVOICE", "DocNo = ?", {sandDoc},
              {{"SumOfItemAmount", "586.8609"},
               {"BeforeTaxAmount", "548.4681"},
               {"TaxAmount", "38.3928"},
               {"TotalAmount", "586.8609"}});
    // NetAmount is the amount before VAT, the same figure as amount_before_vat in the working
    // table.
    EXPECT_EQ(dbs().rows(Db::Erp,
                         "select cast(Qty as char), cast(Amount as char), cast(NetAmount as char) "
                         "from BCAPINVOICESUB where DocNo = ? order by Qty desc",
                         {sandDoc}),
              (QList<QVariantList>{{"1.2500", "489.0508", "457.0568"},
                                   {"0.2500", "97.8101", "91.4113"}}));
}

// Breaks one table at a time, saves, and checks that both databases are as before, then tries a
// save that is refused because a batch was already booked.
TEST_F(Plant1Receipt, AFailedOrRefusedSaveWritesNothingAndShowsPlant1Texts) {
    twoDeliveryOrders();
    const QString sandDoc = sandNumber();
    const QString stoneDoc = sandDoc.left(7) + "0002";
    // Runs a statement that hits the same broken table or constraint directly and returns the
    // server's own error text. The expected message therefore follows the server's wording instead
    // of a copy of it.
    auto failure = [](Db db, const QString& probe, const QVariantList& values) {
        QSqlQuery q(dbs().connection(db));
        q.prepare(probe);
        for (const QVariant& v : values)
            q.addBindValue(v);
        EXPECT_FALSE(q.exec()) << probe.toStdString();
        return q.lastError().databaseText();
    };
    // One way to make a save fail, with the statement that undoes it. The constraints forbid a
    // single document number or item, so rows of the other tabs can still be written and have to
    // be rolled back. before is the text the screen puts ahead of the server's message; it is
    // empty for the working table.
    struct Case {
        Db db;
        QString breakIt, repair, probe;
        QVariantList probeValues;
        QString before;
        zm::MsgKind kind = zm::MsgKind::Error;
    } cases[] = {
        {Db::Report,
         "rename table gritems to gritems_off",
         "rename table gritems_off to gritems",
         "select 1 from gritems",
         {},
         ""},
        {Db::Erp,
         "alter table BCAPINVOICE add constraint zm_fail check (DocNo <> '" + stoneDoc + "')",
         "alter table BCAPINVOICE drop constraint zm_fail",
         completeInsert(Db::Erp, "BCAPINVOICE", {"DocNo"}),
         {stoneDoc},
         u("GR หิน 3/4 ")},
        {Db::Erp,
         "alter table BCAPINVOICESUB add constraint zm_fail check (ItemCode <> '5550000003002')",
         "alter table BCAPINVOICESUB drop constraint zm_fail",
         completeInsert(Db::Erp, "BCAPINVOICESUB", {"DocNo", "ItemCode"}),
         {"x", "5550000003002"},
         u("GRSub หิน 1\"")},
        {Db::Erp,
         "alter table bctrans add constraint zm_fail check (DocNo <> '" + sandDoc + "')",
         "alter table bctrans drop constraint zm_fail",
         completeInsert(Db::Erp, "bctrans", {"DocNo"}),
         {sandDoc},
         u("bctrans  ทราย")},
        {Db::Erp,
         "alter table processstock add constraint zm_fail check (ItemCode <> '5550000003002')",
         "alter table processstock drop constraint zm_fail",
         completeInsert(Db::Erp, "processstock", {"ItemCode"}),
         {"5550000003002"},
         u("ProcessStock Stone 1\" ")},
    };
    // One screen and one pull serve all the cases, so each failed save must leave the lines on the
    // tabs ready for the next attempt.
    auto* form = open();
    pull(form, {"044788", "044789"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.breakIt.toStdString());
        dbs().exec(c.db, c.breakIt);
        const QString message = failure(c.db, c.probe, c.probeValues);
        // An empty error text would leave nothing but the screen's own prefix to compare.
        ASSERT_FALSE(message.isEmpty());
        save(form, c.kind, c.before + message);
        // Checked before the repair, because changing a table may have to wait for a transaction
        // that still uses it.
        expectNothingHeldOpen("gritems", Db::Report);
        // The repair comes before the counts below, as the first case has renamed the very table
        // they read.
        dbs().exec(c.db, c.repair);
        expectNothingPosted("gritems", Db::Report);
        // The marks, the order quantity and the lines on the screen are not part of
        // expectNothingPosted, so they are checked here.
        EXPECT_EQ(count(Db::Report, "plant1_report", "recordsave is not null"), 0);
        EXPECT_EQ(remain(kSandPO, "5550000003000"), "5000.0000");
        EXPECT_EQ(form->tab(SandTab)->lineCount(), 2);
    }

    // A delivery order booked elsewhere since the pull is refused by name.
    dbs().exec(Db::Report, "update plant1_report set recordsave = 1 where dono = '044789'");
    // One booked delivery order refuses the whole save, although 044788 is still free.
    save(form, zm::MsgKind::Warning,
         u("งวดงาน 044789 ถูกบันทึกรับวัตถุดิบไปแล้วจากเครื่องอื่น ไม่ได้บันทึกรายการใด"));
    expectNothingPosted("gritems", Db::Report);
    // The one mark is the test's own update, as 044789 has a single batch; the two batches of
    // 044788 stay unmarked.
    EXPECT_EQ(count(Db::Report, "plant1_report", "recordsave is not null"), 1);
    // The 1 inch stone came from the refused delivery order, and its order line keeps the full
    // 10000.
    EXPECT_EQ(remain(kStonePO, "5550000003002"), "10000.0000");
}
