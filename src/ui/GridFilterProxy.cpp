// The find box's filter: the rows shown for a typed text, narrowed keystroke by keystroke.

#include "GridFilterProxy.h"

#include "GridViewModel.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <thread>
#include <vector>

namespace zm {
namespace {

// The rows marked in rows (by source row), top to bottom.
QVector<int> markedRows(const QVector<char>& rows) {
    // Marks of 0, 1, 1, 0, 1 give the list 1, 2, 4. The ascending order is relied on elsewhere:
    // dataChanged is narrowed by binary search and endRowsChange merges sorted lists.
    QVector<int> shown;
    for (int r = 0; r < rows.size(); ++r) {
        if (rows.at(r))
            shown.append(r);
    }
    return shown;
}

} // namespace

// Each change signal of the source is turned into one of the proxy's own. Resets and reorderings
// become a reset, while row changes go through beginRowsChange and endRowsChange, which choose
// between passing them on and a layout change.
GridFilterProxy::GridFilterProxy(GridViewModel* source, QObject* parent)
    : QAbstractProxyModel(parent), grid_(source) {
    QAbstractProxyModel::setSourceModel(source);
    // A reset or a new order of the source rows makes the view start over:
    // what was found is forgotten and the shown list worked out again.
    const auto forgetAndReset = [this] {
        forgetMatches();
        beginResetModel();
    };
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, forgetAndReset);
    connect(source, &QAbstractItemModel::modelReset, this, [this] {
        // The new contents can have other columns and texts, so the columns are chosen again
        // before matching. The shown list must be in place before endResetModel, because views
        // read the model as soon as it is called.
        if (isFiltering()) {
            chooseColumns();
            setShown(markedRows(matchRows()));
        }
        endResetModel();
    });
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                beginRowsChange(parent, first, last, &GridFilterProxy::beginInsertRows);
            });
    connect(source, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                const int count = last - first + 1;
                // With rows 3 and 4 inserted, count is 2: source row 2 stays where it is and the
                // old row 3 becomes 5.
                endRowsChange(
                    parent, &GridFilterProxy::endInsertRows,
                    [first, count](int r) { return r >= first ? r + count : r; }, first, last);
            });
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                beginRowsChange(parent, first, last, &GridFilterProxy::beginRemoveRows);
            });
    connect(source, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                const int count = last - first + 1;
                // With rows 3 and 4 removed, row 5 becomes 3, and rows 3 and 4 map to -1, which
                // drops them. The range 0 to -1 is empty, so no row is tested as newly arrived.
                endRowsChange(
                    parent, &GridFilterProxy::endRemoveRows,
                    [first, last, count](int r) {
                        return r < first ? r : r > last ? r - count : -1;
                    },
                    0, -1);
            });
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles) {
                // A changed text can match differently, so kept results would be wrong for the
                // next search, even though the rows shown now stay as they are.
                forgetMatches();
                if (!isFiltering()) {
                    emit dataChanged(index(topLeft.row(), topLeft.column()),
                                     index(bottomRight.row(), bottomRight.column()), roles);
                    return;
                }
                // The shown rows within the changed ones.
                const auto from = std::lower_bound(shown_.cbegin(), shown_.cend(), topLeft.row());
                const auto to = std::upper_bound(shown_.cbegin(), shown_.cend(), bottomRight.row());
                if (from == to)
                    return;
                emit dataChanged(index(int(from - shown_.cbegin()), topLeft.column()),
                                 index(int(to - shown_.cbegin()) - 1, bottomRight.column()), roles);
            });
    connect(source, &QAbstractItemModel::headerDataChanged, this,
            &QAbstractItemModel::headerDataChanged);
    connect(
        source, &QAbstractItemModel::columnsAboutToBeInserted, this,
        [this](const QModelIndex&, int first, int last) { beginInsertColumns({}, first, last); });
    connect(source, &QAbstractItemModel::columnsInserted, this, [this] { endInsertColumns(); });
    connect(
        source, &QAbstractItemModel::columnsAboutToBeRemoved, this,
        [this](const QModelIndex&, int first, int last) { beginRemoveColumns({}, first, last); });
    connect(source, &QAbstractItemModel::columnsRemoved, this, [this] { endRemoveColumns(); });
    connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, forgetAndReset);
    connect(source, &QAbstractItemModel::layoutChanged, this, [this] {
        if (isFiltering()) {
            setShown(markedRows(matchRows()));
        }
        endResetModel();
    });
}

