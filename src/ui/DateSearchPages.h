#pragma once
// The frame of a screen that searches a date range and shows what it found
// on tab pages (the QR labels, the sand and the stone summaries): the title
// band edge to edge at the top, beneath it the date-range bar and the page
// control, 8 pixels in, the pages taking the height, and the screen's own row
// of controls at the bottom. A page that shows a grid shows only the grid.

#include <QString>

class QLayout;
class QTabWidget;
class QWidget;

namespace zm {

class DataGrid;

// Lays the frame out on screen: header, searchBar and pages, bottom beneath.
void layOutDateSearchPages(QWidget* screen, QWidget* header, QWidget* searchBar, QTabWidget* pages,
                           QLayout* bottom);

// A page holding one grid, 4 pixels in from its edges; the caller gives the
// grid its columns and adds the page to its page control.
struct GridPage {
    QWidget* page;
    DataGrid* grid;
};
GridPage makeGridPage(const QString& pageName, const QString& gridName);

} // namespace zm
