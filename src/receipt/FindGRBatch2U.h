#pragma once
// The Plant 1 batch picker: delivery orders of the report database's
// plant1_report not yet posted (recordsave empty), one row per dono, oldest
// mixing time first; the key handed back is the dono.

#include "receipt/BatchPicker.h"

namespace zm {

class TFindGRBatch2Form : public TBatchPickerForm {
    Q_OBJECT
public:
    explicit TFindGRBatch2Form(QWidget* parent = nullptr);
};

} // namespace zm
