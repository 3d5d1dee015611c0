// A year of Plant 2 in the Plant 2 data screen: about 36,000 dockets of
// 300,000 batch records, generated into databases of their own on a private
// MariaDB, searched over the whole year, shown in the grid and exported to an
// Excel 97-2003 file through the screen's own export. Prints the time of the
// statement alone, of the search up to the filled grid, of the first paint,
// of the export and, on the same rows, of the npm package xlsx (SheetJS)
// writing BIFF8 from Node; and the peak memory of both processes.
//
//   bench_plant2_year [dockets] [batches]       (defaults 36000 300000)
//
// The server: tools/zmdb starts one in a temporary folder and stops it at the
// end, unless ZM_BENCH_DB_DIR names the folder of a running one (for example
// a build directory's testdb). The npm package is looked for in
// ZM_NODE_MODULES or in node/node_modules of the build directory.
// ZM_BENCH_KEEP=1 keeps the two spreadsheets.

#include "BenchSupport.h"
#include "LatencyRelay.h"
#include "data/DataModule.h"
#include "data/PostingRows.h"
#include "data/Sql.h"
#include "plant/BatchBrowserKit.h"
#include "plant/Plant2DataWindow.h"
#include "ui/Application.h"
#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"
#include "ui/Dialogs.h"
#include "ui/GridModel.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <tuple>

using namespace zm::bench;

