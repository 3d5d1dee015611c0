#pragma once
// What a DataGrid's table view looks at (internal to the grid): the grid's
// columns over a GridModel, with formatted texts, looked-up names and the
// tick of every row; and the find box's filter over it.
//
// Column 0 is the tick column (hidden when the grid has no ticks); grid
// column i is view column i + 1. Rows are the model's rows one for one.

#include "DataGrid.h"

#include "core/Money.h"
#include "core/NumberFormat.h"

#include <QAbstractProxyModel>
#include <QAbstractTableModel>
#include <QTimer>
#include <QVector>

#include <functional>
#include <optional>

namespace zm {

class FindNeedle;

// The timer of work a grid does in slices while it stays usable (reading a
// long list for the find box, counting its footer's sums). It can be held:
// a fresh load is painted first and its slices run after, so the rows appear
// as fast as in a bare view.
class SliceTimer : public QObject {
public:
    SliceTimer(QObject* parent, std::function<void()> slice);
    // Slices run from the next pass of the event loop, or once released.
    void start();
    void stop();
    // Running, or waiting to be released.
    bool isActive() const { return timer_.isActive() || pending_; }
    void hold(bool held);
    bool isHeld() const { return held_; }

private:
    QTimer timer_;
    bool held_ = false;
    bool pending_ = false;
};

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
    bool isNumericColumn(int index) const { return columns_.at(index).numeric; }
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

    // A column's shown texts for the find box: each row's text folded and
    // ended by a line break (which no typed text holds), one after the other.
    struct ShownTexts {
        QString folded;
        QVector<qint32> start; // of each row read so far, and the end
        int built = 0;         // rows read
        bool complete = false;
    };
    void buildShownTexts(int index, int untilRow) const;
    void forgetShownTexts();
    void forgetShownTexts(int index);
    // A long list's text columns are read in slices while the event loop
    // runs, so the first keystroke in the find box finds them ready.
    void prepareSlice();

    GridModel* source_ = nullptr;
    QList<Column> columns_;
    mutable QVector<ShownTexts> shown_; // by grid column
    SliceTimer* prepare_ = nullptr;
    bool prepareForFind_ = false;
    QVector<char> ticked_;
    QList<int> order_;
    QColor tickedBack_;
};

// What the find box looks for: the typed text folded once, matched against
// cell texts without copying or folding them whole.
class FindNeedle {
public:
    explicit FindNeedle(const QString& text = {});
    bool isEmpty() const { return folded_.isEmpty(); }
    const QString& folded() const { return folded_; }
    // A text folded as needles are, appended to out.
    static void appendFolded(QStringView text, QString& out);
    // True when hay contains the text, ignoring case.
    bool isIn(QStringView hay) const;

private:
    QString folded_;
};

// The find box: keeps the rows in which any visible column's text contains
// the typed text, ignoring case.
//
// Without a text it passes the grid's rows through one for one, keeping no
// mapping at all. With one, the rows that match are worked out in one pass
// and the view is handed the new list at once. A text that extends the one
// before (the next keystroke) looks only at the rows that matched it, and
// the results of the last few texts are kept for the way back (Backspace),
// until the rows change. Rows that arrive while a text is set are looked at
// one by one; a changed cell does not hide or show its row (the list stays
// as found until the text changes).
class GridFilterProxy : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit GridFilterProxy(GridViewModel* source, QObject* parent = nullptr);
    void setFindText(const QString& text);
    // Filters again (after a column was shown or hidden).
    void refilter();
    const QString& findText() const { return text_; }
    bool isFiltering() const { return !text_.isEmpty(); }
    // The source rows shown, top to bottom.
    QList<int> shownRows() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& idx) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    // The tick-all box speaks for the rows shown.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void chooseColumns();
    void forgetMatches();
    bool rowMatches(int row, const FindNeedle& needle) const;
    QVector<char> matchRows() const;
    void setShown(QVector<int> rows);
    // Persistent indexes (the current row, an open editor) follow their
    // source rows across a change of the shown list.
    void beginShownChange();
    void endShownChange(const std::function<int(int)>& newSourceRow);

    struct Found {
        QString text;
        QList<int> columns;
        QVector<char> rows; // by source row
    };

    GridViewModel* grid_;
    QString text_;
    QList<int> searched_; // the columns that can hold the text
    FindNeedle needle_;
    QList<Found> found_;   // newest last
    QVector<int> shown_;   // while filtering: source rows shown
    QVector<int> proxyOf_; // while filtering: source row -> shown row, -1 hidden
    QModelIndexList changing_;
    QList<int> changingRows_; // their source rows
};

// The footer's sums, kept as rows come, change and go: each row's value of
// a summed field is read once (as ten-thousandths) and kept, so a change
// costs what it changes and the sum of the rows a find box shows adds kept
// values up.
//
// The rows of a fresh load are counted in slices while the event loop runs
// (the grid is shown and usable meanwhile, its footer says it is counting);
// asking for a total counts the rest at once.
class GridSums : public QObject {
    Q_OBJECT
public:
    explicit GridSums(QObject* parent = nullptr);
    void setSource(GridModel* source);
    void addField(const QString& field);
    // The sum of field over every row, or over the given rows; false when
    // it is beyond what Money holds.
    bool total(const QString& field, Money& out) const;
    bool total(const QString& field, const QList<int>& rows, Money& out) const;
    // True when every row is counted; otherwise starts counting in slices.
    bool isComplete() const;
    // Holds the counting in slices back (see SliceTimer).
    void holdSlices(bool held) { slices_->hold(held); }

    // A cell's value in ten-thousandths: plain decimal text as DECIMAL
    // columns give it is read directly, anything else through
    // Money::fromVariant. Null reads as zero; false for no number.
    static bool cellRaw(const QVariant& value, qint64& raw);

signals:
    // Every row is counted (after counting in slices).
    void completed();

private:
    struct Kept {
        QString field;
        int column = -1;
        QVector<qint64> raw; // by row, for the rows counted: [0, counted_)
        __int128 total = 0;
    };
    const Kept* find(const QString& field) const;
    void start() const;
    void countUpTo(int end) const;
    void finish() const;
    void countSlice();
    static bool toMoney(__int128 total, Money& out);
    void onRowsInserted(const QModelIndex& parent, int first, int last);
    void onRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void onRowsRemoved(const QModelIndex& parent, int first, int last);
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

    GridModel* source_ = nullptr;
    mutable QList<Kept> kept_;
    mutable bool dirty_ = true; // fields or rows replaced: start over
    mutable int counted_ = 0;   // rows [0, counted_) are in the totals
    SliceTimer* slices_ = nullptr;
};

} // namespace zm
