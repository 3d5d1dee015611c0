// The numbers, remaining quantities, units and default orders of both plants'
// receipts as the clerk meets them: a number typed is the number saved, or
// the save is refused naming it; an offered number another workstation saved
// meanwhile gives way to the next one, and the success text says so; a tab
// without lines still writes its order line's remaining as a whole number;
// an order's unit that the ERP's unit list lacks stays the line's unit; a
// default order that cannot be looked up leaves only its own tab as it was.
#include "ReceiptFixture.h"

#include "receipt/Plant1ReceiptWindow.h"
#include "receipt/Plant2ReceiptWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

using namespace rt;
using zm::SandTab;
using zm::Stone2Tab;
using zm::StoneTab;

namespace {

const QString kSandItem = "5550000003000";
const QString kStoneItem = "5550000003001";

// Runs a statement as it stands (CREATE FUNCTION cannot be prepared).
void execText(Db db, const QString& sql) {
    QSqlQuery q(dbs().connection(db));
    EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << "\n" << sql.toStdString();
}

class ReceiptNumbers : public ReceiptTest, public ::testing::WithParamInterface<int> {
protected:
    bool plant2() const { return GetParam() == 2; }

    zm::ReceiptWindow* open() {
        zm::ReceiptWindow* f =
            plant2() ? static_cast<zm::ReceiptWindow*>(openScreen<zm::Plant2ReceiptWindow>())
                     : openScreen<zm::Plant1ReceiptWindow>();
        dialogs->expectDone();
        return f;
    }

    // One docket (Plant 2) or delivery order (Plant 1) of today with these
    // quantities of sand, stone 3/4 and the third tab's stone.
    void addDocket(const QString& key, int sand, int stone, int stone2) const {
        if (plant2())
            addBatch(key, "SN-" + key, stone2, sand, 0, stone);
        else
            addPlant1Batch(key, QDateTime(QDate::currentDate(), QTime(9, 0)), stone, stone2, sand,
                           0);
    }

    static QString sandNumberOffered() {
        return dbs().scalar(Db::Erp, "select Get_GRDocno()").toString();
    }

    QString stone2Item() const { return plant2() ? "5550000003003" : "5550000003002"; }
    QString workingTable() const { return plant2() ? "GRItems" : "gritems"; }
    Db workingDb() const { return plant2() ? Db::Plant : Db::Report; }
    int markedDockets() const {
        return plant2() ? count(Db::Plant, "BatchRecords", "RecordSave is not null")
                        : count(Db::Report, "plant1_report", "recordsave is not null");
    }

    static void typeNumber(zm::ReceiptWindow* form, const char* field, const QString& number) {
        child<QLineEdit>(form, field)->setText(number);
    }

    // The receipt's document numbers in every table that carries them, each
    // with its rows: the ERP's invoice headers, lines and journals, and the
    // working table.
    QList<QVariantList> numberedRows() const {
        QList<QVariantList> rows;
        for (const char* t : {"BCAPINVOICE", "BCAPINVOICESUB", "bctrans", "bctranssub"})
            for (const QVariantList& r :
                 dbs().rows(Db::Erp, QString("select DocNo, count(*) from %1 group by DocNo "
                                             "order by DocNo")
                                         .arg(t)))
                rows << QVariantList{t, r[0], r[1]};
        for (const QVariantList& r :
             dbs().rows(workingDb(),
                        "select GRDocNo, ItemCode from " + workingTable() + " order by GRDocNo"))
            rows << QVariantList{workingTable(), r[0], r[1]};
        return rows;
    }

