// Pulling and posting Plant 2 requisitions of many dockets (1,000 by
// default, three batches each) on the private MariaDB: the pull of the real
// Plant 2 issue screen and its all-or-nothing save. In one run:
//
//  * the pull of 1,000 and of five times as many dockets (it must grow
//    linearly), with the ERP lookups it sends as the server counts them;
//  * the save, with the statements and round trips of each database's
//    session from the server's own counters (SHOW SESSION STATUS);
//  * the same save with the row inserter in its one-row-per-statement mode,
//    run for real on dockets of its own: the baseline;
//  * the save through a latency relay (bench/LatencyRelay.h) in front of all
//    three databases at 0, 10 and 30 ms round trip.
//
//   bench_issue_posting [dockets] [zmdb-dir]
//
// Without a zmdb-dir a private server is started in a temporary folder and
// stopped at the end (tools/zmdb).

#include "BenchSupport.h"
#include "LatencyRelay.h"
#include "core/KeyList.h"
#include "data/DataModule.h"
#include "data/PostingRows.h"
#include "data/Sql.h"
#include "issue/IssuePlant.h"
#include "issue/IssueSave.h"
#include "issue/IssueWorkingSet.h"
#include "issue/Plant2IssueWindow.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/GridModel.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <cstdlib>

using namespace zm::bench;

