#pragma once
// Pieces the product, formula and label screens share: their buttons, the
// placement in the middle of the screen and the navigator bar under a grid.

#include "ui/Widgets.h"
#include "ui/DataGrid.h"

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace zm {


// A read-only grid column of a given width (an empty caption shows the
// field's name).
GridColumn gridColumn(const QString& caption, const QString& field, int width);

// Moves a top-level window to the middle of the screen it is on (the
// primary screen when it is on none yet).
void centreOnScreen(QWidget* window);

// The navigator bar under a read-only grid: first, previous, next and last
// row, and "row n of m". It moves the grid's current row; it never edits.
class GridNavigator : public QWidget {
    Q_OBJECT
public:
    explicit GridNavigator(DataGrid* grid, QWidget* parent = nullptr);

    QToolButton* BtnFirst;
    QToolButton* BtnPrior;
    QToolButton* BtnNext;
    QToolButton* BtnLast;
    QLabel* LblPosition;

    void first();
    void prior();
    void next();
    void last();
    // Brings the buttons and the position text up to date with the grid.
    void refresh();

private:
    void moveBy(int step);
    DataGrid* grid_;
};

} // namespace zm
