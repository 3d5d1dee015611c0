#pragma once
// The partner's purchase orders of a date range, each confirmed against one
// ERP sale order or not yet. From here a PO is opened for confirmation and a
// confirmation is withdrawn (the context menu's "ยกเลิกการยืนยัน SO"). An
// ordinary window beside the main window.

#include <QWidget>

class QAction;
class QPushButton;
class QTabWidget;

namespace zm {

class DataGrid;
class DateRangeBar;

class SaleOrderConfirmationWindow : public QWidget {
    Q_OBJECT
public:
    explicit SaleOrderConfirmationWindow(QWidget* parent = nullptr);

    // On opening: today's range, the list, and the access-log entry.
    void openForToday();
    // "ค้นหา": the partner POs dated within the range, newest first.
    void loadOrders();
    // "ยืนยัน SO" or a double click: the current PO's detail, unless it is
    // confirmed already.
    void confirmCurrentOrder();
    // "ยกเลิกการยืนยัน SO": clears the current PO's confirmation.
    void cancelConfirmation();

    DateRangeBar* dateRangeBar;
    QTabWidget* tabs;
    DataGrid* orderGrid;
    DataGrid* lineGrid;
    QPushButton* confirmButton;
    QPushButton* exitButton;
    QAction* cancelConfirmationAction;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showCurrentLines();
    bool shown_ = false;
};

} // namespace zm