    // Rows the table would hold for the receipt's three documents n1, n2, n3
    // (one line each, lines of sand, stone 3/4 and the third stone).
    QList<QVariantList> receiptRows(const QString& n1, const QString& n2, const QString& n3) const {
        QList<QVariantList> rows;
        for (const char* t : {"BCAPINVOICE", "BCAPINVOICESUB", "bctrans", "bctranssub"}) {
            const int each = QString(t) == "bctranssub" ? 2 : 1;
            for (const QString& n : {n1, n2, n3})
                rows << QVariantList{t, n, each};
        }
        rows << QVariantList{workingTable(), n1, kSandItem}
             << QVariantList{workingTable(), n2, kStoneItem}
             << QVariantList{workingTable(), n3, stone2Item()};
        return rows;
    }
};

// The clerk types the sand number, lets the first stone number follow it
// and types the second stone number: each is saved as typed on every row.
TEST_P(ReceiptNumbers, TypedFreeNumbersAreSavedAsTypedOnEveryRow) {
    addDocket("K-1", 1000, 2000, 500);
    auto* form = open();
    pull(form, {"K-1"});
    typeNumber(form, "TxtSandDocno", "GR6912-0500");
    click(child(form, "BtnStoneRefreshDocno"));
    typeNumber(form, "TxtStone2Docno", "GR6912-0777");
    ASSERT_EQ(form->tab(StoneTab)->docNumber(), "GR6912-0501");
    ASSERT_NE(sandNumberOffered(), "GR6912-0500");

    save(form, zm::MsgKind::Information, u("บันทึกสำเร็จ เลขที่ GR6912-0500, GR6912-0501, GR6912-0777"));
    EXPECT_EQ(numberedRows(), receiptRows("GR6912-0500", "GR6912-0501", "GR6912-0777"));
    EXPECT_EQ(count(Db::Erp, "processstock"), 3);
    EXPECT_EQ(markedDockets(), 1);
}

// A typed number that the ERP holds already, as an invoice, its lines or its
// journal (also a stone number that follows a typed sand number), or that
// two tabs share: nothing is written anywhere, the clerk is told which
// number, and the screen keeps the numbers and lines for another try.
TEST_P(ReceiptNumbers, ATypedNumberTheErpHoldsIsRefusedNamingItAndNothingIsWritten) {
    addDocket("K-1", 1000, 2000, 500);
    const QString refusedTail = u(" มีอยู่แล้วใน ERP กรุณาใช้เลขที่อื่น ไม่ได้บันทึกรายการใด");
    struct Case {
        const char* held; // the table holding the number
        QStringList heldNumbers;
        QString sand, stone, stone2; // typed; empty: the offered one stays
        bool stonesFollow = false;   // the stone numbers derived again from the typed sand
        QString told;
    } cases[] = {
        {"BCAPINVOICE",
         {"GR6912-0100"},
         "GR6912-0100",
         {},
         {},
         false,
         u("เลขที่ใบรับสินค้า GR6912-0100") + refusedTail},
        {"BCAPINVOICESUB",
         {"GR6912-0200"},
         {},
         "GR6912-0200",
         {},
         false,
         u("เลขที่ใบรับสินค้า GR6912-0200") + refusedTail},
        {"bctrans",
         {"GR6912-0302"},
         "GR6912-0300",
         {},
         {},
         true,
         u("เลขที่ใบรับสินค้า GR6912-0302") + refusedTail},
        {"bctranssub",
         {"GR6912-0400"},
         {},
         {},
         "GR6912-0400",
         false,
         u("เลขที่ใบรับสินค้า GR6912-0400") + refusedTail},
        {"BCAPINVOICE",
         {"GR6912-0500", "GR6912-0501"},
         "GR6912-0500",
         {},
         {},
         true,
         u("เลขที่ใบรับสินค้า GR6912-0500, GR6912-0501") + refusedTail},
        {"",
         {},
         {},
         "GR6912-0600",
         "GR6912-0600",
         false,
         u("เลขที่ใบรับสินค้า GR6912-0600 ใช้ซ้ำกันในหลายแท็บ กรุณาใช้เลขที่ต่างกัน "
           "ไม่ได้บันทึกรายการใด")},
    };
    auto* form = open();
    pull(form, {"K-1"});
    const QString offered = form->tab(SandTab)->docNumber();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told.toStdString());
        for (const QString& n : c.heldNumbers)
            insertComplete(Db::Erp, c.held, {"DocNo"}, {n});
        const QList<QVariantList> before = numberedRows();
        // Each case starts from the offered numbers.
        click(child(form, "BtnSandRefreshDocno"));
        click(child(form, "BtnStoneRefreshDocno"));
        click(child(form, "BtnStone2RefreshDocno"));
        if (!c.sand.isEmpty())
            typeNumber(form, "TxtSandDocno", c.sand);
        if (c.stonesFollow) {
            click(child(form, "BtnStoneRefreshDocno"));
            click(child(form, "BtnStone2RefreshDocno"));
        }
        if (!c.stone.isEmpty())
            typeNumber(form, "TxtStoneDocno", c.stone);
        if (!c.stone2.isEmpty())
            typeNumber(form, "TxtStone2Docno", c.stone2);
        const QStringList shown = {form->tab(SandTab)->docNumber(),
                                   form->tab(StoneTab)->docNumber(),
                                   form->tab(Stone2Tab)->docNumber()};

