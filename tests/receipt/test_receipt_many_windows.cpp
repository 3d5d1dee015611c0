// Receipts with many windows open, several workstations and connections that
// drop: each window keeps its own picks and reduces the PO lines its lines came
// from; a save owns its connections, so another window's save or a timer's
// refresh that the event loop delivers during it touches nothing of it; a
// killed connection comes back; two workstations saving at once get
// different numbers.
#include "ReceiptFixture.h"

#include "data/Posting.h"
#include "receipt/Plant1ReceiptWindow.h"
#include "receipt/Plant2ReceiptWindow.h"
#include "receipt/PurchaseOrderPicker.h"
#include "support/HeldNamedLock.h"
#include "support/OtherWorkstation.h"
#include "support/PostingObserver.h"

#include <QSqlQuery>
#include <QTimer>

using namespace rt;
using zm::SandTab;
using zm::Stone2Tab;
using zm::StoneTab;

namespace {

const QString kConfirm = u("ยืนยันการบันทึก");
const QString kSaved = u("บันทึกสำเร็จ");

// The pull through the real picker, ticking the rows of keys.
void pullKeys(zm::ReceiptWindow* form, const QStringList& keys) {
    zm::setModalHandler([&](QDialog& d) {
        auto* picker = dynamic_cast<zm::ReceiptBatchPicker*>(&d);
        if (!picker)
            return int(QDialog::Rejected);
        picker->dateRange()->setDates(QDate::currentDate().addDays(-1), QDate::currentDate());
        QTest::mouseClick(child(picker, "BtnFind"), Qt::LeftButton);
        for (int r = 0; r < picker->grid()->rowCount(); ++r)
            for (const char* f : {"DocketID", "dono"})
                if (keys.contains(picker->grid()->model()->value(r, f).toString()))
                    picker->grid()->setChecked(r, true);
        QTest::mouseClick(child(picker, "BtnOK"), Qt::LeftButton);
        return d.result();
    });
    QTest::mouseClick(child(form, "BtnPull"), Qt::LeftButton);
    zm::setModalHandler(nullptr);
}

// One Plant 2 receipt of one docket through a window of its own: open, pull,
// save (the boxes are answered by the dialogs installed).
void receiveOneDocket(const QString& docketId) {
    QPointer<zm::ReceiptWindow> form = new zm::Plant2ReceiptWindow;
    form->show();
    pullKeys(form, {docketId});
    QTest::mouseClick(child(form, "BtnSave"), Qt::LeftButton);
    delete form.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString dockets(const QString& prefix, int i) {
    return QString("%1-%2").arg(prefix).arg(i, 2, 10, QLatin1Char('0'));
}

constexpr int kRounds = 20;

// The boxes a receipt's save shows: the confirmation and the success, which
// names the numbers saved.
bool isSaveBox(const QString& text) {
    return text == kConfirm || text.startsWith(kSaved + u(" เลขที่ "));
}

} // namespace

// The other workstation of TwoWorkstations: the same receipts of its own dockets.
ZMTEST_OTHER_WORKSTATION_ROLE(receipts) {
    zmtest::runOtherWorkstationRounds(
        kRounds, [](int i) { receiveOneDocket(dockets(zmtest::otherWorkstationArgument(), i)); },
        isSaveBox);
}

namespace {

class ManyReceiptWindows : public zmtest::ResetsPostingObserver<ReceiptTest> {
protected:
    void TearDown() override {
        for (const QString& t : triggers_)
            dbs().exec(Db::Erp, "drop trigger if exists " + t);
        ResetsPostingObserver::TearDown();
    }

    // Refuses updates of one item's PO line: the last statement of a save.
    void refuseOrderLine(const QString& itemCode) {
        const QString name = QString("zm_refuse_po_%1").arg(triggers_.size());
        QSqlQuery q(dbs().connection(Db::Erp));
        ASSERT_TRUE(q.exec(QString("create trigger %1 before update on BCPurchaseOrderSub for each "
                                   "row begin if NEW.ItemCode = '%2' then signal sqlstate '45000' "
                                   "set message_text = 'refused: last statement'; end if; end")
                               .arg(name, itemCode)));
        triggers_ << name;
    }
    void dropRefusals() {
        for (const QString& t : std::exchange(triggers_, {}))
            dbs().exec(Db::Erp, "drop trigger if exists " + t);
    }

    static QString sandOrderRemain(const QString& po) { return remain(po, "5550000003000"); }

