#pragma once
// What the issue tests share: the ERP's materials and finished products,
// batch records of both plants, driving the real pickers through the modal
// runner (dates, "ค้นหา", ticking rows by clicking their boxes, "เลือก"),
// and reading what the screens stored.

#include "support/DataModuleFixture.h"
#include "support/MoneyText.h"

#include "core/Money.h"
#include "issue/IssueBatchPicker.h"
#include "ui/DataGrid.h"
#include "ui/ModalRunner.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

// Cases name only the fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace issuetest {

using zm::Money;
using zmtest::Db;
using zmtest::dbs;

using zmtest::money;
inline Money money(const QVariant& v) {
    return Money::fromVariant(v);
}

// Materials as the ERP item master holds them: each with a unit, codes and
// a last purchase price of its own, so a line shows which item it came from.
struct ErpItem {
    const char* code;
    const char* name;
    const char* unit;
    const char* codes; // category, group, type and format codes share this stem
    const char* lastBuyPrice;
};

inline const QList<ErpItem>& erpItems() {
    static const QList<ErpItem> items = {
        {"5550000003000", "ทรายหยาบ", "1", "SA", "0.4200"},
        {"5550000003001", "หิน 3/4", "1", "S34", "0.4800"},
        {"5550000003002", "หิน 1\"", "4", "S1", "470.5000"},
        {"5550000003003", "หิน 3/8", "1", "S38", "0.5200"},
        {"5550000001000", "ปูนผงเอสซีจี ปอร์ตแลนด์ประเภท 1 (P)", "1", "CP1", "2.4500"},
        {"5550000001001", "ปูนผงเอสซีจี สูตรไฮบริด", "1", "CHY", "2.2000"},
        {"5550000002000", "FLY ASH (ผง)", "1", "FLY", "0.9000"},
        {"5550000004000", "น้ำยาเร่ง", "2", "ACC", "38.0000"},
        {"5550000004001", "น้ำยาหน่วง", "2", "RET", "42.0000"},
    };
    return items;
}

inline const ErpItem& erpItem(const QString& code) {
    for (const ErpItem& i : erpItems())
        if (code == QLatin1String(i.code))
            return i;
    throw std::logic_error("no such item");
}

// Runs a statement as it stands (CREATE TRIGGER cannot be prepared).
inline void execText(Db db, const QString& sql) {
    QSqlQuery q(dbs().connection(db));
    if (!q.exec(sql))
        ADD_FAILURE() << q.lastError().text().toStdString() << "\n" << sql.toStdString();
}

// Rows of a statement as text, for comparing with expected columns.
inline QList<QStringList> textRows(Db db, const QString& sql, const QVariantList& values = {}) {
    QList<QStringList> out;
    for (const QVariantList& r : dbs().rows(db, sql, values)) {
        QStringList row;
        for (const QVariant& v : r)
            row << (v.isNull() ? QString("<null>") : v.toString());
        out << row;
    }
    return out;
}

inline int count(Db db, const QString& sql, const QVariantList& values = {}) {
    return dbs().scalar(db, sql, values).toInt();
}

