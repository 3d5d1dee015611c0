#pragma once
// The navigator bar under the read-only grids of the product and formula
// lists.

#include <QWidget>

class QLabel;
class QToolButton;

namespace zm {

class DataGrid;

// The navigator bar under a read-only grid: first, previous, next and last
// row, and "row n of m". It moves the grid's current row; it never edits.
class GridNavigator : public QWidget {
    Q_OBJECT
public:
    explicit GridNavigator(DataGrid* grid, QWidget* parent = nullptr);

    QToolButton* firstButton;
    QToolButton* previousButton;
    QToolButton* nextButton;
    QToolButton* lastButton;
    QLabel* positionLabel;

    void first();
    void previous();
    void next();
    void last();
    // Brings the buttons and the position text up to date with the grid.
    void refresh();

private:
    void moveBy(int step);
    DataGrid* grid_;
};

} // namespace zm
