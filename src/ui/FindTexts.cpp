// A column's folded texts for the find box, and the search through them.

#include "FindTexts.h"

namespace zm {

void FindTexts::markRowsContaining(const FindNeedle& needle, QVector<char>& rows) const {
    const QStringView all(folded_);
    const int n = int(start_.size()) - 1;
    int row = 0;
    qsizetype from = 0;
    while (row < n) {
        const qsizetype hit = all.indexOf(needle.folded(), from);
        if (hit < 0)
            break;
        while (row + 1 < n && start_.at(row + 1) <= hit)
            ++row;
        if (row < rows.size())
            rows[row] = 1;
        ++row;
        from = row < n ? start_.at(row) : all.size();
    }
}

} // namespace zm
