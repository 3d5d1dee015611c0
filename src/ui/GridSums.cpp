// The footer's sums as numbers, kept as rows come, change and go.

#include "GridSums.h"

#include <algorithm>
#include <limits>

namespace zm {

// Keeps a running total per registered field, together with each counted row's raw amount, so that
// a change or removal can be taken out of the total again. The first count_ rows are counted,
// either in slices by the timer, which isComplete starts, or at once by finish when a total is
// asked for. Row and data signals adjust the counted part, while dirty_ makes the next start begin
// again from row 0.
GridSums::GridSums(QObject* parent) : QObject(parent) {
    slices_ = new SliceTimer(this, [this] { countSlice(); });
}

void GridSums::setSource(GridModel* source) {
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    dirty_ = true;
    if (!source_)
        return;
    // Marked both before and after the reset, because a sum asked for in between would clear the
    // flag.
    connect(source_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { dirty_ = true; });
    connect(source_, &QAbstractItemModel::modelReset, this, [this] { dirty_ = true; });
    connect(source_, &QAbstractItemModel::rowsInserted, this, &GridSums::onRowsInserted);
    connect(source_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &GridSums::onRowsAboutToBeRemoved);
    connect(source_, &QAbstractItemModel::rowsRemoved, this, &GridSums::onRowsRemoved);
    connect(source_, &QAbstractItemModel::dataChanged, this, &GridSums::onDataChanged);
    connect(source_, &QObject::destroyed, this, [this] {
        source_ = nullptr;
        dirty_ = true;
    });
}

// A new field has no amounts for the rows already counted, so everything is counted afresh.
void GridSums::addField(const QString& field) {
    if (find(field))
        return;
    Kept k;
    k.field = field;
    kept_.append(k);
    dirty_ = true;
}

const GridSums::Kept* GridSums::find(const QString& field) const {
    for (const Kept& k : kept_) {
        if (k.field.compare(field, Qt::CaseInsensitive) == 0)
            return &k;
    }
    return nullptr;
}

// Gives the amount as Money's raw integer, and 0 with false for a value that cannot be read. Plain
// decimal text is read digit by digit here, without the full parser.
bool GridSums::cellRaw(const QVariant& value, qint64& raw) {
    // The plain form a DECIMAL column's text has: [-]digits[.digits], at
    // most four decimals and fourteen whole digits. Anything else is left to
    // the full parser.
    if (value.typeId() == QMetaType::QString) {
        const QString& s = *static_cast<const QString*>(value.constData());
        const QChar* p = s.constData();
        const QChar* end = p + s.size();
        const bool negative = p < end && *p == QLatin1Char('-');
        if (negative)
            ++p;
        qint64 whole = 0;
        int wholeDigits = 0;
        // Reads up to 15 digits, one more than allowed, so that a longer number is noticed and
        // left to the parser.
        while (p < end && p->unicode() >= '0' && p->unicode() <= '9' && wholeDigits < 15) {
            whole = whole * 10 + (p->unicode() - '0');
            ++p;
            ++wholeDigits;
        }
        qint64 frac = 0;
        int fracDigits = 0;
        bool plain = wholeDigits > 0 && wholeDigits < 15;
        if (plain && p < end && *p == QLatin1Char('.')) {
            ++p;
            while (p < end && p->unicode() >= '0' && p->unicode() <= '9' && fracDigits < 5) {
                frac = frac * 10 + (p->unicode() - '0');
                ++p;
                ++fracDigits;
            }
            plain = fracDigits > 0 && fracDigits <= 4;
        }
        if (plain && p == end) {
            static constexpr qint64 kScales[] = {10000, 1000, 100, 10, 1};
            // The decimals are scaled up to four places: "12.5" has frac 5 and one digit, giving
            // 12 * kScale + 5000.
            const qint64 r = whole * Money::kScale + frac * kScales[fracDigits];
            raw = negative ? -r : r;
            return true;
        }
    }
    bool ok = false;
    const Money m = Money::fromVariant(value, &ok);
    raw = ok ? m.raw() : 0;
    return ok;
}

void GridSums::start() const {
    if (!dirty_)
        return;
    // Cleared at once, so that from here on the row signals are followed.
    dirty_ = false;
    counted_ = 0;
    for (Kept& k : kept_) {
        k.column = source_ ? source_->fieldIndex(k.field) : -1;
        k.total = 0;
        // Filled as the rows are counted: a fresh load of many rows costs its
        // first paint nothing here.
        k.raw.clear();
    }
}

// Counts from counted_ up to end, which must not exceed the source's row count. Cells that cannot
// be read add 0.
void GridSums::countUpTo(int end) const {
    QList<Kept*> read;
    for (Kept& k : kept_) {
        if (k.column >= 0)
            read.append(&k);
    }
    if (!read.isEmpty() && counted_ < end) {
        const int n = source_->rowCount();
        for (Kept* k : std::as_const(read)) {
            // Room for all rows is reserved the first time, so later slices do not copy the
            // amounts again.
            if (k->raw.capacity() < n)
                k->raw.reserve(n);
            k->raw.resize(end);
        }
        // Row by row: each row is fetched from memory once for all its sums.
        for (int r = counted_; r < end; ++r) {
            const QVariantList& row = source_->row(r);
            for (Kept* k : std::as_const(read)) {
                qint64 raw = 0;
                cellRaw(row.at(k->column), raw);
                k->raw[r] = raw;
                k->total += raw;
            }
        }
    }
    counted_ = std::max(counted_, end);
}

// Counts whatever is left in one go and stops the timer, so completed is not emitted for this
// count.
void GridSums::finish() const {
    start();
    if (source_ && counted_ < source_->rowCount())
        countUpTo(source_->rowCount());
    slices_->stop();
}

bool GridSums::isComplete() const {
    start();
    const bool complete = !source_ || counted_ >= source_->rowCount();
    if (!complete && !slices_->isActive())
        slices_->start();
    return complete;
}

void GridSums::countSlice() {
    // About ten milliseconds of reading at a time.
    constexpr int kSliceRows = 20000;
    start();
    const int n = source_ ? source_->rowCount() : 0;
    // With 50000 rows the slices end at 20000, 40000 and 50000, and the third emits completed.
    countUpTo(std::min(n, counted_ + kSliceRows));
    if (counted_ >= n) {
        slices_->stop();
        emit completed();
    }
}

void GridSums::onRowsInserted(const QModelIndex& parent, int first, int last) {
    if (dirty_ || parent.isValid())
        return;
    const int count = last - first + 1;
    // Rows that arrive among the counted ones are counted now; further on,
    // they wait for the count to reach them.
    const bool counted = first <= counted_;
    for (Kept& k : kept_) {
        if (k.column < 0 || !counted)
            continue;
        k.raw.insert(first, count, 0);
        for (int r = first; r <= last; ++r) {
            qint64 raw = 0;
            cellRaw(source_->row(r).at(k.column), raw);
            k.raw[r] = raw;
            k.total += raw;
        }
    }
    if (counted)
        counted_ += count;
}

void GridSums::onRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last) {
    // Taken out of the sums while the rows are still there.
    if (dirty_ || parent.isValid())
        return;
    for (Kept& k : kept_) {
        // Rows not yet counted are in no total, so the loop stops at counted_.
        for (int r = first; r <= last && r < counted_ && r < k.raw.size(); ++r)
            k.total -= k.raw.at(r);
    }
}

