/*
 * Sets up the shared purchase summary form for stone purchases.
 */
#include "receipt/StoneU.h"

namespace zm {

TStoneForm::TStoneForm(QWidget* parent)
    : TPurchaseSummaryForm(PurchaseSummaryKind::stone(), parent) {}

} // namespace zm
