#pragma once
// The production purchase orders copied for the partner, with the commands
// to copy another one from the ERP ("เพิ่ม", or a click on the tool group's
// header), to delete a copy ("ลบ") and to view one ("เรียกดู"). Its list
// stays empty until "ค้นหา".

#include <QDialog>

class QAction;
class QPushButton;
class QTabWidget;

namespace zm {

class DataGrid;
class DateRangeBar;

class ProductionOrderWindow : public QDialog {
    Q_OBJECT
public:
    explicit ProductionOrderWindow(QWidget* parent = nullptr);

    // "ค้นหา": the copies dated within the range, newest first.
    void loadOrders();
    // "เพิ่ม": the ERP purchase-order picker; the list is read again after a copy.
    void addOrder();
    // "ลบ": deletes the current copy with its lines.
    void deleteCurrentOrder();
    // "เรียกดู": the current copy's detail.
    void viewCurrentOrder();
    // The context menu's "ส่ง Line" and "ส่ง Slack": the current copy's
    // announcement once more.
    void resendLineAnnouncement();
    void resendSlackAnnouncement();

    DateRangeBar* dateRangeBar;
    QTabWidget* tabs;
    DataGrid* orderGrid;
    DataGrid* lineGrid;
    QPushButton* toolsHeaderButton;
    QPushButton* addButton;
    QPushButton* deleteButton;
    QPushButton* viewButton;
    QPushButton* exitButton;
    QAction* sendLineAction;
    QAction* sendSlackAction;

private:
    // Loads the lines of a copy into the detail tab; throws DbError.
    int loadLines(const QString& docno);
    void showCurrentLines();
};

} // namespace zm
