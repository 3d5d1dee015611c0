/*
 * Puts the databases and the settings file into a known state before each receipt test, then plays
 * the clerk on the real windows. SetUp writes the settings, empties the tables, seeds master data
 * and orders, and connects last; a test then adds batches, opens a screen, pulls the batches
 * through the picker and saves. The free functions read stored rows back as text made by the
 * database, so tests compare exact decimals. The picker runs under a modal handler that lives for
 * one pull, and opened screens belong to the fixture, which deletes them in TearDown.
 */
#pragma once
// What the receipt tests share: a data module on fresh databases with the
// ERP's master data and open orders of two suppliers, the installation's
// default suppliers, and helpers that drive the real screens and pickers
// and read back what the databases hold.

#include "support/DataModuleFixture.h"
#include "support/FixtureRows.h"

#include "core/DateTexts.h"
#include "receipt/ReceiptBatchPicker.h"
#include "receipt/ReceiptSave.h"
#include "receipt/ReceiptTab.h"
#include "receipt/ReceiptWindow.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"
#include "ui/GridModel.h"
#include "ui/ModalRunner.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace rt {

using zmtest::completeInsert;
using zmtest::Db;
using zmtest::dbs;
using zmtest::insertComplete;

inline QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Suppliers and orders go in pairs: seedErp books each open order to the supplier of the same
// word. The sand and stone suppliers are also the defaults written to ZM.ini; the other supplier
// is not among them.
inline const QString kSandAp = u("01-ทร0001");
inline const QString kSandName = u("ห้างหุ้นส่วนจำกัด ทรายทองเจริญ");
inline const QString kStoneAp = u("01-ศล0001");
inline const QString kStoneName = u("บริษัท ศิลาสยามเหมืองหิน จำกัด");
inline const QString kOtherAp = u("01-ทร0002");
inline const QString kOtherName = u("บริษัท ทรายใหม่ จำกัด");
inline const QString kSandPO = "PO6912-0003";
inline const QString kStonePO = "PO6912-0004";
inline const QString kOtherPO = "PO6912-0005";

// ASSERT_NE returns from this function alone, so a null widget records a fatal failure and the
// caller runs on without a click.
inline void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton);
}

// Reports a missing control without stopping and returns null. click accepts that null, so
// click(child(...)) fails without a crash; a caller that uses the pointer directly must check it.
template <class T = QPushButton> T* child(QObject* parent, const QString& name) {
    T* w = parent->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << "no control " << name.toStdString();
    return w;
}

// The values of one row as text (NULL as "<null>"), column by column.
inline QStringList rowTexts(Db db, const QString& table, const QStringList& columns,
                            const QString& where, const QVariantList& values = {}) {
    // The database makes the text, so a decimal keeps the scale of its column ("900.0000", not
    // "900"), and the marker tells a stored NULL from an empty text.
    QStringList exprs;
    for (const QString& c : columns)
        exprs << QString("coalesce(cast(%1 as char), '<null>')").arg(c);
    const auto rows =
        dbs().rows(db, "select " + exprs.join(',') + " from " + table + " where " + where, values);
    // The condition must pick exactly one row. With none or several the test fails here and the
    // caller gets an empty list, not the values of an arbitrary row.
    EXPECT_EQ(rows.size(), 1) << table.toStdString() << " where " << where.toStdString();
    QStringList out;
    if (rows.size() == 1)
        for (const QVariant& v : rows.first())
            out << v.toString();
    return out;
}

// Expected columns of one row: column -> text.
using Expected = QList<QPair<QString, QString>>;

// The columns to read are taken from the expected pairs, so got[i] and expected[i] belong to the
// same column.
inline void expectRow(Db db, const QString& table, const QString& where, const QVariantList& values,
                      const Expected& expected) {
    QStringList columns;
    for (const auto& e : expected)
        columns << e.first;
    const QStringList got = rowTexts(db, table, columns, where, values);
    // rowTexts has already reported the failure; its empty list must not be indexed below.
    if (got.size() != columns.size())
        return;
    for (int i = 0; i < columns.size(); ++i)
        EXPECT_EQ(got[i].toStdString(), expected[i].second.toStdString())
            << table.toStdString() << "." << columns[i].toStdString() << " where "
            << where.toStdString();
}

