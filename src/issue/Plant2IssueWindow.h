#pragma once
// The Plant 2 issue screen "การขอเบิกเพื่อใช้ผลิต": Plant 2 dockets picked in
// Plant2IssueBatchPicker become a requisition posted into the ERP with one
// line per material, summed over the dockets. Shown without blocking the
// main window; closing it frees it.

#include "issue/IssueWindow.h"

namespace zm {

class Plant2IssueWindow : public issue::IssueWindow {
    Q_OBJECT
public:
    explicit Plant2IssueWindow(QWidget* parent = nullptr);

protected:
    std::optional<QString> runPicker() override;
    SqlRows sourceQuery(const QStringList& keys) override;
};

} // namespace zm
