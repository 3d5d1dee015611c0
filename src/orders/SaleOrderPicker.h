#pragma once
// Finds the ERP sale orders of the partner's customer account and confirms
// one of them for a partner purchase order: the PO is stamped with the SO,
// the SO is copied into the report database for the partner, and the match
// is announced on LINE and Slack. After a confirmation the picker closes
// with the result Accepted.

#include "data/Dialect.h"

#include <QDialog>
#include <QSqlDatabase>

class QPushButton;
class QTabWidget;

namespace zm {

class DataGrid;
class GridModel;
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

    // The first 1000 lines of a sale order, on the ERP connection.
    static QString linesStatement();
    static QString linesStatement(const Dialect& erp);
    // The report database's named lock under which one SO is confirmed; a
    // second workstation confirming the same SO waits for it.
    static QString confirmationLockName(const QString& so);

    DateRangeBar* dateRangeBar;
    QTabWidget* tabs;
    DataGrid* saleOrderGrid;
    DataGrid* lineGrid;
    QPushButton* chooseButton;
    QPushButton* cancelButton;

private:
    void confirm(const QString& so);
    // The confirmation's writes, inside its transaction on report; a
    // plant-side access-log failure is handed back, not shown.
    void writeConfirmation(QSqlDatabase report, const QString& so, int row,
                           const GridModel& saleOrders, QString* plantLogFailure);
};

} // namespace zm
