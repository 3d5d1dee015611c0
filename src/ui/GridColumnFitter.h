#pragma once
// The grid's column fitting (internal to the grid): each column as wide as
// its widest text among a bounded sample of the rows and its caption, within
// the cap, and what room is left shared by the columns whose texts are cut.

#include <QFont>
#include <QHash>
#include <QString>

class QTableView;

namespace zm {

struct GridColumn;
class GridViewModel;

class GridColumnFitter {
public:
    GridColumnFitter(QTableView* view, const GridViewModel* grid);

    // The width a column has before its rows are measured: the declared
    // width, at least its caption's (in captionFont) and 80.
    static int startWidth(const GridColumn& c, const QFont& captionFont);
    // Fits the visible columns to the rows, leaving those the user gave a
    // width (by lower-case field) as they are.
    void fit(const QHash<QString, int>& userWidths, const QFont& captionFont) const;

private:
    QTableView* view_;
    const GridViewModel* grid_;
};

} // namespace zm
