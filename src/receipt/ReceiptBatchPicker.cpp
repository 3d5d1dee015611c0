#include "receipt/ReceiptBatchPicker.h"

#include "core/DateTexts.h"
#include "core/KeyList.h"
#include "ui/BusyPointer.h"
#include "ui/DateRangeBar.h"
#include "ui/Dialogs.h"
#include "ui/GridModel.h"

#include <QPushButton>
#include <QSqlQuery>

namespace zm {

ReceiptBatchPicker::ReceiptBatchPicker(ReceiptBatchPickerConfig config, QWidget* parent)
    : QDialog(parent), config_(std::move(config)),
      frame_(this, QStringLiteral("ค้นหารายการผลิต"), ReceiptPickerFrame::Bar::DateRange) {
    setObjectName(config_.windowName);
    setWindowTitle(QStringLiteral("ค้นหารายการผลิต"));
    DataGrid* grid = frame_.grid;
    grid->setCheckable(true);
    for (const GridColumn& c : config_.columns)
        grid->addColumn(c);
    resize(820, 520);

    connect(frame_.dates, &DateRangeBar::searchRequested, this, &ReceiptBatchPicker::search);
    connect(frame_.okButton, &QPushButton::clicked, this, &ReceiptBatchPicker::choose);
    if (config_.remindOnCellClick)
        connect(grid, &DataGrid::cellClicked, this, &ReceiptBatchPicker::remindToTick);
}

void ReceiptBatchPicker::search() {
    SqlParams params;
    QStringList conds;
    conds << config_.markColumn + " is null";
    conds << config_.dateColumn + " between :dateFrom and :dateTo";
    params.insert(":dateFrom", dayStart(frame_.dates->firstDate()));
    params.insert(":dateTo", dayEnd(frame_.dates->secondDate()));
    try {
        BusyScope busy;
        QSqlQuery q = runSql(config_.connection(), config_.statement(conds.join(" and ")), params);
        SqlRows rows;
        readRows(q, rows);
        // The dockets the receipt holds are left out here, not in the
        // statement: a month of them is more keys than one statement binds.
        // excludedKeys itself stays as the caller gave it.
        removeRowsWithKeys(rows, config_.keyField, parseKeys(excludedKeys));
        rows.loadInto(*frame_.grid->model());
    } catch (const std::exception& e) {
        showDefaultError(errorText(e));
    }
}

void ReceiptBatchPicker::choose() {
    if (frame_.grid->rowCount() == 0) {
        reject();
        return;
    }
    const QList<int> ticked = frame_.grid->checkedRows();
    if (ticked.isEmpty()) {
        showInfo(QStringLiteral("กรุณาเลือกงวดงานอย่างน้อย 1 งวดงาน"));
        return;
    }
    QStringList keys;
    for (int row : ticked)
        keys << frame_.grid->model()->value(row, config_.keyField).toString();
    pickedKeys = quoteKeys(keys);
    accept();
}

void ReceiptBatchPicker::remindToTick() {
    if (frame_.grid->rowCount() > 0 && frame_.grid->checkedCount() == 0)
        showInfo(QStringLiteral("กรุณาเลือกงวดงานอย่างน้อย 1  record"));
}

} // namespace zm
