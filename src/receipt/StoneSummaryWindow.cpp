/*
 * Builds the purchase summary screen with the stone settings, adding nothing else.
 */
#include "receipt/StoneSummaryWindow.h"

namespace zm {

StoneSummaryWindow::StoneSummaryWindow(QWidget* parent)
    : PurchaseSummaryWindow(PurchaseSummaryKind::stone(), parent) {}

} // namespace zm
