#pragma once
// The find box's filter: the rows the table shows while a text is typed
// (the texts searched are the view model's).

#include "FindNeedle.h"

#include <QAbstractProxyModel>
#include <QList>
#include <QModelIndexList>
#include <QString>
#include <QVector>

#include <functional>

namespace zm {

class GridViewModel;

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
    // Rows arriving in or leaving the grid: without a text they pass
    // through as they are; with one the shown list is worked out again,
    // looking only at the rows that arrived (firstNew..lastNew).
    void beginRowsChange(const QModelIndex& parent, int first, int last,
                         void (QAbstractItemModel::*beginRows)(const QModelIndex&, int, int));
    void endRowsChange(const QModelIndex& parent, void (QAbstractItemModel::*endRows)(),
                       const std::function<int(int)>& newSourceRow, int firstNew, int lastNew);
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

} // namespace zm
