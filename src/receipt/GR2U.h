#pragma once
// TGR2Form: the goods receipt of sand and stone for Plant 1. Its batch
// records (plant1_report) and its working table gritems are in the report
// database; its tabs are "ทรายหยาบ", "หิน 3/4" and "หิน 1".
//
// Opened like TGRForm: non-modal, freed on closing; openGR2Form() is the
// guarded opening.

#include "receipt/ReceiptForm.h"

namespace zm {

class TGR2Form : public TReceiptForm {
    Q_OBJECT
public:
    explicit TGR2Form(QWidget* parent = nullptr);

    static ReceiptPlantConfig plantConfig();

    // The Plant 1 names of the shared flag and docket list.
    bool& StoneComplete_2 = StoneComplete;
    QString& DoNo = BatchID;
};

// Creates and shows a new TGR2Form; nullptr (after an error box) when that fails.
TGR2Form* openGR2Form(QWidget* parent = nullptr);

} // namespace zm