void GridFilterProxy::forgetMatches() {
    found_.clear();
}

// Replaces the list and rebuilds its inverse, so that mapFromSource is a plain lookup. Shown rows
// 1 and 4 of a five-row grid give proxyOf_ as -1, 0, -1, -1, 1. Callers do this between the begin
// and end of a model change, because rowCount follows shown_ while filtering.
void GridFilterProxy::setShown(QVector<int> rows) {
    shown_ = std::move(rows);
    proxyOf_.clear();
    if (!isFiltering())
        return;
    proxyOf_.fill(-1, grid_->rowCount());
    for (int i = 0; i < shown_.size(); ++i) {
        if (shown_.at(i) < proxyOf_.size())
            proxyOf_[shown_.at(i)] = i;
    }
}

// beginRows is the protected base method to call when no text is set. While filtering, the
// source's range does not describe a contiguous range of shown rows, so a layout change is
// announced instead. endRowsChange makes the same choice from isFiltering, so the text must not
// change between the two calls.
void GridFilterProxy::beginRowsChange(const QModelIndex& parent, int first, int last,
                                      void (QAbstractItemModel::*beginRows)(const QModelIndex&, int,
                                                                            int)) {
    forgetMatches();
    if (parent.isValid())
        return;
    if (isFiltering())
        beginShownChange();
    else
        (this->*beginRows)({}, first, last);
}

// Finishes what beginRowsChange started, once the source has its new rows. newSourceRow turns an
// old source row into its new one, or -1 if it is gone.
void GridFilterProxy::endRowsChange(const QModelIndex& parent,
                                    void (QAbstractItemModel::*endRows)(),
                                    const std::function<int(int)>& newSourceRow, int firstNew,
                                    int lastNew) {
    if (parent.isValid())
        return;
    if (!isFiltering()) {
        (this->*endRows)();
        return;
    }
    // The rows kept, at their new places, and the new ones that match: both
    // run top to bottom, so the new list is their merge.
    QVector<int> kept;
    // With rows 1, 4 and 6 shown and two rows inserted at 3, kept becomes 1, 6, 8. If the new row
    // 4 matches, the merged list is 1, 4, 6, 8. The row mapping never reorders the kept rows,
    // which std::merge depends on.
    kept.reserve(shown_.size());
    for (int r : std::as_const(shown_)) {
        const int to = newSourceRow(r);
        if (to >= 0)
            kept.append(to);
    }
    QVector<int> arrived;
    for (int r = firstNew; r <= lastNew; ++r) {
        if (rowMatches(r, needle_))
            arrived.append(r);
    }
    QVector<int> shown;
    shown.reserve(kept.size() + arrived.size());
    std::merge(kept.cbegin(), kept.cend(), arrived.cbegin(), arrived.cend(),
               std::back_inserter(shown));
    // This comes before endShownChange, which looks up the new positions in proxyOf_.
    setShown(std::move(shown));
    endShownChange(newSourceRow);
}

void GridFilterProxy::beginShownChange() {
    // The signal goes out before the persistent indexes are collected, so those that a view
    // creates in response are included.
    emit layoutAboutToBeChanged();
    changing_ = persistentIndexList();
    changingRows_.clear();
    // The source rows are noted now, while shown_ still has the old list; afterwards the same
    // proxy rows would map to other source rows.
    for (const QModelIndex& i : std::as_const(changing_))
        changingRows_.append(mapToSource(i).row());
}

// Takes each saved index from its old source row to the new one and from there to its new shown
// position. An index whose row was removed or is not shown becomes invalid. The saved lists are
// emptied afterwards, ready for the next change.
void GridFilterProxy::endShownChange(const std::function<int(int)>& newSourceRow) {
    QModelIndexList to;
    to.reserve(changing_.size());
    for (int i = 0; i < changing_.size(); ++i) {
        const int r = changingRows_.at(i) >= 0 ? newSourceRow(changingRows_.at(i)) : -1;
        const int shownAt = r >= 0 && r < proxyOf_.size() ? proxyOf_.at(r) : -1;
        to.append(shownAt >= 0 ? index(shownAt, changing_.at(i).column()) : QModelIndex());
    }
    changePersistentIndexList(changing_, to);
    changing_.clear();
    changingRows_.clear();
    emit layoutChanged();
}

