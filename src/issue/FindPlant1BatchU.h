#pragma once
// The Plant 1 delivery-order picker of the issue screen: Plant 1
// delivery-order lines of the report database in a day range, of batches not
// yet marked as issued (ic_save 0); the ticked rows' dono go into
// pickedBatchKeys.

#include "issue/IssueBatchPicker.h"

namespace zm {

class TFindPlant1BatchForm : public issue::IssueBatchPicker {
    Q_OBJECT
public:
    explicit TFindPlant1BatchForm(QWidget* parent = nullptr);

    // A click on a cell that leaves no row ticked reminds the user to tick one.
    void cxGrid1DBTableView1CellClick(int row, const QString& field);

protected:
    QSqlQuery search(const QDateTime& from, const QDateTime& to,
                     const QStringList& excluded) override;
};

} // namespace zm
