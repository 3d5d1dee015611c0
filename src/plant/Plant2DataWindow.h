#pragma once
// The Plant 2 data window (ribbon "ข้อมูล Plant2", modal): the delivery
// dockets of a date range with their material use, ticked with a click.
// From it the user exports the list to an Excel 97-2003 file (the window
// closes afterwards), prints the actual weights of the focused docket
// and prints the daily production and raw-material use report of the ticked
// dockets. It writes to no database.

#include "data/Dialect.h"
#include "data/Sql.h"
#include "plant/BatchBrowserWindow.h"

#include <QStringList>

class QAction;
class QPushButton;

namespace zm {

namespace plant {
struct ActualWeightsData;
struct ProductionReportData;
} // namespace plant

class Plant2DataWindow : public plant::BatchBrowserWindow {
    Q_OBJECT
public:
    explicit Plant2DataWindow(QWidget* parent = nullptr);

    DataGrid* docketGrid;
    QPushButton* exportButton;           // "ส่งออก Excel"
    QPushButton* productionReportButton; // "พิมพ์iรายงานการผลิด"
    QPushButton* actualWeightsButton;    // "พิมพ์"
    QAction* actualWeightsAction;        // the grid's right-click "พิมพ์"

    // "ค้นหา": the docket lines whose Batch_Date lies in the range of the two
    // dates, in the database's order. Throws DbError.
    void loadDockets();
    // "ส่งออก Excel": save dialog, every row into the file, then closes.
    void exportAndClose();
    // "พิมพ์iรายงานการผลิด": the production and raw-material use report of
    // the ticked dockets; keeps their keys in reportedKeys. Throws DbError.
    void printProductionReport();
    // The ticked dockets of the last production report, in the hand-over
    // form of core/KeyList.h.
    QString reportedKeys;
    // "พิมพ์": the actual-weights report of the focused docket. Throws DbError.
    void printActualWeights();

    // The search statement with its two bounds bound as :d1 and :d2 (see
    // plant::dateRangeParams).
    static QString docketLinesStatement(const Dialect& plant);

    // The data of the reports, as the buttons load them.
    static plant::ActualWeightsData loadActualWeights(const QString& docketId);
    // Asks the lots in their input boxes.
    static plant::ProductionReportData loadProductionReport(const QStringList& docketNums);
};

} // namespace zm
