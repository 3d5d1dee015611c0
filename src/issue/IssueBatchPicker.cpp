/*
 * Runs a modal docket list that a search fills for a day range and a choice turns into one key
 * string. The search loads what the derived class's searchRange() returns into the grid; the
 * ticked row numbers are then mapped through the setup's key field and joined by quoteKeys().
 * pickKeys() ties this together: it runs the dialog and hands the string on only when the dialog
 * was accepted.
 */
#include "issue/IssueBatchPicker.h"

#include "core/KeyList.h"
#include "data/DbError.h"
#include "ui/DateRangeBar.h"
#include "ui/Dialogs.h"
#include "ui/HeaderStrip.h"
#include "ui/ModalRunner.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace zm::issue {

IssueBatchPicker::IssueBatchPicker(const Setup& setup, QWidget* parent)
    : QDialog(parent), setup_(setup) {
    setObjectName(setup.formName);
    setWindowTitle(setup.title);
    resize(1100, 620);

    header_ = new HeaderStrip(setup.title, this);
    dates_ = new DateRangeBar(this);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("cxGrid1"));
    grid_->setFindPanelVisible(true);
    grid_->setCheckable(true);
    for (const GridColumn& c : setup.columns)
        grid_->addColumn(c);

    chooseButton = new QPushButton(QStringLiteral("เลือก"), this);
    chooseButton->setObjectName(QStringLiteral("BtnOK"));
    closeButton = new QPushButton(QStringLiteral("ปิด"), this);
    closeButton->setObjectName(QStringLiteral("cxButton1"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(chooseButton);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header_);
    layout->addWidget(dates_);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);

    connect(dates_, &DateRangeBar::searchRequested, this, &IssueBatchPicker::search);
    connect(chooseButton, &QPushButton::clicked, this, &IssueBatchPicker::chooseTicked);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored. They leave the dates alone, so a range the clerk has set survives.
void IssueBatchPicker::showEvent(QShowEvent* event) {
    // Every showing starts from today.
    if (!event->spontaneous())
        dates_->resetToToday();
    QDialog::showEvent(event);
}

void IssueBatchPicker::search() {
    // A new search drops the rows and ticks of the one before, also when it fails.
    grid_->model()->clear();
    grid_->checkAll(false);
    try {
        QSqlQuery q = searchRange(dates_->rangeStart(), dates_->rangeEnd());
        grid_->model()->loadFrom(q);
        grid_->checkAll(false);
    } catch (const std::exception& e) {
        // Covers a load that stops partway: no partial list stays behind the message.
        grid_->model()->clear();
        showDefaultError(errorText(e));
    }
}

void IssueBatchPicker::chooseTicked() {
    // With no rows listed there is nothing to tick, so the button closes the picker as a cancel.
    // Rows without a tick only bring the message and leave it open.
    if (grid_->rowCount() == 0) {
        reject();
        return;
    }
    const QList<int> ticked = grid_->checkedRows();
    if (ticked.isEmpty()) {
        showPlain(QStringLiteral("กรุณาเลือกงวดงานอย่างน้อย 1 งวดงาน"));
        return;
    }
    QStringList keys;
    for (int row : ticked)
        keys << grid_->model()->value(row, setup_.keyField).toString();
    pickedKeys = quoteKeys(keys);
    accept();
}

std::optional<QString> IssueBatchPicker::pickKeys() {
    // pickedKeys is not reset between showings, so the result code decides: after a cancel it may
    // still hold the keys of an earlier choice.
    if (runModal(*this) != QDialog::Accepted)
        return std::nullopt;
    return pickedKeys;
}

} // namespace zm::issue
