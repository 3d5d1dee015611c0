/*
 * Builds the shared frame of a modal browser dialog: header strip, date search bar, grid and a
 * bottom row. The constructor only creates the widgets; layOut places them and adds the close
 * button, so it must follow construction. Printing is split: addPrintAction offers the menu entry,
 * showReport previews a finished report.
 */
#include "plant/BatchBrowserWindow.h"

#include "ui/DataGrid.h"
#include "ui/DateRangeBar.h"
#include "ui/HeaderStrip.h"
#include "ui/Widgets.h"
#include "ui/report/Report.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zm::plant {

BatchBrowserWindow::BatchBrowserWindow(const QString& objectName, const QString& title, QSize size,
                                       QWidget* parent)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(title);
    // Added to the current flags, so the dialog keeps its window type and other title bar buttons.
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setModal(true);
    resize(size);

    header = new HeaderStrip(QStringLiteral("ค้นหารายการผลิต"), this);
    header->setObjectName(QStringLiteral("Header"));
    searchBar = new DateRangeBar(this);
    searchBar->setObjectName(QStringLiteral("SearchBar"));

    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("cxGrid1"));
}

BatchBrowserWindow::~BatchBrowserWindow() = default;

// The action comes back unconnected; the caller must connect it. The window, as parent, deletes
// it.
QAction* BatchBrowserWindow::addPrintAction() {
    auto* action = new QAction(QStringLiteral("พิมพ์"), this);
    action->setObjectName(QStringLiteral("MnuPrint"));
    grid_->addContextAction(action);
    return action;
}

// Call once: a second call would make another close button, and Qt refuses a second layout on the
// same widget.
void BatchBrowserWindow::layOut(std::initializer_list<QWidget*> bottomRow) {
    closeButton = makeButton(QStringLiteral("BtnClose"), QStringLiteral("ปิด"), this);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 4, 8, 8);
    for (QWidget* w : bottomRow)
        bottom->addWidget(w);
    // The stretch keeps the given widgets left and the close button right.
    bottom->addStretch(1);
    bottom->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(header);
    layout->addWidget(searchBar);
    // Only the grid has a stretch factor, so it takes the extra height.
    layout->addWidget(grid_, 1);
    layout->addLayout(bottom);

    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
}

// The report must not be null. The window keeps it beyond this call, until the next one replaces
// it.
void BatchBrowserWindow::showReport(std::unique_ptr<report::Report> report) {
    report_ = std::move(report);
    report_->showPreview(this);
}

} // namespace zm::plant
