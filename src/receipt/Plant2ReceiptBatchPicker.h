#pragma once
// The Plant 2 batch picker: dockets of the plant database's BatchRecords not
// yet posted (RecordSave empty), one row per DocketID, DocketNum, MixDesign
// and Batch_Date, newest first; the key handed back is the DocketID.

#include "receipt/ReceiptBatchPicker.h"

namespace zm {

class Plant2ReceiptBatchPicker : public ReceiptBatchPicker {
    Q_OBJECT
public:
    explicit Plant2ReceiptBatchPicker(QWidget* parent = nullptr);
};

} // namespace zm
