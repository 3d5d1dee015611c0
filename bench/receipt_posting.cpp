// Posting Plant 2 goods receipts of many dockets (1,000 by default: three
// lines each, sand, stone 3/4 and stone 3/8) on the private MariaDB: the pull
// of the real screen with the real batch picker, and the all-or-nothing save
// (ReceiptSave) of the request the screen gathers. In one run:
//
//  * the pull of 1,000 and of five times as many dockets (it must grow
//    linearly);
//  * the save, with the statements and round trips each database's session
//    counted by the server itself (SHOW SESSION STATUS); the screen then
//    reloads itself as after a save (its numbers and default orders), timed
//    and counted apart; and the save of twenty times as many dockets, whose
//    round trips must not grow;
//  * the same save with the row inserter in its one-row-per-statement mode,
//    run for real on dockets of its own: the baseline;
//  * the save through a latency relay (bench/LatencyRelay.h) in front of all
//    three databases at 0, 10, 30 and 60 ms round trip, each after a small
//    save of the same session (as a later save of the program, its posting
//    connections kept).
//
//   bench_receipt_posting [dockets] [zmdb-dir]
//
// Without a zmdb-dir a private server is started in a temporary folder and
// stopped at the end (tools/zmdb).

#include "BenchSupport.h"
#include "LatencyRelay.h"
#include "data/DataModule.h"
#include "data/Posting.h"
#include "data/PostingRows.h"
#include "data/Sql.h"
#include "receipt/Plant2ReceiptWindow.h"
#include "receipt/ReceiptBatchPicker.h"
#include "receipt/ReceiptSave.h"
#include "receipt/ReceiptTab.h"
#include "ui/Application.h"
#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"
#include "ui/Dialogs.h"
#include "ui/ModalRunner.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace zm::bench;

