#pragma once
// What the batch-browser tests share: batch records, dockets and customers
// of both plants written into the test databases, the real screens shown on
// the offscreen platform and driven with the mouse, the report preview
// answered through the modal runner (its "ส่งออก PDF" writes the PDF the
// tests read back), and the exported spreadsheets read by SheetJS in Node.

#include "support/DataModuleFixture.h"
#include "support/ThaiText.h"

#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"
#include "ui/ModalRunner.h"
#include "ui/report/Report.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <array>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace planttest {

using zmtest::Db;
using zmtest::dbs;

// The weighed materials of a batch record, in their column order.
inline const QStringList& weighedColumns() {
    static const QStringList c = {"Agg1",    "Agg2",    "Agg3",  "Agg4",    "Cemt1",
                                  "Cemt2",   "Cemt3",   "Cemt4", "Addmix1", "Addmix2",
                                  "Addmix3", "Addmix4", "Water"};
    return c;
}

// One Plant 2 batch: identifiers and the weighed values. Unset materials
// weigh nothing.
struct Batch {
    QString docketId;
    QString docketNum;
    QDateTime date;
    QString time;
    QString mixDesign = QStringLiteral("2220000000240");
    QString counter;
    QMap<QString, std::array<int, 3>> weights; // material -> target, actual, deviation
};

inline void addBatch(const Batch& b) {
    QStringList columns = {"DocketID",   "DocketNum", "Batch_Date",
                           "Batch_Time", "MixDesign", "CounterBatch"};
    QVariantList values = {b.docketId, b.docketNum, b.date, b.time, b.mixDesign, b.counter};
    for (const QString& m : weighedColumns()) {
        const std::array<int, 3> w = b.weights.value(m, {0, 0, 0});
        columns << m + "SP" << m << m + "Er";
        values << w[0] << w[1] << w[2];
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << "?";
    dbs().exec(Db::Plant,
               "insert into BatchRecords (" + columns.join(',') + ") values (" + marks.join(',') +
                   ")",
               values);
}

struct Docket {
    QString docketId;
    QString docketNum;
    double qtyDocket = 0;
    QString mixGroup;
    QString customerId;
    double qtyBatch = 0;
    QString truck;
    QString jobSite;
    QString userName;
    QDateTime dateBatch;
    QString timeLoad;
    QString mixDesign = QStringLiteral("2220000000240");
};

inline void addDocket(const Docket& d) {
    dbs().exec(Db::Plant,
               "insert into Dockets (DocketID, DocketNum, QtyDocket, MixGroup, CustomerID, "
               "QtyBatch, TruckID, JobSite, UserName, DateBatch, Time_Load, MixDesign) "
               "values (?,?,?,?,?,?,?,?,?,?,?,?)",
               {d.docketId, d.docketNum, d.qtyDocket, d.mixGroup, d.customerId, d.qtyBatch, d.truck,
                d.jobSite, d.userName, d.dateBatch, d.timeLoad, d.mixDesign});
}

// One Plant 1 batch row of plant1_report.
struct Plant1Batch {
    QString dono;
    QDateTime mixdate;
    QString productid = QStringLiteral("C240");
    QString recipeid = QStringLiteral("240 ksc");
    QString customid;
    double agg1 = 0, agg2 = 0, agg3 = 0, agg4 = 0;
    double cement1 = 0, cement2 = 0, cement3 = 0;
    double admix1 = 0, admix2 = 0, mixqnt = 0;
};

inline void addPlant1Batch(const Plant1Batch& b) {
    dbs().exec(Db::Report,
               "insert into plant1_report (dono, plantid, mixdate, productid, recipeid, siteid, "
               "driverid, truckid, customid, agg1qnt, agg2qnt, agg3qnt, agg4qnt, cement1qnt, "
               "cement2qnt, cement3qnt, admix1qnt, admix2qnt, mixqnt) "
               "values (?, 'P1', ?, ?, ?, 'S01', 'D01', 'T01', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {b.dono, b.mixdate, b.productid, b.recipeid, b.customid, b.agg1, b.agg2, b.agg3,
                b.agg4, b.cement1, b.cement2, b.cement3, b.admix1, b.admix2, b.mixqnt});
}

inline QDateTime at(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
    return QDateTime(QDate(y, m, d), QTime(hh, mm, ss));
}

