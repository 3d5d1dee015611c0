#pragma once
// TFindPOOrderForm: finds the company's ERP purchase orders to the partner's
// supplier account and copies the chosen one into the report database for
// the partner (Insert_data), then asks the partner on LINE and Slack for its
// sale order. "เลือก" closes the finder with the result Accepted (the modal
// result Yes), also when the copy failed, so the list is read again.

#include <QDialog>

class QPushButton;
class QTabWidget;

namespace zm {

class DataGrid;
class DateRangeBar;

class TFindPOOrderForm : public QDialog {
    Q_OBJECT
public:
    explicit TFindPOOrderForm(QWidget* parent = nullptr);

    // "ค้นหา": the partner's purchase orders of the date range.
    void BtnFindClick();
    // The lines of the PO under the cursor, into the detail tab.
    void LoadLines();
    // "เลือก": asks, then copies the current PO and closes.
    void BtnOKClick();
    // Copies the PO numbered intakeOrderNumber (the current row's header and its ERP
    // lines) in one transaction and announces it.
    void Insert_data();

    DateRangeBar* DateBar;
    QTabWidget* PageControl;
    DataGrid* GridPO;
    DataGrid* GridLines;
    QPushButton* BtnOK;
    QPushButton* BtnCancel;
};

} // namespace zm
