#pragma once
// QR codes from libqrencode: error-correction level L, the encoding mode
// chosen from the text (numeric, alphanumeric or 8-bit), no quiet zone and no
// human-readable text. The symbol fills the target exactly, so it prints at
// the size the label asks for; the label's white border is its quiet zone.

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QVector>

class QPainter;

namespace zm::qr {

// The modules of one symbol, row by row.
struct QrSymbol {
    int width = 0; // modules on a side
    int version = 0;
    QVector<bool> dark;
    bool isDark(int x, int y) const { return dark.at(y * width + x); }
};

// Encodes utf8Text; false with a text in *error when it is empty or too
// long for a QR code.
bool encodeQr(const QByteArray& utf8Text, QrSymbol& symbol, QString* error = nullptr);

// Paints the symbol of utf8Text filling target, given in the painter's
// coordinates (device pixels in the report layer's painted items). Paints
// nothing and returns false with a text in *error when the text cannot be
// encoded.
bool paintQr(QPainter& painter, const QRectF& target, const QByteArray& utf8Text,
             QString* error = nullptr);

} // namespace zm::qr
