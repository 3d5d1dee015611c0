#include "masterdata/MasterDataKit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zm {

GridColumn gridColumn(const QString& caption, const QString& field, int width) {
    GridColumn c;
    c.caption = caption;
    c.field = field;
    c.width = width;
    return c;
}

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

} // namespace zm
