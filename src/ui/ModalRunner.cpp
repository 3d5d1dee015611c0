/*
 * Runs a dialog through the installed handler if there is one, otherwise through exec() with a
 * BusyPointerPause held until the dialog closes.
 */
#include "ModalRunner.h"

#include "BusyPointer.h"

#include <QDialog>

namespace zm {
namespace {
ModalHandler handler;
}

int runModal(QDialog& dlg) {
    if (handler) {
        dlg.setModal(true);
        dlg.show();
        const ModalHandler h = handler; // the handler may open nested dialogs
        const int result = h(dlg);
        dlg.hide();
        return result;
    }
    BusyPointerPause pause;
    return dlg.exec();
}

void setModalHandler(ModalHandler h) { handler = std::move(h); }

} // namespace zm
