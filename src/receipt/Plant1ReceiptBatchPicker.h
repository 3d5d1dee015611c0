#pragma once
// The Plant 1 batch picker: delivery orders of the report database's
// plant1_report not yet posted (recordsave empty), one row per dono, oldest
// mixing time first; the key handed back is the dono.

#include "receipt/ReceiptBatchPicker.h"

namespace zm {

class Plant1ReceiptBatchPicker : public ReceiptBatchPicker {
    Q_OBJECT
public:
    explicit Plant1ReceiptBatchPicker(QWidget* parent = nullptr);
};

} // namespace zm
