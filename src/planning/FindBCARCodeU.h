#pragma once
// The customer picker of plan lines (FindBCARCodeForm, "ค้นหารหัสลูกหนี้"):
// the ERP's customers, without those marked "(ยกเลิก)" (cancelled) or
// "(ไม่ใช้)" (not in use) in their names. The chosen customer goes to pickedPlanCustomer.code
// and pickedPlanCustomer.name.

#include "PlanPicker.h"

namespace zm {

class TFindBCARCodeForm : public TPlanPickerForm {
    Q_OBJECT
public:
    explicit TFindBCARCodeForm(QWidget* parent = nullptr);

    static QString customerQuery();

protected:
    QSqlQuery runQuery() override;
    void takeRow(int row) override;
};

} // namespace zm
