/*
 * Drives the current row of a DataGrid from four buttons and shows where it stands. Each move
 * reads the grid's shown rows afresh, sets the current row and ends in refresh(), which also
 * answers the grid's and the model's signals. No position is stored here, so the bar cannot drift
 * from the grid.
 */
#include "masterdata/GridNavigator.h"

#include "ui/DataGrid.h"
#include "ui/GridModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace zm {

GridNavigator::GridNavigator(DataGrid* grid, QWidget* parent) : QWidget(parent), grid_(grid) {
    setObjectName(QStringLiteral("Navigator"));
    // Each button is a child of the bar, so Qt frees it along with the bar.
    auto makeTool = [this](const QString& name, QStyle::StandardPixmap icon, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(tip);
        b->setAutoRaise(true);
        return b;
    };
    firstButton = makeTool(QStringLiteral("BtnFirst"), QStyle::SP_MediaSkipBackward,
                           QStringLiteral("รายการแรก"));
    previousButton = makeTool(QStringLiteral("BtnPrior"), QStyle::SP_MediaSeekBackward,
                              QStringLiteral("รายการก่อนหน้า"));
    nextButton = makeTool(QStringLiteral("BtnNext"), QStyle::SP_MediaSeekForward,
                          QStringLiteral("รายการถัดไป"));
    lastButton = makeTool(QStringLiteral("BtnLast"), QStyle::SP_MediaSkipForward,
                          QStringLiteral("รายการสุดท้าย"));
    positionLabel = new QLabel(this);
    positionLabel->setObjectName(QStringLiteral("LblPosition"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(firstButton);
    layout->addWidget(previousButton);
    layout->addWidget(positionLabel);
    layout->addWidget(nextButton);
    layout->addWidget(lastButton);
    layout->addStretch(1);

    connect(firstButton, &QToolButton::clicked, this, &GridNavigator::first);
    connect(previousButton, &QToolButton::clicked, this, &GridNavigator::previous);
    connect(nextButton, &QToolButton::clicked, this, &GridNavigator::next);
    connect(lastButton, &QToolButton::clicked, this, &GridNavigator::last);
    // Catches row changes that do not come from these buttons, such as a selection made in the
    // grid itself.
    connect(grid_, &DataGrid::currentRowChanged, this, &GridNavigator::refresh);
    // These connections belong to the model the grid has now; swapping it later would leave the
    // bar without reset, insert and remove signals.
    GridModel* model = grid_->model();
    connect(model, &QAbstractItemModel::modelReset, this, &GridNavigator::refresh);
    connect(model, &QAbstractItemModel::rowsInserted, this, &GridNavigator::refresh);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &GridNavigator::refresh);
    refresh();
}

void GridNavigator::first() {
    const QList<int> rows = grid_->shownRows();
    if (!rows.isEmpty())
        grid_->setCurrentRow(rows.first());
    refresh();
}

// Takes the last shown row, not the model's last. On an empty grid only the display is refreshed.
void GridNavigator::last() {
    const QList<int> rows = grid_->shownRows();
    if (!rows.isEmpty())
        grid_->setCurrentRow(rows.last());
    refresh();
}

void GridNavigator::previous() {
    moveBy(-1);
}

void GridNavigator::next() {
    moveBy(1);
}

// Positions are indexes into the shown rows, not row numbers. With rows 2, 5, 8 shown and 2
// current, a step of -1 gives -1, which qBound raises to 0, so row 2 stays current.
void GridNavigator::moveBy(int step) {
    const QList<int> rows = grid_->shownRows();
    if (rows.isEmpty())
        return;
    const int at = int(rows.indexOf(grid_->currentRow()));
    // A current row that is not among the shown ones gives -1, and the move then starts at the
    // first shown row whatever the step.
    const int to = at < 0 ? 0 : qBound(0, at + step, int(rows.size()) - 1);
    grid_->setCurrentRow(rows.at(to));
    refresh();
}

void GridNavigator::refresh() {
    const QList<int> rows = grid_->shownRows();
    const int at = int(rows.indexOf(grid_->currentRow()));
    const int n = int(rows.size());
    // The n > 0 test is needed because an empty grid gives at = -1, which would pass "at != 0".
    // With a single current row, at is 0 and n - 1 is 0, so all four buttons are off and the text
    // is "1 / 1".
    firstButton->setEnabled(n > 0 && at != 0);
    previousButton->setEnabled(n > 0 && at != 0);
    nextButton->setEnabled(n > 0 && at != n - 1);
    lastButton->setEnabled(n > 0 && at != n - 1);
    positionLabel->setText(n == 0 ? QStringLiteral("0 / 0")
                                  : QStringLiteral("%1 / %2").arg(at < 0 ? 0 : at + 1).arg(n));
}

} // namespace zm
