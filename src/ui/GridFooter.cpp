// The footer's sums as texts, painted under their columns.

#include "GridFooter.h"

#include "GridFilterProxy.h"
#include "GridSums.h"
#include "GridViewModel.h"

#include "core/NumberFormat.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

namespace zm {

// Paints one cell per sum beneath its column, using the view's header for position and width.
// setSum registers the field with GridSums, and setSum and sumsChanged only mark the texts as out
// of date; compute works them out when a paint or a query needs them. A paint does so only once
// GridSums has counted all rows, whereas text and value make it finish counting at once. While a
// filter is set, the sums cover just the rows shown.
GridFooter::GridFooter(QWidget* parent, const GridViewModel* grid, const GridFilterProxy* proxy,
                       GridSums* sums, const QTableView* view)
    : QWidget(parent), grid_(grid), proxy_(proxy), kept_(sums), view_(view) {
    setObjectName(QStringLiteral("GridFooter"));
    // Qt then does not clear the background, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize GridFooter::sizeHint() const {
    return {100, fontMetrics().height() + 8};
}

void GridFooter::setSum(const QString& field, const QString& format, const QString& underField) {
    kept_->addField(field);
    Sum s;
    s.field = field;
    // Without underField the sum stands under its own column. Entries are told apart by this
    // column, ignoring case, so one field can be summed under several columns but each column
    // shows one sum.
    s.underField = underField.isEmpty() ? field : underField;
    s.format = format;
    auto existing = std::find_if(sums_.begin(), sums_.end(), [&s](const Sum& e) {
        return e.underField.compare(s.underField, Qt::CaseInsensitive) == 0;
    });
    if (existing != sums_.end())
        *existing = s;
    else
        sums_.append(s);
    dirty_ = true;
}

void GridFooter::sumsChanged() {
    dirty_ = true;
    // A hidden footer needs no update; it is painted when it is shown.
    if (isVisible())
        update();
}

void GridFooter::compute() const {
    if (!dirty_)
        return;
    dirty_ = false;
    const bool filtering = proxy_->isFiltering();
    // The row list is built only while filtering; otherwise the running total that GridSums keeps
    // is used.
    const QList<int> rows = filtering ? proxy_->shownRows() : QList<int>();
    for (const Sum& s : sums_) {
        Money total;
        const bool ok =
            filtering ? kept_->total(s.field, rows, total) : kept_->total(s.field, total);
        s.value = ok ? total : Money();
        // Beyond what a sum can hold.
        s.text = ok ? NumberFormat(s.format).format(total) : QStringLiteral("#");
    }
}

// Computes first, so the entry returned is up to date. The pointer goes into sums_ and is good
// only until setSum changes that list.
const GridFooter::Sum* GridFooter::sumOf(const QString& field) const {
    compute();
    for (const Sum& s : sums_) {
        if (s.field.compare(field, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

QString GridFooter::text(const QString& field) const {
    const Sum* s = sumOf(field);
    return s ? s->text : QString();
}

Money GridFooter::value(const QString& field) const {
    const Sum* s = sumOf(field);
    return s ? s->value : Money();
}

void GridFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window).darker(104));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    // A fresh load of many rows is still being counted: the footer says
    // so rather than holding up the first paint.
    const bool counted = kept_->isComplete();
    if (counted)
        compute();
    const QHeaderView* header = view_->horizontalHeader();
    // view_->x() and x() are both relative to a parent, so this needs the view and the footer to
    // have the same one. With both at 0 and a viewport starting at 40, a section at 100 is drawn
    // at 140.
    const int offset = view_->x() + view_->viewport()->x() - x();
    const int right = view_->x() + view_->viewport()->geometry().right() - x();
    for (const Sum& s : sums_) {
        const int col = grid_->columnOfField(s.underField);
        if (col < 0)
            continue;
        // The view has one more column in front of the grid's own, so grid column 0 is section 1.
        const int vc = col + 1;
        if (header->isSectionHidden(vc))
            continue;
        QRect cell(offset + header->sectionViewportPosition(vc), 2, header->sectionSize(vc),
                   height() - 4);
        // Cuts off what is scrolled out of the viewport. right is the last pixel inside, hence the
        // + 1: from 40 to 339 is 300 pixels.
        cell = cell.intersected(QRect(offset, 0, right - offset + 1, height()));
        if (cell.isEmpty())
            continue;
        p.setPen(palette().color(QPalette::Mid));
        // drawRect's outline reaches one pixel further than the rectangle's size, so it is made
        // smaller to stay within the cell.
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::WindowText));
        // Sums are numbers: to the right unless the column says otherwise.
        Qt::Alignment a = grid_->gridColumn(col).alignment & Qt::AlignHorizontal_Mask;
        if (!a)
            a = Qt::AlignRight;
        a |= Qt::AlignVCenter;
        p.drawText(cell.adjusted(4, 0, -4, 0), int(a), counted ? s.text : QStringLiteral("…"));
    }
}

} // namespace zm