// Spaces around the text do not count, so typing a trailing space changes nothing and costs no new
// search.
void GridFilterProxy::setFindText(const QString& text) {
    const QString t = text.trimmed();
    if (t == text_)
        return;
    text_ = t;
    refilter();
}

// Hidden columns and those that mayContain rules out are skipped. searched_ and needle_ are set
// together here, and both rowMatches and matchRows read them, so this has to run after text_
// changes and before either of them.
void GridFilterProxy::chooseColumns() {
    searched_.clear();
    for (int i = 0; i < grid_->gridColumnCount(); ++i) {
        if (grid_->gridColumn(i).visible && grid_->mayContain(i, text_))
            searched_.append(i);
    }
    needle_ = FindNeedle(text_);
}

// One matching column is enough, so the search of the row stops at the first.
bool GridFilterProxy::rowMatches(int row, const FindNeedle& needle) const {
    for (int i : std::as_const(searched_)) {
        if (grid_->cellContains(row, i, needle))
            return true;
    }
    return false;
}

// Returns one mark per source row, nonzero where a searched column contains needle_. It changes no
// member; refilter stores the result in found_.
QVector<char> GridFilterProxy::matchRows() const {
    const int n = grid_->rowCount();
    // What was found for a text this one holds (the keystroke before) bounds
    // where this one can be found, for the same columns.
    const Found* narrower = nullptr;
    for (const Found& f : found_) {
        // A row that holds "abc" also holds "ab", provided the same columns were searched. Of
        // several such texts the longest is taken, as it gives the tightest bound: for "abcd",
        // "abc" is preferred to "ab".
        if (f.columns == searched_ && f.rows.size() == n && text_.contains(f.text) &&
            (!narrower || f.text.size() > narrower->text.size()))
            narrower = &f;
    }
    QVector<char> rows(n, 0);
    // Long lists have their columns searched side by side, each in a thread
    // of its own over its block of texts (read beforehand, here).
    constexpr int kSideBySideFrom = 50000;
    if (n >= kSideBySideFrom && searched_.size() > 1) {
        for (int i : std::as_const(searched_))
            grid_->prepareShownTexts(i);
        // Each thread marks a list of its own, so no two write to the same marks. The calling
        // thread takes the first column itself and writes straight into rows; slot 0 of perColumn
        // stays unused.
        QList<QVector<char>> perColumn(searched_.size(), QVector<char>(n, 0));
        std::vector<std::thread> threads;
        for (int k = 1; k < searched_.size(); ++k)
            threads.emplace_back([this, k, &perColumn] {
                grid_->markRowsContaining(searched_.at(k), needle_, perColumn[k]);
            });
        grid_->markRowsContaining(searched_.at(0), needle_, rows);
        // The threads write into perColumn by reference, so they must all have ended before it is
        // read below or goes out of scope.
        for (std::thread& t : threads)
            t.join();
        for (int k = 1; k < searched_.size(); ++k) {
            const char* from = perColumn.at(k).constData();
            char* to = rows.data();
            // A row counts as found if any column marked it: marks 1, 0, 0 and 0, 0, 1 combine to
            // 1, 0, 1.
            for (int r = 0; r < n; ++r)
                to[r] |= from[r];
        }
    } else {
        for (int i : std::as_const(searched_))
            grid_->markRowsContaining(i, needle_, rows);
    }
    if (narrower) {
        for (int r = 0; r < n; ++r)
            rows[r] &= narrower->rows.at(r);
    }
    return rows;
}

