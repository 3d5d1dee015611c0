#pragma once
// The Plant 1 data window (ribbon "ข้อมูล Plant1", modal): Plant 1's
// delivery orders of a date range from the report database, one row per
// delivery order. The user exports the list to an Excel 97-2003 file (the
// window closes afterwards) and prints the production and raw-material use
// report of the focused delivery order. It writes to no database and leaves
// no selection behind.

#include "plant/BatchBrowserWindow.h"

class QAction;
class QPushButton;

namespace zm {

namespace plant {
struct ProductionReportData;
}

class Plant1DataWindow : public plant::BatchBrowserWindow {
    Q_OBJECT
public:
    explicit Plant1DataWindow(QWidget* parent = nullptr);

    DataGrid* deliveryOrderGrid;
    QPushButton* exportButton;           // "ส่งออก Excel"
    QPushButton* productionReportButton; // "พิมพ์iรายงานการผลิด"
    // The grid's right-click "พิมพ์": Plant 1 has no actual-weights report,
    // so the entry is there and does nothing.
    QAction* printAction;

    // The delivery-order lines whose mixdate lies in the range. Throws DbError.
    void loadDeliveryOrders();
    // Save dialog, every row into the file, then closes.
    void exportAndClose();
    // The report of the focused delivery order, its lots asked in input
    // boxes. Throws DbError.
    void printProductionReport();

    static QString deliveryOrderLinesStatement();
    // Loads the delivery order and asks its lots.
    static plant::ProductionReportData loadProductionReport(const QString& dono);
};

} // namespace zm
