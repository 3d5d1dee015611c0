#include "ui/WaitNotice.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace zm {
namespace {

// The window the user is looking at: the active one, else the topmost
// visible window of the program.
QWidget* noticeHost() {
    if (QWidget* w = QApplication::activeWindow())
        return w;
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QWidget* w = *it;
        if (w->isVisible() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip))
            return w;
    }
    return nullptr;
}

} // namespace

WaitNotice::WaitNotice(const QString& text) {
    QWidget* host = noticeHost();
    if (!host)
        return;
    auto* label = new QLabel(text, host);
    label_ = label;
    label->setObjectName(QStringLiteral("WaitNotice"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    label->setFrameShape(QFrame::Box);
    label->setMargin(16);
    label->setStyleSheet(QStringLiteral(
        "QLabel#WaitNotice { background: #fff8dc; color: #000; border: 2px solid #b8860b; }"));
    const int width = qMin(host->width() - 20, 520);
    label->setFixedWidth(qMax(width, 200));
    label->adjustSize();
    label->move((host->width() - label->width()) / 2, (host->height() - label->height()) / 2);
    label->show();
    label->raise();
    // Painted now: the wait that follows runs no event loop.
    label->repaint();
}

QLabel* WaitNotice::label() const {
    return label_.data();
}

WaitNotice::~WaitNotice() {
    if (!label_)
        return;
    QWidget* host = label_->parentWidget();
    delete label_.data();
    // What the notice covered is painted again at once, for the same reason.
    if (host)
        host->repaint();
}

} // namespace zm
