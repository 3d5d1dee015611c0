#pragma once
// The Plant 1 issue screen "ขอเบิกวัตถุดิบ": Plant 1 delivery orders picked
// in TFindPlant1BatchForm become a requisition posted into the ERP with one
// line per working-set line. A finished product must be chosen and the save
// confirmed. Shown without blocking the main window; closing it hides it.

#include "issue/IssueScreen.h"

namespace zm {

class TICPlantForm : public issue::IssueScreen {
    Q_OBJECT
public:
    explicit TICPlantForm(QWidget* parent = nullptr);

    QPushButton* BtnPullPlant1 = nullptr; // the pull, "ดึงข้อมูลการผลิด Plant 1"
    QComboBox* CboItem = nullptr; // the finished product

    void BtnPullPlant1Click() { Pull(); }
    void BtnOKClick() { Save(); }

protected:
    bool runPicker() override;
    QSqlQuery sourceQuery(const QStringList& keys) override;
    bool approveSave() override;
};

} // namespace zm
