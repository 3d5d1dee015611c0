#pragma once
// The plan list ("แผนการผลิต"): the production plans of a date range, the
// start of a new plan and the way into an existing one.
// The ribbon opens it modally and maximised; one second after it is first
// shown it lists today's plans by itself. Plans are edited, saved, deleted
// and printed in the entry dialog (PlanEntryDialog).

#include <QDialog>

class QGroupBox;
class QPushButton;
class QTimer;

namespace zm {

class DataGrid;
class DateRangeBar;
class HeaderStrip;

class PlanListWindow : public QDialog {
    Q_OBJECT
public:
    // Reads the code tables for the looked-up columns (a failure shows its
    // text) and asks to be shown maximised.
    explicit PlanListWindow(QWidget* parent = nullptr);

    HeaderStrip* headerStrip;
    DateRangeBar* dateRangeBar; // the two dates and "ค้นหา"
    DataGrid* planGrid;
    QGroupBox* toolPanel;        // "เครื่อมือ"
    QPushButton* addPlanButton;  // "เพิ่ม"
    QPushButton* editPlanButton; // "แก้ไข"
    QPushButton* printButton;    // "พิมพ์": printing is done from the entry dialog
    QPushButton* closeButton;    // "ปิด" (also Escape)
    QTimer* firstLoadTimer;

    // The plans dated from the first to the second date, by date and number.
    void loadPlans();
    // "แก้ไข" and double-click: the focused plan in the entry dialog.
    void editPlan();
    // "เพิ่ม": a new plan under the number serialNumber(1) offers. A failure
    // there is shown, the pointer comes back and the entry is not opened.
    void addPlan();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool shownOnce_ = false;
};

} // namespace zm
