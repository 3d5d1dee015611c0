#pragma once
// The Plant 1 delivery-order picker of the issue screen: Plant 1
// delivery-order lines of the report database in a day range, of batches not
// yet marked as issued (ic_save 0); the ticked rows' dono go into
// pickedKeys.

#include "issue/IssueBatchPicker.h"

namespace zm {

class Plant1IssueBatchPicker : public issue::IssueBatchPicker {
    Q_OBJECT
public:
    explicit Plant1IssueBatchPicker(QWidget* parent = nullptr);

protected:
    QSqlQuery searchRange(const QDateTime& from, const QDateTime& to) override;

private:
    // A click on a cell that leaves no row ticked reminds the user to tick one.
    void remindToTick();
};

} // namespace zm
