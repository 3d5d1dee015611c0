// The grid's table: keys for ticks and moving on, and the first paint of fresh rows.

#include "GridView.h"

#include "DataGrid.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace zm {

// Takes the keyboard and painting of a table view on behalf of the grid that owns it. Keys are
// handled here only while no cell editor is open, and the rest go on to QTableView. Enter and the
// base class's cursor keys meet in moveCursor, which asks the grid which columns may take the
// focus. Each paint is reported to the grid after the table has drawn itself.
GridView::GridView(DataGrid* grid) : QTableView(grid), grid_(grid) {}

void GridView::keyPressEvent(QKeyEvent* e) {
    const QModelIndex cur = currentIndex();
    if (state() != EditingState && cur.isValid()) {
        // On an editable cell the space bar is left to the base class, so it can start an edit
        // instead of ticking.
        if (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier && grid_->isCheckable() &&
            !(cur.flags() & Qt::ItemIsEditable)) {
            grid_->toggleChecked(grid_->currentRow());
            return;
        }
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && grid_->enterMovesNext_) {
            const QModelIndex next = moveCursor(MoveNext, Qt::NoModifier);
            if (next.isValid()) {
                setCurrentIndex(next);
                if (next.flags() & Qt::ItemIsEditable)
                    edit(next);
            }
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

// Tab, Enter and the arrows pass over hidden and non-focusable columns.
QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex cur = currentIndex();
    const bool forward = action == MoveNext || action == MoveRight;
    const bool backward = action == MovePrevious || action == MoveLeft;
    if (!cur.isValid() || (!forward && !backward))
        return QTableView::moveCursor(action, modifiers);
    const bool wrap = action == MoveNext || action == MovePrevious;
    const int columns = model()->columnCount();
    const int rows = model()->rowCount();
    // In the order the columns stand on screen (the user may move them).
    const QHeaderView* h = horizontalHeader();
    int row = cur.row(), visual = h->visualIndex(cur.column());
    // Two rows' worth of steps is enough to meet a focusable column if there is one, and ends the
    // search if there is none. With 5 columns, stepping forward from visual place 4 gives 5, which
    // wraps to place 0 of the next row.
    for (int steps = 0; steps < columns * 2; ++steps) {
        visual += forward ? 1 : -1;
        if (visual >= columns || visual < 0) {
            if (!wrap)
                return cur;
            row += forward ? 1 : -1;
            if (row >= rows || row < 0)
                return cur;
            visual = forward ? 0 : columns - 1;
        }
        const int col = h->logicalIndex(visual);
        if (!isColumnHidden(col) && grid_->isFocusableViewColumn(col))
            return model()->index(row, col);
    }
    return cur;
}

void GridView::paintEvent(QPaintEvent* e) {
    QTableView::paintEvent(e);
    grid_->onViewPainted();
}

} // namespace zm
