/*
 * Passes a rejection on to QDialog only when mayDiscardWork agrees.
 */
#include "ui/UnsavedWorkDialog.h"

namespace zm {

void UnsavedWorkDialog::reject() {
    if (!mayDiscardWork(*this))
        return;
    QDialog::reject();
}

} // namespace zm
