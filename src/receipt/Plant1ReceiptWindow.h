#pragma once
// The goods receipt of sand and stone for Plant 1. Its batch records
// (plant1_report) and its working table gritems are in the report database;
// its tabs are "ทรายหยาบ", "หิน 3/4" and "หิน 1".
//
// Opened like Plant2ReceiptWindow: non-modal, freed on closing.

#include "receipt/ReceiptWindow.h"

namespace zm {

class Plant1ReceiptWindow : public ReceiptWindow {
    Q_OBJECT
public:
    explicit Plant1ReceiptWindow(QWidget* parent = nullptr);

    static ReceiptPlantConfig plantConfig();
};

} // namespace zm
