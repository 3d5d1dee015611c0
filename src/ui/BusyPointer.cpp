#include "BusyPointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace zm {
namespace {
bool busy = false;
}

void BusyPointer::set() {
    if (busy) return;
    busy = true;
    if (qGuiApp) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void BusyPointer::reset() {
    if (!busy) return;
    busy = false;
    if (qGuiApp) {
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    }
}

bool BusyPointer::isBusy() { return busy; }

BusyPointerPause::BusyPointerPause() : wasBusy_(BusyPointer::isBusy()) { BusyPointer::reset(); }

BusyPointerPause::~BusyPointerPause() {
    if (wasBusy_) BusyPointer::set();
}

} // namespace zm
