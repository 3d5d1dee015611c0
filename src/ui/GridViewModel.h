#pragma once
// What a DataGrid's table view looks at (internal to the grid): the grid's
// columns over a GridModel, with formatted texts, looked-up names, the tick
// of every row and the texts prepared for the find box.
//
// Column 0 is the tick column (hidden when the grid has no ticks); grid
// column i is view column i + 1. Rows are the model's rows one for one.

#include "FindNeedle.h"
#include "FindTexts.h"
#include "GridColumn.h"
#include "SliceTimer.h"

#include "core/Money.h"
#include "core/NumberFormat.h"

#include <QAbstractTableModel>
#include <QVector>

#include <functional>
#include <optional>

namespace zm {

class GridViewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kTickColumn = 0;
    // The model row of a view row, for views over the filter.
    static constexpr int ModelRowRole = Qt::UserRole + 1;

    enum class Editor { Text, Date, Lookup };

    explicit GridViewModel(QObject* parent = nullptr);

    void setSource(GridModel* source);
    GridModel* source() const { return source_; }

    int addColumn(const GridColumn& column);
    void clearColumns();
    int gridColumnCount() const { return int(columns_.size()); }
    const GridColumn& gridColumn(int index) const { return columns_.at(index).def; }
    // Changes a column in place (format, lookup, editability, visibility).
    void updateColumn(int index, const GridColumn& column);
    int sourceColumn(int index) const { return columns_.at(index).sourceColumn; }
    int columnOfField(const QString& field) const;
    Editor editorOf(int index) const;
    const GridLookup& lookupOf(int index) const { return columns_.at(index).def.lookup; }

    // The text a cell shows.
    QString text(int row, int index) const;
    // False when no cell of the column can show needle: numbers and dates
    // show only digits and a few signs, so a search for "C240" need not
    // format them.
    bool mayContain(int index, const QString& needle) const;
    // True when the text a cell shows contains needle; a stored text shown
    // as it is is looked at where it lies.
    bool cellContains(int row, int index, const FindNeedle& needle) const;
    // True while the text columns of a long list are still being read in
    // slices.
    bool isPreparing() const { return prepare_->isActive(); }
    // Holds the reading back (see SliceTimer).
    void holdPreparing(bool held) { prepare_->hold(held); }
    // Whether a long list is read for the find box in the background (only
    // where the grid shows a find box).
    void setPrepareForFind(bool on);
    // Marks (sets to 1) the rows whose cell of a column shows needle. The
    // column's shown texts are worked out once, folded into one block, and
    // kept until its cells change; a search then reads that block only.
    // Safe to call from several threads at once for columns prepared first.
    void markRowsContaining(int index, const FindNeedle& needle, QVector<char>& rows) const;
    void prepareShownTexts(int index) const;
    // A cell's value for the spreadsheet: numbers as numbers, dates as
    // dates, looked-up columns as their names.
    QVariant exportValue(int row, int index) const;

    // Ticks, by model row.
    bool isTicked(int row) const { return row >= 0 && row < ticked_.size() && ticked_.at(row); }
    void setTicked(int row, bool on);
    void tickAll(bool on);
    // Ticks (in the given order) or clears just these rows.
    void tickRows(const QList<int>& rows, bool on);
    const QList<int>& tickOrder() const { return order_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void ticksChanged();
    void edited(int row, int index);
    // Rows were added, removed, changed or replaced: sums need recounting.
    void contentChanged();

private:
    struct Column {
        GridColumn def;
        int sourceColumn = -1;
        bool numeric = false; // decimal text and numbers format as numbers
        std::optional<NumberFormat> number;
        QHash<QString, QString> names; // lookup code -> name
        QString alphabet;              // every character a cell can show; empty: any
    };
    void resolve(Column& c) const;
    void resolveAll();
    QString keyText(const QVariant& v, const Column& c) const;
    QVariant editValue(int row, const Column& c) const;
    std::optional<QVariant> storedValue(const QVariant& edited, const QVariant& old,
                                        const Column& c) const;
    QString format(const QVariant& v, const Column& c) const;

    void onAboutToReset();
    void onReset();
    void onRowsAboutToBeInserted(const QModelIndex& parent, int first, int last);
    void onRowsInserted(const QModelIndex& parent, int first, int last);
    void onRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void onRowsRemoved(const QModelIndex& parent, int first, int last);
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

    void buildShownTexts(int index, int untilRow) const;
    void forgetShownTexts();
    void forgetShownTexts(int index);
    void startPreparing();
    // A long list's text columns are read in slices while the event loop
    // runs, so the first keystroke in the find box finds them ready.
    void prepareSlice();

    GridModel* source_ = nullptr;
    QList<Column> columns_;
    mutable QVector<FindTexts> shown_; // by grid column
    SliceTimer* prepare_ = nullptr;
    bool prepareForFind_ = false;
    QVector<char> ticked_;
    QList<int> order_;
    QColor tickedBack_;
};

} // namespace zm
