#include "receipt/ReceiptBatchPicker.h"

#include "core/DateTexts.h"
#include "core/KeyList.h"
#include "ui/BusyPointer.h"
#include "ui/DateRangeBar.h"
#include "ui/Dialogs.h"
#include "ui/GridModel.h"
#include "ui/HeaderStrip.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace zm {

ReceiptBatchPicker::ReceiptBatchPicker(ReceiptBatchPickerConfig config, QWidget* parent)
    : QDialog(parent), config_(std::move(config)) {
    setObjectName(config_.windowName);
    setWindowTitle(QStringLiteral("ค้นหารายการผลิต"));
    header_ = new HeaderStrip(QStringLiteral("ค้นหารายการผลิต"), this);
    header_->setObjectName("HeaderStrip");
    dates_ = new DateRangeBar(this);
    dates_->setObjectName("DateRangeBar");
    grid_ = new DataGrid(this);
    grid_->setObjectName("cxGrid1");
    grid_->setCheckable(true);
    for (const GridColumn& c : config_.columns)
        grid_->addColumn(c);
    okButton_ = new QPushButton(QStringLiteral("เลือก"), this);
    okButton_->setObjectName("BtnOK");
    closeButton_ = new QPushButton(QStringLiteral("ปิด"), this);
    closeButton_->setObjectName("BtnClose");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton_);
    buttons->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header_);
    layout->addWidget(dates_);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(820, 520);

    connect(dates_, &DateRangeBar::searchRequested, this, &ReceiptBatchPicker::search);
    connect(okButton_, &QPushButton::clicked, this, &ReceiptBatchPicker::choose);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
    if (config_.remindOnCellClick)
        connect(grid_, &DataGrid::cellClicked, this, &ReceiptBatchPicker::remindToTick);
}

void ReceiptBatchPicker::search() {
    SqlParams params;
    QStringList conds;
    conds << config_.markColumn + " is null";
    conds << config_.dateColumn + " between :dateFrom and :dateTo";
    params.insert(":dateFrom", dayStart(dates_->firstDate()));
    params.insert(":dateTo", dayEnd(dates_->secondDate()));
    try {
        BusyScope busy;
        QSqlQuery q = runSql(config_.connection(), config_.statement(conds.join(" and ")), params);
        SqlRows rows;
        readRows(q, rows);
        // The dockets the receipt holds are left out here, not in the
        // statement: a month of them is more keys than one statement binds.
        // excludedKeys itself stays as the caller gave it.
        removeRowsWithKeys(rows, config_.keyField, parseKeys(excludedKeys));
        rows.loadInto(*grid_->model());
    } catch (const std::exception& e) {
        showDefaultError(errorText(e));
    }
}

void ReceiptBatchPicker::choose() {
    if (grid_->rowCount() == 0) {
        reject();
        return;
    }
    const QList<int> ticked = grid_->checkedRows();
    if (ticked.isEmpty()) {
        showInfo(QStringLiteral("กรุณาเลือกงวดงานอย่างน้อย 1 งวดงาน"));
        return;
    }
    QStringList keys;
    for (int row : ticked)
        keys << grid_->model()->value(row, config_.keyField).toString();
    pickedKeys = quoteKeys(keys);
    accept();
}

void ReceiptBatchPicker::remindToTick() {
    if (grid_->rowCount() > 0 && grid_->checkedCount() == 0)
        showInfo(QStringLiteral("กรุณาเลือกงวดงานอย่างน้อย 1  record"));
}

} // namespace zm
