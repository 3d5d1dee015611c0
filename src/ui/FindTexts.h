#pragma once
// A column's texts as the find box searches them: each row's shown text
// folded (as FindNeedle folds) and ended by a line break, which no typed
// text holds, one after the other in one block. A search reads that block
// only; the block is read from the rows once, possibly in slices.

#include "FindNeedle.h"

#include <QString>
#include <QVector>

#include <algorithm>

namespace zm {

class FindTexts {
public:
    bool isComplete() const { return complete_; }
    // Rows read so far.
    int rowsRead() const { return built_; }

    // Reads on up to untilRow of rowCount rows; appendRow(row, out) appends
    // the row's shown text, folded, to out.
    template <class AppendRow> void read(int rowCount, int untilRow, AppendRow&& appendRow) {
        if (complete_)
            return;
        const int end = std::min(untilRow, rowCount);
        if (start_.isEmpty())
            start_.reserve(rowCount + 1);
        start_.resize(built_);
        for (int r = built_; r < end; ++r) {
            start_.append(qint32(folded_.size()));
            appendRow(r, folded_);
            folded_.append(QLatin1Char('\n'));
        }
        built_ = std::max(built_, end);
        start_.append(qint32(folded_.size()));
        if (built_ >= rowCount) {
            complete_ = true;
            folded_.squeeze();
        }
    }

    // Marks (sets to 1) the rows read whose text contains needle. Safe to
    // call from several threads at once.
    void markRowsContaining(const FindNeedle& needle, QVector<char>& rows) const;

private:
    QString folded_;
    QVector<qint32> start_; // of each row read so far, and the end
    int built_ = 0;
    bool complete_ = false;
};

} // namespace zm
