// The grid's column header with the tick-all box.

#include "GridHeader.h"

#include "GridViewModel.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace zm {

// Draws the normal header sections and then a check box over the tick column's section. The box's
// state is read from the model's header data at each paint, so the header stores none itself.
GridHeader::GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logical) const {
    painter->save();
    QHeaderView::paintSection(painter, rect, logical);
    // Drops any painter settings the base class left behind before the box is drawn.
    painter->restore();
    if (logical != GridViewModel::kTickColumn || !model())
        return;
    const int state = model()->headerData(logical, Qt::Horizontal, Qt::CheckStateRole).toInt();
    QStyleOptionButton opt;
    opt.initFrom(this);
    const int w = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    const int h = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    // Centres the box: one of 16 pixels in a section 30 wide starts 7 pixels in.
    opt.rect = QRect(rect.x() + (rect.width() - w) / 2, rect.y() + (rect.height() - h) / 2, w, h);
    opt.state = QStyle::State_Enabled;
    opt.state |= state == Qt::Checked            ? QStyle::State_On
                 : state == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                 : QStyle::State_Off;
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, painter, this);
}

} // namespace zm
