/*
 * A frame with a bold title at its left and room for controls at its right. The constructor builds
 * the label and layout and sets a first colour; setColor() recolours frame and label together.
 */
#include "HeaderStrip.h"

#include <QHBoxLayout>
#include <QLabel>

namespace zm {

HeaderStrip::HeaderStrip(const QString& title, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("HeaderStrip"));
    setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);
    label_ = new QLabel(title, this);
    label_->setObjectName(QStringLiteral("HeaderTitle"));
    QFont f = label_->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    label_->setFont(f);

    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(10, 6, 10, 6);
    layout_->addWidget(label_);
    // The stretch takes the spare width, so widgets appended after it sit at the right end in the
    // order added.
    layout_->addStretch(1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Comes after label_ is made, because setColor() writes to the label's palette too.
    setColor(QColor(0x46, 0x82, 0xb4)); // steel blue
}

void HeaderStrip::setTitle(const QString& title) {
    label_->setText(title);
}

QString HeaderStrip::title() const {
    return label_->text();
}

void HeaderStrip::setColor(const QColor& color) {
    color_ = color;
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    // White on the dark bands, black on light ones, so the title stays readable.
    p.setColor(QPalette::WindowText, color.lightness() < 150 ? Qt::white : Qt::black);
    setPalette(p);
    label_->setPalette(p);
}

void HeaderStrip::addWidget(QWidget* widget) {
    layout_->addWidget(widget);
}

} // namespace zm
