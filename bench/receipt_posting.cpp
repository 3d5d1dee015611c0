// Posting a Plant 2 goods receipt of many dockets (1,000 by default: three
// lines each, sand, stone 3/4 and stone 3/8) on the private MariaDB, through
// the real screen: the pull with the real batch picker and the all-or-nothing
// save. Prints the statements the save sent, as the server's own session
// counters count them on the program's connections, and the wall time,
// beside the count that one statement per row would need.
//
//   bench_receipt_posting [dockets] [zmdb-dir]
//
// Without a zmdb-dir a private server is started in a temporary folder and
// stopped at the end (tools/zmdb).

#include "BenchSupport.h"
#include "data/DataModule.h"
#include "data/Sql.h"
#include "receipt/Plant2ReceiptWindow.h"
#include "receipt/ReceiptBatchPicker.h"
#include "receipt/ReceiptTab.h"
#include "ui/Application.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/ModalRunner.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <cstdlib>

using namespace zm::bench;

namespace {

void exec(QSqlDatabase db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        fail(q.lastError().text() + " in " + sql.left(200));
}

// The statements a connection's session has run so far, by kind.
struct Counters {
    long long insert = 0, update = 0, select = 0;
    long long total() const { return insert + update + select; }
};

Counters counters(QSqlDatabase db) {
    Counters c;
    QSqlQuery q = zm::runSql(db, "show session status where Variable_name in "
                                 "('Com_insert', 'Com_update', 'Com_select')");
    while (q.next()) {
        const QString name = q.value(0).toString().toLower();
        const long long v = q.value(1).toLongLong();
        (name == "com_insert" ? c.insert : name == "com_update" ? c.update : c.select) = v;
    }
    return c;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int dockets = argc > 1 ? std::atoi(argv[1]) : 1000;
    zm::Application app(argc, argv);
    BenchDatabases databases(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    databases.writeSetting(
        "ZM.ini", "[INSTALLATION]\nSandSupplierCode=S-SAND\nSandSupplierName=Sand supplier\n"
                  "StoneSupplierCode=S-STONE\nStoneSupplierName=Stone supplier\n");

    AnsweringDialogs dialogs;
    zm::Dialogs::install(&dialogs);
    int rc = 0;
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
                  "UnitCode) values ('PO-SAND', '5550000003000', 'sand', 100000000, 0.428, '1'), "
                  "('PO-STONE', '5550000003001', 'stone 3/4', 100000000, 0.4815, '1'), "
                  "('PO-STONE', '5550000003003', 'stone 3/8', 100000000, 0.52, '1')");

        // The dockets: three batches each, every material used.
        {
            QSqlDatabase plant = module.plantConnection.database();
            QStringList rows;
            for (int d = 0; d < dockets; ++d) {
                for (int b = 0; b < 3; ++b)
                    rows << QString("('DV%1','SN%1',CURDATE(),'0%2:00','2220000000240',"
                                    "%3,%4,%5,%6)")
                                .arg(d, 7, 10, QChar('0'))
                                .arg(b + 7)
                                .arg(200 + b)
                                .arg(460 + d % 7)
                                .arg(310)
                                .arg(910 + d % 5);
                if (rows.size() >= 600 || d == dockets - 1) {
                    exec(plant, "insert into BatchRecords (DocketID, DocketNum, Batch_Date, "
                                "Batch_Time, MixDesign, Agg1, Agg2, Agg3, Agg4) values " +
                                    rows.join(','));
                    rows.clear();
                }
            }
        }

        auto* form = new zm::Plant2ReceiptWindow;
        form->show();
        QElapsedTimer t;
        t.start();
        zm::setModalHandler([](QDialog& d) {
            auto* picker = dynamic_cast<zm::ReceiptBatchPicker*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            picker->search();
            picker->grid()->checkAll(true);
            picker->choose();
            return d.result();
        });
        form->pullDockets();
        zm::setModalHandler(nullptr);
        const double pullMs = double(t.nsecsElapsed()) / 1e6;
        int lines = 0;
        for (int tab = 0; tab < zm::kReceiptTabCount; ++tab)
            lines += form->tab(tab)->lineCount();
        if (lines != 3 * dockets)
            fail(QString("the pull built %1 lines").arg(lines));

        QSqlDatabase dbsUsed[] = {module.plantConnection.database(),
                                  module.erpConnection.database(),
                                  module.reportConnection.database()};
        Counters before[3];
        for (int i = 0; i < 3; ++i)
            before[i] = counters(dbsUsed[i]);
        dialogs.texts.clear();
        t.restart();
        form->save();
        const double saveMs = double(t.nsecsElapsed()) / 1e6;
        Counters after[3];
        for (int i = 0; i < 3; ++i)
            after[i] = counters(dbsUsed[i]);
        if (!dialogs.texts.contains(QString::fromUtf8("บันทึกสำเร็จ")))
            fail("the save did not succeed");

        // What the save sent. The reading of the screen's next number and
        // default orders after the save (its loadDefaults) counts among the
        // selects; the counters' own statements are left out.
        long long sent[3];
        for (int i = 0; i < 3; ++i)
            sent[i] = after[i].total() - before[i].total();
        const long long ours = sent[0] + sent[1] + sent[2];
        // One statement per row: the working-table rows, per tab an invoice
        // header, its lines, a journal header and two journal lines with
        // their two existence checks, the stock requests, the marks and a
        // read and a write per order line, and the journal accounts.
        const long long perRow = lines + 3 + lines + 3 * (1 + 2 + 2) + lines + 1 + 3 * 2 + 1;
        QSqlQuery check(module.erpConnection.database());
        check.exec("select count(*) from BCAPINVOICESUB");
        check.next();
        const int invoiceLines = check.value(0).toInt();

        std::printf("Plant 2 goods receipt of %d dockets: %d lines (%d ERP invoice lines)\n",
                    dockets, lines, invoiceLines);
        std::printf("%-40s %14s %18s\n", "", "this program", "one per row");
        std::printf("%-40s %14lld %18lld\n", "statements of the save (all databases)", ours,
                    perRow);
        std::printf("%-40s %14lld\n", "  plant (working table, marks)", sent[0]);
        std::printf("%-40s %14lld\n", "  ERP", sent[1]);
        std::printf("%-40s %14lld\n", "  report (journal accounts)", sent[2]);
        std::printf("%-40s %14.1f\n", "pull through the picker (ms)", pullMs);
        std::printf("%-40s %14.1f\n", "save, both commits (ms)", saveMs);
        if (invoiceLines != lines)
            rc = 1;
        zm::dataModule = nullptr;
    }
    zm::Dialogs::install(nullptr);
    return rc;
}
