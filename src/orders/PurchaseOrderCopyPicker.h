#pragma once
// Finds the company's ERP purchase orders to the partner's supplier account
// and copies the chosen one into the report database for the partner
// (ProductionOrderCopy), then asks the partner on LINE and Slack for its
// sale order. "เลือก" closes the
// picker with the result Accepted once the copy is stored, so that the
// production order list is read again; after a failed copy (shown) the picker
// stays open with its rows for another try.

#include <QDialog>
#include <QString>

class QPushButton;
class QTabWidget;

namespace zm {

class DataGrid;
class DateRangeBar;

class PurchaseOrderCopyPicker : public QDialog {
    Q_OBJECT
public:
    explicit PurchaseOrderCopyPicker(QWidget* parent = nullptr);

    // "ค้นหา": the partner's purchase orders of the date range.
    void findPurchaseOrders();
    // The lines of the PO under the cursor, into the detail tab.
    void loadLines();
    // "เลือก": asks, then copies the current PO and closes when it is stored.
    void chooseCurrentOrder();
    // Copies the PO numbered po (the current row's header and its ERP lines)
    // in one transaction and announces it. False (the failure shown) when
    // nothing was stored.
    bool copyOrder(const QString& po);

    DateRangeBar* dateRangeBar;
    QTabWidget* tabs;
    DataGrid* orderGrid;
    DataGrid* lineGrid;
    QPushButton* chooseButton;
    QPushButton* cancelButton;
};

} // namespace zm
