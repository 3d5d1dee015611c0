#pragma once
// The Plant 1 issue screen "ขอเบิกวัตถุดิบ": Plant 1 delivery orders picked
// in Plant1IssueBatchPicker become a requisition posted into the ERP with one
// line per working-set line. A finished product must be chosen and the save
// confirmed. Shown without blocking the main window; closing it hides it.

#include "issue/IssueWindow.h"

namespace zm {

class Plant1IssueWindow : public issue::IssueWindow {
    Q_OBJECT
public:
    explicit Plant1IssueWindow(QWidget* parent = nullptr);

protected:
    std::optional<QString> runPicker() override;
    SqlRows sourceQuery(const QStringList& keys) override;
    bool approveSave() override;
};

} // namespace zm
