/*
 * Nests the layouts of a date-search screen and builds the one-grid pages for its tab control; the
 * two functions share no state, and the caller joins their results.
 */
#include "ui/DateSearchPages.h"

#include "ui/DataGrid.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace zm {

void layOutDateSearchPages(QWidget* screen, QWidget* header, QWidget* searchBar, QTabWidget* pages,
                           QLayout* bottom) {
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    // A nested layout gives the inner part its own margins while header and bottom still reach the
    // edges.
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 0);
    body->addWidget(searchBar);
    body->addWidget(pages, 1);
    // Both stretches of 1 are needed for the pages to take up spare height.
    layout->addLayout(body, 1);
    layout->addLayout(bottom);
}

GridPage makeGridPage(const QString& pageName, const QString& gridName) {
    auto* page = new QWidget;
    page->setObjectName(pageName);
    auto* grid = new DataGrid(page);
    grid->setObjectName(gridName);
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(4, 4, 4, 4);
    box->addWidget(grid);
    return {page, grid};
}

} // namespace zm