// Delivery order 044788 of customer CU01 (with its customer row) on 10
// December 2026: two batches ten minutes apart from 08:00 of 500, 300, 800
// and 200 kg stone and 250 and 40 kg cement, with the P1 cement, the
// accelerator and the volume of each batch given.
inline void addDeliveryOrder044788(double cement1, double admix2,
                                   std::array<double, 2> mixqnt = {1.0, 1.0}) {
    dbs().exec(Db::Report, "insert into plant1_customer (code, name1) values "
                           "('CU01', 'บริษัท บ้านสวยพัฒนา จำกัด')");
    for (int i = 0; i < 2; ++i)
        addPlant1Batch({.dono = "044788",
                        .mixdate = at(2026, 12, 10, 8, 10 * i),
                        .customid = "CU01",
                        .agg1 = 500,
                        .agg2 = 300,
                        .agg3 = 800,
                        .agg4 = 200,
                        .cement1 = cement1,
                        .cement2 = 250,
                        .cement3 = 40,
                        .admix1 = 1.25,
                        .admix2 = admix2,
                        .mixqnt = mixqnt[i]});
}

// Docket SN0000001 (DV0000001) of 1 December 2026: two batches of product
// 2220000000240 with the accelerator, every material a little off its target.
inline void addTwoBatchDocket() {
    addBatch({"DV0000001",
              "SN0000001",
              at(2026, 12, 1),
              "07:49:00",
              "2220000000240",
              "48213",
              {{"Agg1", {200, 202, 2}},
               {"Agg2", {468, 470, 2}},
               {"Agg3", {312, 311, -1}},
               {"Agg4", {920, 922, 2}},
               {"Cemt1", {300, 302, 2}},
               {"Cemt2", {30, 30, 0}},
               {"Addmix2", {1300, 1309, 9}},
               {"Water", {180, 183, 3}}}});
    addBatch({"DV0000001",
              "SN0000001",
              at(2026, 12, 1),
              "07:52:18",
              "2220000000240",
              "48214",
              {{"Agg1", {200, 198, -2}},
               {"Agg2", {468, 471, 3}},
               {"Agg3", {312, 313, 1}},
               {"Agg4", {920, 914, -6}},
               {"Cemt1", {300, 298, -2}},
               {"Cemt2", {30, 31, 1}},
               {"Addmix2", {1300, 1296, -4}},
               {"Water", {180, 179, -1}}}});
}

class BatchBrowserTest : public zmtest::DataModuleTest {
protected:
    static void SetUpTestSuite() { zm::report::installThaiFontFallbacks(); }

    void SetUp() override {
        DataModuleTest::SetUp();
        for (const char* t : {"BatchRecords", "BatchSumDocket", "Dockets", "Customers"})
            dbs().exec(Db::Plant, QString("delete from ") + t);
        for (const char* t : {"plant1_report", "plant1_customer"})
            dbs().exec(Db::Report, QString("delete from ") + t);
        dbs().exec(Db::Erp, "delete from BCItem");
        for (auto [code, name] : {std::pair{"2220000000240", "คอนกรีตผสมเสร็จ 240 ksc"},
                                  {"2220000000180", "คอนกรีตผสมเสร็จ 180 ksc"}})
            dbs().exec(Db::Erp, "insert into BCItem (Code, Name1) values (?, ?)", {code, name});
        connectAll();
        dialogs->expectDone();
        dialogs->clear();
    }

    void TearDown() override {
        zm::setModalHandler(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DataModuleTest::TearDown();
    }

    // ZM_PLANT_KEEP_DIR keeps the reports and spreadsheets for a person to
    // look at; otherwise they go with the test's temporary folder.
    QString path(const QString& name) const {
        const QString keep = qEnvironmentVariable("ZM_PLANT_KEEP_DIR");
        return keep.isEmpty() ? tmp.filePath(name) : QDir(keep).filePath(name);
    }

    // Shows a screen as the ribbon would and lets it lay itself out.
    static void show(QDialog& screen) {
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    }

    // Sets the search bar's dates as typed and presses its "ค้นหา".
    static void search(zm::DateRangeBar& bar, const QDate& first, const QDate& second) {
        bar.firstEdit()->setDate(first);
        bar.secondEdit()->setDate(second);
        QTest::mouseClick(bar.searchButton(), Qt::LeftButton);
    }

    static void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    // Clicks a row of a grid (on a cell, not its tick box).
    static void clickRow(zm::DataGrid& grid, int row, int viewColumn = 2) {
        QTableView* v = grid.view();
        const QModelIndex index = v->model()->index(grid.shownRows().indexOf(row), viewColumn);
        v->scrollTo(index);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(index).center());
    }

