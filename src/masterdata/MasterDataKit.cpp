#include "masterdata/MasterDataKit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QWidget>

#include <utility>

namespace zm {
namespace {

// Watches the window for its first show event. The window handles that event
// itself first (through its public QObject::event), so that a dialog is placed
// over its parent before it is centred on that screen; the filter then takes
// the event and goes.
class FirstShowCentring : public QObject {
public:
    FirstShowCentring(QWidget* window, std::function<void()> firstShown)
        : QObject(window), window_(window), firstShown_(std::move(firstShown)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::Show)
            return false;
        window_->removeEventFilter(this);
        static_cast<QObject*>(window_)->event(event);
        if (firstShown_)
            firstShown_();
        centreOnScreen(window_);
        deleteLater();
        return true;
    }

private:
    QWidget* window_;
    std::function<void()> firstShown_;
};

} // namespace

void centreOnScreen(QWidget* window) {
    QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void centreOnFirstShow(QWidget* window, std::function<void()> firstShown) {
    window->installEventFilter(new FirstShowCentring(window, std::move(firstShown)));
}

} // namespace zm
