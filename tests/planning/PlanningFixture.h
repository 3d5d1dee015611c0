#pragma once
// What the plan tests share: the report database's code tables, ERP products
// and customers for the pickers, plans written straight into the report
// database, and a script of the modal dialogs the screens open (the entry
// screen, the pickers, the quantities dialog, the preview), each driven as a
// user would: wait for its rows, choose one, press its button.

#include "support/DataModuleFixture.h"

#include "core/Money.h"
#include "planning/PlanCustomerPicker.h"
#include "planning/PlanEntryDialog.h"
#include "planning/PlanLineDialog.h"
#include "planning/PlanListWindow.h"
#include "planning/PlanProductPicker.h"
#include "planning/PlanReport.h"
#include "ui/BusyPointer.h"
#include "ui/DataGrid.h"
#include "ui/HeaderStrip.h"
#include "ui/ModalRunner.h"
#include "ui/report/Report.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace plantest {

using zm::Money;
using zmtest::Db;
using zmtest::dbs;

// Lets the event loop run until pred holds or ms have passed.
inline bool waitFor(const std::function<bool()>& pred, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms)
            return false;
        QTest::qWait(20);
    }
    return true;
}

template <class T> T* child(QObject* parent, const char* name) {
    T* w = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << "no control " << name;
    return w;
}

// A double-click as a mouse does it: a click, the second press that the
// system turns into a double-click, and its release.
inline void doubleClick(zm::DataGrid* grid, int shownRow, int gridColumn) {
    QTableView* view = grid->view();
    const QPoint pos = view->visualRect(view->model()->index(shownRow, gridColumn + 1)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, pos);
}

// Runs a statement as it stands (CREATE TRIGGER cannot be prepared).
inline void execText(Db db, const QString& sql) {
    QSqlQuery q(dbs().connection(db));
    if (!q.exec(sql))
        ADD_FAILURE() << q.lastError().text().toStdString() << "\n" << sql.toStdString();
}

// The number get_serial gives for the n-th plan of this month: MP6912-0001.
inline QString planNumber(int n) {
    const QDate d = QDate::currentDate();
    return QString("MP%1%2-%3")
        .arg((d.year() + 543) % 100, 2, 10, QChar('0'))
        .arg(d.month(), 2, 10, QChar('0'))
        .arg(n, 4, 10, QChar('0'));
}

inline int serialLastNo() {
    return dbs().scalar(Db::Report, "select last_no from serials where serial_kind = 1").toInt();
}

inline void setSerialLastNo(int n) {
    const QDate d = QDate::currentDate();
    const QString period = QString("%1%2")
                               .arg((d.year() + 543) % 100, 2, 10, QChar('0'))
                               .arg(d.month(), 2, 10, QChar('0'));
    dbs().exec(Db::Report, "update serials set last_no = ?, period = ? where serial_kind = 1",
               {n, period});
}

inline int count(Db db, const QString& sql, const QVariantList& values = {}) {
    return dbs().scalar(db, sql, values).toInt();
}

// The dialogs the screens open through the modal runner, in the order they
// must come; each is answered by its step. A dialog nobody expected fails the
// test and is cancelled.
class ModalScript {
public:
    using Act = std::function<int(QDialog&)>;

    ModalScript() {
        zm::setModalHandler([this](QDialog& d) {
            seen_ << d.objectName();
            if (steps_.isEmpty()) {
                ADD_FAILURE() << "unexpected dialog " << d.objectName().toStdString();
                d.reject();
                return int(QDialog::Rejected);
            }
            const auto step = steps_.takeFirst();
            EXPECT_EQ(d.objectName(), step.first);
            if (d.objectName() != step.first) {
                d.reject();
                return int(QDialog::Rejected);
            }
            return step.second(d);
        });
    }
    ~ModalScript() { zm::setModalHandler(nullptr); }

    ModalScript& then(const QString& form, Act act) {
        steps_.append({form, std::move(act)});
        return *this;
    }
    bool done() const { return steps_.isEmpty(); }
    const QStringList& seen() const { return seen_; }

private:
    QList<std::pair<QString, Act>> steps_;
    QStringList seen_;
};

