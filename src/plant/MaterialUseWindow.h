#pragma once
// The material use window (ribbon "การใช้ วัตถุดิบ", modal): Plant 2's
// per-docket summaries (BatchSumDocket) over a date range or for one docket
// number, with the number of batches of each docket. Its right-click "พิมพ์"
// shows a one-page summary of the focused docket. It writes to no database.

#include "plant/BatchBrowserWindow.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zm {

class MaterialUseWindow : public plant::BatchBrowserWindow {
    Q_OBJECT
public:
    explicit MaterialUseWindow(QWidget* parent = nullptr);

    DataGrid* summaryGrid;
    QLabel* docketNumberLabel; // "ค้นหา  SN"
    QLineEdit* docketNumberEdit;
    QPushButton* findDocketButton; // the second "ค้นหา"
    QAction* docketSummaryAction;  // the grid's right-click "พิมพ์"

    // The summaries whose Batch_Date lies in the range. Throws DbError.
    void loadSummaries();
    // The summaries whose DocketNum is exactly the typed text. Throws DbError.
    void findDocketNumber();
    // The summary page of the focused docket. Throws DbError.
    void printDocketSummary();

    // The browser's statement over BatchSumDocket with the given condition.
    static QString summaryStatement(const QString& condition);
};

} // namespace zm
