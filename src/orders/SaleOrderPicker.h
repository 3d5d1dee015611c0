#pragma once
// Finds the ERP sale orders of the partner's customer account and confirms
// one of them for a partner purchase order (PartnerOrderConfirmation: the PO
// is stamped with the SO, the SO is copied into the report database for the
// partner), then announces the match on LINE and Slack. After a confirmation
// the picker closes with the result Accepted.

#include <QDialog>

class QPushButton;
class QTabWidget;

namespace zm {

class DataGrid;
class DateRangeBar;

class SaleOrderPicker : public QDialog {
    Q_OBJECT
public:
    explicit SaleOrderPicker(QWidget* parent = nullptr);

    // The partner PO the chosen SO is confirmed for; the caller sets it.
    QString purchaseOrderNumber;

    // "ค้นหา": the partner's sale orders of the date range.
    void findSaleOrders();
    // The lines of the sale order under the cursor, into the detail tab.
    void loadLines();
    // "เลือก" or a double click: confirms the current sale order.
    void confirmCurrentSaleOrder();

    DateRangeBar* dateRangeBar;
    QTabWidget* tabs;
    DataGrid* saleOrderGrid;
    DataGrid* lineGrid;
    QPushButton* chooseButton;
    QPushButton* cancelButton;

private:
    void confirm(const QString& so);
};

} // namespace zm
