/*
 * Lays out the ribbon as tab pages, groups and buttons, each level creating or adopting the next
 * as a child widget, so deleting the ribbon deletes them all. A button keeps its caption untouched
 * and derives the drawn form in displayText, which both sizeHint and paintEvent use so that the
 * space measured matches what is painted.
 */
#include "app/Ribbon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QVBoxLayout>

namespace zm {
namespace {

// Used for the icon itself and for the space sizeHint reserves, so the two stay equal.
constexpr int kIconSize = 32;
// The mark of a drop-down button, drawn after its caption.
const QString kDropMark = QStringLiteral(" \u25BE");

} // namespace

RibbonButton::RibbonButton(QWidget* parent) : QToolButton(parent) {
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(kIconSize, kIconSize));
    setAutoRaise(true);
    // The width stays at the size hint, while the height stretches so that all buttons fill their
    // group's row.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

QString RibbonButton::twoLineCaption(const QString& caption) {
    // The first space inside the caption breaks it: "รับวัตถุดิบ" over
    // "Plant 1", "พิมพ์" over "QR Code". Spaces at either end do not count.
    const QString text = caption.trimmed();
    const int space = text.indexOf(QLatin1Char(' '));
    if (space < 0)
        return text;
    // Only the first space breaks, and the rest is trimmed, so extra spaces at the break vanish:
    // "A  B C" becomes "A" over "B C".
    return text.left(space) + QLatin1Char('\n') + text.mid(space + 1).trimmed();
}

QString RibbonButton::displayText() const {
    QString t = twoLineCaption(text());
    if (menu())
        t += kDropMark;
    return t;
}

// With a font height of 16 and a one-line text 20 wide, the text area is 32 high, giving 32 + 32 +
// 12 = 76. The width is 32 + 12 = 44, raised to the minimum of 58. Polishing comes first because a
// style can change the font being measured.
QSize RibbonButton::sizeHint() const {
    ensurePolished();
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, displayText());
    // Two lines are always reserved, so single-line captions line up too.
    const int textHeight = qMax(text.height(), 2 * fontMetrics().height());
    const int w = qMax(kIconSize, text.width()) + 12;
    const int h = kIconSize + textHeight + 12;
    return QSize(qMax(w, 58), h);
}

void RibbonButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    opt.text = displayText();
    // The drop mark is part of the caption; the style's own arrow would
    // cover the text.
    opt.features &= ~(QStyleOptionToolButton::HasMenu | QStyleOptionToolButton::MenuButtonPopup);
    p.drawComplexControl(QStyle::CC_ToolButton, opt);
}

RibbonGroup::RibbonGroup(const QString& caption, QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
    row_ = new QHBoxLayout;
    row_->setContentsMargins(2, 2, 2, 0);
    row_->setSpacing(1);
    caption_ = new QLabel(caption, this);
    caption_->setObjectName(QStringLiteral("GroupCaption"));
    caption_->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    QPalette pal = caption_->palette();
    pal.setColor(QPalette::WindowText, QColor(0x55, 0x55, 0x55));
    caption_->setPalette(pal);
    // An unnamed group keeps the caption's line so the buttons line up.
    caption_->setMinimumHeight(caption_->fontMetrics().height());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(0);
    // The button row takes all spare height, which keeps the caption at the bottom edge.
    column->addLayout(row_, 1);
    column->addWidget(caption_);
}

QString RibbonGroup::caption() const {
    return caption_->text();
}

// Takes ownership of the button; buttons() returns them in the order added, which is also left to
// right.
void RibbonGroup::addButton(QToolButton* button) {
    button->setParent(this);
    row_->addWidget(button);
    buttons_.append(button);
}

RibbonPage::RibbonPage(QWidget* parent) : QWidget(parent) {
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(4, 2, 4, 2);
    layout_->setSpacing(0);
    // This trailing stretch must stay the last item: it pushes the groups to the left.
    layout_->addStretch(1);
}

// Inserting at count() - 1 lands just before the stretch. The first group goes to index 0; for the
// second, the line goes to 1 and the group to 2. Lines thus stand only between groups.
RibbonGroup* RibbonPage::addGroup(const QString& objectName, const QString& caption) {
    if (!groups_.isEmpty()) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        layout_->insertWidget(layout_->count() - 1, line);
    }
    auto* group = new RibbonGroup(caption, this);
    group->setObjectName(objectName);
    layout_->insertWidget(layout_->count() - 1, group);
    groups_.append(group);
    return group;
}

Ribbon::Ribbon(QWidget* parent) : QTabWidget(parent) {
    setDocumentMode(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

RibbonPage* Ribbon::addPage(const QString& objectName, const QString& caption) {
    auto* p = new RibbonPage(this);
    p->setObjectName(objectName);
    addTab(p, caption);
    return p;
}

// Gives null for an index out of range and for a tab that is not a RibbonPage.
RibbonPage* Ribbon::page(int index) const {
    return qobject_cast<RibbonPage*>(widget(index));
}

} // namespace zm
