#pragma once
// The sand purchase summary (SandForm, "ระบบดึงข้อมูลทราย"): the sand
// supplier's AP invoices of item 5550000003000 into sand_report. The screen
// itself is PurchaseSummaryWindow.

#include "receipt/PurchaseSummaryWindow.h"

namespace zm {

class SandSummaryWindow : public PurchaseSummaryWindow {
    Q_OBJECT
public:
    explicit SandSummaryWindow(QWidget* parent = nullptr);
};

} // namespace zm
