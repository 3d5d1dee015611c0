#pragma once
// The footer's sums as numbers, kept up to date with the rows (GridFooter
// shows them).

#include "GridModel.h"
#include "SliceTimer.h"

#include "core/Money.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

namespace zm {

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
