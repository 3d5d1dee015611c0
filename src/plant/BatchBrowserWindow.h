#pragma once
// The window the three batch browsers (Plant 1 data, Plant 2 data, material
// use) are built on: a modal dialog with a maximise button, the header
// "ค้นหารายการผลิต", the date-range search bar, the grid "cxGrid1" taking the
// height, and below it a row of the browser's own controls that ends in
// "ปิด". It keeps the report shown last, whose preview outlives the click
// that opened it.

#include "plant/BatchBrowserKit.h"

#include <QDialog>
#include <QSize>

#include <functional>
#include <initializer_list>
#include <memory>

class QAction;
class QPushButton;

namespace zm {

class DataGrid;
class DateRangeBar;
class HeaderStrip;

namespace report {
class Report;
}

namespace plant {

class BatchBrowserWindow : public QDialog {
    Q_OBJECT
public:
    ~BatchBrowserWindow() override;

    HeaderStrip* header;
    DateRangeBar* searchBar;            // the two dates and "ค้นหา"
    QPushButton* closeButton = nullptr; // "ปิด", made by layOut

    // The report shown last (still available after its preview closed).
    const report::Report* lastReport() const { return report_.get(); }

protected:
    // Makes the header, the search bar and the grid, in that order, so that
    // they come first in the tab order.
    BatchBrowserWindow(const QString& objectName, const QString& title, QSize size,
                       QWidget* parent);

    DataGrid* grid() const { return grid_; }

    // The grid's right-click "พิมพ์".
    QAction* addPrintAction();

    // Makes "ปิด" and lays the window out with bottomRow at the left of the
    // row under the grid and "ปิด" at its right. Called once the row's
    // controls are made: "ปิด" is the last in the tab order.
    void layOut(std::initializer_list<QWidget*> bottomRow);

    // Runs action through plant::guarded whenever sender emits signal, so
    // that a failing statement is shown and the window stays open.
    template <typename Sender, typename Signal>
    void connectGuarded(Sender* sender, Signal signal, std::function<void()> action) {
        connect(sender, signal, this, [action = std::move(action)] { guarded(action); });
    }

    // Keeps report as the last one and shows its preview.
    void showReport(std::unique_ptr<report::Report> report);

private:
    DataGrid* grid_;
    std::unique_ptr<report::Report> report_;
};

} // namespace plant
} // namespace zm
