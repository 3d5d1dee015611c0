#include "data/CompanyPicture.h"

#include "data/Settings.h"

#include <QFont>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace zm {

QImage companyPicture() {
    const Installation installation = Installation::load();
    if (!installation.companyLogo.isEmpty()) {
        QImageReader reader(installation.companyLogo);
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (!image.isNull())
            return image;
    }
    return builtInCompanyPicture(installation.companyName);
}

QImage builtInCompanyPicture(const QString& companyName) {
    // Drawn at print resolution (about 300 dpi for a 30 x 20 mm box), so it
    // stays sharp on paper and in the PDF.
    QImage image(360, 240, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QColor steel(31, 78, 121);
    const QColor concrete(150, 150, 150);

    // The truck's mixer drum, tilted as it sits on the chassis.
    p.save();
    p.translate(120, 95);
    p.rotate(-14);
    QPainterPath drum;
    drum.moveTo(-95, -40);
    drum.cubicTo(-30, -62, 55, -52, 92, -18);
    drum.lineTo(92, 18);
    drum.cubicTo(55, 52, -30, 62, -95, 40);
    drum.closeSubpath();
    p.setPen(QPen(steel, 8));
    p.setBrush(concrete);
    p.drawPath(drum);
    p.setPen(QPen(steel, 6));
    for (int x = -60; x <= 60; x += 40)
        p.drawLine(QPointF(x - 12, -44), QPointF(x + 12, 44));
    p.restore();

    // Chassis, cab and wheels.
    p.setPen(Qt::NoPen);
    p.setBrush(steel);
    p.drawRoundedRect(QRectF(20, 150, 250, 18), 4, 4);
    p.drawRoundedRect(QRectF(250, 92, 70, 76), 10, 10);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(266, 104, 40, 26), 4, 4);
    for (double x : {70.0, 130.0, 285.0}) {
        p.setBrush(steel);
        p.drawEllipse(QPointF(x, 176), 20, 20);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(x, 176), 7, 7);
    }

    // The initials and the name beneath.
    QFont initials(QStringLiteral("DejaVu Sans"));
    initials.setPixelSize(44);
    initials.setBold(true);
    p.setFont(initials);
    p.setPen(steel);
    p.drawText(QRectF(200, 10, 160, 60), Qt::AlignCenter, QStringLiteral("ZM"));
    if (!companyName.isEmpty()) {
        QFont name(QStringLiteral("AngsanaUPC"));
        name.setPixelSize(34);
        name.setBold(true);
        p.setFont(name);
        p.drawText(QRectF(0, 198, 360, 42), Qt::AlignCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(companyName, Qt::ElideRight, 360));
    }
    return image;
}

} // namespace zm
