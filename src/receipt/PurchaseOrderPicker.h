#pragma once
// The PO picker: open purchase-order lines of the ERP (BillStatus 0) under
// the caller's filter. "เลือก" or a double click hands the focused line back
// in picked.

#include "data/PickerChoices.h"
#include "data/Sql.h"
#include "receipt/ReceiptPickerFrame.h"

#include <QDialog>
#include <QString>

namespace zm {

class PurchaseOrderPicker : public QDialog {
    Q_OBJECT
public:
    explicit PurchaseOrderPicker(QWidget* parent = nullptr);

    // The caller's filter: further conditions, each joined with "and", and
    // the values they bind.
    void setFilter(const QStringList& conditions, const SqlParams& params);
    // Runs the query with the filter; a failure goes to the default error display.
    void load();

    // "เลือก" or a double click: takes the focused line.
    void choose();

    // The line taken by choose().
    PickedOrderLine picked;

    DataGrid* grid() const { return frame_.grid; }

private:
    ReceiptPickerFrame frame_;
    QStringList conditions_;
    SqlParams params_;
};

} // namespace zm
