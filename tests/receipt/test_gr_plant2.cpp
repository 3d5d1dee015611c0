// The Plant 2 goods receipt (TGRForm) as a user meets it: the screen opens
// with its numbers and default orders, the real batch picker pulls dockets,
// and the save posts them all or nothing.
#include "ReceiptFixture.h"

#include "core/KeyList.h"
#include "data/SelectionGlobals.h"
#include "receipt/FindApcodeU.h"
#include "receipt/FindPOu.h"
#include "receipt/GRU.h"

#include <QComboBox>
#include <QLineEdit>

using namespace rt;
using zm::SandTab;
using zm::Stone2Tab;
using zm::StoneTab;

namespace {

class Plant2Receipt : public ReceiptTest {
protected:
    zm::TGRForm* open() {
        auto* f = openScreen<zm::TGRForm>();
        dialogs->expectDone();
        return f;
    }

    // The docket of the worked examples: sand 1000 + 200, stone 3/4 2000,
    // stone 3/8 500, in two batches.
    static void workedDocket(const QString& id = "DV0000001", const QString& num = "SN0000001") {
        addBatch(id, num, 250, 600, 100, 1000);
        addBatch(id, num, 250, 400, 100, 1000);
    }

    static QString sandNumber() { return dbs().scalar(Db::Erp, "select Get_GRDocno()").toString(); }
};

} // namespace

TEST_F(Plant2Receipt, CompleteSaveWritesTheWorkedExamplesIntoEveryTable) {
    workedDocket();
    const QString sandDoc = sandNumber();
    ASSERT_TRUE(sandDoc.endsWith("-0001")) << sandDoc.toStdString();
    const QString stoneDoc = sandDoc.left(7) + "0002";
    const QString stone2Doc = sandDoc.left(7) + "0003";

    auto* form = open();
    EXPECT_EQ(form->objectName(), "GRForm");
    EXPECT_EQ(form->windowTitle(), u("รับวัตถุดิบ"));
    EXPECT_EQ(form->tab(SandTab)->docNo(), sandDoc);
    EXPECT_EQ(form->tab(StoneTab)->docNo(), stoneDoc);
    EXPECT_EQ(form->tab(Stone2Tab)->docNo(), stone2Doc);
    // Default orders: the open lines of the installation's suppliers.
    EXPECT_EQ(form->tab(SandTab)->apName(), kSandName);
    EXPECT_EQ(form->tab(SandTab)->poNo(), kSandPO);
    EXPECT_EQ(form->tab(StoneTab)->poNo(), kStonePO);
    EXPECT_EQ(form->tab(Stone2Tab)->itemCode(), "5550000003003");
    EXPECT_EQ(child<QLineEdit>(form, "TxtSandRemainQty")->text(), "5,000.00");
    EXPECT_EQ(child<QLineEdit>(form, "TxtSandWH")->text(), u("007/คลัง 2"));
    EXPECT_EQ(child<QComboBox>(form, "CboSandUnit")->currentText(), u("กิโลกรัม"));
    EXPECT_EQ(zm::Sand.SelectedPO, kSandPO);
    EXPECT_EQ(zm::Stone2.CategoryCode, "C04");

    pull(form, {"DV0000001"});
    dialogs->expectDone();
    ASSERT_EQ(form->tab(SandTab)->lineCount(), 1);
    ASSERT_EQ(form->tab(StoneTab)->lineCount(), 1);
    ASSERT_EQ(form->tab(Stone2Tab)->lineCount(), 1);
    EXPECT_EQ(child<QLineEdit>(form, "TxtSandRemainQty")->text(), "3,800.00");
    EXPECT_EQ(form->tab(SandTab)->remark(), "'DV0000001'");
    EXPECT_EQ(form->tab(SandTab)->grid()->footerText("Amount"), "586,680.00");
    EXPECT_EQ(form->tab(StoneTab)->grid()->footerText("Amount_before_vat"), "635,233.64");

    QPointer<zm::TGRForm> alive(form);
    save(form);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "the screen closes after a successful save";

    const QString today = zm::formatSqlDate(QDate::currentDate());
    const QString todayTime = today + " 00:00:00";
    const QString created = "case when timestampdiff(second, CreateDateTime, now()) between -5 and "
                            "600 then 'now' else 'other' end";

    // The working table: every column of the three lines.
    struct Line {
        QString item, name, doc, qty, total, apcode, tax, unitPrice, priceBeforeVat, before, after,
            beforeVat, word, discount, loadTime;
    };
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
        const QString po = l.item == "5550000003000" ? kSandPO : kStonePO;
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
    const QString lot = zm::dmyText(QDate::currentDate().addMonths(6516));
    const QString codes[][3] = {
        {"C01", "0.4200", kSandPO}, {"C02", "0.4800", kStonePO}, {"C04", "0.5200", kStonePO}};
    ASSERT_EQ(count(Db::Erp, "BCAPINVOICESUB"), 3);
    for (int i = 0; i < 3; ++i) {
        const Line& l = lines[i];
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
    EXPECT_EQ(remain(kSandPO, "5550000003000"), "3800.0000");
    EXPECT_EQ(remain(kStonePO, "5550000003001"), "8000.0000");
    EXPECT_EQ(remain(kStonePO, "5550000003003"), "9500.0000");
    EXPECT_EQ(remain(kStonePO, "5550000003002"), "10000.0000");
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}
