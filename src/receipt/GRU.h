#pragma once
// TGRForm: the goods receipt of sand and stone for Plant 2. Its batch records
// and its working table GRItems are in the plant database; its tabs are
// "ทรายหยาบ", "หิน 3/4" and "หิน 3/8".
//
// The main window opens it as a window of its own beside it (non-modal);
// closing it frees it. openGRForm() is the guarded opening: a failure while
// creating or showing the screen is shown in an error box with its text.

#include "receipt/ReceiptForm.h"

namespace zm {

class TGRForm : public TReceiptForm {
    Q_OBJECT
public:
    explicit TGRForm(QWidget* parent = nullptr);

    static ReceiptPlantConfig plantConfig();
};

// Creates and shows a new TGRForm; nullptr (after an error box) when that fails.
TGRForm* openGRForm(QWidget* parent = nullptr);

} // namespace zm