    static void killSession(Db db, QSqlDatabase victim) {
        QSqlQuery q(victim);
        ASSERT_TRUE(q.exec("select connection_id()") && q.next());
        dbs().exec(db, QString("kill %1").arg(q.value(0).toLongLong()));
    }

    QStringList triggers_;
};

TEST_F(ManyReceiptWindows, EachLineReducesThePoItWasPulledAgainst) {
    addBatch("DV-A", "SN-A", 0, 100, 0, 0);
    addBatch("DV-B", "SN-B", 0, 200, 0, 0);
    auto* form = openScreen<zm::Plant2ReceiptWindow>();
    ASSERT_EQ(form->tab(SandTab)->poNumber(), kSandPO);
    pullKeys(form, {"DV-A"});

    // The tab is switched to the other supplier's PO, and one more docket pulled.
    form->tab(SandTab)->setSupplierCode(kOtherAp);
    zm::setModalHandler([](QDialog& d) {
        QTest::mouseClick(child(&d, "BtnOK"), Qt::LeftButton);
        return d.result();
    });
    click(child(form, "BtnSandFindPO"));
    zm::setModalHandler(nullptr);
    ASSERT_EQ(form->tab(SandTab)->poNumber(), kOtherPO);
    pullKeys(form, {"DV-B"});
    ASSERT_EQ(form->tab(SandTab)->lineCount(), 2);
    dialogs->expectDone();

    // One PO cannot take its line: the tab's over-PO text, nothing posted.
    setRemain(kSandPO, "5550000003000", "50");
    save(form, zm::MsgKind::Warning, u("ไม่สามารถบันทึกเกิน PO ได้(ทรายหยาบ)"));
    expectNothingPosted("GRItems", Db::Plant);
    EXPECT_EQ(sandOrderRemain(kOtherPO), "7000.0000");

    setRemain(kSandPO, "5550000003000", "5000");
    save(form);
    EXPECT_EQ(sandOrderRemain(kSandPO), "4900.0000");
    EXPECT_EQ(sandOrderRemain(kOtherPO), "6800.0000");
    EXPECT_EQ(dbs().rows(Db::Plant,
                         "select DocketNum, PODocNo from GRItems where ItemCode = '5550000003000' "
                         "order by DocketNum"),
              (QList<QVariantList>{{"SN-A", kSandPO}, {"SN-B", kOtherPO}}));
    EXPECT_EQ(dbs().rows(Db::Erp,
                         "select cast(Qty as signed), PORefNo from BCAPINVOICESUB where ItemCode "
                         "= '5550000003000' order by Qty"),
              (QList<QVariantList>{{100, kSandPO}, {200, kOtherPO}}));
}

// A PO may hold two lines of one item: the save writes what is left to both
// (as its statement names the line by PO and item), not only to the first,
// also when the docket's lines reach it from two pulls.
TEST_F(ManyReceiptWindows, BothLinesOfOneItemOnOnePoAreReduced) {
    dbs().exec(Db::Erp,
               "insert into BCPurchaseOrderSub (DocNo, ItemCode, ItemName, Qty, RemainQty, Price, "
               "UnitCode, DiscountWord, DiscountAmount) values "
               "(?, '5550000003001', ?, 10000, 10000, 350, '1', '2.9%', 0)",
               {kStonePO, u("หิน 3/4")});
    addBatch("DV-A", "SN-A", 0, 100, 0, 300);
    addBatch("DV-B", "SN-B", 0, 200, 0, 150);
    auto* form = openScreen<zm::Plant2ReceiptWindow>();
    ASSERT_EQ(form->tab(StoneTab)->poNumber(), kStonePO);
    pullKeys(form, {"DV-A"});
    pullKeys(form, {"DV-B"});
    ASSERT_EQ(form->tab(StoneTab)->lineCount(), 2);
    dialogs->expectDone();
    save(form);
    EXPECT_EQ(dbs().rows(Db::Erp,
                         "select cast(RemainQty as char) from BCPurchaseOrderSub where DocNo = ? "
                         "and ItemCode = '5550000003001' order by roworder",
                         {kStonePO}),
              (QList<QVariantList>{{"9550.0000"}, {"9550.0000"}}));
    EXPECT_EQ(sandOrderRemain(kSandPO), "4700.0000");
    EXPECT_EQ(remain(kStonePO, "5550000003003"), "10000.0000");
}

// The sand tab takes any item of its supplier's PO: with another line of the
// same PO picked between two pulls, each receipt line carries the item of the
// PO line it was pulled against, and both PO lines are reduced.
TEST_F(ManyReceiptWindows, ASandTabPulledAgainstTwoItemsOfOnePoReducesBothLines) {
    dbs().exec(Db::Erp,
               "insert into BCItem (Code, Name1, DefBuyWHCode, DefBuyShelf, CategoryCode, "
               "GroupCode, TypeCode, FormatCode, LastBuyPrice) values ('5550000003009', ?, '007', "
               "'007', 'C09', 'RM', 'AGG', 'F01', 0.40)",
               {u("ทรายละเอียด")});
    dbs().exec(Db::Erp,
               "insert into BCPurchaseOrderSub (DocNo, ItemCode, ItemName, Qty, RemainQty, Price, "
               "UnitCode, DiscountWord, DiscountAmount) values "
               "(?, '5550000003009', ?, 3000, 3000, 420, '1', '2.22%', 0)",
               {kSandPO, u("ทรายละเอียด")});
    addBatch("DV-A", "SN-A", 0, 100, 0, 0);
    addBatch("DV-B", "SN-B", 0, 200, 0, 0);
    auto* form = openScreen<zm::Plant2ReceiptWindow>();
    ASSERT_EQ(form->tab(SandTab)->poNumber(), kSandPO);
    ASSERT_EQ(form->tab(SandTab)->itemCode(), "5550000003000");
    pullKeys(form, {"DV-A"});

    zm::setModalHandler([](QDialog& d) {
        auto* picker = dynamic_cast<zm::PurchaseOrderPicker*>(&d);
        EXPECT_NE(picker, nullptr);
        if (!picker)
            return int(QDialog::Rejected);
        int row = -1;
        for (int r = 0; r < picker->grid()->rowCount(); ++r)
            if (picker->grid()->model()->value(r, "ItemCode").toString() == "5550000003009")
                row = r;
        EXPECT_GE(row, 0);
        picker->grid()->setCurrentRow(row);
        QTest::mouseClick(child(&d, "BtnOK"), Qt::LeftButton);
        return d.result();
    });
    click(child(form, "BtnSandFindPO"));
    zm::setModalHandler(nullptr);
    EXPECT_EQ(form->tab(SandTab)->poNumber(), kSandPO);
    EXPECT_EQ(form->tab(SandTab)->itemCode(), "5550000003009");
    pullKeys(form, {"DV-B"});
    ASSERT_EQ(form->tab(SandTab)->lineCount(), 2);
    dialogs->expectDone();
    save(form);
    EXPECT_EQ(dbs().rows(Db::Plant,
                         "select DocketNum, ItemCode, PODocNo from GRItems where ItemCode in "
                         "('5550000003000', '5550000003009') order by DocketNum"),
              (QList<QVariantList>{{"SN-A", "5550000003000", kSandPO},
                                   {"SN-B", "5550000003009", kSandPO}}));
    EXPECT_EQ(
        dbs().rows(Db::Erp,
                   "select ItemCode, cast(RemainQty as char) from BCPurchaseOrderSub "
                   "where DocNo = ? order by ItemCode",
                   {kSandPO}),
        (QList<QVariantList>{{"5550000003000", "4900.0000"}, {"5550000003009", "2800.0000"}}));
}

TEST_F(ManyReceiptWindows, BothPlantsSideBySideKeepTheirOwnItemsWarehousesAndOrders) {
    // Plant 2: stone 3/8 (Agg1); Plant 1: stone 1 inch (agg2qnt).
    addBatch("DV-2", "SN-2", 30, 100, 0, 0);
    addPlant1Batch("044801", QDateTime(QDate::currentDate(), QTime(9, 0)), 0, 40, 150, 0);
    auto* plant2 = openScreen<zm::Plant2ReceiptWindow>();
    auto* plant1 = openScreen<zm::Plant1ReceiptWindow>();
    dialogs->expectDone();
    EXPECT_EQ(plant2->tab(Stone2Tab)->itemCode(), "5550000003003");
    EXPECT_EQ(plant2->tab(Stone2Tab)->order().itemCode, "5550000003003");
    EXPECT_EQ(plant1->tab(Stone2Tab)->order().itemCode, "5550000003002");

    pullKeys(plant2, {"DV-2"});
    pullKeys(plant1, {"044801"});
    dialogs->expectDone();
    ASSERT_EQ(plant2->tab(Stone2Tab)->lineCount(), 1);
    ASSERT_EQ(plant1->tab(Stone2Tab)->lineCount(), 1);
    save(plant2);
    // Both screens offered the same numbers: the second save takes the next ones.
    save(plant1, zm::MsgKind::Information, savedTextWithNextNumbers(plant1));

    EXPECT_EQ(dbs().rows(Db::Plant,
                         "select ItemCode, WHCode, PODocNo from GRItems where ItemCode <> "
                         "'5550000003000' and ItemCode <> '5550000003001'"),
              (QList<QVariantList>{{"5550000003003", "007", kStonePO}}));
    EXPECT_EQ(dbs().rows(Db::Report,
                         "select itemcode, whcode, podocno from gritems where itemcode <> "
                         "'5550000003000' and itemcode <> '5550000003001'"),
              (QList<QVariantList>{{"5550000003002", "006", kStonePO}}));
    EXPECT_EQ(remain(kStonePO, "5550000003003"), "9970.0000");
    EXPECT_EQ(remain(kStonePO, "5550000003002"), "9960.0000");
    EXPECT_EQ(count(Db::Erp, "BCAPINVOICESUB", "ItemCode = '5550000003003' and WHCode = '007'"), 1);
    EXPECT_EQ(count(Db::Erp, "BCAPINVOICESUB", "ItemCode = '5550000003002' and WHCode = '006'"), 1);
}

TEST_F(ManyReceiptWindows, TwoWindowsOfOnePlantKeepTheirOwnOrdersAndDockets) {
    addBatch("DV-A", "SN-A", 0, 100, 0, 0);
    addBatch("DV-B", "SN-B", 0, 200, 0, 0);
    auto* first = openScreen<zm::Plant2ReceiptWindow>();
    auto* second = openScreen<zm::Plant2ReceiptWindow>();
    // The first window's sand tab takes the other supplier's PO.
    first->tab(SandTab)->setSupplierCode(kOtherAp);
    zm::setModalHandler([](QDialog& d) {
        QTest::mouseClick(child(&d, "BtnOK"), Qt::LeftButton);
        return d.result();
    });
    click(child(first, "BtnSandFindPO"));
    zm::setModalHandler(nullptr);
    ASSERT_EQ(first->tab(SandTab)->order().orderNumber, kOtherPO);
    EXPECT_EQ(second->tab(SandTab)->order().orderNumber, kSandPO);
    EXPECT_EQ(second->tab(SandTab)->poNumber(), kSandPO);

    pullKeys(first, {"DV-A"});
    pullKeys(second, {"DV-B"});
    EXPECT_EQ(first->receiptDockets(), QStringList{"DV-A"});
    EXPECT_EQ(second->receiptDockets(), QStringList{"DV-B"});
    save(second);
    save(first, zm::MsgKind::Information, savedTextWithNextNumbers(first));
    EXPECT_EQ(dbs().rows(Db::Plant,
                         "select DocketNum, PODocNo from GRItems where ItemCode = '5550000003000' "
                         "order by DocketNum"),
              (QList<QVariantList>{{"SN-A", kOtherPO}, {"SN-B", kSandPO}}));
    EXPECT_EQ(sandOrderRemain(kOtherPO), "6900.0000");
    EXPECT_EQ(sandOrderRemain(kSandPO), "4800.0000");
}

// For each plant: during the save the event loop delivers another window's
// save and a timer's refresh; the save's last statement is then refused.
// Nothing of it is committed; the other window's save waits for its end and
// then completes in full; the refresh ran on the shared connections.
class DuringASave : public ManyReceiptWindows, public ::testing::WithParamInterface<int> {};

TEST_P(DuringASave, OtherWorkAndTimersNeitherJoinNorBreakTheOpenPosting) {
    const int plant = GetParam();
    addBatch("DV-2", "SN-2", 30, 100, 20, 50);
    addPlant1Batch("044801", QDateTime(QDate::currentDate(), QTime(9, 0)), 60, 40, 150, 0);
    zm::ReceiptWindow* plant2 = openScreen<zm::Plant2ReceiptWindow>();
    zm::ReceiptWindow* plant1 = openScreen<zm::Plant1ReceiptWindow>();
    pullKeys(plant2, {"DV-2"});
    pullKeys(plant1, {"044801"});
    zm::ReceiptWindow* saving = plant == 2 ? plant2 : plant1;
    zm::ReceiptWindow* other = plant == 2 ? plant1 : plant2;
    const QString workingTable = plant == 2 ? "GRItems" : "gritems";
    const Db workingDb = plant == 2 ? Db::Plant : Db::Report;
    const QString otherTable = plant == 2 ? "gritems" : "GRItems";
    const Db otherDb = plant == 2 ? Db::Report : Db::Plant;
    refuseOrderLine(plant == 2 ? "5550000003003" : "5550000003002");

    QString refreshed;
    zmtest::DuringNextPosting during({{other, [&] { click(child(other, "BtnSave")); }},
                                      {other, [&] {
                                           other->refreshDocNumber(SandTab);
                                           refreshed = other->tab(SandTab)->docNumber();
                                       }}});
    dialogs->allowAny(zm::Yes);
    click(child(saving, "BtnSave"));
    during.stop();
    ASSERT_TRUE(during.delivered());
    EXPECT_FALSE(refreshed.isEmpty()) << "the refresh ran during the save";

    // Only the refused save's boxes so far; nothing of it, nothing of the other.
    ASSERT_EQ(dialogs->shown().size(), 2);
    EXPECT_EQ(dialogs->shown()[0].text, kConfirm);
    EXPECT_TRUE(dialogs->shown()[1].text.contains("refused: last statement"))
        << dialogs->shown()[1].text.toStdString();
    EXPECT_EQ(count(workingDb, workingTable), 0);
    EXPECT_EQ(count(otherDb, otherTable), 0);
    for (const char* t : {"BCAPINVOICE", "BCAPINVOICESUB", "bctrans", "bctranssub", "processstock"})
        EXPECT_EQ(count(Db::Erp, t), 0) << t;
    EXPECT_EQ(remain(kSandPO, "5550000003000"), "5000.0000");

    // The other window's save comes once the refused one has ended, in full.
    const QString otherSaved = savedText(other);
    dropRefusals();
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs->shown().size(), 4);
    EXPECT_EQ(dialogs->shown()[2].text, kConfirm);
    EXPECT_EQ(dialogs->shown()[3].text, otherSaved);
    EXPECT_EQ(count(otherDb, otherTable), 3);
    EXPECT_EQ(count(workingDb, workingTable), 0);
    EXPECT_EQ(count(Db::Erp, "BCAPINVOICESUB"), 3);
    EXPECT_EQ(count(Db::Erp, "BCAPINVOICE"), 3);
    EXPECT_EQ(count(Db::Erp, "processstock"), 3);
    EXPECT_FALSE(zm::Posting::isOpen());
}

INSTANTIATE_TEST_SUITE_P(BothPlants, DuringASave, ::testing::Values(2, 1),
                         [](const auto& info) { return "Plant" + std::to_string(info.param); });

TEST_F(ManyReceiptWindows, AKilledConnectionComesBackAndAKilledSaveLeavesNothing) {
    addBatch("DV-1", "SN-1", 0, 100, 0, 50);
    addBatch("DV-2", "SN-2", 0, 200, 0, 60);
    auto* first = openScreen<zm::Plant2ReceiptWindow>();
    pullKeys(first, {"DV-1"});
    save(first);

    // Between two saves the server drops the program's connections.
    killSession(Db::Erp, module->erpConnection.database());
    killSession(Db::Plant, module->plantConnection.database());
    auto* second = openScreen<zm::Plant2ReceiptWindow>();
    dialogs->expectDone();
    EXPECT_FALSE(second->tab(SandTab)->docNumber().isEmpty()) << "opened on connections reopened";
    pullKeys(second, {"DV-2"});
    dialogs->expectDone();

    // During the save the server drops its ERP connection: nothing of it stays.
    int steps = 0;
    zm::Posting::setObserver([&](const char* where, zm::Posting& posting) {
        if (qstrcmp(where, "step") == 0 && ++steps == 4)
            killSession(Db::Erp, posting.erpDatabase());
    });
    dialogs->expect(zm::MsgKind::Confirmation, kConfirm, zm::Yes);
    dialogs->expectPrefix(zm::MsgKind::Error, QString());
    click(child(second, "BtnSave"));
    zm::Posting::setObserver(nullptr);
    dialogs->expectDone();
    const QString told = dialogs->shown().last().text;
    EXPECT_TRUE(told.contains(u("การเชื่อมต่อกับฐานข้อมูล ERP ขาดหาย"))) << told.toStdString();
    EXPECT_FALSE(told.contains("server", Qt::CaseInsensitive)) << told.toStdString();
    EXPECT_EQ(count(Db::Plant, "GRItems", "DocketNum = 'SN-2'"), 0);
    EXPECT_EQ(count(Db::Plant, "BatchRecords", "DocketID = 'DV-2' and RecordSave is not null"), 0);
    EXPECT_EQ(count(Db::Erp, "BCAPINVOICESUB"), 2);
    EXPECT_EQ(sandOrderRemain(kSandPO), "4900.0000");

    // The same window tries again and saves.
    save(second);
    EXPECT_EQ(count(Db::Plant, "GRItems", "DocketNum = 'SN-2'"), 2) << "sand and stone 3/4";
    EXPECT_EQ(sandOrderRemain(kSandPO), "4700.0000");
}

TEST_F(ManyReceiptWindows, TwoWorkstationsSavingAtOnceGetDifferentNumbers) {
    for (const char* prefix : {"P", "C"})
        for (int i = 1; i <= kRounds; ++i)
            addBatch(dockets(prefix, i), dockets(QString("S") + prefix, i), 5, 10, 0, 7);
    zmtest::OtherWorkstation other("receipts", "C");
    dialogs->allowAny(zm::Yes);
    for (int i = 1; i <= kRounds; ++i)
        receiveOneDocket(dockets("P", i));
    ASSERT_TRUE(other.finish()) << other.output().toStdString();
    EXPECT_EQ(dialogs->textsOtherThan(isSaveBox), QStringList());

    const int receipts = 2 * kRounds;
    EXPECT_EQ(count(Db::Erp, "BCAPINVOICE"), 3 * receipts) << "sand and both stone documents";
    EXPECT_EQ(dbs().scalar(Db::Erp, "select count(distinct DocNo) from BCAPINVOICE").toInt(),
              3 * receipts);
    EXPECT_EQ(dbs().scalar(Db::Plant, "select count(distinct GRDocNo) from GRItems").toInt(),
              3 * receipts);
    EXPECT_EQ(count(Db::Plant, "GRItems"), 3 * receipts);
    EXPECT_EQ(count(Db::Plant, "BatchRecords", "RecordSave = 1"), receipts);
    // Each docket's three lines carry one receipt's numbers: sand n, stones n+1, n+2.
    EXPECT_EQ(dbs()
                  .scalar(Db::Plant,
                          "select count(*) from (select DocketNum from GRItems group by DocketNum "
                          "having max(GRDocNo) = min(GRDocNo) or count(distinct GRDocNo) <> 3) "
                          "bad")
                  .toInt(),
              0);
    EXPECT_EQ(sandOrderRemain(kSandPO), QString::number(5000 - 10 * receipts) + ".0000");
}

// Another workstation holds the receipt number's lock for longer than a save
// waits: the save ends with the text that says so and writes nothing (it does
// not go on without the lock and take a number the other may take too); the
// window keeps its lines and saves once the other is done.
TEST_F(ManyReceiptWindows, ANumberLockHeldLongerThanTheWaitFailsTheSaveAndWritesNothing) {
    addBatch("L-01", "SL-01", 5, 10, 0, 7);
    auto* form = openScreen<zm::Plant2ReceiptWindow>();
    pullKeys(form, {"L-01"});
    ASSERT_EQ(form->tab(SandTab)->lines()->rowCount(), 1);
    zmtest::HeldNamedLock other(Db::Erp, "ZM Get_GRDocno " + dbs().name(Db::Erp));
    ASSERT_TRUE(other.held());
    save(form, zm::MsgKind::Error, u("มีเครื่องอื่นกำลังบันทึกเอกสารชุดเดียวกันอยู่ กรุณาลองใหม่อีกครั้ง"));
    expectNothingPosted("GRItems", Db::Plant);
    EXPECT_EQ(count(Db::Plant, "BatchRecords", "RecordSave = 1"), 0);
    EXPECT_EQ(sandOrderRemain(kSandPO), "5000.0000");
    expectNothingHeldOpen("GRItems", Db::Plant);
    EXPECT_EQ(form->tab(SandTab)->lines()->rowCount(), 1);

    other.release();
    save(form);
    EXPECT_EQ(count(Db::Erp, "BCAPINVOICE"), 3);
    EXPECT_EQ(count(Db::Plant, "BatchRecords", "RecordSave = 1"), 1);
}

} // namespace
