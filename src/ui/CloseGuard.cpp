#include "ui/CloseGuard.h"

#include "ui/Dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QWidget>

namespace zm {

QString discardWorkQuestion(const QString& screenTitle) {
    return QStringLiteral("หน้าจอ \"%1\" มีรายการที่ยังไม่ได้บันทึก\n"
                          "ถ้าปิดตอนนี้ รายการเหล่านี้จะหายไป ต้องการปิดโดยไม่บันทึกหรือไม่")
        .arg(screenTitle.trimmed());
}

bool mayDiscardWork(const QWidget& screen) {
    const auto* work = dynamic_cast<const UnsavedWork*>(&screen);
    if (!work || !work->hasUnsavedWork())
        return true;
    return askYesNo(discardWorkQuestion(screen.windowTitle()));
}

bool acceptCloseOfWork(const QWidget& screen, QCloseEvent* event) {
    if (mayDiscardWork(screen))
        return true;
    event->ignore();
    return false;
}

bool closeScreensWithWork(const QWidget* except) {
    // Guarded pointers: a screen closed with its question may delete itself
    // (and screens it owns) before the loop reaches them.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != except && w->isVisible() && dynamic_cast<UnsavedWork*>(w))
            windows.append(w);
    for (const QPointer<QWidget>& w : windows) {
        if (!w || !w->isVisible())
            continue;
        if (!w->close())
            return false;
    }
    return true;
}

} // namespace zm
