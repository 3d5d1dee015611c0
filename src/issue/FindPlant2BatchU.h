#pragma once
// The Plant 2 docket picker of the issue screen: Plant 2 docket lines of the
// plant database in a day range (every docket, however often it was issued
// before); the ticked rows' DocketNum go into pickedBatchKeys.

#include "issue/IssueBatchPicker.h"

namespace zm {

class TFindPlant2BatchForm : public issue::IssueBatchPicker {
    Q_OBJECT
public:
    explicit TFindPlant2BatchForm(QWidget* parent = nullptr);

protected:
    QSqlQuery search(const QDateTime& from, const QDateTime& to,
                     const QStringList& excluded) override;
};

} // namespace zm
