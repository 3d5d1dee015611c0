#pragma once
// The product picker of plan lines ("ค้นหารหัสสินค้า"): the ERP's finished
// products (codes beginning with 111) of the installation's plan product name
// (ZM.ini PlanItemNameFilter, "กิ๊ฟล๊อกลวดหนาม" unless the installation says
// otherwise; empty lists every such product). The chosen product goes to
// choice (code, name and unit).

#include "PlanPicker.h"

namespace zm {

class PlanProductPicker : public PlanPicker {
    Q_OBJECT
public:
    explicit PlanProductPicker(QWidget* parent = nullptr);

    // The statement of the picker's rows (the name condition bound as :name).
    static QString productQuery(bool withNameCondition);

protected:
    QSqlQuery runQuery() override;
    void takeRow(int row) override;
};

} // namespace zm