inline int count(Db db, const QString& table, const QString& where = "1=1",
                 const QVariantList& values = {}) {
    return dbs().scalar(db, "select count(*) from " + table + " where " + where, values).toInt();
}

// Base of the receipt tests. Helpers that need just the databases or a given form are static; save
// is not, because it queues its expected boxes in the fixture's dialogs.
class ReceiptTest : public zmtest::DataModuleTest {
protected:
    // clearTables has to run before seedErp, or the seeded rows would be deleted again. The
    // settings file and the rows are in place before connectAll.
    void SetUp() override {
        DataModuleTest::SetUp();
        writeInstallation();
        clearTables();
        seedErp();
        connectAll();
    }

    void TearDown() override {
        // The handler set by pull refers to that call's local variables, so none may stay
        // installed once a test is over.
        zm::setModalHandler(nullptr);
        // A screen that was destroyed during the test has left a null QPointer here and is
        // skipped, which avoids a second delete.
        for (const QPointer<QWidget>& w : screens_)
            if (w)
                delete w.data();
        screens_.clear();
        // Objects released with deleteLater go away only when this event is delivered, and no
        // event loop is running here. They are destroyed now, before the base class tears down its
        // part.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DataModuleTest::TearDown();
    }

    static void writeInstallation() {
        // Truncate drops what an earlier test wrote. The four values are replaced in one arg call,
        // so a percent sign inside a name would not be taken for a placeholder.
        QFile f(dbs().configDir() + "/ZM.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QString("[INSTALLATION]\nSandSupplierCode=%1\nSandSupplierName=%2\n"
                        "StoneSupplierCode=%3\nStoneSupplierName=%4\n")
                    .arg(kSandAp, kSandName, kStoneAp, kStoneName)
                    .toUtf8());
    }

    // The working table exists twice, as GRItems in the plant database for Plant 2 and as gritems
    // in the report database for Plant 1. Tests count whole tables, so both must start empty, as
    // must the ERP's invoices, journals and stock rows.
    static void clearTables() {
        for (const char* t : {"BatchRecords", "GRItems"})
            dbs().exec(Db::Plant, QString("delete from ") + t);
        for (const char* t : {"plant1_report", "gritems", "acc_code"})
            dbs().exec(Db::Report, QString("delete from ") + t);
        for (const char* t : {"BCAPINVOICE", "BCAPINVOICESUB", "bctrans", "bctranssub",
                              "processstock", "BCPurchaseOrder", "BCPurchaseOrderSub", "BCAP",
                              "BCItem", "BCItemUnit", "BCWarehouse", "BCShelf"})
            dbs().exec(Db::Erp, QString("delete from ") + t);
    }

    // The rows depend on each other by code: items name a warehouse and shelf, orders a supplier,
    // order lines an order and an item. The 1 inch stone lies in 006 and the other items in 007,
    // so a test can tell whether a line took its own item's warehouse.
    static void seedErp() {
        dbs().exec(Db::Erp, u("insert into BCItemUnit (Code, Name) values ('1', 'กิโลกรัม'), "
                              "('3', 'คิว')"));
        dbs().exec(Db::Erp, u("insert into BCWarehouse (Code, Name) values ('007', 'คลัง 2'), "
                              "('006', 'คลัง 1')"));
        dbs().exec(Db::Erp, u("insert into BCShelf (Code, Name, WHCode) values "
                              "('007', 'ลาน 2', '007'), ('006', 'ลาน 1', '006')"));
        dbs().exec(Db::Erp,
                   u("insert into BCItem (Code, Name1, DefBuyWHCode, DefBuyShelf, CategoryCode, "
                     "GroupCode, TypeCode, FormatCode, LastBuyPrice) values "
                     "('5550000003000', 'ทรายหยาบ', '007', '007', 'C01', 'RM', 'AGG', 'F01', 0.42),"
                     "('5550000003001', 'หิน 3/4', '007', '007', 'C02', 'RM', 'AGG', 'F01', 0.48),"
                     "('5550000003002', 'หิน 1\"', '006', '006', 'C03', 'RM', 'AGG', 'F01', 0.47),"
                     "('5550000003003', 'หิน 3/8', '007', '007', 'C04', 'RM', 'AGG', 'F01', 0.52)"));
        dbs().exec(Db::Erp,
                   "insert into BCAP (Code, Name1, Address, Telephone) values "
                   "(?, ?, 'a1', 't1'), (?, ?, 'a2', 't2'), (?, ?, 'a3', 't3')",
                   {kSandAp, kSandName, kStoneAp, kStoneName, kOtherAp, kOtherName});
        // A closed order of the sand supplier comes first: only open orders count.
        dbs().exec(Db::Erp,
                   "insert into BCPurchaseOrder (DocNo, DocDate, ApCode, BillStatus) "
                   "values ('PO6911-0001', '2026-11-01', ?, 1), (?, '2026-12-01', ?, 0), "
                   "(?, '2026-12-01', ?, 0), (?, '2026-12-02', ?, 0)",
                   {kSandAp, kSandPO, kSandAp, kStonePO, kStoneAp, kOtherPO, kOtherAp});
        // The closed order carries its own price and quantity (300 and 9999), so taking it by
        // mistake would show in the amounts. The stone order has three lines, of which the 3/8
        // stone has an empty discount word. The sand line also stores a DiscountAmount of 1.5
        // beside its 2.22%.
        dbs().exec(Db::Erp,
                   "insert into BCPurchaseOrderSub (DocNo, ItemCode, ItemName, Qty, RemainQty, "
                   "Price, UnitCode, DiscountWord, DiscountAmount) values "
                   "('PO6911-0001', '5550000003000', ?, 9999, 9999, 300, '1', '2.22%', 0),"
                   "(?, '5550000003000', ?, 5000, 5000, 500, '1', '2.22%', 1.5),"
                   "(?, '5550000003001', ?, 10000, 10000, 350, '1', '2.9%', 0),"
                   "(?, '5550000003003', ?, 10000, 10000, 400, '1', '', 0),"
                   "(?, '5550000003002', ?, 10000, 10000, 380, '1', '2.9%', 0),"
                   "(?, '5550000003000', ?, 7000, 7000, 450, '3', '2.22%', 0)",
                   {u("ทรายหยาบ"), kSandPO, u("ทรายหยาบ"), kStonePO, u("หิน 3/4"), kStonePO,
                    u("หิน 3/8"), kStonePO, u("หิน 1\""), kOtherPO, u("ทรายหยาบ")});
    }

    // Lets a test set what is left on an order line before a pull or save. An order and item that
    // match no line change nothing.
    static void setRemain(const QString& po, const QString& item, const QString& qty) {
        dbs().exec(Db::Erp,
                   "update BCPurchaseOrderSub set RemainQty = ? where DocNo = ? and ItemCode = ?",
                   {qty, po, item});
    }
    // Read as text with the column's decimals, so a test compares with "2600.0000" and not "2600".
    static QString remain(const QString& po, const QString& item) {
        return dbs()
            .scalar(Db::Erp,
                    "select cast(RemainQty as char) from BCPurchaseOrderSub where DocNo = ? and "
                    "ItemCode = ?",
                    {po, item})
            .toString();
    }

    // One Plant 2 batch of a docket, dated today unless given.
    static void addBatch(const QString& docketId, const QString& docketNum, int agg1, int agg2,
                         int agg3, int agg4, const QVariant& recordSave = {},
                         const QDateTime& when = QDateTime(QDate::currentDate(), QTime(9, 0))) {
        // An invalid recordSave, the default, is bound as a typed NULL integer and marks a batch
        // not yet received. Batch_Time stays 09:00 whatever time when holds, so batches of
        // different hours differ in Batch_Date alone.
        dbs().exec(Db::Plant,
                   "insert into BatchRecords (DocketID, DocketNum, MixDesign, Batch_Date, "
                   "Batch_Time, Agg1, Agg2, Agg3, Agg4, Cemt1, Cemt2, RecordSave) values "
                   "(?, ?, '2220000000240', ?, '09:00', ?, ?, ?, ?, 100, 200, ?)",
                   {docketId, docketNum, when, agg1, agg2, agg3, agg4,
                    recordSave.isValid() ? recordSave : QVariant(QMetaType::fromType<int>())});
    }

    // One Plant 1 batch of a delivery order.
    static void addPlant1Batch(const QString& dono, const QDateTime& when, double agg1, double agg2,
                               double agg3, double agg4, const QVariant& recordSave = {}) {
        // The mixing time is stored whole in mixdate, which lets a test order its delivery orders
        // by time. Several calls with one dono give several batches of one delivery order, and
        // recordSave is NULL unless given, as in addBatch.
        dbs().exec(
            Db::Report,
            "insert into plant1_report (dono, plantid, mixdate, productid, recipeid, "
            "siteid, driverid, truckid, agg1qnt, agg2qnt, agg3qnt, agg4qnt, cement1qnt, "
            "cement2qnt, cement3qnt, mixqnt, recordsave) values "
            "(?, 'P1', ?, '2220000000240', 'R240', 'S', 'D', 'T', ?, ?, ?, ?, 1, 2, 3, 1, ?)",
            {dono, when, agg1, agg2, agg3, agg4,
             recordSave.isValid() ? recordSave : QVariant(QMetaType::fromType<int>())});
    }

    // The caller gets a plain pointer and must not delete it: the fixture keeps the screen in
    // screens_ and destroys it in TearDown.
    template <class Form> Form* openScreen() {
        auto* f = new Form;
        screens_ << f;
        f->show();
        return f;
    }

    // The receipt screen's pull through the real picker: sets the dates,
    // presses "ค้นหา", lets inspect look at the result, ticks the rows of
    // keys in that order and presses "เลือก".
    static void pull(zm::ReceiptWindow* form, const QStringList& keys,
                     const std::function<void(zm::ReceiptBatchPicker&)>& inspect = {},
                     QDate from = QDate::currentDate().addDays(-7),
                     QDate to = QDate::currentDate()) {
        // Stays false when the button opens no dialog. The handler would then never run and its
        // checks would be skipped in silence, so the flag is tested at the end.
        bool opened = false;
        zm::setModalHandler([&](QDialog& d) {
            opened = true;
            auto* picker = dynamic_cast<zm::ReceiptBatchPicker*>(&d);
            EXPECT_NE(picker, nullptr);
            // Without the cast the two returns would differ in type, and a lambda with a deduced
            // return type must return the same one, here the int of d.result().
            if (!picker)
                return int(QDialog::Rejected);
            // The range has to be set before the search is pressed. inspect then sees the result
            // with no row ticked by this helper yet.
            picker->dateRange()->setDates(from, to);
            click(child(picker, "BtnFind"));
            if (inspect)
                inspect(*picker);
            // A key that is not listed fails the test but does not stop it; the remaining keys are
            // still ticked and the dialog is still closed, so the click that opened it can return.
            for (const QString& key : keys) {
                const int row = rowOf(*picker, key);
                EXPECT_GE(row, 0) << "not listed: " << key.toStdString();
                if (row >= 0)
                    picker->grid()->setChecked(row, true);
            }
            click(child(picker, "BtnOK"));
            return d.result();
        });
        // The click returns after the picker has closed, because the handler runs inside it. The
        // handler is removed straight away so that a later dialog does not meet it.
        click(child(form, "BtnPull"));
        zm::setModalHandler(nullptr);
        EXPECT_TRUE(opened);
    }

    static QStringList listedKeys(zm::ReceiptBatchPicker& picker, const QString& field) {
        QStringList keys;
        for (int r = 0; r < picker.grid()->rowCount(); ++r)
            keys << picker.grid()->model()->value(r, field).toString();
        return keys;
    }

    // Looks under both key names, so the same helper serves the dockets of Plant 2 and the
    // delivery orders of Plant 1. Returns the first matching row, or -1.
    static int rowOf(zm::ReceiptBatchPicker& picker, const QString& key) {
        for (int r = 0; r < picker.grid()->rowCount(); ++r)
            for (const char* f : {"DocketID", "dono"})
                if (picker.grid()->model()->value(r, f).toString() == key)
                    return r;
        return -1;
    }

    // The success message of a save that keeps the numbers the tabs show:
    // "บันทึกสำเร็จ เลขที่ " and the numbers of the tabs with lines.
    static QString savedText(zm::ReceiptWindow* form) {
        // Follows the order of the tabs and leaves out those without lines; when no tab has lines
        // the message carries no number.
        QStringList numbers;
        for (int t = 0; t < zm::kReceiptTabCount; ++t)
            if (form->tab(t)->lineCount() > 0)
                numbers << form->tab(t)->docNumber();
        return numbers.isEmpty() ? u("บันทึกสำเร็จ") : u("บันทึกสำเร็จ เลขที่ ") + numbers.join(", ");
    }

    // The success message of a save whose offered numbers another window or
    // workstation saved meanwhile: the numbers after what the ERP offers now
    // (the sand number, the stone numbers after it) for the tabs with lines,
    // and the shown numbers that gave way to them.
    static QString savedTextWithNextNumbers(zm::ReceiptWindow* form) {
        // The ERP is asked at the moment of the call, so call this after the other save has taken
        // the numbers and before this form is saved.
        const QString offer = dbs().scalar(Db::Erp, "select Get_GRDocno()").toString();
        QStringList numbers, shown;
        for (int t = 0; t < zm::kReceiptTabCount; ++t)
            if (form->tab(t)->lineCount() > 0) {
                // A stone number depends on the index of its tab, not on how many tabs hold lines:
                // an empty tab in between leaves its number unused.
                numbers << (t == zm::SandTab ? offer : zm::stoneDocNumber(offer, t));
                shown << form->tab(t)->docNumber();
            }
        return u("บันทึกสำเร็จ เลขที่ ") + numbers.join(", ") + u("\nเลขที่ ") + shown.join(", ") +
               u(" ถูกใช้ไปแล้ว จึงบันทึกเป็นเลขที่ถัดไป");
    }

    // "บันทึก" answered Yes, then the box that ends the save: the success
    // message naming the numbers shown (savedText), or (with kind and text)
    // another.
    void save(zm::ReceiptWindow* form, zm::MsgKind kind = zm::MsgKind::Information,
              const QString& text = QString(), bool prefixOnly = false) {
        // Null, not empty, stands for the default, so an empty text passed on purpose is expected
        // as it is. The success text is built before the click, while the tabs still show the
        // lines and numbers to be saved.
        const QString expected = text.isNull() ? savedText(form) : text;
        // The question is queued first and the closing box second, in the order they come up. Both
        // have to be queued before the click, which runs the whole save.
        dialogs->expect(zm::MsgKind::Confirmation, u("ยืนยันการบันทึก"), zm::Yes);
        if (prefixOnly)
            dialogs->expectPrefix(kind, expected);
        else
            dialogs->expect(kind, expected);
        click(child(form, "BtnSave"));
        dialogs->expectDone();
    }

    // The save of what a screen holds, called as a benchmark calls it: the
    // request the screen gathers, run by its plant's save, with no box.
    template <class Form> static zm::ReceiptSaveResult runSave(Form* form) {
        // Form supplies the plant's constants through plantConfig, so the same helper runs for
        // either plant's window. The caller has to check the result, as nothing is asserted here.
        zm::ReceiptSave save(Form::plantConfig());
        return save.run(form->saveRequest());
    }

    static QString lineValue(zm::ReceiptWindow* form, int tab, int line, const char* field) {
        return form->tab(tab)->lines()->value(line, field).toString();
    }

    // Nothing of a save in any database.
    static void expectNothingPosted(const QString& workingTable, Db workingDb) {
        // Counts whole tables, so it suits tests that put no invoice, journal or stock row there
        // themselves. Batch marks and remaining order quantities are not covered; a test checks
        // those separately.
        EXPECT_EQ(count(workingDb, workingTable), 0);
        for (const char* t :
             {"BCAPINVOICE", "BCAPINVOICESUB", "bctrans", "bctranssub", "processstock"})
            EXPECT_EQ(count(Db::Erp, t), 0) << t;
    }

    // No transaction of a failed save is left open: another connection can
    // take its tables at once.
    static void expectNothingHeldOpen(const QString& workingTable, Db workingDb) {
        // The ERP and the working table are checked apart, since a save writes to both databases
        // and either transaction could stay open. The order lines are included because a save
        // reduces them.
        EXPECT_EQ(
            dbs().tablesHeldOpen(Db::Erp, {"BCAPINVOICE", "BCAPINVOICESUB", "bctrans", "bctranssub",
                                           "processstock", "BCPurchaseOrderSub"}),
            QStringList())
            << "the failed save left its ERP transaction open";
        EXPECT_EQ(dbs().tablesHeldOpen(workingDb, {workingTable}), QStringList())
            << "the failed save left its working transaction open";
    }

    // Guarded pointers: an entry turns null when its screen is destroyed earlier, which TearDown
    // relies on.
    QList<QPointer<QWidget>> screens_;
};

} // namespace rt
