#pragma once
// The supplier picker: the ERP's suppliers (BCAP) by code. "เลือก" or a
// double click hands the focused supplier's code back in pickedCode; its
// name is kept too (pickedName) so the receipt tab shows and posts the
// picked supplier's own name.

#include "receipt/ReceiptPickerFrame.h"

#include <QDialog>
#include <QString>

namespace zm {

class SupplierPicker : public QDialog {
    Q_OBJECT
public:
    explicit SupplierPicker(QWidget* parent = nullptr);

    // The code and the name of the supplier chosen last.
    QString pickedCode;
    QString pickedName;

    // Reads the suppliers into the grid, each time the picker is shown.
    void loadSuppliers();
    // "เลือก" or a double click: takes the focused supplier.
    void choose();

    DataGrid* grid() const { return frame_.grid; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    ReceiptPickerFrame frame_;
};

} // namespace zm