        save(form, zm::MsgKind::Warning, c.told);

        EXPECT_EQ(numberedRows(), before);
        EXPECT_EQ(count(workingDb(), workingTable()), 0);
        EXPECT_EQ(count(Db::Erp, "processstock"), 0);
        EXPECT_EQ(markedDockets(), 0);
        EXPECT_EQ(remain(kSandPO, kSandItem), "5000.0000");
        EXPECT_EQ(remain(kStonePO, kStoneItem), "10000.0000");
        EXPECT_EQ(remain(kStonePO, stone2Item()), "10000.0000");
        ASSERT_TRUE(form->isVisible());
        for (int t = 0; t < zm::kReceiptTabCount; ++t) {
            EXPECT_EQ(form->tab(t)->docNumber(), shown[t]) << "the typed numbers stay";
            EXPECT_EQ(form->tab(t)->lineCount(), 1);
        }
        EXPECT_FALSE(zm::BusyPointer::isBusy());
        for (const QString& n : c.heldNumbers)
            dbs().exec(Db::Erp, QString("delete from %1 where DocNo = ?").arg(c.held), {n});
    }
    // The offered numbers, untouched by all this, still save.
    click(child(form, "BtnSandRefreshDocno"));
    click(child(form, "BtnStoneRefreshDocno"));
    click(child(form, "BtnStone2RefreshDocno"));
    ASSERT_EQ(form->tab(SandTab)->docNumber(), offered);
    save(form);
    EXPECT_EQ(count(workingDb(), workingTable()), 3);
}

