#pragma once
// The stone 3/4 purchase summary (StoneForm, "ระบบดึงข้อมูลหิน"): the
// stone supplier's AP invoices of item 5550000003001 into stone_report. The
// screen itself is PurchaseSummaryWindow.

#include "receipt/PurchaseSummaryWindow.h"

namespace zm {

class StoneSummaryWindow : public PurchaseSummaryWindow {
    Q_OBJECT
public:
    explicit StoneSummaryWindow(QWidget* parent = nullptr);
};

} // namespace zm
