#pragma once
// The batch pickers of the receipt screens: a modal dialog that lists the
// delivery dockets of a date range not yet posted, one row per docket with
// its summed quantities, and hands the ticked dockets' keys back in
// pickedKeys (quoted, in tick order). Plant2ReceiptBatchPicker (Plant 2) and
// Plant1ReceiptBatchPicker (Plant 1) give it their database, grouping and columns.

#include "data/Connection.h"
#include "data/Sql.h"
#include "receipt/ReceiptPickerFrame.h"
#include "ui/DataGrid.h"

#include <QDialog>
#include <QString>

#include <functional>

namespace zm {

struct ReceiptBatchPickerConfig {
    QString windowName;
    std::function<Connection&()> connection;
    QString keyColumn;  // "B.DocketID", "R.dono"
    QString markColumn; // "B.RecordSave", "R.recordsave"
    QString dateColumn; // "B.Batch_Date", "R.mixdate"
    QString keyField;   // "DocketID", "dono"
    // The grouped statement for a condition.
    std::function<QString(const QString& condition)> statement;
    QList<GridColumn> columns;
    // Plant 2 reminds the user to tick a row when a cell is clicked first.
    bool remindOnCellClick = false;
};

class ReceiptBatchPicker : public QDialog {
    Q_OBJECT
public:
    ReceiptBatchPicker(ReceiptBatchPickerConfig config, QWidget* parent = nullptr);

    // The dockets to leave out: the caller's quoted keys joined by "," (may
    // be empty). The search leaves it as it is, so it can be repeated.
    QString excludedKeys;
    // The ticked dockets' keys after "เลือก", in the hand-over form of
    // core/KeyList.h; empty until then.
    QString pickedKeys;

    // "ค้นหา" and "เลือก".
    void search();
    void choose();

    DateRangeBar* dateRange() const { return frame_.dates; }
    DataGrid* grid() const { return frame_.grid; }

private:
    void remindToTick();

    ReceiptBatchPickerConfig config_;
    ReceiptPickerFrame frame_;
};

} // namespace zm