namespace {

const QString kPlantDb = QStringLiteral("zm_bench_year_plant");
const QString kErpDb = QStringLiteral("zm_bench_year_erp");
const int kYear = 2025;

double mb(long kb) {
    return kb / 1024.0;
}

const QStringList& weighed() {
    static const QStringList w = {"Agg1",    "Agg2",    "Agg3",  "Agg4",    "Cemt1",
                                  "Cemt2",   "Cemt3",   "Cemt4", "Addmix1", "Addmix2",
                                  "Addmix3", "Addmix4", "Water"};
    return w;
}

// A year of dockets, spread evenly over the days, 8 or 9 batches each.
void generate(QSqlDatabase plant, QSqlDatabase erp, int dockets, int batches) {
    const int products = 12;
    {
        zm::posting::RowInserter items(erp, "BCItem", QStringList{"Code", "Name1"}, products);
        for (int p = 0; p < products; ++p)
            items.addRow({QString("22200000%1").arg(180 + p * 20, 5, 10, QChar('0')),
                          QString("คอนกรีตผสมเสร็จ %1 ksc").arg(180 + p * 20)});
        items.flush();
    }
    {
        zm::posting::RowInserter customers(plant, "Customers", QStringList{"CustomerID", "Name"},
                                           200);
        for (int c = 0; c < 200; ++c)
            customers.addRow({QString::number(c + 1), QString("ลูกค้า %1 จำกัด").arg(c + 1)});
        customers.flush();
    }

    QStringList batchColumns = {"OrderID",   "DocketID",  "DocketNum",  "Batch_Date", "Batch_Time",
                                "MixDesign", "AggStatus", "CemtStatus", "AdmxStatus", "WatStatus"};
    for (const QString& m : weighed())
        batchColumns << m + "SP" << m << m + "Er";
    batchColumns << "CounterBatch";
    zm::posting::RowInserter batchRows(plant, "BatchRecords", batchColumns, 400);
    zm::posting::RowInserter docketRows(plant, "Dockets",
                                        QStringList{"DocketID", "DocketNum", "OrderID", "QtyDocket",
                                                    "QtyBatch", "CustomerID", "TruckID", "JobSite",
                                                    "DateBatch", "Time_Load", "UserName",
                                                    "MixGroup", "MixDesign"},
                                        1000);
    const QDate first(kYear, 1, 1);
    const int days = first.daysTo(QDate(kYear, 12, 31)) + 1;
    const int nines = batches - 8 * dockets; // dockets with a ninth batch
    int counter = 100000;
    QSqlQuery begin(plant);
    begin.exec("start transaction");
    for (int d = 0; d < dockets; ++d) {
        const QDate day = first.addDays(qint64(d) * days / dockets);
        const int n = 8 + (d < nines ? 1 : 0);
        const int product = (d * 7) % products;
        const QString mix = QString("22200000%1").arg(180 + product * 20, 5, 10, QChar('0'));
        const QString docketId = QString("DV%1").arg(d + 1, 7, 10, QChar('0'));
        const QString docketNum = QString("SN%1").arg(d + 1, 7, 10, QChar('0'));
        const QTime start = QTime(6, 0).addSecs((d % 98) * 420);
        for (int b = 0; b < n; ++b) {
            QVariantList row = {d + 1,
                                docketId,
                                docketNum,
                                QDateTime(day, QTime(0, 0)),
                                start.addSecs(b * 200).toString("HH:mm:ss"),
                                mix,
                                "OK",
                                "OK",
                                "OK",
                                "OK"};
            for (int m = 0; m < weighed().size(); ++m) {
                const int sp = m == 9 ? 1300 + product * 10 : (m == 6 || m == 7) ? 0 : 100 + m * 60;
                const int dev = sp == 0 ? 0 : ((d * 31 + b * 17 + m * 7) % 11) - 5;
                row << sp << sp + dev << dev;
            }
            row << QString::number(counter++);
            batchRows.addRow(row);
        }
        docketRows.addRow({docketId, docketNum, d + 1, n * 0.5, n * 0.5,
                           QString::number(d % 200 + 1), QString("T-%1").arg(d % 40 + 1),
                           QString("หน่วยงาน %1").arg(d % 500), QDateTime(day, start),
                           start.toString("HH:mm"), "operator",
                           QString("%1 ksc").arg(180 + product * 20), mix});
        if (d % 2000 == 1999) {
            batchRows.flush();
            docketRows.flush();
            QSqlQuery(plant).exec("commit");
            QSqlQuery(plant).exec("start transaction");
        }
    }
    batchRows.flush();
    docketRows.flush();
    QSqlQuery(plant).exec("commit");
}

QSqlDatabase openDatabase(const QString& name, int port, const QString& user, const QString& password,
                  const QString& db) {
    QSqlDatabase c = QSqlDatabase::addDatabase("QMYSQL", name);
    c.setHostName("127.0.0.1");
    c.setPort(port);
    c.setUserName(user);
    c.setPassword(password);
    c.setDatabaseName(db);
    if (!c.open())
        fail("cannot connect: " + c.lastError().text());
    QSqlQuery(c).exec("SET NAMES utf8mb4");
    return c;
}

void writeIni(const QString& dir, const QString& file, const QString& db, int port,
              const QString& user, const QString& password) {
    QFile f(dir + '/' + file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail("cannot write " + file);
    f.write(QString("[SECURITY]\nDB_PROVIDER=MySQL\nDB_SERVER=127.0.0.1\nDB_NAME=%1\n"
                    "USERNAME=%2\nPASSWORD=%3\nDB_PORT=%4\n")
                .arg(db, user, password)
                .arg(port)
                .toUtf8());
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    zm::Application app(argc, argv);
    const int dockets = argc > 1 ? std::atoi(argv[1]) : 36000;
    const int batches = argc > 2 ? std::atoi(argv[2]) : 300000;
    if (batches < 8 * dockets || batches > 9 * dockets)
        fail("batches must lie between 8 and 9 per docket");
    const bool keep = qEnvironmentVariableIsSet("ZM_BENCH_KEEP");

    // The server.
    std::unique_ptr<QTemporaryDir> serverDir;
    QString dbDir = qEnvironmentVariable("ZM_BENCH_DB_DIR");
    const bool ownServer = dbDir.isEmpty();
    if (ownServer) {
        serverDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/zmbench-XXXXXX");
        dbDir = serverDir->path();
        std::printf("starting a private MariaDB in %s\n", qPrintable(dbDir));
        // A failing step stops the server this run started.
        cleanupOnFailure() = [dbDir] {
            QProcess::execute(sourceRoot() + "/tools/zmdb", {"stop", dbDir});
            QDir(dbDir).removeRecursively();
        };
        zmdb({"start", dbDir});
    }
    const int port = readTrimmed(dbDir + "/port").toInt();
    const QString user = readTrimmed(dbDir + "/user"), password = readTrimmed(dbDir + "/password");
    zmdb({"create", dbDir, kPlantDb, "plant"});
    zmdb({"create", dbDir, kErpDb, "erp"});

    QElapsedTimer timer;
    timer.start();
    {
        QSqlDatabase plant = openDatabase("gen_plant", port, user, password, kPlantDb);
        QSqlDatabase erp = openDatabase("gen_erp", port, user, password, kErpDb);
        generate(plant, erp, dockets, batches);
        QSqlQuery(plant).exec("analyze table BatchRecords, Dockets");
    }
    QSqlDatabase::removeDatabase("gen_plant");
    QSqlDatabase::removeDatabase("gen_erp");
    std::printf("generated %d dockets, %d batch records of %d in %.1f s\n", dockets, batches, kYear,
                seconds(timer));

    QTemporaryDir config;
    writeIni(config.path(), "Zelmoran.ini", kPlantDb, port, user, password);
    writeIni(config.path(), "Vaskel.ini", kErpDb, port, user, password);
    writeIni(config.path(), "ZMReport.ini", kPlantDb, port, user, password);
    qputenv("ZM_CONFIG_DIR", config.path().toLocal8Bit());
    AnsweringDialogs dialogs;
    dialogs.acceptInput = true;
    zm::Dialogs::install(&dialogs);
    zm::DataModule module;
    zm::dataModule = &module;
    module.readPlantSettings();
    module.readErpSettings();
    const QDate from(kYear, 1, 1), to(kYear, 12, 31);

    // The statement alone, executed and every row fetched; twice, as the
    // first run also warms the server's caches.
    const long baseKb = vmHwmKb();
    double querySeconds[2] = {0, 0};
    int rows = 0;
    for (double& s : querySeconds) {
        timer.restart();
        QSqlQuery q = zm::runSql(module.plantConnection,
                                 zm::Plant2DataWindow::docketLinesStatement(module.plantDialect()),
                                 zm::plant::dateRangeParams(from, to));
        rows = 0;
        while (q.next())
            ++rows;
        s = seconds(timer);
    }
    std::printf("query      %7.3f s first run, %7.3f s again   (%d docket lines of the year)\n",
                querySeconds[0], querySeconds[1], rows);
    // What a user searches most: a month and a day.
    for (const auto& [name, a, b] :
         {std::tuple{"a month", QDate(kYear, 12, 1), to},
          std::tuple{"a day", QDate(kYear, 12, 15), QDate(kYear, 12, 15)}}) {
        timer.restart();
        QSqlQuery q = zm::runSql(module.plantConnection,
                                 zm::Plant2DataWindow::docketLinesStatement(module.plantDialect()),
                                 zm::plant::dateRangeParams(a, b));
        int n = 0;
        while (q.next())
            ++n;
        std::printf("query      %7.3f s for %s (%d docket lines)\n", seconds(timer), name, n);
    }

    // The screen: dates typed, "ค้นหา", the grid drawn.
    zm::Plant2DataWindow window;
    window.resize(1400, 800);
    window.show();
    QCoreApplication::processEvents();
    window.searchBar->firstEdit()->setDate(from);
    window.searchBar->secondEdit()->setDate(to);
    timer.restart();
    window.loadDockets();
    const double searchSeconds = seconds(timer);
    timer.restart();
    window.docketGrid->view()->viewport()->repaint();
    QCoreApplication::processEvents();
    const double paintSeconds = seconds(timer);
    const int shown = window.docketGrid->rowCount();
    timer.restart();
    window.docketGrid->view()->scrollToBottom();
    window.docketGrid->view()->viewport()->repaint();
    QCoreApplication::processEvents();
    const double scrollSeconds = seconds(timer);
    const long afterSearchKb = vmHwmKb();
    std::printf("search     %7.3f s from \"ค้นหา\" to the filled grid (%d rows; the statement "
                "and the grid model)\n",
                searchSeconds, shown);
    std::printf("display    %7.3f s first paint of the grid, %.3f s to paint its last page\n",
                paintSeconds, scrollSeconds);
    std::printf("memory     peak %.1f MB after the search (%.1f MB before the screen)\n",
                mb(afterSearchKb), mb(baseKb));

    // The rows as the export writes them, for Node, before the screen closes.
    QTemporaryDir out;
    out.setAutoRemove(!keep);
    const QString ours = out.filePath("plant2_zm.xls"), theirs = out.filePath("plant2_sheetjs.xls");
    const QString json = out.filePath("rows.json");
    {
        zm::DataGrid& g = *window.docketGrid;
        QJsonArray captions, formats, data;
        QStringList fields;
        for (int c = 0; c < g.columnCount(); ++c) {
            const zm::GridColumn& col = g.column(c);
            captions.append(col.caption.isEmpty() ? col.field : col.caption);
            formats.append(col.format);
            fields << col.field;
        }
        for (int r = 0; r < g.rowCount(); ++r) {
            QJsonArray row;
            for (const QString& f : fields) {
                const QVariant v = g.model()->value(r, f);
                if (v.isNull())
                    row.append(QJsonValue());
                else if (f == "Batch_Date")
                    row.append(v.toDate().toString(Qt::ISODate));
                else if (f == "DocketNum" || f == "MixDesign" || f == "Name1" || f == "MixGroup")
                    row.append(v.toString());
                else
                    row.append(v.toDouble());
            }
            data.append(row);
        }
        QFile f(json);
        if (!f.open(QIODevice::WriteOnly))
            fail("cannot write " + json);
        f.write(QJsonDocument(QJsonObject{{"captions", captions},
                                          {"formats", formats},
                                          {"dateColumn", int(fields.indexOf("Batch_Date"))},
                                          {"rows", data}})
                    .toJson(QJsonDocument::Compact));
    }

    // "ส่งออก Excel" with the save dialog answered.
    dialogs.savePath = ours;
    timer.restart();
    window.exportAndClose();
    const double exportSeconds = seconds(timer);
    const long exportKb = vmHwmKb();
    std::printf("export     %7.3f s \"ส่งออก Excel\" to the closed file (%.1f MB; the screen "
                "closed: %s)   peak %.1f MB\n",
                exportSeconds, QFileInfo(ours).size() / 1048576.0,
                window.isVisible() ? "no" : "yes", mb(exportKb));

    // SheetJS on the same rows.
    int rc = 0;
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    QString modules = qEnvironmentVariable("ZM_NODE_MODULES");
    if (modules.isEmpty())
        modules =
            QDir(QCoreApplication::applicationDirPath() + "/../node/node_modules").absolutePath();
    const QString script = sourceRoot() + "/bench/plant2_year_node.js";
    if (node.isEmpty() || !QFile::exists(modules + "/xlsx/package.json")) {
        std::printf("npm xlsx: not run (node %s, %s)\n", node.isEmpty() ? "missing" : "found",
                    qPrintable(modules));
        rc = 2;
    } else {
        QProcess p;
        p.start(node, {script, modules, json, theirs});
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
            std::printf("npm xlsx failed: %s\n", p.readAllStandardError().constData());
            rc = 3;
        } else {
            const QJsonObject r =
                QJsonDocument::fromJson(p.readAllStandardOutput().trimmed()).object();
            const double readSeconds = r.value("readSeconds").toDouble();
            const double writeSeconds = r.value("writeSeconds").toDouble();
            const long nodeKb = long(r.value("peakKb").toDouble());
            std::printf("npm xlsx   %7.3f s sheet and file from the same rows (%.3f s reading "
                        "them)   peak %.1f MB   file %.1f MB\n",
                        writeSeconds, readSeconds, mb(nodeKb),
                        QFileInfo(theirs).size() / 1048576.0);
            std::printf("ratio      npm xlsx / ours = %.1fx in export time\n",
                        writeSeconds / exportSeconds);
        }
    }
    // The same search of the year over a slow link: the plant database
    // behind the latency relay, a data module and a screen of its own.
    for (const int delay : {0, 10, 30}) {
        LatencyRelay relay(port, delay);
        writeIni(config.path(), "Zelmoran.ini", kPlantDb, relay.port(), user, password);
        {
            zm::DataModule slow;
            zm::dataModule = &slow;
            slow.readPlantSettings();
            slow.readErpSettings();
            zm::Plant2DataWindow w;
            w.show();
            QCoreApplication::processEvents();
            w.searchBar->firstEdit()->setDate(from);
            w.searchBar->secondEdit()->setDate(to);
            const long long before = relay.roundTrips();
            timer.restart();
            w.loadDockets();
            std::printf("relay      %7.3f s search of the year at %d ms round trip (%lld round "
                        "trips, %d rows)\n",
                        seconds(timer), delay, relay.roundTrips() - before,
                        w.docketGrid->rowCount());
        }
        zm::dataModule = &module;
        writeIni(config.path(), "Zelmoran.ini", kPlantDb, port, user, password);
    }
    std::printf("peak       %.1f MB for the whole run of this process\n", mb(vmHwmKb()));
    if (keep)
        std::printf("files kept: %s, %s\n", qPrintable(ours), qPrintable(theirs));

    zm::Dialogs::install(nullptr);
    zm::dataModule = nullptr;
    if (ownServer)
        zmdb({"stop", dbDir});
    return rc;
}
