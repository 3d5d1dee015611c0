#pragma once
// The data grid every screen shows its rows in: a table over a GridModel
// with captioned, formatted columns, an optional find box above it, an
// optional footer of sums below it, tick boxes for choosing several rows,
// in-place editing of chosen columns, a context menu and export of every row
// to an Excel 97-2003 file.
//
//   auto* grid = new zm::DataGrid(this);
//   grid->addColumn({.caption = "จำนวน", .field = "Qty", .format = "#,##0.00"});
//   grid->setFooterSum("Qty", "#,##0.00");
//   grid->model()->loadFrom(query);
//
// Rows are always addressed by their model row (the index in model()), also
// while the find box hides some of them.
//
// It stays quick with tens of thousands of rows: cells are formatted only
// when drawn, rows have one fixed height and no row carries a widget.
//
// Its pieces, each in a file of its own: GridColumn (a column's
// declaration), GridViewModel (the columns' texts and the ticks),
// GridFilterProxy with FindNeedle and FindTexts (the find box's filter),
// GridSums and GridFooter (the footer's sums counted and shown),
// GridColumnFitter, GridExport, SliceTimer, and the table's GridView,
// GridHeader and GridDelegate.

#include "GridColumn.h"
#include "GridModel.h"

#include "core/Money.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QTableView;
class QTimer;

namespace zm {

class GridColumnFitter;
class GridExport;
class GridFilterProxy;
class GridFooter;
class GridSums;
class GridView;
class GridViewModel;

class DataGrid : public QWidget {
    Q_OBJECT
public:
    // The grid creates and owns an empty model; setModel() can replace it.
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    GridModel* model() const { return model_; }
    // Shows another model (not owned when it has another parent).
    void setModel(GridModel* model);

    // --- columns ---------------------------------------------------------
    int addColumn(const GridColumn& column);
    int addColumn(const QString& caption, const QString& field, const QString& format = {});
    int columnCount() const;
    const GridColumn& column(int index) const;
    // The index of the (first) column showing field, ignoring case; -1 if none.
    int columnIndex(const QString& field) const;
    void clearColumns();
    void setColumnVisible(const QString& field, bool visible);
    void setColumnEditable(const QString& field, bool editable);
    void setColumnLookup(const QString& field, const GridLookup& lookup);
    void setColumnFormat(const QString& field, const QString& format);
    // The text a cell shows (formatted, looked up).
    QString cellText(int row, const QString& field) const;
    // Columns share the grid's width instead of keeping their own.
    void setColumnsFitWidth(bool fit);

    // --- current row -----------------------------------------------------
    // The model row of the focused row, -1 when there is none.
    int currentRow() const;
    // Focuses a model row (no effect while the find box hides it).
    void setCurrentRow(int row);
    // A field of the focused row; null without one.
    QVariant value(const QString& field) const;
    int rowCount() const { return model_->rowCount(); }
    // Rows the grid shows now (all of them unless the find box filters).
    int shownRowCount() const;
    // The model rows the grid shows now, top to bottom.
    QList<int> shownRows() const;

    // --- ticks -----------------------------------------------------------
    // Tick boxes in a first column, with a tick-all box in its header.
    void setCheckable(bool on);
    bool isCheckable() const { return checkable_; }
    // A click anywhere on a row toggles its tick and leaves the others (the
    // browsers); without it only the box itself toggles (the pickers).
    void setClickTogglesTick(bool on) { clickToggles_ = on; }
    // Ticked model rows in the order they were ticked.
    QList<int> checkedRows() const;
    bool isChecked(int row) const;
    int checkedCount() const;
    void setChecked(int row, bool on);
    void toggleChecked(int row);
    // Ticks every row (those not ticked yet, in row order) or clears all;
    // while the find box filters, only the rows it shows. The header's box
    // does the same.
    void checkAll(bool on);

    // --- footer ----------------------------------------------------------
    // Shows the sum of field under its column (or under the column of
    // underField), in a number pattern. The sum is exact for decimal text;
    // it covers the rows the grid shows.
    void setFooterSum(const QString& field, const QString& format = QStringLiteral("#,##0.00"),
                      const QString& underField = {});
    void setFooterVisible(bool on);
    bool isFooterVisible() const;
    // The text of the footer sum of field, as shown ("" without one).
    QString footerText(const QString& field) const;
    // The exact footer sum of field (zero without one).
    Money footerValue(const QString& field) const;
    // False while the footer is still counting the rows of a fresh load
    // (it does so while the event loop runs; footerText and footerValue
    // finish the count at once).
    bool isFooterCounted() const;
    // True while a long list is still being prepared in the background (its
    // footer counted, its texts read for the find box). Nothing waits for it:
    // what is asked for meanwhile is worked out at once.
    bool isPreparing() const;