// A picker's step: waits for its one-second load, focuses the row of code and
// presses "เลือก".
inline ModalScript::Act pickCode(const QString& code) {
    return [code](QDialog& d) {
        auto* grid = child<zm::DataGrid>(&d, "cxGrid1");
        EXPECT_TRUE(waitFor([&] { return grid->rowCount() > 0; })) << "the picker stayed empty";
        int row = -1;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->model()->value(r, "code").toString() == code)
                row = r;
        EXPECT_GE(row, 0) << "the picker does not list " << code.toStdString();
        if (row < 0) {
            d.reject();
            return d.result();
        }
        grid->setCurrentRow(row);
        child<QPushButton>(&d, "BtnOK")->click();
        return d.result();
    };
}

inline ModalScript::Act cancelDialog() {
    return [](QDialog& d) {
        child<QPushButton>(&d, "BtnCancel")->click();
        return d.result();
    };
}

struct Quantities {
    int order = 0, inStock = 0, sent = 0, produced = 0;
    QDate due{};
    int status = 0; // 0: as the dialog offers it
};

// The quantities dialog's step: fills the fields and presses "บันทึก".
inline ModalScript::Act enterQuantities(const Quantities& q) {
    return [q](QDialog& d) {
        child<QSpinBox>(&d, "SpOrderQty")->setValue(q.order);
        child<QSpinBox>(&d, "SpInStockQty")->setValue(q.inStock);
        child<QSpinBox>(&d, "SpSendQty")->setValue(q.sent);
        child<QSpinBox>(&d, "SpMenuFacQty")->setValue(q.produced);
        if (q.due.isValid())
            child<QDateEdit>(&d, "DtpDueDate")->setDate(q.due);
        if (q.status != 0) {
            auto* box = child<QComboBox>(&d, "CboStatus");
            box->setCurrentIndex(box->findData(q.status));
        }
        child<QPushButton>(&d, "BtnSave")->click();
        return d.result();
    };
}

// The three steps of one line: product, customer, quantities.
inline void scriptLine(ModalScript& script, const QString& item, const QString& customer,
                       const Quantities& q) {
    script.then("FindBCItemsForm", pickCode(item))
        .then("FindBCARCodeForm", pickCode(customer))
        .then("MenufacPlanDetailItemForm", enterQuantities(q));
}

class PlanningTest : public zmtest::DataModuleTest {
protected:
    static void SetUpTestSuite() { zm::report::installThaiFontFallbacks(); }

    void SetUp() override {
        DataModuleTest::SetUp();
        clearTables();
        seedCodeTables();
        seedErp();
        writeInstallation({});
        connectAll();
        module->userName = "planner";
        dialogs->expectDone();
    }

    void TearDown() override {
        zm::setModalHandler(nullptr);
        dropTriggers();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DataModuleTest::TearDown();
    }

    static void clearTables() {
        for (const char* t : {"zm_plan_detail", "zm_plan", "zm_plan_status", "zm_plan_type",
                              "zm_plan_piority", "zm_plan_item_status"})
            dbs().exec(Db::Report, QString("delete from ") + t);
        dbs().exec(Db::Report, "update serials set last_no = 0, period = '' where serial_kind = 1");
        for (const char* t : {"BCItem", "BCItemUnit", "bcar"})
            dbs().exec(Db::Erp, QString("delete from ") + t);
    }

    static void seedCodeTables() {
        for (auto [id, name] : {std::pair{1, "รอดำเนินการ"}, {2, "กำลังผลิต"}, {3, "เสร็จสิ้น"}})
            dbs().exec(
                Db::Report,
                "insert into zm_plan_status (plan_status_id, plan_status_name) values (?, ?)",
                {id, name});
        for (auto [id, name] : {std::pair{1, "ผลิตตามคำสั่งซื้อ"}, {2, "ผลิตเก็บสต็อก"}})
            dbs().exec(
                Db::Report,
                "insert into zm_plan_type (zm_plan_type_id, zm_plan_type_name) values (?, ?)",
                {id, name});
        for (auto [id, name] : {std::pair{1, "ปกติ"}, {2, "ด่วน"}})
            dbs().exec(Db::Report,
                       "insert into zm_plan_piority (zm_plan_piority_id, zm_plan_piority_name) "
                       "values (?, ?)",
                       {id, name});
        for (auto [id, name] : {std::pair{1, "รอผลิต"}, {2, "กำลังผลิต"}, {3, "ผลิตเสร็จ"}})
            dbs().exec(Db::Report,
                       "insert into zm_plan_item_status (plan_item_status_id, "
                       "plan_item_status_name) values (?, ?)",
                       {id, name});
    }

