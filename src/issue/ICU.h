#pragma once
// The Plant 2 issue screen "การขอเบิกเพื่อใช้ผลิต": Plant 2 dockets picked in
// TFindPlant2BatchForm become a requisition posted into the ERP with one
// line per material, summed over the dockets. Shown without blocking the
// main window; closing it frees it.

#include "issue/IssueScreen.h"

namespace zm {

class TICForm : public issue::IssueScreen {
    Q_OBJECT
public:
    explicit TICForm(QWidget* parent = nullptr);

    QPushButton* BtnFind = nullptr; // the pull, "ดึงข้อมูลการผลิด Plant 2"
    QComboBox* CboITem = nullptr; // the finished product

    void BtnFindClick() { Pull(); }
    void BtnOKClick() { Save(); }

protected:
    bool runPicker() override;
    QSqlQuery sourceQuery(const QStringList& keys) override;
};

} // namespace zm