class IssueTest : public zmtest::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        clearTables();
        seedErp();
        connectAll();
        dialogs->expectDone();
    }

    void TearDown() override {
        zm::setModalHandler(nullptr);
        dropTriggers();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DataModuleTest::TearDown();
    }

    static void clearTables() {
        for (const char* t : {"BatchRecords", "Dockets"})
            dbs().exec(Db::Plant, QString("delete from ") + t);
        for (const char* t : {"plant1_report", "plant1_customer", "icitems", "icitems_detail"})
            dbs().exec(Db::Report, QString("delete from ") + t);
        for (const char* t : {"BCStkIssueSub2", "BCStkIssue2", "BCStkLocation", "BCItem",
                              "BCItemUnit", "BCWarehouse", "BCShelf"})
            dbs().exec(Db::Erp, QString("delete from ") + t);
    }

    static void seedErp() {
        for (auto [code, name] : {std::pair{"1", "กิโลกรัม"}, {"2", "ลิตร"}, {"4", "ตัน"}})
            dbs().exec(Db::Erp, "insert into BCItemUnit (Code, Name) values (?, ?)", {code, name});
        for (auto [code, name] :
             {std::pair{"006", "คลังวัตถุดิบ แพล้นท์ 1"}, {"007", "คลังวัตถุดิบ แพล้นท์ 2"}}) {
            dbs().exec(Db::Erp, "insert into BCWarehouse (Code, Name) values (?, ?)", {code, name});
            dbs().exec(Db::Erp, "insert into BCShelf (Code, Name, WHCode) values (?, ?, ?)",
                       {code, QString("ลาน ") + code, code});
        }
        for (const ErpItem& i : erpItems()) {
            const QString s = QString::fromLatin1(i.codes);
            dbs().exec(
                Db::Erp,
                "insert into BCItem (Code, Name1, DefStkUnitCode, CategoryCode, GroupCode, "
                "TypeCode, FormatCode, LastBuyPrice) values (?, ?, ?, ?, ?, ?, ?, ?)",
                {i.code, i.name, i.unit, "C" + s, "G" + s, "T" + s, "F" + s, i.lastBuyPrice});
        }
        for (auto [code, name] : {std::pair{"2220000000240", "คอนกรีตผสมเสร็จ 240 ksc"},
                                  {"2220000000180", "คอนกรีตผสมเสร็จ 180 ksc"}})
            dbs().exec(Db::Erp,
                       "insert into BCItem (Code, Name1, DefStkUnitCode) values (?, ?, '1')",
                       {code, name});
    }

    // Stock value A and quantity S of an item, as vwPlantItems sums them.
    static void setStock(const QString& code, const char* qty, const char* amount) {
        dbs().exec(Db::Erp,
                   "insert into BCStkLocation (ItemCode, WHCode, ShelfCode, Qty, Amount) "
                   "values (?, '007', '007', ?, ?)",
                   {code, qty, amount});
    }

    struct Plant2Batch {
        QString docketId, docketNum;
        QDate date;
        QString mix = "2220000000240";
        int agg1 = 0, agg2 = 0, agg3 = 0, agg4 = 0, cemt1 = 0, cemt2 = 0, addmix2 = 0;
    };
    static void addBatch(const Plant2Batch& b) {
        dbs().exec(
            Db::Plant,
            "insert into BatchRecords (DocketID, DocketNum, Batch_Date, Batch_Time, MixDesign, "
            "Agg1, Agg2, Agg3, Agg4, Cemt1, Cemt2, Addmix2) values (?, ?, ?, '08:00:00', ?, ?, "
            "?, ?, ?, ?, ?, ?)",
            {b.docketId, b.docketNum, b.date.startOfDay(), b.mix, b.agg1, b.agg2, b.agg3, b.agg4,
             b.cemt1, b.cemt2, b.addmix2});
    }

    struct Plant1Batch {
        QString dono;
        QDateTime mixdate;
        double agg1 = 0, agg2 = 0, agg3 = 0, agg4 = 0, cement1 = 0, cement2 = 0, cement3 = 0,
               admix1 = 0, admix2 = 0, mix = 1;
        int icSave = 0;
        QString customer = "C01";
    };
    static void addBatch(const Plant1Batch& b) {
        dbs().exec(
            Db::Report,
            "insert into plant1_report (dono, plantid, mixdate, productid, recipeid, customid, "
            "agg1qnt, agg2qnt, agg3qnt, agg4qnt, cement1qnt, cement2qnt, cement3qnt, admix1qnt, "
            "admix2qnt, mixqnt, ic_save) values (?, 'P1', ?, '2220000000240', 'R240', ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {b.dono, b.mixdate, b.customer, b.agg1, b.agg2, b.agg3, b.agg4, b.cement1, b.cement2,
             b.cement3, b.admix1, b.admix2, b.mix, b.icSave});
    }

    // A working set stored earlier under a requisition number (as a save
    // whose ERP commit failed leaves it): a header and two lines.
    static int storeEarlierWorkingSet(const QString& docno) {
        dbs().exec(Db::Report,
                   "insert into icitems (docno, docdate, departcode, mydescription, arcode, "
                   "creatorcode, createdatetime, personcode, doc_refno) values (?, '2026-12-01', "
                   "'312', 'earlier', '', 'ROBOT', now(), 'ZM-0001', ?)",
                   {docno, docno});
        const int id =
            dbs()
                .scalar(Db::Report, "select max(id) from icitems where docno = ?", {docno})
                .toInt();
        for (int i = 0; i < 2; ++i)
            dbs().exec(
                Db::Report,
                "insert into icitems_detail (item_id, linenumber, reflinenumber, docno, "
                "itemcode, itemname, docdate, departcode, mydescription, personcode, arcode, "
                "whcode, shelfcode, refno, qty, retqty, sumofcost, price, amount, unitcode, "
                "categorycode, groupcode, typecode, formatcode, transstate, iscancel, "
                "averagecost, packingrate1, packingrate2) values (?, 0, 0, ?, "
                "'5550000003000', 'x', '2026-12-01', '312', '', 'ZM-0001', '', '007', '007', "
                "?, 1, 1, 1, 1, 1, '1', '', '', '', '', 0, 0, 0, 1, 1)",
                {id, docno, docno});
        return id;
    }

    // Everything the report database holds of the working tables.
    static QList<QStringList> workingTables() {
        QList<QStringList> all = textRows(Db::Report, "select id, docno, mydescription, "
                                                      "product_id from icitems order by id");
        all << textRows(Db::Report, "select id, item_id, docno, itemcode, qty, lot_no from "
                                    "icitems_detail order by id");
        return all;
    }

    // A trigger that refuses a statement with the given text; dropped again
    // at the end of the test.
    void refuse(Db db, const QString& table, const QString& event, const QString& text,
                const QString& when = "1=1") {
        const QString name = QString("zm_refuse_%1").arg(triggers_.size());
        const QString row = event == "DELETE" ? "OLD" : "NEW";
        execText(db, QString("create trigger %1 before %2 on %3 for each row begin if %4 then "
                             "signal sqlstate '45000' set message_text = '%5'; end if; end")
                         .arg(name, event, table, QString(when).replace("ROW.", row + "."), text));
        triggers_.append({db, name});
    }

    void dropTriggers() {
        for (const auto& [db, name] : triggers_)
            execText(db, "drop trigger if exists " + name);
        triggers_.clear();
    }

    QList<std::pair<Db, QString>> triggers_;
};