namespace {

// The dockets of one part of the run, numbered apart from the others'.
QStringList makeDockets(QSqlDatabase plant, int set, int dockets) {
    QStringList keys;
    QSqlQuery q(plant);
    QStringList rows;
    for (int d = 0; d < dockets; ++d) {
        const QString num = QString("SN%1%2").arg(set).arg(d, 6, 10, QChar('0'));
        keys << num;
        for (int b = 0; b < 3; ++b)
            rows << QString("('DV%1%2','%3','2026-12-10 00:00:00','0%4:00','2220000000240',"
                            "%5,%6,%7,%8,%9,%10,1200)")
                        .arg(set)
                        .arg(d, 6, 10, QChar('0'))
                        .arg(num)
                        .arg(b + 7)
                        .arg(200 + b)
                        .arg(460 + d % 7)
                        .arg(310)
                        .arg(910 + d % 5)
                        .arg(300)
                        .arg(30);
        if (rows.size() >= 600 || d == dockets - 1) {
            if (!q.exec("insert into BatchRecords (DocketID, DocketNum, Batch_Date, Batch_Time, "
                        "MixDesign, Agg1, Agg2, Agg3, Agg4, Cemt1, Cemt2, Addmix2) values " +
                        rows.join(',')))
                fail(q.lastError().text());
            rows.clear();
        }
    }
    return keys;
}

// With the ERP lines the save wrote and the ERP selects of the pull.
struct Run : PostingRun {
    int erpLines = 0;
    long long pullErpSelects = 0;
};

// One requisition through a fresh data module (connected wherever the
// settings point) and a fresh screen: the pull of the keys and, unless
// pullOnly, the save. With earlier keys, a save of those comes first in the
// same session (its posting connections are then kept for the one measured).
Run requisitionOn(zm::DataModule& module, const QStringList& keys, bool pullOnly, bool perRow,
                  const LatencyRelay* relay);

Run requisition(const QStringList& keys, bool pullOnly, bool perRow, const LatencyRelay* relay,
                const QStringList& earlier = {}) {
    zm::DataModule module;
    zm::dataModule = &module;
    module.openReportDatabase();
    module.readPlantSettings();
    module.readErpSettings();
    if (!earlier.isEmpty())
        requisitionOn(module, earlier, false, false, nullptr);
    const Run run = requisitionOn(module, keys, pullOnly, perRow, relay);
    zm::dataModule = nullptr;
    return run;
}

Run requisitionOn(zm::DataModule& module, const QStringList& keys, bool pullOnly, bool perRow,
                  const LatencyRelay* relay) {
    Run run;
    const QList<QSqlDatabase> dbs{module.plantConnection.database(),
                                  module.erpConnection.database(),
                                  module.reportConnection.database()};
    {
        zm::Plant2IssueWindow form;
        form.setAttribute(Qt::WA_DeleteOnClose, false);
        form.show();
        form.pickedBatchKeys = zm::quoteKeys(keys);

        CounterWindow pullCounts(dbs);
        QElapsedTimer t;
        t.start();
        form.buildWorkingSet();
        run.pullMs = milliseconds(t);
        pullCounts.close();
        run.pullErpSelects = pullCounts.of(1).selects;
        run.lines = form.workingLines().rowCount();

        if (!pullOnly) {
            zm::GridModel summary;
            zm::issue::IssueSave save(zm::issue::plant2Issue(), form.workingHeader(),
                                      form.workingLines(), summary);
            zm::issue::IssueSaveRequest request;
            request.requisitionNumber = form.requisitionNumberEdit->text();
            request.docDate = QDate(2026, 12, 10);
            request.remark = form.remarkEdit->text();
            request.productCode = "2220000000240";
            request.now = QDateTime::currentDateTime();
            measureSave(run, dbs, perRow, relay, [&] {
                try {
                    save.run(request);
                } catch (const std::exception& e) {
                    fail(QString("save failed: ") + e.what());
                }
            });
            run.erpLines = summary.rowCount();
        }
    }
    return run;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int dockets = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int many = docketsOf(Many, dockets);
    const int huge = docketsOf(Huge, dockets);
    // The application first: the databases are dropped while it still runs.
    zm::Application app(argc, argv);
    BenchDatabases databases(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    zmdb({"demo-data", databases.dbDir(), databases.name(1), "erp"});

    AnsweringDialogs dialogs;
    zm::Dialogs::install(&dialogs);
    QStringList keys[Sets];
    {
        zm::DataModule module;
        zm::dataModule = &module;
        module.readPlantSettings();
        for (int set = Many; set < Sets; ++set)
            keys[set] =
                makeDockets(module.plantConnection.database(), set, docketsOf(set, dockets));
        zm::dataModule = nullptr;
    }
    const int materials = int(zm::issue::plant2Issue().materials.size());

    const Run loop = requisition(keys[Loopback], false, false, nullptr);
    const Run big = requisition(keys[Many], true, false, nullptr);
    const Run perRow = requisition(keys[PerRow], false, true, nullptr);
    const Run hugeSave = requisition(keys[Huge], false, false, nullptr);
    Run relayed[kRelayCount];
    postThroughRelays<LatencyRelay>(databases, relayed, [&](int i, const LatencyRelay* relay) {
        return requisition(keys[Relay0 + i], false, false, relay, keys[Earlier0 + i]);
    });

    std::printf("Plant 2 requisition of %d dockets: %d working lines, %d ERP lines, "
                "loopback MariaDB\n",
                dockets, loop.lines, loop.erpLines);
    std::printf("%-44s %10lld (%d lines of %d materials)\n",
                "ERP selects of the pull (server counters)", loop.pullErpSelects, loop.lines,
                materials);
    printSaveCounts(loop, perRow, false);
    printPostingTimes(loop, perRow, big, dockets, many, relayed);

    bool allMet = loop.lines == dockets * (materials - 1);
    allMet &= goal("issue pull plant-item lookups (ERP selects)",
                   QString("%1 at %2 dockets, %3 at %4")
                       .arg(loop.pullErpSelects)
                       .arg(dockets)
                       .arg(big.pullErpSelects)
                       .arg(many),
                   "1 per pull", loop.pullErpSelects == 1 && big.pullErpSelects == 1);
    std::printf("%-44s %10.1f (round trips: ERP %lld, report %lld)\n",
                QString("save of %1 dockets (ms)").arg(huge).toUtf8().data(), hugeSave.saveMs,
                hugeSave.db[1].roundTrips(), hugeSave.db[2].roundTrips());
    allMet &= postingGoals("issue", dockets, many, loop, big, relayed[2]);
    allMet &= roundTripGoal("issue", dockets, loop, 1, &perRow);
    allMet &= roundTripGoal("issue", huge, hugeSave, 1);
    zm::Dialogs::install(nullptr);
    return allMet ? 0 : 3;
}