void GridSums::onRowsRemoved(const QModelIndex& parent, int first, int last) {
    if (dirty_ || parent.isValid())
        return;
    // The rows' values are kept only for the rows counted.
    for (Kept& k : kept_) {
        const int end = std::min(last + 1, int(k.raw.size()));
        if (k.column >= 0 && first < end)
            k.raw.remove(first, end - first);
    }
    // Only the counted rows among those removed are taken off: with 10 counted and rows 8 to 12
    // removed, min(13, 10) - 8 is 2, leaving 8.
    counted_ -= std::max(0, std::min(last + 1, counted_) - first);
}

void GridSums::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
    if (dirty_ || !topLeft.isValid())
        return;
    for (Kept& k : kept_) {
        if (k.column < topLeft.column() || k.column > bottomRight.column())
            continue;
        // Rows beyond the counted ones are left out; they are read with their new values when the
        // count gets there.
        const int end = std::min(bottomRight.row() + 1, counted_);
        for (int r = topLeft.row(); r < end; ++r) {
            qint64 raw = 0;
            cellRaw(source_->row(r).at(k.column), raw);
            // Adds only the difference: a raw amount going from 300 to 500 raises the total by
            // 200.
            k.total += raw - k.raw.at(r);
            k.raw[r] = raw;
        }
    }
}

// Fails rather than wrapping round when the sum does not fit Money's 64 bits, and then leaves out
// as it was.
bool GridSums::toMoney(__int128 total, Money& out) {
    if (total > std::numeric_limits<qint64>::max() || total < std::numeric_limits<qint64>::min())
        return false;
    out = Money::fromRaw(qint64(total));
    return true;
}

bool GridSums::total(const QString& field, Money& out) const {
    finish();
    out = Money();
    const Kept* k = find(field);
    // A field that was never added gives zero and true; false means only that the sum is too
    // large.
    return !k || toMoney(k->total, out);
}

bool GridSums::total(const QString& field, const QList<int>& rows, Money& out) const {
    finish();
    out = Money();
    const Kept* k = find(field);
    if (!k || k->column < 0)
        return true;
    // Adds up the amounts kept per row, without reading the cells again. Row numbers outside the
    // list are passed over.
    __int128 sum = 0;
    for (int r : rows) {
        if (r >= 0 && r < k->raw.size())
            sum += k->raw.at(r);
    }
    return toMoney(sum, out);
}

} // namespace zm