    // Products: two of the plan product's name with codes of 111, one of
    // another name, one of that name outside 111. Customers: two in use, one
    // cancelled, one not in use.
    static void seedErp() {
        for (auto [code, name] : {std::pair{"5", "ชิ้น"}, {"6", "ม้วน"}})
            dbs().exec(Db::Erp, "insert into BCItemUnit (Code, Name) values (?, ?)", {code, name});
        struct Item {
            const char* code;
            const char* name;
            const char* unit;
        };
        for (const Item& i : {Item{"1110000000001", "กิ๊ฟล๊อกลวดหนาม", "5"},
                              Item{"1110000000009", "กิ๊ฟล๊อกลวดหนาม", "6"},
                              Item{"1110000000002", "เสารั้วคอนกรีต 4 นิ้ว", "5"},
                              Item{"2220000000001", "กิ๊ฟล๊อกลวดหนาม", "5"}})
            dbs().exec(Db::Erp, "insert into BCItem (Code, Name1, DefStkUnitCode) values (?, ?, ?)",
                       {i.code, i.name, i.unit});
        for (auto [code, name] : {std::pair{"09-กข0001", "บริษัท ก่อสร้างไทยเจริญ จำกัด"},
                                  {"09-พว0001", "บริษัท เพลวันโต จำกัด"},
                                  {"09-ยก0001", "ร้านวัสดุเก่า (ยกเลิก)"},
                                  {"09-มช0001", "หจก. รั้วดี (ไม่ใช้)"}})
            dbs().exec(Db::Erp, "insert into bcar (Code, Name1) values (?, ?)", {code, name});
    }

    // ZM.ini's installation section with the given lines (the plan product
    // name and the company's name are what these tests set).
    static void writeInstallation(const QStringList& lines) {
        QFile f(dbs().configDir() + "/ZM.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(("[INSTALLATION]\n" + lines.join('\n') + '\n').toUtf8());
    }

    struct StoredLine {
        QString item = "1110000000001", itemName = "กิ๊ฟล๊อกลวดหนาม", unit = "ชิ้น";
        QString arcode = "09-พว0001", arname = "บริษัท เพลวันโต จำกัด";
        QString order = "100", stock = "10", deliver = "0", remain = "90";
        QDate due = QDate::currentDate();
        int status = 1;
    };

    // A plan as a saved plan lies in the report database; returns plan_id.
    static int storePlan(const QString& docNo, const QDate& planDate,
                         const QList<StoredLine>& lines = {}, int type = 1, int urgency = 1,
                         int status = 1) {
        dbs().exec(
            Db::Report,
            "insert into zm_plan (doc_no, plan_date, plan_due_date, plan_complete_date, "
            "plan_status, plan_type, piority, created_user, created_datetime, "
            "last_updated_user, last_updated_datetime) values (?, ?, ?, ?, ?, ?, ?, "
            "'somchai', '2026-12-01 08:00:00', 'somchai', '2026-12-01 08:00:00')",
            {docNo, planDate, planDate.addDays(10), planDate.addDays(12), status, type, urgency});
        for (const StoredLine& l : lines)
            dbs().exec(Db::Report,
                       "insert into zm_plan_detail (doc_no, item_code, item_name, item_unit, "
                       "arcode, arcode_name, item_order_qty, item_stock_qty, item_deliver_qty, "
                       "item_remain_qty, item_duedate, item_status) values (?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?, ?, ?)",
                       {docNo, l.item, l.itemName, l.unit, l.arcode, l.arname, l.order, l.stock,
                        l.deliver, l.remain, l.due, l.status});
        return dbs()
            .scalar(Db::Report, "select plan_id from zm_plan where doc_no = ?", {docNo})
            .toInt();
    }

    // A trigger that refuses a statement with the given text; dropped again
    // at the end of the test.
    void refuse(const QString& table, const QString& event, const QString& text) {
        const QString name = QString("zm_refuse_%1").arg(triggers_.size());
        execText(Db::Report, QString("create trigger %1 before %2 on %3 for each row "
                                     "signal sqlstate '45000' set message_text = '%4'")
                                 .arg(name, event, table, text));
        triggers_.append(name);
    }

    void dropTriggers() {
        for (const QString& name : triggers_)
            execText(Db::Report, "drop trigger if exists " + name);
        triggers_.clear();
    }

    QStringList triggers_;
};

} // namespace plantest