void GridFilterProxy::refilter() {
    chooseColumns();
    QVector<int> shown;
    if (isFiltering()) {
        const QVector<char>* rows = nullptr;
        // A result is reused only for the same text, the same columns and the same number of rows.
        // Moving it to the end makes it the newest, so it is the last to be dropped.
        for (int i = 0; i < found_.size(); ++i) {
            if (found_.at(i).text == text_ && found_.at(i).columns == searched_ &&
                found_.at(i).rows.size() == grid_->rowCount()) {
                found_.move(i, found_.size() - 1);
                rows = &found_.last().rows;
            }
        }
        if (!rows) {
            // matchRows runs before the new entry is added, so it sees only earlier results when
            // it looks for a narrower text.
            found_.append({text_, searched_, matchRows()});
            // The way back over a few keystrokes.
            constexpr int kKept = 8;
            while (found_.size() > kKept)
                found_.removeFirst();
            // The pointer is taken after the trimming, since removing entries can move the others
            // in memory.
            rows = &found_.last().rows;
        }
        shown = markedRows(*rows);
    }
    // The view takes the new list at once: removing the hidden rows range by
    // range would make it rework its rows once per range.
    beginResetModel();
    setShown(std::move(shown));
    endResetModel();
}

QList<int> GridFilterProxy::shownRows() const {
    if (isFiltering())
        return QList<int>(shown_.cbegin(), shown_.cend());
    // Without a text no list is kept, so it is made here: a grid of three rows gives 0, 1, 2.
    QList<int> rows(grid_->rowCount());
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

QModelIndex GridFilterProxy::index(int row, int column, const QModelIndex& parent) const {
    // The bounds are those of the shown rows, so while filtering a source row number must go
    // through mapFromSource first.
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex GridFilterProxy::parent(const QModelIndex&) const {
    return {};
}

QModelIndex GridFilterProxy::sibling(int row, int column, const QModelIndex&) const {
    return index(row, column);
}

int GridFilterProxy::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return isFiltering() ? int(shown_.size()) : grid_->rowCount();
}

int GridFilterProxy::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_->columnCount();
}

// Only the invisible root has children, and only when there is at least one cell; the rows form a
// flat table.
bool GridFilterProxy::hasChildren(const QModelIndex& parent) const {
    return !parent.isValid() && rowCount() > 0 && columnCount() > 0;
}

QModelIndex GridFilterProxy::mapToSource(const QModelIndex& proxyIndex) const {
    // An index of another model is refused, because its row number would mean nothing in shown_.
    if (!proxyIndex.isValid() || proxyIndex.model() != this)
        return {};
    const int row = proxyIndex.row();
    if (isFiltering()) {
        // An index from before the list became shorter can still point past its end.
        if (row >= shown_.size())
            return {};
        return grid_->index(shown_.at(row), proxyIndex.column());
    }
    return grid_->index(row, proxyIndex.column());
}

QModelIndex GridFilterProxy::mapFromSource(const QModelIndex& sourceIndex) const {
    if (!sourceIndex.isValid())
        return {};
    const int row = sourceIndex.row();
    if (isFiltering()) {
        // Gives -1 for a hidden row and for one beyond the rows known when the list was set; both
        // return an invalid index.
        const int at = row < proxyOf_.size() ? proxyOf_.at(row) : -1;
        return at >= 0 ? index(at, sourceIndex.column()) : QModelIndex();
    }
    return index(row, sourceIndex.column());
}

QVariant GridFilterProxy::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // The vertical header is asked for the source row behind the section: with rows 2 and 5
        // shown, section 1 gives the header of row 5. A section out of range gives an empty value.
        const int row = isFiltering()
                            ? (section >= 0 && section < shown_.size() ? shown_.at(section) : -1)
                            : section;
        return row >= 0 ? grid_->headerData(row, orientation, role) : QVariant();
    }
    if (section != GridViewModel::kTickColumn || role != Qt::CheckStateRole || !isFiltering())
        return grid_->headerData(section, orientation, role);
    const int n = int(shown_.size());
    int ticked = 0;
    for (int r : std::as_const(shown_)) {
        if (grid_->isTicked(r))
            ++ticked;
    }
    // Tested first so that an empty list, where ticked and n are both 0, reads as unchecked. With
    // three rows shown, two ticked give a partial check and three a full one.
    if (ticked == 0)
        return int(Qt::Unchecked);
    return int(ticked == n ? Qt::Checked : Qt::PartiallyChecked);
}

} // namespace zm
