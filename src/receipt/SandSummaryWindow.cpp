/*
 * Fixes the shared purchase summary screen to the sand settings.
 */
#include "receipt/SandSummaryWindow.h"

namespace zm {

SandSummaryWindow::SandSummaryWindow(QWidget* parent)
    : PurchaseSummaryWindow(PurchaseSummaryKind::sand(), parent) {}

} // namespace zm
