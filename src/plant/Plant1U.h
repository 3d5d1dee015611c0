#pragma once
// The Plant 1 data screen (Plant1Form, ribbon "ข้อมูล Plant1", modal): Plant
// 1's delivery orders of a date range from the report database, one row per
// delivery order. The user exports the list to an Excel 97-2003 file (the
// screen closes afterwards) and prints the production and raw-material use
// report of the focused delivery order. It writes to no database and leaves
// no selection behind.

#include "data/Sql.h"

#include <QDialog>

#include <memory>

class QAction;
class QPushButton;

namespace zm {

class DataGrid;
class DateRangeBar;
class HeaderStrip;

namespace report {
class Report;
}

namespace plant {
struct ProductionReportData;
}

class TPlant1Form : public QDialog {
    Q_OBJECT
public:
    explicit TPlant1Form(QWidget* parent = nullptr);
    ~TPlant1Form() override;

    HeaderStrip* Header;
    DateRangeBar* SearchBar; // Dtp1, Dtp2, BtnFind
    DataGrid* cxGrid1;
    QPushButton* BtnExport;      // "ส่งออก Excel"
    QPushButton* BtnPrintReport; // "พิมพ์iรายงานการผลิด"
    QPushButton* BtnClose;       // "ปิด"
    // The grid's right-click "พิมพ์": Plant 1 has no actual-weights report,
    // so the entry is there and does nothing.
    QAction* MnuPrint;

    // The delivery-order lines whose mixdate lies in the range. Throws DbError.
    void BtnFindClick();
    // Save dialog, every row into the file, then closes.
    void BtnExportClick();
    // The report of the focused delivery order, its lots asked in input
    // boxes. Throws DbError.
    void BtnPrintReportClick();

    const report::Report* lastReport() const { return report_.get(); }

    static QString deliveryOrderLinesStatement();
    // Loads the delivery order and asks its lots.
    static plant::ProductionReportData Load_ProductionReport(const QString& dono);

private:
    std::unique_ptr<report::Report> report_;
};

} // namespace zm
