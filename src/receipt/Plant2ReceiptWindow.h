#pragma once
// The goods receipt of sand and stone for Plant 2. Its batch records and its
// working table GRItems are in the plant database; its tabs are "ทรายหยาบ",
// "หิน 3/4" and "หิน 3/8".
//
// The ribbon opens it as a window of its own beside the main window
// (non-modal); closing it frees it.

#include "receipt/ReceiptWindow.h"

namespace zm {

class Plant2ReceiptWindow : public ReceiptWindow {
    Q_OBJECT
public:
    explicit Plant2ReceiptWindow(QWidget* parent = nullptr);

    static ReceiptPlantConfig plantConfig();
};

} // namespace zm
