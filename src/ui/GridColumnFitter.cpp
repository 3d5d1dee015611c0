// Column widths fitted to a bounded sample of the rows.

#include "GridColumnFitter.h"

#include "DataGrid.h"
#include "GridViewModel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <limits>

namespace zm {
namespace {

// Room around a cell's text: the item's margins and a little air.
constexpr int kTextPad = 16;

int captionWidth(const GridColumn& c, const QFont& base) {
    QFont f = base;
    f.setBold(c.boldHeader);
    // The header's own margins and sort arrow room.
    return QFontMetrics(f).horizontalAdvance(c.caption.isEmpty() ? c.field : c.caption) + 28;
}

// A text's width from its characters' own advances (a mark that sits on
// the letter before it adds none), kept per character in advances. Shaping
// joins and kerns characters but does not spread them, so the text is
// hardly ever wider; a text with characters outside the BMP gets no bound.
int advanceBound(const QFontMetrics& fm, const QString& text, QHash<char16_t, int>& advances) {
    int width = 0;
    for (const QChar c : text) {
        if (c.isSurrogate())
            return std::numeric_limits<int>::max();
        auto it = advances.constFind(c.unicode());
        if (it == advances.cend())
            it = advances.insert(c.unicode(), fm.horizontalAdvance(c));
        width += *it;
    }
    return width;
}

// The width of the widest of texts. Measuring a text means shaping it, which
// is slow: texts are taken widest bound first and measured only while their
// bound could still beat the widest measured, a handful of a column's
// hundreds of sampled cells.
int widestText(const QFontMetrics& fm, const QStringList& texts, QHash<char16_t, int>& advances) {
    QList<QPair<int, int>> bounds; // bound, index
    bounds.reserve(texts.size());
    for (int i = 0; i < texts.size(); ++i)
        bounds.append({advanceBound(fm, texts.at(i), advances), i});
    std::sort(bounds.begin(), bounds.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    int widest = 0;
    for (const auto& [bound, i] : std::as_const(bounds)) {
        if (bound <= widest)
            break;
        widest = qMax(widest, fm.horizontalAdvance(texts.at(i)));
    }
    return widest;
}

} // namespace

GridColumnFitter::GridColumnFitter(QTableView* view, const GridViewModel* grid)
    : view_(view), grid_(grid) {}

int GridColumnFitter::startWidth(const GridColumn& c, const QFont& captionFont) {
    return qMax(c.width, qMax(captionWidth(c, captionFont), 80));
}

void GridColumnFitter::fit(const QHash<QString, int>& userWidths, const QFont& captionFont) const {
    constexpr int kFitSample = DataGrid::kFitSample;
    constexpr int kColumnCap = DataGrid::kColumnCap;
    // The rows measured: all of a short list, a spread of a long one.
    const int n = grid_->rowCount();
    QList<int> sample;
    if (n <= kFitSample) {
        for (int r = 0; r < n; ++r)
            sample.append(r);
    } else {
        for (int k = 0; k < kFitSample; ++k)
            sample.append(int(qint64(n - 1) * k / (kFitSample - 1)));
    }
    QFont boldFont = view_->font();
    boldFont.setBold(true);
    const QFontMetrics plain(view_->font()), bold(boldFont);
    QHash<char16_t, int> plainAdvances, boldAdvances;
    QList<int> cut; // view columns whose widest text does not fit the cap
    int used = view_->isColumnHidden(GridViewModel::kTickColumn)
                   ? 0
                   : view_->columnWidth(GridViewModel::kTickColumn);
    for (int i = 0; i < grid_->gridColumnCount(); ++i) {
        const GridColumn& c = grid_->gridColumn(i);
        const int vc = i + 1;
        if (!c.visible)
            continue;
        if (userWidths.contains(c.field.toLower())) {
            used += view_->columnWidth(vc);
            continue;
        }
        QStringList texts;
        texts.reserve(sample.size());
        for (int r : std::as_const(sample))
            texts.append(grid_->text(r, i));
        const int widest = c.bold ? widestText(bold, texts, boldAdvances)
                                  : widestText(plain, texts, plainAdvances);
        const int content = widest > 0 ? widest + kTextPad : 0;
        const int w = qMax(startWidth(c, captionFont), qMin(content, kColumnCap));
        view_->setColumnWidth(vc, w);
        used += w;
        if (content > w)
            cut.append(vc);
    }
    // What room is left goes to the texts that are cut.
    const int room = view_->viewport()->width() - used;
    if (!cut.isEmpty() && room > 0) {
        for (int k = 0; k < cut.size(); ++k)
            view_->setColumnWidth(cut.at(k), view_->columnWidth(cut.at(k)) +
                                                 room / int(cut.size()) +
                                                 (k < room % cut.size() ? 1 : 0));
    }
}

} // namespace zm
