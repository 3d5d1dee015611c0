// Pulling and posting a Plant 2 requisition of many dockets (1,000 by
// default, three batches each) on the private MariaDB: the pull of the real
// Plant 2 issue screen and its all-or-nothing save. Prints the plant-item
// lookups, the statements and the times, beside what one lookup per line and
// one statement per row need, measured in the same run on the same data
// (the per-row inserts are rolled back).
//
//   bench_issue_posting [dockets] [zmdb-dir]
//
// Without a zmdb-dir a private server is started in a temporary folder and
// stopped at the end (tools/zmdb).

#include "BenchSupport.h"
#include "core/KeyList.h"
#include "data/DataModule.h"
#include "data/PickerChoices.h"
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

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int dockets = argc > 1 ? std::atoi(argv[1]) : 1000;
    // The application first: the databases are dropped while it still runs.
    zm::Application app(argc, argv);
    BenchDatabases databases(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    zmdb({"demo-data", databases.dbDir(), databases.name(1), "erp"});

    AnsweringDialogs dialogs;
    zm::Dialogs::install(&dialogs);
    int rc = 0;
    {
        zm::DataModule module;
        zm::dataModule = &module;
        module.openReportDatabase();
        module.readPlantSettings();
        module.readErpSettings();

        // The dockets: three batches each, every Plant 2 material used.
        QStringList keys;
        {
            QSqlQuery q(module.plantConnection.database());
            QStringList rows;
            for (int d = 0; d < dockets; ++d) {
                const QString num = QString("SN%1").arg(d, 7, 10, QChar('0'));
                keys << num;
                for (int b = 0; b < 3; ++b)
                    rows << QString("('DV%1','%2','2026-12-10 00:00:00','0%3:00','2220000000240',"
                                    "%4,%5,%6,%7,%8,%9,1200)")
                                .arg(d, 7, 10, QChar('0'))
                                .arg(num)
                                .arg(b + 7)
                                .arg(200 + b)
                                .arg(460 + d % 7)
                                .arg(310)
                                .arg(910 + d % 5)
                                .arg(300)
                                .arg(30);
                if (rows.size() >= 600 || d == dockets - 1) {
                    if (!q.exec("insert into BatchRecords (DocketID, DocketNum, Batch_Date, "
                                "Batch_Time, MixDesign, Agg1, Agg2, Agg3, Agg4, Cemt1, Cemt2, "
                                "Addmix2) values " +
                                rows.join(',')))
                        fail(q.lastError().text());
                    rows.clear();
                }
            }
        }

        zm::Plant2IssueWindow form;
        form.setAttribute(Qt::WA_DeleteOnClose, false);
        form.show();
        form.pickedBatchKeys = zm::quoteKeys(keys);

        QElapsedTimer t;
        t.start();
        form.buildWorkingSet();
        const double pullMs = milliseconds(t);
        const int lines = form.workingLines().rowCount();
        const int materials = int(zm::issue::plant2Issue().materials.size());

        zm::GridModel summary;
        zm::issue::IssueSave save(zm::issue::plant2Issue(), form.workingHeader(),
                                  form.workingLines(), summary);
        zm::issue::IssueSaveRequest request;
        request.requisitionNumber = form.requisitionNumberEdit->text();
        request.docDate = QDate(2026, 12, 10);
        request.remark = form.remarkEdit->text();
        request.productCode = "2220000000240";
        request.now = QDateTime::currentDateTime();
        t.restart();
        zm::issue::IssueSaveResult result;
        try {
            result = save.run(request);
        } catch (const std::exception& e) {
            fail(QString("save failed: ") + e.what());
        }
        const double saveMs = milliseconds(t);

        // The once-per-pull read on its own.
        t.restart();
        zm::issue::readPlantItems(module.erpConnection, zm::issue::plant2Issue());
        const double lookupMs = milliseconds(t);

        // One lookup per line, as a pull without the once-per-pull read does.
        t.restart();
        QSqlQuery lookup(module.erpConnection.database());
        lookup.prepare("select Code, Amount, StockQty, LastBuyPrice, DefStkUnitCode, CategoryCode, "
                       "GroupCode, TypeCode, FormatCode from vwPlantItems where Code = ?");
        for (int r = 0; r < lines; ++r) {
            lookup.addBindValue(form.workingLines().value(r, "itemcode"));
            if (!lookup.exec())
                fail(lookup.lastError().text());
            while (lookup.next()) {
            }
        }
        const double naiveLookupMs = milliseconds(t);

        // One statement per row for the same rows, rolled back.
        const QStringList columns = [] {
            QStringList c;
            for (const QString& f : zm::issue::lineFields())
                if (f != "id" && f != "gr_id")
                    c << f;
            return c;
        }();
        QSqlDatabase report = module.reportConnection.database();
        report.transaction();
        t.restart();
        QSqlQuery row(report);
        QStringList marks;
        marks.fill("?", columns.size());
        row.prepare("insert into icitems_detail (" + columns.join(',') + ") values (" +
                    marks.join(',') + ")");
        for (int r = 0; r < lines; ++r) {
            for (const QString& c : columns) {
                const QVariant v =
                    c == "item_id" ? QVariant(result.headerId) : form.workingLines().value(r, c);
                row.addBindValue(v.typeId() == QMetaType::QString && v.toString().isNull()
                                     ? QVariant(QStringLiteral(""))
                                     : v);
            }
            if (!row.exec())
                fail(row.lastError().text());
        }
        const double naiveInsertMs = milliseconds(t);
        report.rollback();

        const int naiveStatements = 2 + 1 + lines + 1 + 1 + 1 + summary.rowCount();
        const int ours = result.reportStatements + result.erpStatements;
        std::printf("Plant 2 requisition of %d dockets: %d source rows, %d working lines, "
                    "%d ERP lines\n",
                    dockets, form.sourceRows().rowCount(), lines, summary.rowCount());
        std::printf("%-34s %14s %18s\n", "", "this program", "one per line/row");
        std::printf("%-34s %14d %18d\n", "plant-item lookups (ERP)", 1, lines);
        std::printf("%-34s %14s %18s\n", "  (one per docket and material)", "",
                    qPrintable(QString::number(dockets * materials)));
        std::printf("%-34s %14d %18d\n", "save statements (report + ERP)", ours, naiveStatements);
        std::printf("%-34s %14d %18d\n", "  of which report database", result.reportStatements,
                    naiveStatements - 1 - summary.rowCount());
        std::printf("%-34s %14.1f %18s\n", "pull (ms)", pullMs, "");
        std::printf("%-34s %14.1f %18.1f\n", "  plant-item lookups alone (ms)", lookupMs,
                    naiveLookupMs);
        std::printf("%-34s %14.1f %18s\n", "save, both commits (ms)", saveMs, "");
        std::printf("%-34s %14s %18.1f\n", "  working lines one per row (ms)", "", naiveInsertMs);
        if (lines != dockets * (materials - 1))
            rc = 1;
        zm::dataModule = nullptr;
    }
    zm::Dialogs::install(nullptr);
    return rc;
}