    // --- find box --------------------------------------------------------
    void setFindPanelVisible(bool on);
    bool isFindPanelVisible() const;
    void setFindPlaceholder(const QString& hint);
    // How long after the last keystroke the typed text filters (ms).
    void setFindDelay(int ms);
    // Filters now: rows whose visible cells contain text (ignoring case).
    void setFindText(const QString& text);
    QString findText() const;
    QLineEdit* findBox() const { return findBox_; }

    // --- editing ---------------------------------------------------------
    // Enter stores the cell and moves on to the next cell.
    void setEnterMovesToNextCell(bool on);

    // --- context menu ----------------------------------------------------
    QMenu* contextMenu() const { return menu_; }
    void addContextAction(QAction* action);

    // --- export ----------------------------------------------------------
    // Writes every row (whatever the find box or the ticks show) of the
    // visible columns, with their captions, as an Excel 97-2003 file.
    bool exportToXls(const QString& path, QString* error = nullptr) const;

    QTableView* view() const;

    // --- column layout -----------------------------------------------------
    // When rows arrive, each column without a width the user gave it takes
    // the width of its widest text and its caption (at least the declared
    // width, at most kColumnCap); texts wider than that are cut and show
    // whole in a tooltip, and such columns share what room is left. The
    // widest text is looked for among a bounded sample of the rows (all of
    // them up to kFitSample, else kFitSample spread over the list), so a
    // long list costs no more to lay out than a short one.
    static constexpr int kColumnCap = 320;
    static constexpr int kFitSample = 400;
    // The user's widths and order of the columns are kept per window, grid
    // and user (in the user's settings folder) and come back when the
    // window is opened again; "default" in the header's menu forgets them.
    // The user is whoever the function names (the program sets it to the
    // logged-in user).
    static void setLayoutUser(std::function<QString()> userName);
    // Back to the columns' own order and fitted widths, forgetting the
    // user's (what "default" in the header's menu does).
    void restoreDefaultLayout();
    // Fits the columns to the rows now (otherwise done soon after rows
    // arrive).
    void fitColumns();

signals:
    void cellClicked(int row, const QString& field);
    void rowDoubleClicked(int row);
    void currentRowChanged(int row);
    void checksChanged();
    void cellEdited(int row, const QString& field);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The view painted: fresh rows' slices start soon.
    void onViewPainted();
    // Lets the slices of fresh rows run.
    void releaseSlices();
    void onClicked(const QModelIndex& proxyIndex);
    void onDoubleClicked(const QModelIndex& proxyIndex);
    void onCurrentChanged();
    void onContextMenu(const QPoint& pos);
    void onModelChanged();
    void applyColumn(int index);
    int viewColumn(int index) const { return index + 1; }
    bool isFocusableViewColumn(int viewCol) const;
    int toModelRow(const QModelIndex& proxyIndex) const;
    void focusFirstRowIfNone();
    void sumsChanged();

    bool footerOn_ = false;
    bool enterMovesNext_ = false;

    friend class GridView;

    GridModel* model_ = nullptr;
    GridViewModel* viewModel_ = nullptr;
    GridSums* keptSums_ = nullptr;
    GridFilterProxy* proxy_ = nullptr;
    GridView* view_ = nullptr;
    GridFooter* footer_ = nullptr;
    std::unique_ptr<GridColumnFitter> fitter_;
    std::unique_ptr<GridExport> exporter_;
    QLineEdit* findBox_ = nullptr;
    QTimer* findTimer_ = nullptr;
    QMenu* menu_ = nullptr;
    bool checkable_ = false;
    bool clickToggles_ = false;
    bool fitWidth_ = false;
    int lastCurrent_ = -1;

    QString layoutKey() const;
    void loadLayout();
    void saveLayout() const;
    void onHeaderMenu(const QPoint& pos);
    QHash<QString, int> userWidths_; // lower-case field -> width the user gave
    bool layoutLoaded_ = false;
    bool applyingLayout_ = false;
    QTimer* fitTimer_ = nullptr;
    // Fresh rows wait for their first paint before the slices run: they
    // start kSlicesAfterPaintMs after it, or kSlicesUnpaintedMs after the
    // load when the grid is not painted.
    static constexpr int kSlicesAfterPaintMs = 50;
    static constexpr int kSlicesUnpaintedMs = 250;
    QTimer* releaseTimer_ = nullptr;
    bool slicesHeld_ = false;
    bool paintedSinceHold_ = false;
};

} // namespace zm