    static void clickHeaderBox(zm::DataGrid& grid) {
        QHeaderView* h = grid.view()->horizontalHeader();
        QTest::mouseClick(
            h->viewport(), Qt::LeftButton, {},
            QPoint(h->sectionViewportPosition(0) + h->sectionSize(0) / 2, h->height() / 2));
    }

    // The next report preview exports itself to pdf through its own
    // "ส่งออก PDF" and closes. Counts the previews shown.
    void exportNextPreviewTo(const QString& pdf) {
        dialogs->expectSaveFile(pdf);
        zm::setModalHandler([this](QDialog& d) {
            ++previews;
            previewName = d.objectName();
            auto* action = d.findChild<QAction*>(QStringLiteral("ActExportPdf"));
            EXPECT_NE(action, nullptr) << "the preview has no PDF export";
            if (action)
                action->trigger();
            d.reject();
            return 0;
        });
    }

    // The previews shown, none answered.
    void countPreviews() {
        zm::setModalHandler([this](QDialog& d) {
            ++previews;
            previewName = d.objectName();
            d.reject();
            return 0;
        });
    }

    QTemporaryDir tmp;
    int previews = 0;
    QString previewName;
};

// The model row of the grid whose field holds key; a test failure and -1
// when there is none.
inline int rowOf(const zm::DataGrid& grid, const QString& field, const QString& key) {
    for (int r = 0; r < grid.rowCount(); ++r)
        if (grid.model()->value(r, field).toString() == key)
            return r;
    ADD_FAILURE() << "no row " << key.toStdString();
    return -1;
}

// Cells written one after the other, as countRow() looks for them.
inline QString joined(const QStringList& parts) {
    return parts.join(QString());
}

// pdftotext's text of a report with its physical layout kept, so a printed
// row reads as one line from left to right; compared through the Thai
// helpers (comparableThai, countThai) like any other PDF text.
inline QString pdfRows(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {"-layout", "-enc", "UTF-8", pdf, "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed on " << pdf.toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// How often a printed row holds the cells in this order (and nothing
// between them), compared without Thai marks and blanks. With wholeRow the
// row must hold nothing else.
inline int countRow(const QString& pdfText, const QString& cells, bool wholeRow = false) {
    int n = 0;
    const QString want = zmtest::comparableThai(cells);
    for (const QString& line : pdfText.split('\n')) {
        const QString got = zmtest::comparableThai(line);
        if (wholeRow ? got == want : got.contains(want))
            ++n;
    }
    return n;
}

// --- the independent spreadsheet reader: SheetJS in Node ---------------------

inline QString nodeModules() {
    const QString env = qEnvironmentVariable("ZM_NODE_MODULES");
    if (!env.isEmpty())
        return env;
    return QDir(QCoreApplication::applicationDirPath() + "/../node/node_modules").absolutePath();
}

// Every sheet's cells as SheetJS reads them: [type, value, shown text], or
// null for an empty cell, row by row.
inline QList<QList<QJsonArray>> readXlsWithSheetJs(const QString& xls) {
    static const char* script = R"JS(
const XLSX = require(require('path').join(process.argv[2], 'xlsx'));
const wb = XLSX.readFile(process.argv[3], {cellNF: true, sheetStubs: true});
const out = [];
for (const name of wb.SheetNames) {
  const ws = wb.Sheets[name];
  const range = XLSX.utils.decode_range(ws['!ref']);
  for (let r = 0; r <= range.e.r; ++r) {
    const row = [];
    for (let c = 0; c <= range.e.c; ++c) {
      const cell = ws[XLSX.utils.encode_cell({r, c})];
      row.push(cell && cell.t !== 'z' ? [cell.t, cell.v, cell.w || ''] : null);
    }
    out.push(row);
  }
}
process.stdout.write(JSON.stringify(out));
)JS";
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const QString modules = nodeModules();
    if (node.isEmpty() || !QFile::exists(modules + "/xlsx/package.json")) {
        ADD_FAILURE() << "the npm package xlsx is needed in " << modules.toStdString()
                      << " (tools/zm installs it; or set ZM_NODE_MODULES)";
        return {};
    }
    QTemporaryDir dir;
    const QString js = dir.filePath("read.js");
    QFile f(js);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(script);
    f.close();
    QProcess p;
    p.start(node, {js, modules, xls});
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QList<QList<QJsonArray>> rows;
    for (const QJsonValue& r : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QList<QJsonArray> row;
        for (const QJsonValue& c : r.toArray())
            row.append(c.toArray());
        rows.append(row);
    }
    return rows;
}

} // namespace planttest
