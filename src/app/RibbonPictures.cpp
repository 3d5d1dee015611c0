/*
 * Draws the ribbon's icons with vector shapes on a grid of 32 by 32 units, y growing downwards.
 * ribbonIcon asks render for several pixel sizes, render scales the painter to the grid, and draw
 * picks the shapes for the picture. The painter's pen and brush are shared state: helpers leave
 * theirs set, so each step must set what it needs or knowingly rely on what came before. Later
 * shapes cover earlier ones, which makes the drawing order part of each picture.
 */
#include "app/RibbonPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace zm {
namespace {

const QColor kOutline(0x2b, 0x2b, 0x2b);

// The width is in grid units and scales with the picture: 1.4 becomes 0.7 pixels at size 16 and
// 2.8 at size 64.
QPen outline(qreal w = 1.4) {
    return QPen(kOutline, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// r bounds the whole box including its depth d, 28% of the width. For a width of 14, d is 3.92 and
// the front face is 10.08 wide. Top and side are slanted faces in a lighter and a darker shade of
// the front colour.
void box(QPainter& p, const QRectF& r, const QColor& front) {
    const qreal d = r.width() * 0.28;
    p.setPen(outline());
    QPolygonF top{{r.left(), r.top() + d},
                  {r.left() + d, r.top()},
                  {r.right(), r.top()},
                  {r.right() - d, r.top() + d}};
    QPolygonF side{{r.right() - d, r.top() + d},
                   {r.right(), r.top()},
                   {r.right(), r.bottom() - d},
                   {r.right() - d, r.bottom()}};
    p.setBrush(front.lighter(125));
    p.drawPolygon(top);
    p.setBrush(front.darker(125));
    p.drawPolygon(side);
    p.setBrush(front);
    p.drawRect(QRectF(r.left(), r.top() + d, r.width() - d, r.height() - d));
}

// size is the full height from top down. The head spans 0.02 to 0.42 of it and the body starts at
// 0.45, leaving a small gap. The control points at the body's upper corners round the shoulders.
// At size 22 the head's radius is 4.4 and the body is about 15.8 wide.
void person(QPainter& p, qreal cx, qreal top, qreal size, const QColor& c) {
    p.setPen(outline());
    p.setBrush(QColor(0xf6, 0xd2, 0xb0));
    p.drawEllipse(QPointF(cx, top + size * 0.22), size * 0.2, size * 0.2);
    p.setBrush(c);
    QPainterPath body;
    body.moveTo(cx - size * 0.36, top + size);
    body.quadTo(cx - size * 0.36, top + size * 0.45, cx, top + size * 0.45);
    body.quadTo(cx + size * 0.36, top + size * 0.45, cx + size * 0.36, top + size);
    body.closeSubpath();
    p.drawPath(body);
}

void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c) {
    p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    // The line runs from the tip back to the start, so both barbs begin at the tip. For an arrow
    // pointing right its angle is 180 degrees, and the barbs lie at 215 and 145. The two points
    // must differ to give a direction.
    const QLineF l(to, from);
    QLineF a = l;
    a.setLength(6);
    a.setAngle(l.angle() + 35);
    QLineF b = l;
    b.setLength(6);
    b.setAngle(l.angle() - 35);
    p.drawLine(a);
    p.drawLine(b);
}

// Fixed in place across the full grid, with its peak at (16, 10). Callers place their dots, stones
// and arrows by these coordinates.
void heap(QPainter& p, const QColor& c) {
    p.setPen(outline());
    p.setBrush(c);
    QPainterPath h;
    h.moveTo(2, 28);
    h.quadTo(9, 12, 16, 10);
    h.quadTo(23, 12, 30, 28);
    h.closeSubpath();
    p.drawPath(h);
}

void truck(QPainter& p) {
    p.setPen(outline());
    p.setBrush(QColor(0xe0, 0x8a, 0x00));
    p.drawRect(QRectF(2, 9, 18, 13));
    p.setBrush(QColor(0x1f, 0x6f, 0xb2));
    QPainterPath cab;
    cab.moveTo(20, 22);
    cab.lineTo(20, 12);
    cab.lineTo(26, 12);
    cab.lineTo(30, 17);
    cab.lineTo(30, 22);
    cab.closeSubpath();
    p.drawPath(cab);
    p.setBrush(QColor(0xcf, 0xe8, 0xff));
    p.drawRect(QRectF(22, 14, 4, 3));
    p.setBrush(QColor(0x22, 0x22, 0x22));
    // The wheels reach from 20.8 to 27.2, over the lower edge of body and cab at 22, so they are
    // drawn after both.
    for (qreal x : {7.0, 15.0, 25.0})
        p.drawEllipse(QPointF(x, 24), 3.2, 3.2);
    // The load: sand and stones on the body.
    p.setBrush(QColor(0xd8, 0xb2, 0x6a));
    // Centred on the body's upper edge at 9, so half of each pile rises above it and the other
    // half hides the edge.
    p.drawEllipse(QPointF(8, 9), 4, 2.5);
    p.drawEllipse(QPointF(14, 9), 4, 2.5);
    arrow(p, QPointF(9, 30.5), QPointF(24, 30.5), QColor(0x2e, 0x9d, 0x3a));
}

// There is no default case: a picture without a case of its own draws nothing and leaves the icon
// transparent.
void draw(QPainter& p, RibbonPicture picture) {
    switch (picture) {
    case RibbonPicture::Products:
        // The boxes overlap by 2 units, so the order counts: the right one covers part of the left
        // one's side, and the upper one stands over both.
        box(p, QRectF(3, 14, 14, 14), QColor(0xc8, 0x92, 0x4e));
        box(p, QRectF(15, 14, 14, 14), QColor(0xc8, 0x92, 0x4e));
        box(p, QRectF(9, 2, 14, 14), QColor(0xd9, 0xa6, 0x60));
        break;
    case RibbonPicture::Users:
        // The smaller figure is drawn first and is partly covered by the larger one in front.
        person(p, 21, 5, 22, QColor(0x6c, 0x8e, 0xbf));
        person(p, 12, 8, 23, QColor(0x1f, 0x6f, 0xb2));
        break;
    case RibbonPicture::SendMaterials:
        heap(p, QColor(0xe6, 0xc2, 0x7a));
        // The pen left by heap is still active and outlines these stones.
        p.setBrush(QColor(0x9a, 0x9a, 0x9a));
        p.drawEllipse(QPointF(10, 24), 3, 2.5);
        p.drawEllipse(QPointF(17, 25), 3, 2.5);
        arrow(p, QPointF(24, 16), QPointF(24, 2), QColor(0x2e, 0x9d, 0x3a));
        break;
    case RibbonPicture::Sand: {
        heap(p, QColor(0xe6, 0xc2, 0x7a));
        // The dots have a radius of 1, so a 1.4 wide outline would swamp their colour.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xa8, 0x7b, 0x34));
        const QPointF dots[] = {{10, 22}, {14, 18}, {18, 23}, {22, 20},
                                {16, 26}, {8, 26},  {24, 25}};
        for (QPointF d : dots)
            p.drawEllipse(d, 1, 1);
        break;
    }
    case RibbonPicture::Stone: {
        p.setPen(outline());
        const struct {
            QPointF c;
            qreal rx, ry;
            QColor col;
        } stones[] = {{{9, 24}, 7, 5, QColor(0x8d, 0x8d, 0x8d)},
                      {{22, 24}, 7, 5, QColor(0x7a, 0x7f, 0x86)},
                      {{15, 16}, 7, 5, QColor(0xa6, 0xa6, 0xa6)},
                      {{16, 28}, 5, 3, QColor(0x6b, 0x6b, 0x6b)}};
        // Array order is stacking order: the small stone at the bottom comes last and lies in
        // front.
        for (const auto& s : stones) {
            p.setBrush(s.col);
            p.drawEllipse(s.c, s.rx, s.ry);
        }
        break;
    }
    case RibbonPicture::Formula: {
        p.setPen(outline());
        QPainterPath flask;
        flask.moveTo(12, 3);
        flask.lineTo(20, 3);
        flask.lineTo(20, 12);
        flask.lineTo(28, 27);
        flask.quadTo(29, 30, 26, 30);
        flask.lineTo(6, 30);
        flask.quadTo(3, 30, 4, 27);
        flask.lineTo(12, 12);
        flask.closeSubpath();
        p.setBrush(QColor(0xee, 0xf6, 0xff));
        p.drawPath(flask);
        QPainterPath liquid;
        // The surface at y = 20 ends just inside the sloping walls, which are at about 7.7 and
        // 24.3 there. From y = 27 down, the path repeats the flask's rounded bottom, so a change
        // to one outline needs the same change in the other.
        liquid.moveTo(8.5, 20);
        liquid.lineTo(23.5, 20);
        liquid.lineTo(28, 27);
        liquid.quadTo(29, 30, 26, 30);
        liquid.lineTo(6, 30);
        liquid.quadTo(3, 30, 4, 27);
        liquid.closeSubpath();
        p.setBrush(QColor(0x3c, 0xb3, 0x71));
        p.drawPath(liquid);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(13, 25), 1.5, 1.5);
        p.drawEllipse(QPointF(19, 23), 1.2, 1.2);
        break;
    }
    case RibbonPicture::Plan: {
        p.setPen(outline());
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(3, 5, 26, 24), 2, 2);
        p.setBrush(QColor(0xd6, 0x3b, 0x3b));
        p.drawRect(QRectF(3, 5, 26, 6));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x55, 0x55, 0x55));
        // Cells are 6 apart across and 5 down. The last one covers x 24 to 27.5 and y 24 to 27,
        // inside the page that ends at 29.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                p.drawRect(QRectF(6 + c * 6, 14 + r * 5, 3.5, 3));
        p.setBrush(QColor(0x2e, 0x9d, 0x3a));
        // Repaints the cell at column 1, row 1 counted from zero: 6 + 6 = 12 and 14 + 5 = 19.
        p.drawRect(QRectF(12, 19, 3.5, 3));
        p.setPen(outline(2));
        p.drawLine(QPointF(10, 2), QPointF(10, 7));
        p.drawLine(QPointF(22, 2), QPointF(22, 7));
        break;
    }
    case RibbonPicture::QrCode: {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2, 2, 28, 28));
        p.setBrush(Qt::black);
        // Three nested squares of 9, 6 and 3 units leave a black ring 1.5 wide around a white one.
        // The brush ends up black, which the loose cells drawn afterwards rely on.
        auto finder = [&](qreal x, qreal y) {
            p.setBrush(Qt::black);
            p.drawRect(QRectF(x, y, 9, 9));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(x + 1.5, y + 1.5, 6, 6));
            p.setBrush(Qt::black);
            p.drawRect(QRectF(x + 3, y + 3, 3, 3));
        };
        // Offsets 3 and 20 put each 9-unit mark 1 unit from the white square's edge, since 20 + 9
        // = 29 of 30. The lower right corner has no such mark, as in a real QR code.
        finder(3, 3);
        finder(20, 3);
        finder(3, 20);
        const int cells[][2] = {{14, 4},  {16, 7},  {14, 10}, {18, 12}, {22, 14}, {26, 16},
                                {14, 16}, {17, 19}, {20, 22}, {24, 20}, {26, 25}, {14, 24},
                                {18, 26}, {22, 27}, {4, 14},  {8, 16},  {11, 13}};
        for (const auto& c : cells)
            p.drawRect(QRectF(c[0], c[1], 2.5, 2.5));
        p.setPen(outline(1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2, 2, 28, 28));
        break;
    }
    case RibbonPicture::UsageChart: {
        p.setPen(outline());
        const struct {
            qreal x, h;
            QColor c;
        } bars[] = {{5, 12, QColor(0xe6, 0xc2, 0x7a)},
                    {12, 20, QColor(0x8d, 0x8d, 0x8d)},
                    {19, 9, QColor(0x6c, 0x8e, 0xbf)},
                    {26, 16, QColor(0x3c, 0xb3, 0x71)}};
        // x is a bar's centre and h its height above the base at 28. A height of 20 gives a bar
        // from y = 8 to 28. Centres 7 apart with bars 5 wide leave gaps of 2.
        for (const auto& b : bars) {
            p.setBrush(b.c);
            p.drawRect(QRectF(b.x - 2.5, 28 - b.h, 5, b.h));
        }
        p.drawLine(QPointF(2, 28.5), QPointF(30, 28.5));
        break;
    }
    case RibbonPicture::OrderGoods: {
        p.setPen(outline(1.8));
        // Without this, the open path of the cart's frame would be filled as if it were closed.
        p.setBrush(Qt::NoBrush);
        QPainterPath cart;
        cart.moveTo(2, 5);
        cart.lineTo(7, 5);
        cart.lineTo(11, 21);
        cart.lineTo(26, 21);
        p.drawPath(cart);
        p.setBrush(QColor(0x1f, 0x6f, 0xb2));
        p.setPen(outline());
        QPolygonF basket{{8, 9}, {29, 9}, {26, 18}, {10.5, 18}};
        p.drawPolygon(basket);
        p.setBrush(QColor(0x22, 0x22, 0x22));
        p.drawEllipse(QPointF(13, 26), 2.6, 2.6);
        p.drawEllipse(QPointF(24, 26), 2.6, 2.6);
        // Drawn last, so that its lower end at y = 11 covers the basket's rim at 9.
        box(p, QRectF(13, 2, 9, 9), QColor(0xc8, 0x92, 0x4e));
        break;
    }
    case RibbonPicture::ConfirmOrder: {
        p.setPen(outline());
        p.setBrush(Qt::white);
        QPainterPath doc;
        doc.moveTo(5, 2);
        doc.lineTo(20, 2);
        doc.lineTo(26, 8);
        doc.lineTo(26, 30);
        doc.lineTo(5, 30);
        doc.closeSubpath();
        p.drawPath(doc);
        p.setPen(QPen(QColor(0x88, 0x88, 0x88), 1.2));
        // Lines at 9, 12 and 15 stop just above the round badge, whose top is at 24 - 8 = 16.
        for (int y = 9; y <= 15; y += 3)
            p.drawLine(QPointF(8, y), QPointF(22, y));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2e, 0x9d, 0x3a));
        p.drawEllipse(QPointF(22, 24), 8, 8);
        p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF{{18, 24}, {21, 27}, {26, 21}});
        break;
    }
    case RibbonPicture::Receipt:
        truck(p);
        break;
    case RibbonPicture::BatchBrowser: {
        p.setPen(outline());
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2, 4, 28, 24));
        p.setBrush(QColor(0x1f, 0x6f, 0xb2));
        p.drawRect(QRectF(2, 4, 28, 6));
        p.setPen(QPen(QColor(0x88, 0x88, 0x88), 1));
        for (int y = 16; y <= 22; y += 6)
            p.drawLine(QPointF(2, y), QPointF(30, y));
        p.drawLine(QPointF(11, 10), QPointF(11, 28));
        p.drawLine(QPointF(21, 10), QPointF(21, 28));
        // The grey grid lines run right up to the border, so the frame is drawn again over their
        // ends, without a brush so that the table stays visible.
        p.setPen(outline());
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2, 4, 28, 24));
        break;
    }
    case RibbonPicture::Issue:
        box(p, QRectF(2, 10, 18, 18), QColor(0xc8, 0x92, 0x4e));
        arrow(p, QPointF(14, 8), QPointF(29, 8), QColor(0xd6, 0x3b, 0x3b));
        arrow(p, QPointF(22, 19), QPointF(30, 19), QColor(0xd6, 0x3b, 0x3b));
        break;
    }
}

// Each size is drawn anew and not resampled, so edges stay sharp. The pixmap must be cleared first
// because its initial content is undefined. Dividing by 32.0 keeps the fraction: 48 gives a factor
// of 1.5, where integer division would give 1.
QPixmap render(RibbonPicture picture, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    draw(p, picture);
    return pm;
}

} // namespace

// Buttons show the icon at 32; the larger sizes let Qt pick a sharp picture on high-density
// screens. The pictures are drawn on each call, and pixmaps need the application object to exist
// already.
QIcon ribbonIcon(RibbonPicture picture) {
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addPixmap(render(picture, size));
    return icon;
}

} // namespace zm
