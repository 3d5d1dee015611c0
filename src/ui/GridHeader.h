#pragma once
// The grid's column header (internal to the grid): the tick column's
// section carries the tick-all box.

#include <QHeaderView>

namespace zm {

class GridHeader final : public QHeaderView {
public:
    explicit GridHeader(QWidget* parent);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override;
};

} // namespace zm
