#pragma once
// TSOForm: the partner's purchase orders of a date range, each confirmed
// against one ERP sale order or not yet. From here a PO is opened for
// confirmation (Confirm_order) and a confirmation is withdrawn (the context
// menu's "ยกเลิกการยืนยัน SO"). An ordinary window beside the main window.

#include <QWidget>

class QAction;
class QPushButton;
class QTabWidget;

namespace zm {

class DataGrid;
class DateRangeBar;

class TSOForm : public QWidget {
    Q_OBJECT
public:
    explicit TSOForm(QWidget* parent = nullptr);

    // On opening: today's range, the list, and the access-log entry.
    void FormShow();
    // "ค้นหา": the partner POs dated within the range, newest first.
    void Load_data();
    // "ยืนยัน SO" or a double click: the current PO's detail, unless it is
    // confirmed already.
    void Confirm_order();
    // "ยกเลิกการยืนยัน SO": clears the current PO's confirmation.
    void Cancel_order();

    DateRangeBar* DateBar;
    QTabWidget* PageControl;
    DataGrid* GridPO;
    DataGrid* GridLines;
    QPushButton* BtnConfirmSO;
    QPushButton* BtnExit;
    QAction* ActCancelSO;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showCurrentLines();
    bool shown_ = false;
};

} // namespace zm
