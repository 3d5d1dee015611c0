#pragma once
// The Plant 2 docket picker of the issue screen: Plant 2 docket lines of the
// plant database in a day range (every docket, however often it was issued
// before); the ticked rows' DocketNum go into pickedKeys.

#include "issue/IssueBatchPicker.h"

namespace zm {

class Plant2IssueBatchPicker : public issue::IssueBatchPicker {
    Q_OBJECT
public:
    explicit Plant2IssueBatchPicker(QWidget* parent = nullptr);

protected:
    QSqlQuery searchRange(const QDateTime& from, const QDateTime& to) override;
};

} // namespace zm