// Another workstation saved a receipt under the numbers this screen offered
// (all three, or only the one the second stone tab shows): every offered
// number gives way to the next ones the ERP hands out, and the success text
// names the numbers saved and the ones that were taken.
TEST_P(ReceiptNumbers, OfferedNumbersTakenMeanwhileGiveWayToTheNextAndAreNamed) {
    struct Case {
        const char* name;
        QList<int> taken; // the tabs whose shown numbers the other workstation saved
    } cases[] = {{"whole receipt", {SandTab, StoneTab, Stone2Tab}}, {"second stone", {Stone2Tab}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearTables();
        seedErp();
        addDocket("K-1", 1000, 2000, 500);
        auto* form = open();
        pull(form, {"K-1"});
        QStringList shown;
        for (int t = 0; t < zm::kReceiptTabCount; ++t)
            shown << form->tab(t)->docNumber();
        for (int t : c.taken)
            insertComplete(Db::Erp, "BCAPINVOICE", {"DocNo", "MyDescription"}, {shown[t], "other"});
        const QString next = sandNumberOffered();
        ASSERT_NE(next, shown[SandTab]);
        const QString text = savedTextWithNextNumbers(form);
        const QStringList nextNumbers = {next, zm::stoneDocNumber(next, StoneTab),
                                         zm::stoneDocNumber(next, Stone2Tab)};
        EXPECT_EQ(text, u("บันทึกสำเร็จ เลขที่ ") + nextNumbers.join(", ") + u("\nเลขที่ ") +
                            shown.join(", ") + u(" ถูกใช้ไปแล้ว จึงบันทึกเป็นเลขที่ถัดไป"));

        save(form, zm::MsgKind::Information, text);

        // Ours under the next numbers, and the other workstation's invoices
        // beside them, in the order numberedRows() reads them.
        QList<QVariantList> expected = receiptRows(next, zm::stoneDocNumber(next, StoneTab),
                                                   zm::stoneDocNumber(next, Stone2Tab));
        for (int t : c.taken)
            expected << QVariantList{"BCAPINVOICE", shown[t], 1};
        const QStringList tables = {"BCAPINVOICE", "BCAPINVOICESUB", "bctrans", "bctranssub",
                                    workingTable()};
        std::stable_sort(expected.begin(), expected.end(),
                         [&](const QVariantList& a, const QVariantList& b) {
                             const auto ta = tables.indexOf(a[0].toString());
                             const auto tb = tables.indexOf(b[0].toString());
                             return ta != tb ? ta < tb : a[1].toString() < b[1].toString();
                         });
        EXPECT_EQ(numberedRows(), expected);
        EXPECT_EQ(count(Db::Erp, "BCAPINVOICE", "MyDescription = 'other'"), int(c.taken.size()));
        EXPECT_EQ(markedDockets(), 1);
    }
}

// A save that had to take the next numbers and then failed shows them; they
// are offered numbers still: when another workstation takes them too before
// the next try, that try takes the ones after them.
TEST_P(ReceiptNumbers, NextNumbersOfAFailedSaveStayOfferedForTheNextTry) {
    addDocket("K-1", 1000, 2000, 500);
    auto* form = open();
    pull(form, {"K-1"});
    const QString first = form->tab(SandTab)->docNumber();
    insertComplete(Db::Erp, "BCAPINVOICE", {"DocNo"}, {first});
    const QString second = sandNumberOffered();
    dbs().exec(Db::Erp, "alter table processstock add constraint zm_fail check (ItemCode <> '" +
                            kStoneItem + "')");
    save(form, zm::MsgKind::Error, QString(""), true);
    dbs().exec(Db::Erp, "alter table processstock drop constraint zm_fail");
    EXPECT_EQ(form->tab(SandTab)->docNumber(), second);
    EXPECT_EQ(form->tab(StoneTab)->docNumber(), zm::stoneDocNumber(second, StoneTab));
    EXPECT_EQ(form->tab(Stone2Tab)->docNumber(), zm::stoneDocNumber(second, Stone2Tab));
    EXPECT_EQ(lineValue(form, Stone2Tab, 0, "GRDocNo"), zm::stoneDocNumber(second, Stone2Tab));
    EXPECT_EQ(count(workingDb(), workingTable()), 0);

    insertComplete(Db::Erp, "BCAPINVOICE", {"DocNo"}, {second});
    const QString third = sandNumberOffered();
    ASSERT_NE(third, second);
    save(form, zm::MsgKind::Information, savedTextWithNextNumbers(form));
    EXPECT_EQ(dbs().rows(workingDb(),
                         "select distinct GRDocNo from " + workingTable() + " order by GRDocNo"),
              (QList<QVariantList>{{third},
                                   {zm::stoneDocNumber(third, StoneTab)},
                                   {zm::stoneDocNumber(third, Stone2Tab)}}));
}

// A tab without lines writes its order line's remaining quantity as the
// whole number it shows (halves to even), from what the ERP holds at the save.
TEST_P(ReceiptNumbers, ATabWithoutLinesWritesItsOrderLinesRemainingRounded) {
    struct Case {
        const char* before;    // the line's remaining quantity when the screen opens
        const char* meanwhile; // set by another receipt before the save, or null
        qint64 shown;          // the tab's remaining quantity
        const char* after;
    } cases[] = {{"10000.4", nullptr, 10000, "10000.0000"},
                 {"10000.5", nullptr, 10000, "10000.0000"},
                 {"10001.5", nullptr, 10002, "10002.0000"},
                 {"10000.4", "9000.6", 10000, "9001.0000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " " + (c.meanwhile ? c.meanwhile : ""));
        clearTables();
        seedErp();
        setRemain(kStonePO, stone2Item(), c.before);
        // No stone for the third tab.
        addDocket("K-1", 1000, 2000, 0);
        auto* form = open();
        EXPECT_EQ(form->tab(Stone2Tab)->remainQty(), c.shown);
        pull(form, {"K-1"});
        ASSERT_EQ(form->tab(Stone2Tab)->lineCount(), 0);
        if (c.meanwhile)
            setRemain(kStonePO, stone2Item(), c.meanwhile);
        save(form);
        EXPECT_EQ(remain(kStonePO, stone2Item()), c.after);
        EXPECT_EQ(remain(kSandPO, kSandItem), "4000.0000");
        EXPECT_EQ(remain(kStonePO, kStoneItem), "8000.0000");
        EXPECT_EQ(count(Db::Erp, "BCAPINVOICESUB", "ItemCode = ?", {stone2Item()}), 0);
    }
}

// The order line's unit is not in the ERP's unit list: the tab shows its
// code, and the working row and the ERP line carry it.
TEST_P(ReceiptNumbers, AnOrdersUnitMissingFromTheUnitListStaysTheLinesUnit) {
    dbs().exec(Db::Erp,
               "update BCPurchaseOrderSub set UnitCode = 'TON' where DocNo = ? and ItemCode = ?",
               {kStonePO, kStoneItem});
    addDocket("K-1", 1000, 2000, 500);
    auto* form = open();
    EXPECT_EQ(form->tab(StoneTab)->unitCode(), "TON");
    EXPECT_EQ(form->tab(StoneTab)->unitName(), "TON");
    EXPECT_EQ(child<QComboBox>(form, "CboStoneUnit")->currentText(), "TON");
    EXPECT_EQ(form->tab(SandTab)->unitName(), u("กิโลกรัม"));
    pull(form, {"K-1"});
    save(form);
    EXPECT_EQ(dbs().rows(workingDb(), "select ItemCode, UnitCode, UnitName from " + workingTable() +
                                          " order by ItemCode"),
              (QList<QVariantList>{{kSandItem, "1", u("กิโลกรัม")},
                                   {kStoneItem, "TON", "TON"},
                                   {stone2Item(), "1", u("กิโลกรัม")}}));
    EXPECT_EQ(
        dbs().rows(Db::Erp, "select ItemCode, UnitCode from BCAPINVOICESUB order by ItemCode"),
        (QList<QVariantList>{{kSandItem, "1"}, {kStoneItem, "TON"}, {stone2Item(), "1"}}));
}

// The sand supplier's orders cannot be looked up: the sand tab keeps what it
// had, the stone tabs still load their default orders.
TEST_P(ReceiptNumbers, AFailingDefaultOrderLookupLeavesOnlyItsOwnTabAsItWas) {
    // The suppliers' names are read through a view that refuses the sand
    // supplier's row.
    auto failSandSupplier = [] {
        execText(Db::Erp, "rename table BCAP to BCAP_all");
        execText(Db::Erp, "create function zm_refuse_supplier(code varchar(20), name varchar(200)) "
                          "returns varchar(200) deterministic begin if code = '" +
                              kSandAp +
                              "' then signal sqlstate '45000' set message_text = 'supplier "
                              "refused'; end if; return name; end");
        execText(Db::Erp, "create view BCAP as select Code, zm_refuse_supplier(Code, Name1) as "
                          "Name1 from BCAP_all");
    };
    auto repair = [] {
        execText(Db::Erp, "drop view if exists BCAP");
        execText(Db::Erp, "drop function if exists zm_refuse_supplier");
        if (count(Db::Erp, "information_schema.tables",
                  "table_schema = database() and table_name = 'BCAP_all'") > 0)
            execText(Db::Erp, "rename table BCAP_all to BCAP");
    };
    const auto cleanUp = qScopeGuard(repair);

    failSandSupplier();
    QSqlQuery probe(dbs().connection(Db::Erp));
    probe.prepare("select Name1 from BCAP where Code = ?");
    probe.addBindValue(kSandAp);
    ASSERT_FALSE(probe.exec());
    const QString message = probe.lastError().databaseText();
    ASSERT_FALSE(message.isEmpty());
    probe.clear();

    // At opening.
    dialogs->expect(zm::MsgKind::Error, message);
    zm::ReceiptWindow* form =
        plant2() ? static_cast<zm::ReceiptWindow*>(openScreen<zm::Plant2ReceiptWindow>())
                 : openScreen<zm::Plant1ReceiptWindow>();
    dialogs->expectDone();
    EXPECT_EQ(form->tab(SandTab)->poNumber(), "");
    EXPECT_EQ(form->tab(StoneTab)->poNumber(), kStonePO);
    EXPECT_EQ(form->tab(StoneTab)->remainQty(), 10000);
    EXPECT_EQ(form->tab(Stone2Tab)->poNumber(), kStonePO);
    EXPECT_EQ(form->tab(Stone2Tab)->itemCode(), stone2Item());

    // Loaded again with every order line changed meanwhile.
    repair();
    form->loadDefaults();
    dialogs->expectDone();
    ASSERT_EQ(form->tab(SandTab)->poNumber(), kSandPO);
    ASSERT_EQ(form->tab(SandTab)->remainQty(), 5000);
    setRemain(kSandPO, kSandItem, "4000");
    setRemain(kStonePO, kStoneItem, "8000");
    setRemain(kStonePO, stone2Item(), "7000");
    failSandSupplier();
    dialogs->expect(zm::MsgKind::Error, message);
    form->loadDefaults();
    dialogs->expectDone();
    EXPECT_EQ(form->tab(SandTab)->poNumber(), kSandPO);
    EXPECT_EQ(form->tab(SandTab)->remainQty(), 5000) << "the failing tab keeps what it had";
    EXPECT_EQ(form->tab(StoneTab)->remainQty(), 8000);
    EXPECT_EQ(form->tab(Stone2Tab)->remainQty(), 7000);
    EXPECT_FALSE(zm::BusyPointer::isBusy());
}

INSTANTIATE_TEST_SUITE_P(BothPlants, ReceiptNumbers, ::testing::Values(2, 1),
                         [](const auto& info) { return "Plant" + std::to_string(info.param); });

} // namespace