namespace {

// The dockets of the first save of a session, through the relay at 60 ms.
constexpr int kFirstSave = Sets;

void exec(QSqlDatabase db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        fail(q.lastError().text() + " in " + sql.left(200));
}

// The dockets of one part of the run: a day of their own, so that each pull
// picks exactly them.
QDate dayOf(int set) {
    return QDate::currentDate().addDays(-set);
}

void makeDockets(QSqlDatabase plant, int set, int dockets) {
    QStringList rows;
    for (int d = 0; d < dockets; ++d) {
        for (int b = 0; b < 3; ++b)
            rows << QString("('DV%1%2','SN%1%2','%3','0%4:00','2220000000240',%5,%6,%7,%8)")
                        .arg(set)
                        .arg(d, 6, 10, QChar('0'))
                        .arg(dayOf(set).toString(Qt::ISODate))
                        .arg(b + 7)
                        .arg(200 + b)
                        .arg(460 + d % 7)
                        .arg(310)
                        .arg(910 + d % 5);
        if (rows.size() >= 600 || d == dockets - 1) {
            exec(plant, "insert into BatchRecords (DocketID, DocketNum, Batch_Date, Batch_Time, "
                        "MixDesign, Agg1, Agg2, Agg3, Agg4) values " +
                            rows.join(','));
            rows.clear();
        }
    }
}

// A run, with the time the screen takes to gather the save's request.
struct Run : PostingRun {
    double requestMs = 0;
};

// The pull of a set's dockets through the real screen and its picker.
void pull(zm::Plant2ReceiptWindow* form, int set) {
    zm::setModalHandler([set](QDialog& d) {
        auto* picker = dynamic_cast<zm::ReceiptBatchPicker*>(&d);
        if (!picker)
            return int(QDialog::Rejected);
        picker->dateRange()->setDates(dayOf(set), dayOf(set));
        picker->search();
        picker->grid()->checkAll(true);
        picker->choose();
        return d.result();
    });
    form->pullDockets();
    zm::setModalHandler(nullptr);
}

void closeForm(zm::Plant2ReceiptWindow* form) {
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A small receipt of the set's dockets saved on the current data module: a
// session's earlier save.
void saveBefore(int set) {
    auto* form = new zm::Plant2ReceiptWindow;
    form->show();
    pull(form, set);
    try {
        zm::ReceiptSave(zm::Plant2ReceiptWindow::plantConfig()).run(form->saveRequest());
    } catch (const std::exception& e) {
        fail(QString("the earlier save failed: ") + e.what());
    }
    closeForm(form);
}

// One receipt through a fresh data module (connected wherever the settings
// point) and a fresh screen: the pull of the set's dockets and, unless
// pullOnly, the save of what the screen then holds and the screen's reload.
// With an earlier set, a save of its dockets comes first in the same session.
Run receipt(int set, int dockets, bool pullOnly, bool perRow, const LatencyRelay* relay,
            int earlier = -1) {
    Run run;
    zm::DataModule module;
    zm::dataModule = &module;
    module.openReportDatabase();
    module.readPlantSettings();
    module.readErpSettings();
    if (earlier >= 0)
        saveBefore(earlier);

    auto* form = new zm::Plant2ReceiptWindow;
    form->show();
    QElapsedTimer t;
    t.start();
    pull(form, set);
    run.pullMs = milliseconds(t);
    for (int tab = 0; tab < zm::kReceiptTabCount; ++tab)
        run.lines += form->tab(tab)->lineCount();
    if (run.lines != 3 * dockets)
        fail(QString("the pull built %1 lines of %2").arg(run.lines).arg(3 * dockets));

    if (!pullOnly) {
        const QList<QSqlDatabase> dbs{module.plantConnection.database(),
                                      module.erpConnection.database(),
                                      module.reportConnection.database()};
        t.restart();
        const zm::ReceiptSaveRequest request = form->saveRequest();
        run.requestMs = milliseconds(t);
        zm::ReceiptSave save(zm::Plant2ReceiptWindow::plantConfig());
        zm::ReceiptSaveResult result;
        measureSave(run, dbs, perRow, relay, [&] {
            try {
                result = save.run(request);
            } catch (const std::exception& e) {
                fail(QString("save failed: ") + e.what());
            }
        });
        if (result.lines != run.lines || result.invoices != 3)
            fail(QString("the save wrote %1 lines and %2 invoices of %3 lines")
                     .arg(result.lines)
                     .arg(result.invoices)
                     .arg(run.lines));
        // What the screen does after a save before it closes.
        const long long relayBefore = relay ? relay->roundTrips() : 0;
        t.restart();
        form->loadDefaults();
        run.afterMs = milliseconds(t);
        if (relay)
            run.afterRelayRoundTrips = relay->roundTrips() - relayBefore;
    }
    closeForm(form);
    zm::dataModule = nullptr;
    return run;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int dockets = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int many = docketsOf(Many, dockets);
    const int huge = docketsOf(Huge, dockets);
    zm::Application app(argc, argv);
    BenchDatabases databases(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    databases.writeSetting(
        "ZM.ini", "[INSTALLATION]\nSandSupplierCode=S-SAND\nSandSupplierName=Sand supplier\n"
                  "StoneSupplierCode=S-STONE\nStoneSupplierName=Stone supplier\n");

    AnsweringDialogs dialogs;
    zm::Dialogs::install(&dialogs);
    {
        zm::DataModule module;
        zm::dataModule = &module;
        module.openReportDatabase();
        module.readPlantSettings();
        module.readErpSettings();
        // The orders, with room for every docket.
        QSqlDatabase erp = module.erpConnection.database();
        exec(erp, "insert into BCItemUnit (Code, Name) values ('1', 'kg')");
        exec(erp, "insert into BCItem (Code, Name1, DefBuyWHCode, DefBuyShelf) values "
                  "('5550000003000', 'sand', '007', '007'), ('5550000003001', 'stone 3/4', "
                  "'007', '007'), ('5550000003003', 'stone 3/8', '007', '007')");
        exec(erp, "insert into BCAP (Code, Name1) values ('S-SAND', 'Sand supplier'), "
                  "('S-STONE', 'Stone supplier')");
        exec(erp, "insert into BCPurchaseOrder (DocNo, ApCode, BillStatus) values "
                  "('PO-SAND', 'S-SAND', 0), ('PO-STONE', 'S-STONE', 0)");
        exec(erp, "insert into BCPurchaseOrderSub (DocNo, ItemCode, ItemName, RemainQty, Price, "
                  "UnitCode) values ('PO-SAND', '5550000003000', 'sand', 1000000000, 0.428, '1'), "
                  "('PO-STONE', '5550000003001', 'stone 3/4', 1000000000, 0.4815, '1'), "
                  "('PO-STONE', '5550000003003', 'stone 3/8', 1000000000, 0.52, '1')");
        for (int set = Many; set < Sets; ++set)
            makeDockets(module.plantConnection.database(), set, docketsOf(set, dockets));
        makeDockets(module.plantConnection.database(), kFirstSave, dockets);
        zm::dataModule = nullptr;
    }

    // The pulls first, the small one before the large one, in the same run.
    const Run loop = receipt(Loopback, dockets, false, false, nullptr);
    const Run big = receipt(Many, many, true, false, nullptr);
    const Run perRow = receipt(PerRow, dockets, false, true, nullptr);
    const Run hugeSave = receipt(Huge, huge, false, false, nullptr);
    Run relayed[kRelayCount];
    postThroughRelays<LatencyRelay>(databases, relayed, [&](int i, const LatencyRelay* relay) {
        return receipt(Relay0 + i, dockets, false, false, relay, Earlier0 + i);
    });

    // The same at 60 ms as the first save of a session: its posting
    // connections opened by the save itself, nothing prepared yet.
    Run first;
    {
        LatencyRelay relay(databases.port(), kRelayDelaysMs[kRelayCount - 1]);
        databases.pointAt(relay.port());
        zm::Posting::closeKeptConnections();
        first = receipt(kFirstSave, dockets, false, false, &relay);
        databases.pointAt(databases.port());
    }

    std::printf("Plant 2 goods receipt of %d dockets (%d lines), loopback MariaDB\n", dockets,
                loop.lines);
    printSaveCounts(loop, perRow, true);
    printPostingTimes(loop, perRow, big, dockets, many, relayed);
    std::printf("%-44s %10.1f (%lld relay round trips)\n", "first save of a session at 60 ms (ms)",
                first.saveMs, first.relayRoundTrips);
    std::printf("%-44s %10.1f\n", "the screen's request of the save (ms)", loop.requestMs);

    std::printf("%-44s %10.1f (round trips: plant %lld, ERP %lld, report %lld)\n",
                QString("save of %1 dockets (ms)").arg(huge).toUtf8().data(), hugeSave.saveMs,
                hugeSave.db[0].roundTrips(), hugeSave.db[1].roundTrips(),
                hugeSave.db[2].roundTrips());

    bool allMet = postingGoals("receipt", dockets, many, loop, big, relayed[2]);
    allMet &= roundTripGoal("receipt", dockets, loop, 0, &perRow);
    allMet &= roundTripGoal("receipt", huge, hugeSave, 0);
    const PostingRun& at60 = relayed[kRelayCount - 1];
    allMet &= goal(QString("receipt save of %1 dockets at 60 ms").arg(dockets),
                   QString("%1 s (%2 relay round trips)")
                       .arg(at60.saveMs / 1000, 0, 'f', 2)
                       .arg(at60.relayRoundTrips),
                   "under 2.5 s", at60.saveMs < 2500);
    zm::Dialogs::install(nullptr);
    return allMet ? 0 : 3;
}
