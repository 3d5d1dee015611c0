#pragma once
// The stone 3/4 purchase summary (StoneForm, "ระบบดึงข้อมูลหิน"): the
// stone supplier's AP invoices of item 5550000003001 into stone_report. The
// screen itself is the purchase summary of SandU.h.

#include "receipt/SandU.h"

namespace zm {

class TStoneForm : public TPurchaseSummaryForm {
    Q_OBJECT
public:
    explicit TStoneForm(QWidget* parent = nullptr);
};

} // namespace zm