// --- the pickers -------------------------------------------------------------

template <class T> T* child(QObject* parent, const char* name) {
    T* w = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << "no control " << name;
    return w;
}

// Ticks a row of a grid the way a user does: a click on its tick box.
inline void clickTick(zm::DataGrid* grid, int modelRow) {
    QTableView* view = grid->view();
    const int shown = int(grid->shownRows().indexOf(modelRow));
    ASSERT_GE(shown, 0);
    const QModelIndex idx = view->model()->index(shown, 0);
    view->scrollTo(idx);
    const QRect rect = view->visualRect(idx);
    ASSERT_TRUE(rect.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

inline int rowOf(zm::DataGrid* grid, const QString& field, const QString& key) {
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->model()->value(r, field).toString() == key)
            return r;
    return -1;
}

// Sets the picker's dates and presses "ค้นหา".
inline void search(QDialog& d, const QDate& from, const QDate& to) {
    child<QDateEdit>(&d, "Dtp1")->setDate(from);
    child<QDateEdit>(&d, "Dtp2")->setDate(to);
    child<QPushButton>(&d, "BtnFind")->click();
}

// A modal handler that searches the range, ticks the rows of the keys in
// this order and presses "เลือก".
inline zm::ModalHandler pick(QDate from, QDate to, QStringList keys, QString keyField) {
    return [=](QDialog& d) {
        search(d, from, to);
        auto* picker = dynamic_cast<zm::issue::IssueBatchPicker*>(&d);
        EXPECT_NE(picker, nullptr);
        if (!picker)
            return int(QDialog::Rejected);
        for (const QString& k : keys) {
            const int row = rowOf(picker->grid(), keyField, k);
            EXPECT_GE(row, 0) << "not listed: " << k.toStdString();
            if (row >= 0)
                clickTick(picker->grid(), row);
        }
        child<QPushButton>(&d, "BtnOK")->click();
        return d.result();
    };
}

} // namespace issuetest
