#pragma once
// The docket browser (BatchForm, ribbon "การใช้ วัตถุดิบ", modal): Plant 2's
// per-docket summaries (BatchSumDocket) over a date range or for one docket
// number, with the number of batches of each docket. Its right-click "พิมพ์"
// shows a one-page summary of the focused docket. It writes to no database.

#include "data/Dialect.h"

#include <QDialog>

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zm {

class DataGrid;
class DateRangeBar;
class HeaderStrip;

namespace report {
class Report;
}

class TBatchForm : public QDialog {
    Q_OBJECT
public:
    explicit TBatchForm(QWidget* parent = nullptr);
    ~TBatchForm() override;

    HeaderStrip* Header;
    DateRangeBar* SearchBar; // Dtp1, Dtp2, BtnFind
    DataGrid* cxGrid1;
    QLabel* LblDocketNum; // "ค้นหา  SN"
    QLineEdit* TxtDocketNum;
    QPushButton* BtnFindDocket; // the second "ค้นหา"
    QPushButton* BtnClose;      // "ปิด"
    QAction* MnuPrint;          // the grid's right-click "พิมพ์"

    // The summaries whose Batch_Date lies in the range. Throws DbError.
    void BtnFindClick();
    // The summaries whose DocketNum is exactly the typed text. Throws DbError.
    void BtnFindDocketClick();
    // The summary page of the focused docket. Throws DbError.
    void MnuPrintClick();

    const report::Report* lastReport() const { return report_.get(); }

    // The browser's statement over BatchSumDocket with the given condition.
    static QString summaryStatement(const QString& condition);

private:
    std::unique_ptr<report::Report> report_;
};

} // namespace zm
