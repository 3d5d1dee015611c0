#pragma once
// The grid's table (internal to the grid): the space bar ticks the focused
// row, Enter may move on to the next cell, the keyboard passes over hidden
// and non-focusable columns, and a paint tells the grid its rows are shown.

#include <QTableView>

namespace zm {

class DataGrid;

class GridView final : public QTableView {
public:
    explicit GridView(DataGrid* grid);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void paintEvent(QPaintEvent* e) override;

private:
    DataGrid* grid_;
};

} // namespace zm
