#include "QrCode.h"

#include <QPainter>
#include <QPainterPath>

#include <qrencode.h>

#include <cerrno>
#include <memory>

namespace zm::qr {

bool encodeQr(const QByteArray& utf8Text, QrSymbol& symbol, QString* error) {
    if (utf8Text.isEmpty()) {
        if (error)
            *error = QStringLiteral("ไม่มีข้อความสำหรับ QR Code");
        return false;
    }
    errno = 0;
    // A text with a NUL byte cannot go through the C-string call (which also
    // chooses the modes); it is encoded as 8-bit data whole.
    QRcode* code =
        utf8Text.contains('\0')
            ? QRcode_encodeData(int(utf8Text.size()),
                                reinterpret_cast<const unsigned char*>(utf8Text.constData()), 0,
                                QR_ECLEVEL_L)
            : QRcode_encodeString(utf8Text.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
    if (!code) {
        if (error)
            *error = errno == ERANGE ? QStringLiteral("ข้อความยาวเกินกว่าที่ QR Code จะเก็บได้ (%1 ไบต์)")
                                           .arg(utf8Text.size())
                                     : QStringLiteral("สร้าง QR Code ไม่ได้");
        return false;
    }
    std::unique_ptr<QRcode, void (*)(QRcode*)> owner(code, QRcode_free);
    symbol.width = code->width;
    symbol.version = code->version;
    symbol.dark.resize(code->width * code->width);
    for (int i = 0; i < symbol.dark.size(); ++i)
        symbol.dark[i] = code->data[i] & 1;
    return true;
}

bool paintQr(QPainter& painter, const QRectF& target, const QByteArray& utf8Text, QString* error) {
    QrSymbol s;
    if (!encodeQr(utf8Text, s, error))
        return false;
    const double mx = target.width() / s.width, my = target.height() / s.width;
    // One path of the dark runs of every row: module edges computed from the
    // target, so neighbouring modules meet without gaps or overlaps.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int y = 0; y < s.width; ++y) {
        const double top = target.top() + y * my, bottom = target.top() + (y + 1) * my;
        for (int x = 0; x < s.width;) {
            if (!s.isDark(x, y)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < s.width && s.isDark(end, y))
                ++end;
            path.addRect(QRectF(QPointF(target.left() + x * mx, top),
                                QPointF(target.left() + end * mx, bottom)));
            x = end;
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(path.simplified());
    painter.restore();
    return true;
}

} // namespace zm::qr
