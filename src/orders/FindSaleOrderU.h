#pragma once
// TFindSaleOrderForm: finds the ERP sale orders of the partner's customer
// account and confirms one of them for a partner purchase order (InsertData):
// the PO is stamped with the SO, the SO is copied into the report database
// for the partner, and the match is announced on LINE and Slack. After a
// confirmation the finder closes with the result Accepted (the modal result
// Yes).

#include <QDialog>

class QPushButton;
class QTabWidget;

namespace zm {

class DataGrid;
class DateRangeBar;

class TFindSaleOrderForm : public QDialog {
    Q_OBJECT
public:
    explicit TFindSaleOrderForm(QWidget* parent = nullptr);

    // The partner PO the chosen SO is confirmed for; the caller sets it.
    QString Select_PO;

    // "ค้นหา": the partner's sale orders of the date range.
    void BtnFindClick();
    // The lines of the sale order under the cursor, into the detail tab.
    void LoadLines();
    // "เลือก" or a double click: confirms the current sale order.
    void InsertData();

    // The first 1000 lines of a sale order, on the ERP connection.
    static QString linesStatement();
    // The report database's named lock under which one SO is confirmed; a
    // second workstation confirming the same SO waits for it.
    static QString confirmationLockName(const QString& so);

    DateRangeBar* DateBar;
    QTabWidget* PageControl;
    DataGrid* GridSO;
    DataGrid* GridLines;
    QPushButton* BtnOK;
    QPushButton* BtnCancel;

private:
    void confirm(const QString& so);
};

} // namespace zm
