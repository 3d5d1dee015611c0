#pragma once
// The customer picker of plan lines ("ค้นหารหัสลูกหนี้"): the ERP's customers,
// without those marked "(ยกเลิก)" (cancelled) or "(ไม่ใช้)" (not in use) in
// their names. The chosen customer goes to choice (code and
// name).

#include "PlanPicker.h"

namespace zm {

class PlanCustomerPicker : public PlanPicker {
    Q_OBJECT
public:
    explicit PlanCustomerPicker(QWidget* parent = nullptr);

    static QString customerQuery();

protected:
    QSqlQuery runQuery() override;
    void takeRow(int row) override;
};

} // namespace zm
