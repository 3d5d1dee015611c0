#pragma once
// The Plant 2 data screen (Plant2Form, ribbon "ข้อมูล Plant2", modal): the
// delivery dockets of a date range with their material use, ticked with a
// click. From it the user exports the list to an Excel 97-2003 file (the
// screen closes afterwards), prints the actual weights of the focused docket
// and prints the daily production and raw-material use report of the ticked
// dockets. It writes to no database.

#include "data/Dialect.h"
#include "data/Sql.h"

#include <QDialog>
#include <QStringList>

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
struct ActualWeightsData;
struct ProductionReportData;
} // namespace plant

class TPlant2Form : public QDialog {
    Q_OBJECT
public:
    explicit TPlant2Form(QWidget* parent = nullptr);
    ~TPlant2Form() override;

    HeaderStrip* Header;
    DateRangeBar* SearchBar; // Dtp1, Dtp2, BtnFind
    DataGrid* cxGrid1;
    QPushButton* BtnExport;      // "ส่งออก Excel"
    QPushButton* BtnPrintReport; // "พิมพ์iรายงานการผลิด"
    QPushButton* BtnPrint;       // "พิมพ์"
    QPushButton* BtnClose;       // "ปิด"
    QAction* MnuPrint;           // the grid's right-click "พิมพ์"

    // "ค้นหา": the docket lines whose Batch_Date lies in the range of the two
    // dates, in the database's order. Throws DbError.
    void BtnFindClick();
    // "ส่งออก Excel": save dialog, every row into the file, then closes.
    void BtnExportClick();
    // "พิมพ์iรายงานการผลิด": the production and raw-material use report of
    // the ticked dockets; writes pickedBatchKeys. Throws DbError.
    void BtnPrintReportClick();
    // "พิมพ์": the actual-weights report of the focused docket. Throws DbError.
    void BtnPrintClick();

    // The report shown last (still available after its preview closed).
    const report::Report* lastReport() const { return report_.get(); }

    // The search statement with its two bounds bound as :d1 and :d2.
    static QString docketLinesStatement(const Dialect& plant);
    static SqlParams dateRangeParams(const QDate& first, const QDate& second);

    // The data of the reports, as the buttons load them.
    static plant::ActualWeightsData Load_ActualWeights(const QString& docketId);
    // Asks the lots in their input boxes.
    static plant::ProductionReportData Load_ProductionReport(const QStringList& docketNums);

private:
    void showReport(std::unique_ptr<report::Report> report);

    std::unique_ptr<report::Report> report_;
};

} // namespace zm
