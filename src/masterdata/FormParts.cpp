/*
 * Provides a column helper, window centring and a navigator bar tied to one DataGrid. The bar
 * keeps no position of its own: its buttons set the grid's current row, and refresh() works out
 * the button states and the position text from the grid each time. Signals from the grid and its
 * model trigger the same refresh, so changes made elsewhere show up too.
 */
#include "masterdata/FormParts.h"

#include "ui/Widgets.h"
#include "ui/DataGrid.h"
#include "ui/GridModel.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

namespace zm {


GridColumn gridColumn(const QString& caption, const QString& field, int width) {
    GridColumn c;
    c.caption = caption;
    c.field = field;
    c.width = width;
    return c;
}

void centreOnScreen(QWidget* window) {
    QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame rectangle includes the title bar once the window has one, and the available area
    // leaves out taskbars. With an area of 1920 x 1040 at 0,0 and a frame of 620 x 460, the window
    // moves to 650,290.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

// The grid must exist already and outlive the bar, which stores the bare pointer.
GridNavigator::GridNavigator(DataGrid* grid, QWidget* parent) : QWidget(parent), grid_(grid) {
    setObjectName(QStringLiteral("Navigator"));
    auto makeTool = [this](const QString& name, QStyle::StandardPixmap icon, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(tip);
        b->setAutoRaise(true);
        return b;
    };
    BtnFirst = makeTool(QStringLiteral("BtnFirst"), QStyle::SP_MediaSkipBackward,
                        QStringLiteral("รายการแรก"));
    BtnPrior = makeTool(QStringLiteral("BtnPrior"), QStyle::SP_MediaSeekBackward,
                        QStringLiteral("รายการก่อนหน้า"));
    BtnNext = makeTool(QStringLiteral("BtnNext"), QStyle::SP_MediaSeekForward,
                       QStringLiteral("รายการถัดไป"));
    BtnLast = makeTool(QStringLiteral("BtnLast"), QStyle::SP_MediaSkipForward,
                       QStringLiteral("รายการสุดท้าย"));
    LblPosition = new QLabel(this);
    LblPosition->setObjectName(QStringLiteral("LblPosition"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(BtnFirst);
    layout->addWidget(BtnPrior);
    layout->addWidget(LblPosition);
    layout->addWidget(BtnNext);
    layout->addWidget(BtnLast);
    layout->addStretch(1);

    connect(BtnFirst, &QToolButton::clicked, this, &GridNavigator::first);
    connect(BtnPrior, &QToolButton::clicked, this, &GridNavigator::prior);
    connect(BtnNext, &QToolButton::clicked, this, &GridNavigator::next);
    connect(BtnLast, &QToolButton::clicked, this, &GridNavigator::last);
    connect(grid_, &DataGrid::currentRowChanged, this, &GridNavigator::refresh);
    // The model is fetched once, so a model given to the grid later would not be heard. Resets,
    // inserts and removals change the row count even when the current row stays put.
    GridModel* model = grid_->model();
    connect(model, &QAbstractItemModel::modelReset, this, &GridNavigator::refresh);
    connect(model, &QAbstractItemModel::rowsInserted, this, &GridNavigator::refresh);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &GridNavigator::refresh);
    // No signal has arrived yet, so the first state is set by hand.
    refresh();
}

// Goes by the shown rows, whose first entry need not be model row 0.
void GridNavigator::first() {
    const QList<int> rows = grid_->shownRows();
    if (!rows.isEmpty())
        grid_->setCurrentRow(rows.first());
    refresh();
}

void GridNavigator::last() {
    const QList<int> rows = grid_->shownRows();
    if (!rows.isEmpty())
        grid_->setCurrentRow(rows.last());
    refresh();
}

void GridNavigator::prior() {
    moveBy(-1);
}

void GridNavigator::next() {
    moveBy(1);
}

// Steps through the shown rows and stops at the ends. With rows 4, 7, 9 shown and 7 current, a
// step of 1 goes from index 1 to 2, row 9; another step stays there. If the current row is not
// shown, either direction lands on the first shown row.
void GridNavigator::moveBy(int step) {
    const QList<int> rows = grid_->shownRows();
    if (rows.isEmpty())
        return;
    const int at = int(rows.indexOf(grid_->currentRow()));
    const int to = at < 0 ? 0 : qBound(0, at + step, int(rows.size()) - 1);
    grid_->setCurrentRow(rows.at(to));
    refresh();
}

// With no shown row current, at is -1: for three rows the text reads "0 / 3" and all four buttons
// stay enabled, so a click can get back into the list.
void GridNavigator::refresh() {
    const QList<int> rows = grid_->shownRows();
    const int at = int(rows.indexOf(grid_->currentRow()));
    const int n = int(rows.size());
    BtnFirst->setEnabled(n > 0 && at != 0);
    BtnPrior->setEnabled(n > 0 && at != 0);
    BtnNext->setEnabled(n > 0 && at != n - 1);
    BtnLast->setEnabled(n > 0 && at != n - 1);
    LblPosition->setText(n == 0 ? QStringLiteral("0 / 0")
                                : QStringLiteral("%1 / %2").arg(at < 0 ? 0 : at + 1).arg(n));
}

} // namespace zm
