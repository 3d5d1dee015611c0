#pragma once
// The plan list (MenufacPlanForm, "แผนการผลิต"): the production plans of a
// date range, the start of a new plan and the way into an existing one.
// The ribbon opens it modally and maximised; one second after it is first
// shown it lists today's plans by itself. Plans are edited, saved, deleted
// and printed in the entry screen (MenufacPlanEntryU).

#include <QDialog>

class QGroupBox;
class QPushButton;
class QTimer;

namespace zm {

class DataGrid;
class DateRangeBar;
class HeaderStrip;

class TMenufacPlanForm : public QDialog {
    Q_OBJECT
public:
    // Reads the code tables for the looked-up columns (a failure shows its
    // text) and asks to be shown maximised.
    explicit TMenufacPlanForm(QWidget* parent = nullptr);

    HeaderStrip* Header;
    DateRangeBar* SearchBar; // Dtp1, Dtp2, BtnFind ("ค้นหา")
    DataGrid* cxGrid1;
    QGroupBox* ToolPanel;  // "เครื่อมือ"
    QPushButton* BtnAdd;   // "เพิ่ม"
    QPushButton* BtnEdit;  // "แก้ไข"
    QPushButton* BtnPrint; // "พิมพ์": printing is done from the entry screen
    QPushButton* BtnClose; // "ปิด" (also Escape)
    QTimer* Timer1;

    // The plans dated from the first to the second date, by date and number.
    void Load_data();
    // "แก้ไข" and double-click: the focused plan in the entry screen.
    void Edit_Data();
    // "เพิ่ม": a new plan under the number serialNumber(1) offers.
    void ActionAddExecute();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool shownOnce_ = false;
};

} // namespace zm
